// A small program on the real desktop (sdl backend) for the desktop tests and
// the idle measurement: a full-screen main window in two known colours with
// one child window, which log the messages they receive, one line each, to
// the file given with --log.
//
//   --single      check for a running copy first (as the program does)
//   --box         once running, show an OK/Cancel message box and log the answer
//   --minimize    once running, minimise the main window
//   --disable     once running, disable the main window (as a modal dialog does)
//   --clip        once running, confine the pointer to the child window
//   --warp        once running, put the pointer at the screen's centre
//   --cursor      once running, show a green 32 by 32 cursor (hot spot 3, 5);
//                 H hides the cursor, S shows it again
//   --post-when-inactive  a second thread posts a message to the main window
//                 once the program is inactive (the loop then waits)
//
// Keys: Q closes; M shows the message box while running.
//
// Colours: main window left half red, right half blue; the child window at
// (100, 100), 200 by 150, green. Click the child: "child WM_LBUTTONDOWN x y".
#include "probe_window.h"
#include "app/application.h"
#include "app/main_loop.h"
#include "app/single_instance.h"
#include "platform/backend.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/user.h"
#include "platform/window_internal.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <thread>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool g_box = false;
bool g_minimize = false;
bool g_disable = false;
bool g_clip = false;
bool g_warp = false;
bool g_cursor = false;
std::atomic<int> g_active{0};
HWND g_child = nullptr;
std::string g_lastState;

constexpr UINT kStartActions = WM_USER + 1;
constexpr UINT kFromThread = WM_USER + 2;


const char* MessageName(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    default: return nullptr;
    }
}

using probe::Fill;

void LogStateIfChanged(HWND window)
{
    const std::string state = "main state iconic=" + std::to_string(IsIconic(window) ? 1 : 0) +
                              " enabled=" + std::to_string(IsWindowEnabled(window) ? 1 : 0);
    if (state == g_lastState) return;
    g_lastState = state;
    Log("%s", state.c_str());
}

void AskInBox(HWND window)
{
    const int answer = MessageBoxA(window, "Probe question", "ProbeBox", MB_OKCANCEL | MB_ICONEXCLAMATION);
    Log("box %d", answer);
}

// Mouse messages, keys and the rest the tests look for.
bool LogInput(const char* who, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const char* name = MessageName(message)) {
        Log("%s %s %d %d", who, name, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return true;
    }
    if (message == WM_KEYDOWN || message == WM_KEYUP) {
        Log("%s %s %d", who, message == WM_KEYDOWN ? "WM_KEYDOWN" : "WM_KEYUP", static_cast<int>(wParam));
        // The modifiers held, as the program asks for them.
        if (message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000))
            Log("%s ctrl%s held at %d", who, (GetKeyState(VK_SHIFT) & 0x8000) ? "+shift" : "", static_cast<int>(wParam));
        return true;
    }
    return false;
}

LRESULT ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (LogInput("child", message, wParam, lParam)) return 0;
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        Fill(dc, 0, 0, 200, 150, RGB(0, 255, 0));
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (LogInput("main", message, wParam, lParam)) {
        // Q closes, as the program's keyboard does.
        if (message == WM_KEYDOWN && wParam == 'Q') PostMessageA(window, WM_CLOSE, 0, 0);
        if (message == WM_KEYDOWN && wParam == 'M') AskInBox(window);
        if (message == WM_KEYDOWN && (wParam == 'H' || wParam == 'S')) {
            ShowCursor(wParam == 'S');
            Log("cursor %s", wParam == 'S' ? "shown" : "hidden");
        }
        return 0;
    }
    switch (message) {
    case WM_CREATE:
        Log("main WM_CREATE");
        return 0;
    case WM_ACTIVATEAPP:
        g_appActive = wParam ? 1 : 0;
        g_active = g_appActive;
        Log("main WM_ACTIVATEAPP %d", wParam ? 1 : 0);
        return 0;
    case WM_ENABLE:
        Log("main WM_ENABLE %d", wParam ? 1 : 0);
        LogStateIfChanged(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        Fill(dc, 0, 0, 512, 768, RGB(255, 0, 0));
        Fill(dc, 512, 0, 1024, 768, RGB(0, 0, 255));
        EndPaint(window, &ps);
        LogStateIfChanged(window);
        return 0;
    }
    case kStartActions:
        if (g_minimize) ShowWindow(window, SW_MINIMIZE);
        if (g_disable) EnableWindow(window, FALSE);
        if (g_clip) {
            const RECT child{100, 100, 300, 250};
            ClipCursor(&child);
        }
        if (g_warp) SetCursorPos(512, 384);
        if (g_cursor) {
            static uint32_t pixels[32 * 32];
            for (uint32_t& p : pixels) p = 0xFF00FF00u;
            plat::CursorImage image;
            image.width = 32;
            image.height = 32;
            image.hotX = 3;
            image.hotY = 5;
            image.argb = pixels;
            SetCursor(plat::CreateCursorObject(image, "green"));
        }
        LogStateIfChanged(window);
        if (g_box) AskInBox(window);
        Log("ready");
        return 0;
    case kFromThread:
        Log("main message from another thread");
        return 0;
    case WM_MOUSEMOVE:
        return 0;
    case WM_CLOSE:
        Log("main WM_CLOSE");
        [[fallthrough]];
    default:
        return probe::DefaultMainProc(window, message, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    bool single = false;
    bool postWhenInactive = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--log") && i + 1 < argc) g_log = std::fopen(argv[++i], "a");
        else if (!std::strcmp(argv[i], "--single")) single = true;
        else if (!std::strcmp(argv[i], "--box")) g_box = true;
        else if (!std::strcmp(argv[i], "--minimize")) g_minimize = true;
        else if (!std::strcmp(argv[i], "--disable")) g_disable = true;
        else if (!std::strcmp(argv[i], "--clip")) g_clip = true;
        else if (!std::strcmp(argv[i], "--warp")) g_warp = true;
        else if (!std::strcmp(argv[i], "--cursor")) g_cursor = true;
        else if (!std::strcmp(argv[i], "--post-when-inactive")) postWhenInactive = true;
    }
    if (single && !g_singleInstance.CheckFirstInstance("PlumwikProbe", "-desktop-test")) {
        Log("second copy");
        return 0;
    }
    if (!probe::StartDisplay()) return 1;
    HWND main = probe::OpenMainWindow(MainProc, "ProbeClass", "Probe");
    if (!main) return 0;
    g_sharedMainWindow = main;
    WNDCLASSEXA childClass{};
    childClass.cbSize = sizeof childClass;
    childClass.lpfnWndProc = ChildProc;
    childClass.lpszClassName = "ProbeChild";
    RegisterClassExA(&childClass);
    g_child = CreateWindowExA(0, "ProbeChild", "", WS_CHILD | WS_VISIBLE, 100, 100, 200, 150, main,
                              PLAT_ID_AS_MENU(7), nullptr, nullptr);
    PostMessageA(main, kStartActions, 0, 0);
    std::atomic<bool> ending{false};
    std::thread poster;
    if (postWhenInactive) {
        poster = std::thread([main, &ending] {
            bool wasActive = false;
            while (!ending) {
                if (g_active) wasActive = true;
                if (wasActive && !g_active) {
                    // Give the loop time to settle into its wait first.
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    PostMessageA(main, kFromThread, 0, 0);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    const int code = RunMainLoop();
    ending = true;
    if (poster.joinable()) poster.join();
    probe::CloseMainWindow();
    Log("exit %d", code);
    if (g_log) std::fclose(g_log);
    return code;
}
