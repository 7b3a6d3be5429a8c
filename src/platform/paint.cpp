// Painting into the one screen image: visible areas, update areas, WM_PAINT,
// window DCs and the presenting of written screen areas through the backend.
//
// Windows draw straight into the screen; nothing is composited. A window's DC
// is clipped to the part of it that is seen: inside its ancestors, minus its
// visible children, minus siblings in front of it or of an ancestor, minus the
// top-level windows in front of its own (a dialog over the main window).
#include "platform/window_core.h"

#include "platform/gdi_internal.h"

#include <algorithm>
#include <cstring>

namespace plat::core {
namespace {

std::vector<uint8_t>& ScreenBits()
{
    static auto& bits = *new std::vector<uint8_t>;
    return bits;
}

Surface& Screen()
{
    static auto& screen = *new Surface;
    return screen;
}

constexpr size_t kDirtyLimit = 64;

void NoteWrite(Surface* surface, const RECT& written)
{
    if (surface != &Screen()) return;
    State& s = S();
    RECT r;
    RECT bounds{0, 0, kScreenWidth, kScreenHeight};
    if (!IntersectRect(&r, &written, &bounds)) return;
    for (RECT& d : s.dirty) {
        RECT both;
        if (IntersectRect(&both, &d, &r) && EqualRect(&both, &r)) return;   // already covered
    }
    s.dirty.push_back(r);
    // Many small writes in one turn: one covering rectangle presents them as well.
    if (s.dirty.size() > kDirtyLimit) {
        RECT all = s.dirty.front();
        for (const RECT& d : s.dirty) UnionRect(&all, &all, &d);
        s.dirty.assign(1, all);
    }
}

// Pieces of `from` outside `cut` (at most four).
void Subtract(std::vector<RECT>& pieces, const RECT& cut)
{
    std::vector<RECT> out;
    out.reserve(pieces.size() + 4);
    for (const RECT& p : pieces) {
        RECT both;
        if (!IntersectRect(&both, &p, &cut)) {
            out.push_back(p);
            continue;
        }
        if (p.top < both.top) out.push_back(RECT{p.left, p.top, p.right, both.top});
        if (both.bottom < p.bottom) out.push_back(RECT{p.left, both.bottom, p.right, p.bottom});
        if (p.left < both.left) out.push_back(RECT{p.left, both.top, both.left, both.bottom});
        if (both.right < p.right) out.push_back(RECT{both.right, both.top, p.right, both.bottom});
    }
    pieces.swap(out);
}

void SubtractShown(std::vector<RECT>& pieces, HWND w)
{
    if ((w->style & WS_VISIBLE) && !w->minimized) Subtract(pieces, ScreenRect(w));
}

void InvalidateClient(HWND w, const RECT& client, bool erase)
{
    RECT whole{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    RECT r;
    if (!IntersectRect(&r, &client, &whole)) return;
    if (w->updatePending) UnionRect(&w->update, &w->update, &r);
    else w->update = r;
    w->updatePending = true;
    if (erase) w->erasePending = true;
}

void InvalidateAreaIn(HWND w, const RECT& screen, HWND except)
{
    if (w == except || !(w->style & WS_VISIBLE) || w->minimized) return;
    RECT mine = ScreenRect(w);
    RECT both;
    if (!IntersectRect(&both, &mine, &screen)) return;
    OffsetRect(&both, -mine.left, -mine.top);
    InvalidateClient(w, both, true);
    for (HWND c : w->children) InvalidateAreaIn(c, screen, except);
}

HWND FirstToPaint(HWND w)
{
    if (!(w->style & WS_VISIBLE) || w->minimized) return nullptr;
    if (w->updatePending) return w;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if (HWND found = FirstToPaint(*it)) return found;
    return nullptr;
}

HDC MakeWindowDC(HWND w, const RECT* clientLimit)
{
    std::vector<RECT> clip = VisibleRects(w);
    if (clientLimit) {
        POINT o = ClientOrigin(w);
        RECT limit = *clientLimit;
        OffsetRect(&limit, o.x, o.y);
        std::vector<RECT> inside;
        for (const RECT& r : clip) {
            RECT both;
            if (IntersectRect(&both, &r, &limit)) inside.push_back(both);
        }
        clip.swap(inside);
    }
    return CreateSurfaceDC(&Screen(), ClientOrigin(w), std::move(clip), w);
}

}  // namespace

void EnsureScreen()
{
    Surface& screen = Screen();
    if (screen.bits) return;
    screen.width = kScreenWidth;
    screen.height = kScreenHeight;
    screen.stride = SurfaceStride(kScreenWidth);
    ScreenBits().assign(static_cast<size_t>(screen.stride) * kScreenHeight, 0);
    screen.bits = ScreenBits().data();
    SetSurfaceWriteHook(&NoteWrite);
}

std::vector<RECT> VisibleRects(HWND w)
{
    std::vector<RECT> pieces;
    if (!ShownDeep(w)) return pieces;
    RECT area = ScreenRect(w);
    RECT screen{0, 0, kScreenWidth, kScreenHeight};
    if (!IntersectRect(&area, &area, &screen)) return pieces;
    for (HWND a = w->parent; a; a = a->parent) {
        RECT outer = ScreenRect(a);
        if (!IntersectRect(&area, &area, &outer)) return pieces;
    }
    pieces.push_back(area);
    for (HWND c : w->children) SubtractShown(pieces, c);
    HWND level = w;
    for (; level->parent && (level->style & WS_CHILD); level = level->parent) {
        for (HWND sibling : level->parent->children) {
            if (sibling == level) break;   // the rest are behind it
            SubtractShown(pieces, sibling);
        }
    }
    for (HWND t : S().topLevels) {
        if (t == level) break;
        SubtractShown(pieces, t);
    }
    return pieces;
}

void InvalidateTree(HWND w, bool erase)
{
    InvalidateClient(w, RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top}, erase);
    for (HWND c : w->children) InvalidateTree(c, erase);
}

void InvalidateScreenArea(const RECT& screen, HWND except)
{
    for (HWND t : S().topLevels) InvalidateAreaIn(t, screen, except);
}

// Parents before children; the top-level windows from the back.
HWND NextWindowToPaint()
{
    const auto& tops = S().topLevels;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (HWND found = FirstToPaint(*it)) return found;
    return nullptr;
}

}  // namespace plat::core

using namespace plat;
using namespace plat::core;

namespace plat {

Surface& ScreenSurface()
{
    EnsureScreen();
    return Screen();
}

void FlushScreen()
{
    State& s = S();
    // The screen and its written areas belong to the user-interface thread
    // (the one that makes windows and takes messages, once there is one); a
    // sleep on another thread (a timer's) has nothing of its own to show.
    const std::thread::id ui = s.uiThread.load(std::memory_order_relaxed);
    if (ui != std::thread::id{} && ui != std::this_thread::get_id()) return;
    if (s.dirty.empty()) return;
    const BackendOps* backend = CurrentBackend();
    if (backend && backend->Present) {
        backend->Present(Screen(), s.dirty.data(), static_cast<int>(s.dirty.size()));
        ++s.stats.presents;
    }
    s.dirty.clear();
}

}  // namespace plat

BOOL InvalidateRect(HWND w, const RECT* rect, BOOL erase)
{
    if (!w) {
        // The whole screen: every window.
        for (HWND t : S().topLevels) InvalidateTree(t, erase != FALSE);
        return TRUE;
    }
    if (!Live(w)) return FALSE;
    RECT whole{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    InvalidateClient(w, rect ? *rect : whole, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND w, const RECT* rect)
{
    if (!Live(w)) return FALSE;
    if (!rect) {
        w->updatePending = false;
        w->erasePending = false;
        return TRUE;
    }
    // The update area is one rectangle: it shrinks only when a side is covered.
    std::vector<RECT> rest{w->update};
    Subtract(rest, *rect);
    if (rest.empty()) {
        w->updatePending = false;
        w->erasePending = false;
    } else {
        RECT all = rest.front();
        for (const RECT& r : rest) UnionRect(&all, &all, &r);
        w->update = all;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND w)
{
    if (!Live(w)) return FALSE;
    if (w->updatePending && ShownDeep(w)) SendMessageA(w, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND w, PAINTSTRUCT* ps)
{
    if (!Live(w) || !ps) return nullptr;
    EnsureScreen();
    std::memset(ps, 0, sizeof *ps);
    const bool erase = w->erasePending;
    ps->rcPaint = w->updatePending ? w->update : RECT{0, 0, 0, 0};
    w->updatePending = false;
    w->erasePending = false;
    HDC dc = MakeWindowDC(w, &ps->rcPaint);
    ps->hdc = dc;
    ps->fErase = erase ? TRUE : FALSE;
    if (erase && SendMessageA(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)) ps->fErase = FALSE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps)
{
    if (!ps || !ps->hdc) return FALSE;
    plat::DestroySurfaceDC(ps->hdc);
    return TRUE;
}

HDC GetDC(HWND w)
{
    EnsureScreen();
    if (!w) {
        std::vector<RECT> all{RECT{0, 0, plat::kScreenWidth, plat::kScreenHeight}};
        return plat::CreateSurfaceDC(&Screen(), POINT{0, 0}, std::move(all), nullptr);
    }
    if (!Live(w)) return nullptr;
    return MakeWindowDC(w, nullptr);
}

int ReleaseDC(HWND, HDC dc)
{
    if (!dc) return 0;
    plat::DestroySurfaceDC(dc);
    return 1;
}
