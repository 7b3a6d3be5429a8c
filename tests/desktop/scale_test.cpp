// The processor's scaling of the screen image into the letterbox: a changed
// rectangle drawn alone gives the pixels of a whole redraw, reaches every
// window pixel the change shows in, and smoothing looks as SDL's own does.
#include "platform/sdl/sdl_scale.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using plat::sdl::Rect2;
using plat::sdl::ScreenScaler;

constexpr int kSourceWidth = 1024;
constexpr int kSourceHeight = 768;

struct Image {
    int width;
    int height;
    std::vector<uint32_t> pixels;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Stripes, steps and noise: every channel changes from pixel to pixel somewhere.
Image Pattern(unsigned seed)
{
    Image image(kSourceWidth, kSourceHeight);
    std::srand(seed);
    for (int y = 0; y < kSourceHeight; ++y)
        for (int x = 0; x < kSourceWidth; ++x) {
            const uint32_t red = (x * 7 + y) & 0xFF;
            const uint32_t green = ((x / 3 + y / 5) % 2) ? 0xF0 : 0x10;
            const uint32_t blue = static_cast<uint32_t>(std::rand()) & 0xFF;
            image.At(x, y) = red << 16 | green << 8 | blue;
        }
    return image;
}

Image ScaleWhole(const ScreenScaler& scaler, const Image& source)
{
    Image out(scaler.Width(), scaler.Height());
    scaler.Scale(source.pixels.data(), source.width, out.pixels.data(), out.width, Rect2{0, 0, out.width, out.height});
    return out;
}

struct Monitor {
    int width, height;
    bool smooth;
};
// Letterbox sizes of 1280x1024, 1920x1080, 3840x2160, a whole multiple, the
// screen itself and a monitor smaller than the screen.
constexpr Monitor kMonitors[] = {
    {1280, 960, true}, {1440, 1080, true}, {2880, 2160, true}, {2048, 1536, false}, {1024, 768, false}, {800, 600, true},
};

struct Change {
    int left, top, right, bottom;
};
constexpr Change kChanges[] = {
    {380, 250, 479, 348},   // a drag step
    {0, 0, 1, 1},           // the corner pixel
    {1023, 767, 1024, 768}, // the far corner
    {511, 0, 513, 768},     // a thin column
    {0, 383, 1024, 386},    // a few rows
};

TEST(SdlScale, AChangedRectangleDrawnAloneMatchesAWholeRedrawEverywhere)
{
    for (const Monitor& m : kMonitors) {
        ScreenScaler scaler;
        scaler.Configure(kSourceWidth, kSourceHeight, m.width, m.height, m.smooth);
        Image before = Pattern(1);
        Image shown = ScaleWhole(scaler, before);
        for (const Change& c : kChanges) {
            Image after = before;
            Image other = Pattern(c.left + 7 * c.top + 2);
            for (int y = c.top; y < c.bottom; ++y)
                for (int x = c.left; x < c.right; ++x) after.At(x, y) = other.At(x, y);
            const Rect2 reach = scaler.Reach(c.left, c.top, c.right, c.bottom);
            ASSERT_GT(reach.width, 0);
            ASSERT_GT(reach.height, 0);
            scaler.Scale(after.pixels.data(), after.width, shown.pixels.data(), shown.width, reach);
            const Image whole = ScaleWhole(scaler, after);
            int wrong = 0;
            for (size_t i = 0; i < whole.pixels.size(); ++i) wrong += whole.pixels[i] != shown.pixels[i];
            EXPECT_EQ(wrong, 0) << m.width << "x" << m.height << " change at " << c.left << "," << c.top;
            // Nothing beyond what the change can show in is drawn.
            const Rect2 all{0, 0, m.width, m.height};
            const Rect2 none = scaler.Reach(c.left, c.top, c.left, c.bottom);
            EXPECT_EQ(none.width * none.height, 0);
            EXPECT_LT(static_cast<long long>(reach.width) * reach.height, static_cast<long long>(all.width) * all.height);
            before = after;
        }
    }
}

TEST(SdlScale, TheReachIsTheChangeGrownByWhatSmoothingReads)
{
    // 2.8125 times (a 3840x2160 monitor): a 99 by 99 change shows in about
    // 279 window pixels, plus up to two for the neighbours smoothing mixes in.
    ScreenScaler smooth;
    smooth.Configure(kSourceWidth, kSourceHeight, 2880, 2160, true);
    const Rect2 r = smooth.Reach(380, 250, 479, 349);
    EXPECT_GE(r.width, 279);
    EXPECT_LE(r.width, 285);
    EXPECT_GE(r.height, 279);
    EXPECT_LE(r.height, 285);
    // Twice, nearest-pixel: exactly the doubled rectangle.
    ScreenScaler crisp;
    crisp.Configure(kSourceWidth, kSourceHeight, 2048, 1536, false);
    const Rect2 d = crisp.Reach(380, 250, 479, 349);
    EXPECT_EQ(d.x, 760);
    EXPECT_EQ(d.y, 500);
    EXPECT_EQ(d.width, 198);
    EXPECT_EQ(d.height, 198);
}

// Enlarged (every monitor of the screen's size or more), the window shows
// exactly what SDL's software renderer showed before.
TEST(SdlScale, EnlargedSmoothingMatchesSdlsOwnStretch)
{
    Image source = Pattern(3);
    for (const Monitor& m : kMonitors) {
        if (!m.smooth || m.width < kSourceWidth) continue;
        ScreenScaler scaler;
        scaler.Configure(kSourceWidth, kSourceHeight, m.width, m.height, true);
        const Image ours = ScaleWhole(scaler, source);
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(source.pixels.data(), source.width, source.height, 32,
                                                               source.width * 4, SDL_PIXELFORMAT_RGB888);
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, m.width, m.height, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_TRUE(from && to);
        ASSERT_EQ(SDL_SoftStretchLinear(from, nullptr, to, nullptr), 0) << SDL_GetError();
        int worst = 0;
        for (int y = 0; y < m.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(to->pixels) + y * to->pitch);
            for (int x = 0; x < m.width; ++x) {
                const uint32_t a = ours.pixels[static_cast<size_t>(y) * m.width + x];
                const uint32_t b = row[x];
                for (int shift : {0, 8, 16})
                    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
            }
        }
        EXPECT_EQ(worst, 0) << m.width << "x" << m.height;
        SDL_FreeSurface(to);
        SDL_FreeSurface(from);
    }
}

}  // namespace
