// A small program on the real desktop (sdl backend) for measuring a drag
// before the program itself can be driven: a full-screen main window with a
// page window of 844 by 588 at (90, 90), whose page view composes a
// background and forty stickers exactly as the program composes its page,
// from the same main loop (stale rectangles redrawn in the idle turn).
//
// A left press on a sticker picks it up, moves carry it, the release drops
// it. The topmost sticker starts with its top-left corner at page (380, 250).
// Q closes. With --log FILE: "ready" once running, "grab N", "drop X Y".
#include "probe_window.h"
#include "app/application.h"
#include "app/main_loop.h"
#include "app/page_window.h"
#include "document/anim_doc.h"
#include "document/sprite.h"
#include "platform/backend.h"
#include "platform/gdi.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/user.h"
#include "view/anim_view.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kPageX = 90;
constexpr int kPageY = 90;
constexpr int kSide = 96;
constexpr int kStickers = 40;
constexpr UINT kStart = WM_USER + 1;

CAnimDoc g_doc;
CAnimView g_view;
CPageWindow* g_page = nullptr;
CSprite* g_dragged = nullptr;
POINT g_grab{0, 0};


void SetPixel24(CDIB& image, int x, int y, uint32_t rgb)
{
    BYTE* p = image.PixelAddress(x, y);
    p[0] = static_cast<BYTE>(rgb);
    p[1] = static_cast<BYTE>(rgb >> 8);
    p[2] = static_cast<BYTE>(rgb >> 16);
}

// A blob with stripes on the key colour, a different shape for each n.
CSprite* MakeSticker(int n, int x, int y)
{
    POINT at{x, y};
    auto* sprite = new CSprite(n, n, &at);
    sprite->Create(kSide, kSide);
    const double rx = 30 + (n * 7) % 18, ry = 28 + (n * 11) % 20;
    for (int py = 0; py < kSide; ++py)
        for (int px = 0; px < kSide; ++px) {
            const double dx = (px - 48) / rx, dy = (py - 48) / ry;
            const double edge = 1.0 + 0.12 * std::sin(std::atan2(dy, dx) * (3 + n % 5));
            const bool inside = dx * dx + dy * dy <= edge * edge;
            const uint32_t colour = ((px + py) / 8 % 2) ? 0xE04020u + (n * 0x050301u) : 0x2050D0u;
            SetPixel24(*sprite, px, py, inside ? colour : 0xFF00FFu);
        }
    sprite->PixelsChanged();
    sprite->SetDefaultKey();
    sprite->SetFlipped(n % 2);
    return sprite;
}

void MakePage(HWND page)
{
    g_view.SetDocument(&g_doc);
    g_doc.SetView(&g_view);
    g_doc.GetSpriteList().Observer().SetView(&g_view);
    auto* background = new CDIB(32, 32);
    background->Create(kPageWidth, kPageHeight);
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x) SetPixel24(*background, x, y, (x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40);
    background->PixelsChanged();
    g_doc.SetBackground(page, background);
    // Fixed places, the same in every run; the last one (the top) at (380, 250).
    uint32_t seed = 12345;
    for (int i = 0; i < kStickers; ++i) {
        seed = seed * 1664525u + 1013904223u;
        int x = static_cast<int>((seed >> 8) % (kPageWidth - kSide));
        seed = seed * 1664525u + 1013904223u;
        int y = static_cast<int>((seed >> 8) % (kPageHeight - kSide));
        if (i == kStickers - 1) {
            x = 380;
            y = 250;
        }
        g_doc.GetSpriteList().Add(MakeSticker(i, x, y));
    }
}

CSprite* TopStickerAt(POINT p)
{
    CSprite* found = nullptr;
    CSpriteList& list = g_doc.GetSpriteList();
    for (CSprite* s = list.First(); s; s = list.Next()) {
        const RECT r = s->GetRect();
        if (PtInRect(&r, p)) found = s;   // later ones lie on top
    }
    return found;
}

LRESULT PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        g_view.AddDirtyRect(RECT{0, 0, kPageWidth, kPageHeight});
        return 0;
    }
    case WM_LBUTTONDOWN:
        g_dragged = TopStickerAt(p);
        if (g_dragged) {
            g_grab = POINT{p.x - g_dragged->GetX(), p.y - g_dragged->GetY()};
            SetCapture(window);
            Log("grab %d", static_cast<int>(g_dragged->GetId()));
        }
        return 0;
    case WM_MOUSEMOVE:
        if (g_dragged) g_dragged->MoveTo(p.x - g_grab.x, p.y - g_grab.y);
        return 0;
    case WM_LBUTTONUP:
        if (g_dragged) {
            Log("drop %d %d", static_cast<int>(g_dragged->GetX()), static_cast<int>(g_dragged->GetY()));
            g_dragged = nullptr;
            ReleaseCapture();
        }
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATEAPP:
        g_appActive = wParam ? 1 : 0;
        return 0;
    case WM_PAINT:
        probe::PaintAll(window, RGB(90, 160, 90));
        return 0;
    case kStart:
        g_page = new CPageWindow(PageProc, "DragProbePage", nullptr, kPageX, kPageY, kPageWidth, kPageHeight, window);
        MakePage(g_page->getHWnd());
        g_pPageWindow = g_page;
        AppState = Running;
        Log("ready");
        return 0;
    case WM_KEYDOWN:
        if (wParam == 'Q') PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    default:
        return probe::DefaultMainProc(window, message, wParam, lParam);
    }
}

bool RedrawPage(HWND page)
{
    return g_view.RedrawIfStale(page);
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--log") && i + 1 < argc) g_log = std::fopen(argv[++i], "a");
    if (!probe::StartDisplay()) return 1;
    HWND main = probe::OpenMainWindow(MainProc, "DragProbeClass", "DragProbe");
    if (!main) return 0;
    SetIdleRedraw(RedrawPage);
    PostMessageA(main, kStart, 0, 0);
    const int code = RunMainLoop();
    SetIdleRedraw(nullptr);
    g_pPageWindow = nullptr;
    probe::CloseMainWindow();
    Log("exit %d", code);
    if (g_log) std::fclose(g_log);
    return code;
}
