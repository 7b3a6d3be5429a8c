// The pointer's images on the desktop, scaled with the picture: on a large
// monitor the screen image is shown several times its size, and a 32-pixel
// cursor would be lost beside buttons grown with it. Each cursor of the
// program's art is drawn again, sharp, at half steps of its size (resources
// "ArrowCursor@48", "ArrowCursor@64", ...); the one nearest the picture's
// scale is shown, and made anew when the window's scale changes. A cursor
// without larger art (or one of the tests' own) keeps its own size: a
// blown-up cursor would only be blurred or blocky.
#include "platform/sdl/sdl_internal.h"

#include "platform/resource_table.h"
#include "platform/resources.h"

#include <algorithm>
#include <string>
#include <vector>

namespace plat::sdl {

namespace {

struct ScaledCursor {
    std::string name;              // the resource it came from, "" for none
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<uint32_t> argb;    // its own image, 0xAARRGGBB
    int madeForTimesTwo = 0;       // the scale (times two) sdl was made for
    SDL_Cursor* sdl = nullptr;
};

ScaledCursor* g_current = nullptr;   // the image asked for; null: none
// Every cursor made and not yet freed; never destroyed, as the core may free
// its cursors after every ordinary global is gone (or never, at exit).
std::vector<ScaledCursor*>& g_cursors = *new std::vector<ScaledCursor*>;

SDL_Cursor* CursorFrom(const uint32_t* argb, int width, int height, int hotX, int hotY)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_Cursor* cursor =
        SDL_CreateColorCursor(surface, std::clamp(hotX, 0, width - 1), std::clamp(hotY, 0, height - 1));
    SDL_FreeSurface(surface);
    return cursor;
}

// The art of that cursor drawn at scale (times two), or none.
SDL_Cursor* LargerArt(const std::string& name, int timesTwo)
{
    if (name.empty()) return nullptr;
    const std::string label = name + "@" + std::to_string(16 * timesTwo);
    const ResourceEntry* entry = FindResourceEntry("CURSOR", label.c_str(), 0);
    CursorPixels pixels;
    if (!entry || !DecodeCursorResource(entry->data, entry->size, false, &pixels)) return nullptr;
    // The resource's bytes need not be aligned for 32-bit reads.
    std::vector<uint32_t> argb(static_cast<size_t>(pixels.width) * pixels.height);
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint8_t* p = pixels.argb + i * 4;
        argb[i] = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    return CursorFrom(argb.data(), pixels.width, pixels.height, pixels.hotX, pixels.hotY);
}

// The cursor's SDL image for the window's present scale.
SDL_Cursor* MadeForNow(ScaledCursor* c)
{
    const int timesTwo = CursorScaleTimesTwo(TheState().box, TheState().screenWidth);
    if (c->sdl && c->madeForTimesTwo == timesTwo) return c->sdl;
    SDL_Cursor* made = timesTwo > 2 ? LargerArt(c->name, timesTwo) : nullptr;
    if (!made) made = CursorFrom(c->argb.data(), c->width, c->height, c->hotX, c->hotY);
    if (!made) return c->sdl;   // keep the old image rather than none
    if (c->sdl) {
        if (TheState().cursor == c->sdl) SDL_SetCursor(made);
        SDL_FreeCursor(c->sdl);
    }
    c->sdl = made;
    c->madeForTimesTwo = timesTwo;
    return made;
}

void ApplyCursor()
{
    State& s = TheState();
    s.cursor = g_current ? MadeForNow(g_current) : nullptr;
    if (s.cursor) SDL_SetCursor(s.cursor);
    SDL_ShowCursor(s.cursorVisible && s.cursor ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

void* CreateCursor(const CursorImage& image)
{
    if (!TheState().running || !image.argb || image.width <= 0 || image.height <= 0 || image.width > 256 ||
        image.height > 256)
        return nullptr;
    auto* c = new ScaledCursor;
    c->name = image.name ? image.name : "";
    c->width = image.width;
    c->height = image.height;
    c->hotX = image.hotX;
    c->hotY = image.hotY;
    c->argb.assign(image.argb, image.argb + static_cast<size_t>(image.width) * image.height);
    g_cursors.push_back(c);
    return c;
}

void FreeCursor(void* cursor)
{
    auto* c = static_cast<ScaledCursor*>(cursor);
    if (!c) return;
    if (c == g_current) {
        g_current = nullptr;
        if (TheState().running) {
            SDL_SetCursor(SDL_GetDefaultCursor());
            ApplyCursor();
        }
    }
    // After the backend ended SDL has freed its cursors itself.
    if (TheState().running && c->sdl) SDL_FreeCursor(c->sdl);
    g_cursors.erase(std::remove(g_cursors.begin(), g_cursors.end(), c), g_cursors.end());
    delete c;
}

void SetCursor(void* cursor)
{
    if (!TheState().running) return;
    g_current = static_cast<ScaledCursor*>(cursor);
    ApplyCursor();
}

void ShowCursor(bool visible)
{
    if (!TheState().running) return;
    TheState().cursorVisible = visible;
    ApplyCursor();
}

void ScaleCursorToWindow()
{
    if (TheState().running && g_current) ApplyCursor();
}

void ForgetCursors()
{
    g_current = nullptr;
    for (ScaledCursor* c : g_cursors) {
        c->sdl = nullptr;   // SDL frees them as it ends
        c->madeForTimesTwo = 0;
    }
}

}  // namespace plat::sdl
