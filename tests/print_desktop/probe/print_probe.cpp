// The program's print command on the real desktop (sdl backend), for the
// print dialog tests: a full-screen red main window that, once running,
// prints a page through CPrinter as the print button does, then closes.
// The job's log lines go to log.txt beside the file given with --log, which
// gets "ready", "printing" and "printed <ms>" (the time the command took).
#include "desktop/probe/probe_log.h"
#include "app/application.h"
#include "app/main_loop.h"
#include "diagnostics/log.h"
#include "platform/backend.h"
#include "platform/gdi.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/user.h"
#include "platform/window_internal.h"
#include "printing/print_support.h"
#include "printing/printer.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr UINT kPrint = WM_USER + 1;
bool g_printPosted = false;


void Print(HWND window)
{
    // The window is on screen before the print command, as the print button is.
    plat::FlushScreen();
    Log("printing");
    const auto start = std::chrono::steady_clock::now();
    { CPrinter printer(window, "Plumwik: Printing"); }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    Log("printed %lld", static_cast<long long>(ms));
    PostMessageA(window, WM_CLOSE, 0, 0);
}

LRESULT MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATEAPP:
        g_appActive = wParam ? 1 : 0;
        Log("main WM_ACTIVATEAPP %d", wParam ? 1 : 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT all{0, 0, 1024, 768};
        FillRect(dc, &all, red);
        DeleteObject(red);
        EndPaint(window, &ps);
        // Printing starts once the window has been painted.
        if (!g_printPosted) PostMessageA(window, kPrint, 0, 0);
        g_printPosted = true;
        return 0;
    }
    case kPrint:
        Print(window);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string logPath;
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--log") && i + 1 < argc) logPath = argv[++i];
    if (!logPath.empty()) {
        g_log = std::fopen(logPath.c_str(), "a");
        std::filesystem::current_path(std::filesystem::path(logPath).parent_path());
    }
    LogEnabled = 1;
    if (!plat::StartBackend(plat::kSdlBackend.name, 1024, 768)) {
        Log("no display");
        return 1;
    }
    printtest::TwoToneView view(844, 588, 0x00D0A040, 0x0040A0D0);
    SetPrintedPageView(&view);
    g_pApplication = new CApplication(MainProc, "PrintProbeClass", "Print Probe", nullptr, SW_SHOW, 100, 100, 1024, 768,
                                      WS_POPUP);
    HWND main = g_pApplication->getHWnd();
    if (!main) {
        Log("no window");
        return 0;
    }
    Log("ready");
    const int code = RunMainLoop();
    delete g_pApplication;
    g_pApplication = nullptr;
    SetPrintedPageView(nullptr);
    plat::StopBackend();
    return code;
}
