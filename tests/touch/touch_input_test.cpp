// Touches through the whole window system on the headless backend: a window
// receives the mouse messages a tap, a drag and a hold stand for.
#include "support/headless_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Global because a window procedure is a plain function with no access to the fixture; it holds
// the button messages in order of arrival.
std::vector<std::string> g_messages;

// Records the four button messages and hands the others on, mouse moves included, so a drag shows
// up here only as its press and release.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The cast to short keeps the sign: client coordinates are negative left of or above the
    // window's origin.
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    switch (message) {
    case WM_LBUTTONDOWN: g_messages.push_back("ldown " + std::to_string(x) + "," + std::to_string(y)); return 0;
    case WM_LBUTTONUP: g_messages.push_back("lup " + std::to_string(x) + "," + std::to_string(y)); return 0;
    case WM_RBUTTONDOWN: g_messages.push_back("rdown " + std::to_string(x) + "," + std::to_string(y)); return 0;
    case WM_RBUTTONUP: g_messages.push_back("rup " + std::to_string(x) + "," + std::to_string(y)); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

class TouchInput : public testing_support::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        g_messages.clear();
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "TouchClass";
        ASSERT_NE(RegisterClassExA(&wc), 0);
        // The window's client area starts at (100, 50) on the screen.
        m_window = CreateWindowExA(0, "TouchClass", "", WS_POPUP | WS_VISIBLE, 100, 50, 400, 300, nullptr,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        // Creating and showing the window can queue messages of its own; they are handled and the
        // record cleared, so that a test sees only what its fingers caused.
        Pump();
        g_messages.clear();
    }

    // Only queues the event, with times in milliseconds; nothing reaches the window until the test
    // calls Pump. The finger number is fixed, so each test plays a single finger.
    static void Finger(plat::EventKind kind, int x, int y, uint32_t time)
    {
        plat::Event e;
        e.kind = kind;
        e.finger = 1;
        e.x = x;
        e.y = y;
        e.time = time;
        plat::headless::PushEvent(e);
    }

    HWND m_window = nullptr;
};

}  // namespace

TEST_F(TouchInput, ATapIsALeftClickAtTheFingerInTheWindowsCoordinates)
{
    Finger(plat::EventKind::FingerDown, 150, 80, 0);
    Finger(plat::EventKind::FingerUp, 150, 80, 90);
    Pump();
    // Screen (150, 80) less the window's origin (100, 50) gives (50, 30).
    EXPECT_EQ(g_messages, (std::vector<std::string>{"ldown 50,30", "lup 50,30"}));
}

TEST_F(TouchInput, AFingerDragIsAPressMovesAndARelease)
{
    Finger(plat::EventKind::FingerDown, 150, 80, 0);
    Finger(plat::EventKind::FingerMove, 200, 100, 40);
    Finger(plat::EventKind::FingerUp, 250, 120, 80);
    Pump();
    // The release is at (250 - 100, 120 - 50) = (150, 70). The moves in between go unrecorded, so
    // the cursor is checked as well, in screen coordinates.
    EXPECT_EQ(g_messages, (std::vector<std::string>{"ldown 50,30", "lup 150,70"}));
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 250);
    EXPECT_EQ(cursor.y, 120);
}

TEST_F(TouchInput, AHeldFingerIsARightClickTimedByTheEventsNotTheClock)
{
    // The events say 600 ms passed; the program's clock has not moved at all.
    const uint32_t before = plat::headless::Now();
    // 1600 - 1000 = 600 ms, past the half second that makes a hold. Timed by the clock instead,
    // which stands still here, this would be a left click.
    Finger(plat::EventKind::FingerDown, 150, 80, 1000);
    Finger(plat::EventKind::FingerUp, 150, 80, 1600);
    Pump();
    EXPECT_EQ(plat::headless::Now(), before);
    EXPECT_EQ(g_messages, (std::vector<std::string>{"rdown 50,30", "rup 50,30"}));
}
