#include "app/main_loop.h"

#include "app/page_window.h"
#include "platform/memory_policy.h"
#include "platform/system.h"

int g_appActive = 1;
int AppState = Title;
CPageWindow* g_pPageWindow = nullptr;

namespace {
IdleRedrawFunction g_idleRedraw = nullptr;
}

void SetIdleRedraw(IdleRedrawFunction redraw)
{
    g_idleRedraw = redraw;
}

namespace {

// The idle turn's redraw: only while active and running.
bool RedrewStalePage()
{
    return g_appActive && AppState == Running && g_pPageWindow && g_idleRedraw &&
           g_idleRedraw(g_pPageWindow->getHWnd());
}

// Freed memory goes back to the system once the program falls idle, at most
// every half minute: the toolkit's dialogs and the page pictures leave free
// pages scattered through the heap, which would otherwise stay the program's
// for the rest of an afternoon.
constexpr DWORD kTrimEveryMs = 30000;
DWORD g_lastTrim = 0;

void ReturnFreedMemoryNowAndThen()
{
    const DWORD now = timeGetTime();
    if (now - g_lastTrim < kTrimEveryMs) return;
    g_lastTrim = now;
    plat::ReturnFreedMemory();
}

}  // namespace

int RunMainLoop()
{
    MSG msg{};
    for (;;) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!GetMessageA(&msg, nullptr, 0, 0)) break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else if (RedrewStalePage()) {
            Sleep(10);
        } else {
            // Nothing to show, or another application is active: no
            // processor time until the next message.
            ReturnFreedMemoryNowAndThen();
            WaitMessage();
        }
    }
    return static_cast<int>(msg.wParam);
}
