#include "app/main_loop.h"

#include "app/page_window.h"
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
            WaitMessage();
        }
    }
    return static_cast<int>(msg.wParam);
}
