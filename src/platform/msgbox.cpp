#include "platform/msgbox.h"

#include "platform/backend.h"
#include "platform/window_internal.h"

#include <cstdio>

namespace {

bool g_paintingBehindBox = false;

// Parents before children, so a child's picture lands on its parent's.
void PaintTree(HWND window)
{
    UpdateWindow(window);
    for (HWND child : plat::ChildWindows(window)) PaintTree(child);
}

// The desktop API's box runs a message loop that paints the windows behind
// it; the backend's box blocks the thread instead. So the windows still
// waiting for a paint (a box before the first paint) are painted first, from
// the back. A box asked for by one of those paints (an assertion in a paint
// handler) paints nothing again, so it cannot come round a second time.
void PaintWindowsBehindBox()
{
    if (g_paintingBehindBox) return;
    g_paintingBehindBox = true;
    const std::vector<HWND> tops = plat::TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) PaintTree(*it);
    g_paintingBehindBox = false;
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const plat::BackendOps* backend = plat::CurrentBackend();
    if (backend && backend->MessageBox) {
        // The box blocks the loop that presents the screen: show what has
        // been drawn so far, so the box does not stand on a stale screen.
        PaintWindowsBehindBox();
        plat::FlushScreen();
        return backend->MessageBox(text ? text : "", caption ? caption : "", type);
    }
    // Nothing to show it on: the message still reaches whoever started us.
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return IDOK;
}

BOOL MessageBeep(UINT type)
{
    const plat::BackendOps* backend = plat::CurrentBackend();
    if (backend && backend->Beep) backend->Beep(type);
    return TRUE;
}
