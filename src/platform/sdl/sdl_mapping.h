// Pure translations between what SDL reports and what the window system
// expects: key codes, pointer positions, the letterbox and its scaling filter.
// Kept apart from the backend so they can be checked without a display.
#pragma once

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

namespace plat::sdl {

// The virtual-key code for an SDL key, 0 for keys the program has no use for.
// Letters map to their capitals' codes whatever Shift or Caps Lock say.
int VirtualKeyFor(SDL_Keycode key);
// The same for a key as pressed: when its symbol is no Latin letter (a
// Cyrillic or Greek layout, say), a key in a letter's place counts as that
// letter, so the program's letter keys work on any layout.
int VirtualKeyFor(SDL_Keycode key, SDL_Scancode position);

// Where the screen image lands in a window: the largest 4:3 (screen-shaped)
// rectangle that fits, centred, the rest black bars.
struct Letterbox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool integerScale = false;   // scaled by a whole multiple: sharpest with nearest-pixel
};
Letterbox FitScreen(int windowWidth, int windowHeight, int screenWidth, int screenHeight);

// Window pixel -> screen pixel (clamped into the screen, so the bars map to
// its nearest edge), and screen pixel -> the window pixel at its centre.
struct Point2 {
    int x = 0;
    int y = 0;
};
Point2 WindowToScreen(const Letterbox& box, int screenWidth, int screenHeight, int windowX, int windowY);
Point2 ScreenToWindow(const Letterbox& box, int screenWidth, int screenHeight, int screenX, int screenY);
// The window pixels covered by the screen pixels [left, right) x [top, bottom).
struct Rect2 {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
Rect2 ScreenRectToWindow(const Letterbox& box, int screenWidth, int screenHeight, int left, int top, int right,
                         int bottom);

// The window of --window: as large as the work area (the desktop less its
// panels) leaves with the window manager's frame round it, at most the
// screen image's own size, which shows it pixel for pixel; smaller work
// areas get it scaled down whole. WindowedPlace: where its inside goes, the
// frame centred in the work area.
struct Frame {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};
Point2 WindowedSize(const Rect2& workArea, const Frame& frame, int width, int height);
Point2 WindowedPlace(const Rect2& workArea, const Frame& frame, Point2 size);

// The pointer's scale for a letterbox of the screen image, as twice the
// picture's scale rounded to the nearest whole (the cursors are drawn at
// half steps): 2 (as drawn) to 8 (four times).
int CursorScaleTimesTwo(const Letterbox& box, int screenWidth);

}  // namespace plat::sdl
