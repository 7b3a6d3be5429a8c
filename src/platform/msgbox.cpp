#include "platform/msgbox.h"

#include "platform/backend.h"
#include "platform/window_internal.h"

#include <cstdio>

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const plat::BackendOps* backend = plat::CurrentBackend();
    if (backend && backend->MessageBox) {
        // The box blocks the loop that presents the screen: show what has
        // been drawn so far, so the box does not stand on a stale screen.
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
