#include "platform/sdl/sdl_mapping.h"

#include <algorithm>
#include <cmath>

namespace plat::sdl {

namespace {

struct KeyPair {
    SDL_Keycode key;
    int vk;
};

// Codes of the desktop API the program was written against.
constexpr KeyPair kKeys[] = {
    {SDLK_BACKSPACE, 8},  {SDLK_TAB, 9},       {SDLK_RETURN, 13},   {SDLK_KP_ENTER, 13},
    {SDLK_LSHIFT, 16},    {SDLK_RSHIFT, 16},   {SDLK_LCTRL, 17},    {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},      {SDLK_RALT, 18},     {SDLK_PAUSE, 19},    {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},    {SDLK_SPACE, 32},    {SDLK_PAGEUP, 33},   {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},       {SDLK_HOME, 36},     {SDLK_LEFT, 37},     {SDLK_UP, 38},
    {SDLK_RIGHT, 39},     {SDLK_DOWN, 40},     {SDLK_INSERT, 45},   {SDLK_DELETE, 46},
};

// A pointer over the letterbox bars (or captured outside the window) lies
// past the screen's edges: it counts as on the nearest edge pixel.
int ClampCoordinate(int value, int size)
{
    if (size <= 0) return 0;
    return std::clamp(value, 0, size - 1);
}

}  // namespace

int VirtualKeyFor(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
    for (const KeyPair& pair : kKeys) {
        if (pair.key == key) return pair.vk;
    }
    return 0;
}

int VirtualKeyFor(SDL_Keycode key, SDL_Scancode position)
{
    const bool latinLetter = key >= SDLK_a && key <= SDLK_z;
    if (!latinLetter && position >= SDL_SCANCODE_A && position <= SDL_SCANCODE_Z)
        return 'A' + (position - SDL_SCANCODE_A);
    return VirtualKeyFor(key);
}

Letterbox FitScreen(int windowWidth, int windowHeight, int screenWidth, int screenHeight)
{
    Letterbox box;
    if (windowWidth <= 0 || windowHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return box;
    // Compare the aspect ratios in integers: width-limited when the window is
    // relatively narrower than the screen image.
    const long long lhs = static_cast<long long>(windowWidth) * screenHeight;
    const long long rhs = static_cast<long long>(windowHeight) * screenWidth;
    if (lhs <= rhs) {
        box.width = windowWidth;
        box.height = static_cast<int>(lhs / screenWidth);
    } else {
        box.height = windowHeight;
        box.width = static_cast<int>(rhs / screenHeight);
    }
    box.x = (windowWidth - box.width) / 2;
    box.y = (windowHeight - box.height) / 2;
    box.integerScale = box.width % screenWidth == 0 && box.height % screenHeight == 0 &&
                       box.width / screenWidth == box.height / screenHeight;
    return box;
}

namespace {

// floor(a * b / c) for the non-negative and negative a alike.
int ScaleFloor(long long a, long long b, long long c)
{
    const long long n = a * b;
    long long q = n / c;
    if ((n % c != 0) && ((n < 0) != (c < 0))) --q;
    return static_cast<int>(q);
}

}  // namespace

Point2 WindowToScreen(const Letterbox& box, int screenWidth, int screenHeight, int windowX, int windowY)
{
    Point2 p;
    if (box.width <= 0 || box.height <= 0) return p;
    p.x = ClampCoordinate(ScaleFloor(windowX - box.x, screenWidth, box.width), screenWidth);
    p.y = ClampCoordinate(ScaleFloor(windowY - box.y, screenHeight, box.height), screenHeight);
    return p;
}

namespace {

// ceil(a * b / c) for non-negative a and positive b, c.
int ScaleCeil(long long a, long long b, long long c)
{
    return static_cast<int>((a * b + c - 1) / c);
}

// The middle one of the window pixels that show screen pixel s (those whose
// floor(w * screen / window) is s); the nearest one when the screen is shrunk
// so much that s has none.
int MiddleWindowPixel(int s, int screenSize, int windowSize)
{
    const int first = ScaleCeil(s, windowSize, screenSize);
    const int last = ScaleCeil(s + 1, windowSize, screenSize) - 1;
    const int middle = last >= first ? (first + last) / 2 : first;
    return std::min(middle, std::max(windowSize - 1, 0));
}

}  // namespace

Point2 ScreenToWindow(const Letterbox& box, int screenWidth, int screenHeight, int screenX, int screenY)
{
    Point2 p;
    if (screenWidth <= 0 || screenHeight <= 0) return p;
    p.x = box.x + MiddleWindowPixel(ClampCoordinate(screenX, screenWidth), screenWidth, box.width);
    p.y = box.y + MiddleWindowPixel(ClampCoordinate(screenY, screenHeight), screenHeight, box.height);
    return p;
}

Rect2 ScreenRectToWindow(const Letterbox& box, int screenWidth, int screenHeight, int left, int top, int right,
                         int bottom)
{
    Rect2 r;
    if (screenWidth <= 0 || screenHeight <= 0) return r;
    left = std::clamp(left, 0, screenWidth);
    right = std::clamp(right, left, screenWidth);
    top = std::clamp(top, 0, screenHeight);
    bottom = std::clamp(bottom, top, screenHeight);
    // Window pixels whose screen pixel lies inside: from the first one at or
    // after the left edge's start to the last one before the right edge's.
    const int x0 = box.x + ScaleFloor(left, box.width, screenWidth) + ((left * static_cast<long long>(box.width)) % screenWidth ? 1 : 0);
    const int x1 = box.x + ScaleFloor(right, box.width, screenWidth) + ((right * static_cast<long long>(box.width)) % screenWidth ? 1 : 0);
    const int y0 = box.y + ScaleFloor(top, box.height, screenHeight) + ((top * static_cast<long long>(box.height)) % screenHeight ? 1 : 0);
    const int y1 = box.y + ScaleFloor(bottom, box.height, screenHeight) + ((bottom * static_cast<long long>(box.height)) % screenHeight ? 1 : 0);
    r.x = x0;
    r.y = y0;
    r.width = x1 - x0;
    r.height = y1 - y0;
    return r;
}

Point2 WindowedSize(const Rect2& workArea, const Frame& frame, int width, int height)
{
    const int roomW = workArea.width - frame.left - frame.right;
    const int roomH = workArea.height - frame.top - frame.bottom;
    if (roomW >= width && roomH >= height) return Point2{width, height};
    const Letterbox fit = FitScreen(std::max(roomW, 1), std::max(roomH, 1), width, height);
    return Point2{std::max(fit.width, 1), std::max(fit.height, 1)};
}

Point2 WindowedPlace(const Rect2& workArea, const Frame& frame, Point2 size)
{
    const int x = workArea.x + frame.left + std::max(0, (workArea.width - frame.left - frame.right - size.x) / 2);
    const int y = workArea.y + frame.top + std::max(0, (workArea.height - frame.top - frame.bottom - size.y) / 2);
    return Point2{x, y};
}

int CursorScaleTimesTwo(const Letterbox& box, int screenWidth)
{
    constexpr long kLargest = 8;   // the largest art: four times the grid
    if (screenWidth <= 0 || box.width <= 0) return 2;
    const long nearest = std::lround(2.0 * box.width / screenWidth);
    return static_cast<int>(std::clamp<long>(nearest, 2, kLargest));
}

}  // namespace plat::sdl
