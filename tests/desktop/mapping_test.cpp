// The sdl backend's translations that need no display: key codes, the
// letterbox on monitors of several shapes, pointer positions both ways.
#include "platform/sdl/sdl_mapping.h"

#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using plat::sdl::FitScreen;
using plat::sdl::Letterbox;
using plat::sdl::ScreenRectToWindow;
using plat::sdl::ScreenToWindow;
using plat::sdl::VirtualKeyFor;
using plat::sdl::WindowToScreen;

TEST(SdlKeys, KeysTheProgramUsesMapToTheirCodes)
{
    const struct {
        SDL_Keycode key;
        int vk;
    } cases[] = {
        {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_SPACE, 32}, {SDLK_ESCAPE, 27}, {SDLK_PAGEUP, 33},
        {SDLK_PAGEDOWN, 34}, {SDLK_UP, 38}, {SDLK_DOWN, 40}, {SDLK_LEFT, 37}, {SDLK_RIGHT, 39},
        {SDLK_a, 65}, {SDLK_q, 81}, {SDLK_z, 90}, {SDLK_0, 48}, {SDLK_9, 57}, {SDLK_F1, 112}, {SDLK_F4, 115},
        {SDLK_LSHIFT, 16}, {SDLK_RCTRL, 17},
    };
    for (const auto& c : cases) EXPECT_EQ(VirtualKeyFor(c.key), c.vk) << SDL_GetKeyName(c.key);
}

TEST(SdlKeys, KeysWithoutUseMapToZero)
{
    EXPECT_EQ(VirtualKeyFor(SDLK_UNKNOWN), 0);
    EXPECT_EQ(VirtualKeyFor(SDLK_AUDIOPLAY), 0);
    // SDL reports the lower-case letter whatever Shift says; the capital's
    // keysym is no key of its own.
    EXPECT_EQ(VirtualKeyFor('A'), 0);
}

TEST(SdlKeys, AKeyWhoseSymbolIsNoLatinLetterCountsByItsPlace)
{
    EXPECT_EQ(VirtualKeyFor(0x440, SDL_SCANCODE_H), 'H');          // Cyrillic er
    EXPECT_EQ(VirtualKeyFor(SDLK_q, SDL_SCANCODE_A), 'Q');         // AZERTY's Q, in A's place
    EXPECT_EQ(VirtualKeyFor(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP), 33);
    EXPECT_EQ(VirtualKeyFor(0x440, SDL_SCANCODE_1), 0);            // only letters' places
}

TEST(SdlLetterbox, FitsTheScreenShapeIntoMonitors)
{
    const struct {
        int w, h;
        Letterbox expected;
    } cases[] = {
        {1024, 768, {0, 0, 1024, 768, true}},
        {1280, 1024, {0, 32, 1280, 960, false}},   // taller: bars above and below
        {1920, 1080, {240, 0, 1440, 1080, false}}, // wider: bars left and right
        {2048, 1536, {0, 0, 2048, 1536, true}},    // twice: nearest-pixel
        {2560, 1536, {256, 0, 2048, 1536, true}},
        {800, 600, {0, 0, 800, 600, false}},       // smaller than the screen
        {0, 600, {0, 0, 0, 0, false}},
    };
    for (const auto& c : cases) {
        const Letterbox box = FitScreen(c.w, c.h, 1024, 768);
        EXPECT_EQ(box.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(box.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(box.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(box.height, c.expected.height) << c.w << "x" << c.h;
        EXPECT_EQ(box.integerScale, c.expected.integerScale) << c.w << "x" << c.h;
    }
}

TEST(SdlPointer, WindowPixelsMapIntoTheScreenAndClampOverTheBars)
{
    const Letterbox box = FitScreen(1280, 1024, 1024, 768);
    const struct {
        int wx, wy, sx, sy;
    } cases[] = {
        {0, 32, 0, 0},          {1279, 991, 1023, 767}, {640, 512, 512, 384}, {0, 0, 0, 0},
        {1279, 1023, 1023, 767}, {-5, 5000, 0, 767},    {1, 33, 0, 0},        {5, 37, 4, 4},
    };
    for (const auto& c : cases) {
        const auto p = WindowToScreen(box, 1024, 768, c.wx, c.wy);
        EXPECT_EQ(p.x, c.sx) << c.wx << "," << c.wy;
        EXPECT_EQ(p.y, c.sy) << c.wx << "," << c.wy;
    }
}

TEST(SdlPointer, EveryScreenPixelSurvivesTheWayThereAndBack)
{
    for (const auto& size : {std::pair{1280, 1024}, std::pair{1920, 1080}, std::pair{800, 600}, std::pair{1366, 768}}) {
        const Letterbox box = FitScreen(size.first, size.second, 1024, 768);
        for (int x = 0; x < 1024; x += 7) {
            const int y = (x * 3) % 768;
            const auto w = ScreenToWindow(box, 1024, 768, x, y);
            const auto back = WindowToScreen(box, 1024, 768, w.x, w.y);
            if (box.width >= 1024) {
                EXPECT_EQ(back.x, x) << size.first << "x" << size.second;
                EXPECT_EQ(back.y, y) << size.first << "x" << size.second;
            } else {
                // Shrunk: neighbouring pixels share a window pixel.
                EXPECT_LE(std::abs(back.x - x), 1);
                EXPECT_LE(std::abs(back.y - y), 1);
            }
        }
    }
}

TEST(SdlPointer, ClipRectanglesCoverExactlyTheirScreenPixels)
{
    const Letterbox box = FitScreen(1280, 1024, 1024, 768);
    const auto r = ScreenRectToWindow(box, 1024, 768, 90, 120, 934, 708);
    // Every window pixel inside maps into the screen rectangle, the ones just
    // outside map out of it.
    for (int x : {r.x, r.x + r.width - 1}) {
        for (int y : {r.y, r.y + r.height - 1}) {
            const auto p = WindowToScreen(box, 1024, 768, x, y);
            EXPECT_TRUE(p.x >= 90 && p.x < 934 && p.y >= 120 && p.y < 708) << x << "," << y;
        }
    }
    EXPECT_LT(WindowToScreen(box, 1024, 768, r.x - 1, r.y).x, 90);
    EXPECT_GE(WindowToScreen(box, 1024, 768, r.x + r.width, r.y).x, 934);
    EXPECT_LT(WindowToScreen(box, 1024, 768, r.x, r.y - 1).y, 120);
    EXPECT_GE(WindowToScreen(box, 1024, 768, r.x, r.y + r.height).y, 708);
    const auto whole = ScreenRectToWindow(box, 1024, 768, -10, -10, 5000, 5000);
    EXPECT_EQ(whole.x, 0);
    EXPECT_EQ(whole.y, 32);
    EXPECT_EQ(whole.width, 1280);
    EXPECT_EQ(whole.height, 960);
}

// The window of --window against work areas and frames: pixel for pixel
// where it fits with its frame, else scaled down whole to the room left,
// the frame centred in the work area.
TEST(SdlWindowed, TheWindowFitsTheWorkAreaWithItsFrame)
{
    using plat::sdl::Frame;
    using plat::sdl::Point2;
    using plat::sdl::Rect2;
    const Frame openbox{20, 1, 5, 1};
    const struct {
        Rect2 area;
        Frame frame;
        Point2 size, inside;
    } cases[] = {
        {{0, 0, 1280, 1024}, {}, {1024, 768}, {128, 128}},
        {{0, 0, 1280, 1024}, openbox, {1024, 768}, {128, 135}},
        {{0, 0, 1024, 768}, {}, {1024, 768}, {0, 0}},
        {{0, 0, 1024, 768}, openbox, {990, 743}, {17, 20}},        // with a frame it is too large: scaled
        {{0, 0, 1024, 600}, openbox, {766, 575}, {129, 20}},
        {{0, 0, 1366, 768}, openbox, {990, 743}, {188, 20}},
        {{0, 32, 1366, 736}, openbox, {948, 711}, {209, 52}},      // below a panel
    };
    for (const auto& c : cases) {
        const Point2 size = plat::sdl::WindowedSize(c.area, c.frame, 1024, 768);
        const Point2 inside = plat::sdl::WindowedPlace(c.area, c.frame, size);
        SCOPED_TRACE(std::to_string(c.area.width) + "x" + std::to_string(c.area.height));
        EXPECT_EQ(size.x, c.size.x);
        EXPECT_EQ(size.y, c.size.y);
        EXPECT_EQ(inside.x, c.inside.x);
        EXPECT_EQ(inside.y, c.inside.y);
        EXPECT_GE(inside.y - c.frame.top, c.area.y);
        EXPECT_LE(inside.y + size.y + c.frame.bottom, c.area.y + c.area.height);
    }
}

// The pointer's scale follows the picture's to the nearest half step, from
// the cursor as drawn up to four times it.
TEST(SdlPointer, TheCursorScaleIsThePicturesToTheNearestHalfStep)
{
    const struct {
        int boxWidth;
        int timesTwo;
    } cases[] = {
        {0, 2}, {600, 2}, {1024, 2}, {1279, 2}, {1280, 3}, {1707, 3}, {1920, 4}, {2880, 6}, {3840, 8}, {8000, 8},
    };
    for (const auto& c : cases) {
        Letterbox box;
        box.width = c.boxWidth;
        EXPECT_EQ(plat::sdl::CursorScaleTimesTwo(box, 1024), c.timesTwo) << c.boxWidth;
    }
}

}  // namespace
