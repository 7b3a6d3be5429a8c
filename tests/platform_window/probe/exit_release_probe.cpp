// exit_release_probe BACKEND: makes a window, a cursor shown on the backend,
// a named mutex, a DIB section, a memory device context, a global memory block
// and a held display mode, keeps them in a global object made before main
// (before any of the platform's own state), and lets that object release them
// after main has returned and the backend was stopped, as the program's
// globals do. Each release's result goes to standard output, one line each.
#include "platform/backend.h"
#include "platform/ddraw.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/instance_channel.h"
#include "platform/mutex.h"
#include "platform/resources.h"
#include "platform/user.h"
#include "platform/window_internal.h"

#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

struct Held {
    HWND window = nullptr;
    HCURSOR cursor = nullptr;
    HANDLE mutex = nullptr;
    HBITMAP bitmap = nullptr;
    HDC memoryDc = nullptr;
    HGLOBAL block = nullptr;
    IDirectDraw* display = nullptr;
    bool armed = false;

    ~Held()
    {
        if (!armed) return;
        // Printed at once, each: a release that crashes leaves the lines before.
        Report("DestroyCursor", DestroyCursor(cursor));
        Report("CloseHandle", CloseHandle(mutex));
        Report("DeleteDC", DeleteDC(memoryDc));
        Report("DeleteObject", DeleteObject(bitmap));
        Report("GlobalFree", GlobalFree(block) == nullptr);
        Report("Release", display->Release() == 0);
        Report("WindowGone", !IsWindow(window));   // the window system still answers
        std::printf("end\n");
        std::fflush(stdout);
    }

    static void Report(const char* what, bool ok)
    {
        std::printf("%s %d\n", what, ok ? 1 : 0);
        std::fflush(stdout);
    }
};

Held g_held;

LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    plat::SetInstanceScope("exit-release-probe-" + std::to_string(getpid()));
    if (!plat::StartBackend(argv[1], 1024, 768)) {
        std::printf("no backend\n");
        return 3;
    }
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "ExitReleaseProbe";
    RegisterClassExA(&wc);
    g_held.window = CreateWindowExA(0, "ExitReleaseProbe", "", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                                    nullptr, nullptr, nullptr);

    static const uint32_t kPixels[4] = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
    plat::CursorImage image;
    image.width = image.height = 2;
    image.argb = kPixels;
    g_held.cursor = plat::CreateCursorObject(image, "ProbeCursor");
    SetCursor(g_held.cursor);   // the backend makes its own cursor object now

    g_held.mutex = CreateMutexA(nullptr, TRUE, "ExitReleaseProbe");
    ReleaseMutex(g_held.mutex);

    HDC screen = GetDC(g_held.window);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 8;
    info.bmiHeader.biHeight = 8;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    g_held.bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    g_held.memoryDc = CreateCompatibleDC(screen);
    ReleaseDC(g_held.window, screen);
    g_held.block = GlobalAlloc(GMEM_ZEROINIT, 4096);

    DirectDrawCreate(nullptr, &g_held.display, nullptr);
    const bool modeSet = g_held.display && g_held.display->SetCooperativeLevel(g_held.window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) == DD_OK &&
                         g_held.display->SetDisplayMode(1024, 768, 32) == DD_OK;

    if (!g_held.window || !g_held.cursor || !g_held.mutex || !g_held.bitmap || !g_held.memoryDc || !g_held.block ||
        !modeSet) {
        std::printf("setup failed\n");
        return 4;
    }
    g_held.armed = true;
    std::printf("made\n");
    std::fflush(stdout);
    // As the program's main: the windows go with the program's close, the
    // backend stops, and the globals go last.
    DestroyWindow(g_held.window);
    plat::StopBackend();
    return 0;
}
