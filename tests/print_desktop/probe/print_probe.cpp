// The program's print command on the real desktop (sdl backend), for the
// print dialog tests: a full-screen red main window that, once running,
// prints a page through CPrinter as the print button does, then closes.
// The job's log lines go to log.txt beside the file given with --log, which
// gets "ready", "printing" and "printed <ms>" (the time the command took).
#include "desktop/probe/probe_window.h"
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
        probe::PaintAll(window, RGB(255, 0, 0));
        // Printing starts once the window has been painted.
        if (!g_printPosted) PostMessageA(window, kPrint, 0, 0);
        g_printPosted = true;
        return 0;
    }
    case kPrint:
        Print(window);
        return 0;
    default:
        return probe::DefaultMainProc(window, message, wParam, lParam);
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
    if (!probe::StartDisplay()) return 1;
    printtest::TwoToneView view(844, 588, 0x00D0A040, 0x0040A0D0);
    SetPrintedPageView(&view);
    HWND main = probe::OpenMainWindow(MainProc, "PrintProbeClass", "Print Probe");
    if (!main) return 0;
    Log("ready");
    const int code = RunMainLoop();
    SetPrintedPageView(nullptr);
    probe::CloseMainWindow();
    return code;
}
