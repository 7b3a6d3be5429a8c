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

int RunMainLoop()
{
    MSG msg{};
    for (;;) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!GetMessageA(&msg, nullptr, 0, 0)) break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else if (g_appActive) {
            if (AppState == Running && g_pPageWindow && g_idleRedraw) g_idleRedraw(g_pPageWindow->getHWnd());
            Sleep(10);
        } else {
            // Another application is active: no redraw, no processor time.
            WaitMessage();
        }
    }
    return static_cast<int>(msg.wParam);
}
