/*
 * These tests drive an owner-drawn button with simulated mouse and keyboard input and check what
 * its parent window receives in return: draw requests, click commands and cursor queries. Window
 * procedures are plain functions without a test object, so they log into file-level vectors, which
 * the fixture empties before each test. A step injects input or sends a message, lets Pump deliver
 * what is waiting, then takes the logged draws and compares them in order. Taking the draws
 * empties the log, so a step that leaves them behind would spoil the next comparison. Screen
 * pixels serve as a second check that the parent's drawing landed in the button.
 */
#include "support/headless_fixture.h"

#include "platform/controls.h"
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using plat::headless::MoveMouse;
using plat::headless::PressButton;
using plat::headless::ReleaseButton;

// The fields are copied out because the DRAWITEMSTRUCT and its DC are good only while WM_DRAWITEM
// is being handled. For the same reason the DC is kept only as a yes or no.
struct DrawRecord {
    UINT id, action, state;
    HWND item;
    bool hasDC;
    RECT rect;
};

// The raw WM_COMMAND parameters: the low word of wParam is the control's id, the high word its
// notification code, and lParam the control's window handle.
struct CommandRecord {
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<DrawRecord> g_draws;
std::vector<CommandRecord> g_commands;
std::vector<UINT> g_subclassSaw;
std::vector<WPARAM> g_setCursorFrom;
// The procedure that SetWindowLongA replaced. It stays null except in the sub-class test, and
// SubclassProc needs it to forward anything.
WNDPROC g_oldButtonProc = nullptr;

// A COLORREF keeps red in its lowest byte, so this is a dark red and the next a yellow. Being
// different, they let a single pixel tell which state was painted last.
constexpr COLORREF kPressedFace = 0x000000C0;
constexpr COLORREF kUpFace = 0x0000E0E0;

LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        EXPECT_EQ(item->CtlType, static_cast<UINT>(ODT_BUTTON));
        EXPECT_EQ(wParam, item->CtlID);
        g_draws.push_back({item->CtlID, item->itemAction, item->itemState, item->hwndItem, item->hDC != nullptr,
                           item->rcItem});
        // Only the selected bit picks the colour, so gaining or losing the focus repaints the same
        // face.
        HBRUSH brush = CreateSolidBrush(item->itemState & ODS_SELECTED ? kPressedFace : kUpFace);
        FillRect(item->hDC, &item->rcItem, brush);
        DeleteObject(brush);
        return 1;
    }
    case WM_COMMAND:
        g_commands.push_back({wParam, lParam});
        return 0;
    case WM_SETCURSOR:
        g_setCursorFrom.push_back(wParam);
        // A nonzero result says the cursor has been dealt with and ends further processing.
        return 1;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// A sub-class in the way the picker installs one: it notes what it sees and
// forwards everything to the button's own procedure, except the erase.
LRESULT SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logged before the erase is filtered out, so the log holds that message too.
    g_subclassSaw.push_back(message);
    if (message == WM_ERASEBKGND) return 1;
    return CallWindowProcA(g_oldButtonProc, window, message, wParam, lParam);
}

class ButtonTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        // The logs are globals and outlive a fixture object; without this, records from one test
        // would be counted in the next.
        g_draws.clear();
        g_commands.clear();
        g_subclassSaw.clear();
        g_setCursorFrom.clear();
        g_oldButtonProc = nullptr;
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "ButtonTestParent";
        ASSERT_NE(RegisterClassExA(&wc), 0);
        // A frameless popup at the origin, so the parent's client coordinates equal screen
        // coordinates and the button's (100, 100) can be used directly for the mouse and for
        // pixels.
        m_parent = CreateWindowExA(0, "ButtonTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(m_parent, nullptr);
        // The class name as the picker writes it, looked up case-insensitively.
        m_button = CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 100, 100, 60, 60,
                                   m_parent, PLAT_ID_AS_MENU(1017), nullptr, nullptr);
        ASSERT_NE(m_button, nullptr);
        // With the focus on the parent, a later click has to move it to the button, which is why
        // the press test expects a focus request first.
        SetFocus(m_parent);
        Pump();
    }

    std::vector<DrawRecord> TakeDraws()
    {
        std::vector<DrawRecord> out;
        out.swap(g_draws);
        return out;
    }

    static void ExpectDraws(const std::vector<DrawRecord>& draws, std::vector<std::pair<UINT, UINT>> expected,
                            const char* step)
    {
        // The assertion leaves only this helper, not the calling test, and keeps the loop from
        // indexing past a shorter expected list.
        ASSERT_EQ(draws.size(), expected.size()) << step;
        for (size_t i = 0; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i].action, expected[i].first) << step << " request " << i;
            EXPECT_EQ(draws[i].state, expected[i].second) << step << " request " << i;
        }
    }

    HWND m_parent = nullptr;
    HWND m_button = nullptr;
};

TEST_F(ButtonTest, PaintAsksTheParentToDrawTheWholeButton)
{
    // The first paint happened in SetUp.
    std::vector<DrawRecord> draws = TakeDraws();
    // Guards the call to back(), which is undefined on an empty vector. The last request is used,
    // so the set-up may have caused more than one.
    ASSERT_FALSE(draws.empty());
    const DrawRecord& paint = draws.back();
    EXPECT_EQ(paint.action, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(paint.state, 0u);
    EXPECT_EQ(paint.id, 1017u);
    EXPECT_EQ(paint.item, m_button);
    EXPECT_TRUE(paint.hasDC);
    EXPECT_EQ(paint.rect.left, 0);
    EXPECT_EQ(paint.rect.top, 0);
    EXPECT_EQ(paint.rect.right, 60);
    EXPECT_EQ(paint.rect.bottom, 60);
    // The face lands in the button's own place on the screen.
    EXPECT_EQ(plat::headless::Pixel(100, 100), kUpFace);
    // The button covers 100 to 159 in both directions (100 + 60 - 1), so this is its far corner.
    EXPECT_EQ(plat::headless::Pixel(159, 159), kUpFace);
}

TEST_F(ButtonTest, PressDragOffDragBackReleaseAndCommand)
{
    // Drops the requests left by the set-up's first paint.
    TakeDraws();
    MoveMouse(130, 130);
    PressButton();
    Pump();
    // A click gives the button the focus, then shows it pressed.
    ExpectDraws(TakeDraws(), {{ODA_FOCUS, ODS_FOCUS}, {ODA_SELECT, ODS_SELECTED | ODS_FOCUS}}, "press");
    EXPECT_EQ(GetCapture(), m_button);
    EXPECT_EQ(plat::headless::Pixel(130, 130), kPressedFace);

    // The button holds the capture, so it hears of moves outside its own rectangle and can show
    // itself released.
    MoveMouse(300, 300);   // off the button, still held
    Pump();
    ExpectDraws(TakeDraws(), {{ODA_SELECT, ODS_FOCUS}}, "drag off");
    EXPECT_EQ(plat::headless::Pixel(130, 130), kUpFace);
    MoveMouse(310, 300);   // further outside: nothing changes
    Pump();
    ExpectDraws(TakeDraws(), {}, "move outside");

    MoveMouse(159, 159);   // back on its last pixel
    Pump();
    ExpectDraws(TakeDraws(), {{ODA_SELECT, ODS_SELECTED | ODS_FOCUS}}, "drag back");
    MoveMouse(140, 140);
    Pump();
    ExpectDraws(TakeDraws(), {}, "move inside");
    EXPECT_TRUE(g_commands.empty());

    ReleaseButton();
    Pump();
    ExpectDraws(TakeDraws(), {{ODA_SELECT, ODS_FOCUS}}, "release");
    ASSERT_EQ(g_commands.size(), 1u);
    // The high word 0 is BN_CLICKED.
    EXPECT_EQ(g_commands[0].wParam, MAKEWPARAM(1017, 0));
    EXPECT_EQ(g_commands[0].lParam, reinterpret_cast<LPARAM>(m_button));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(plat::headless::Pixel(130, 130), kUpFace);

    // Taking the focus away is a focus request without the focus bit.
    SetFocus(m_parent);
    Pump();
    ExpectDraws(TakeDraws(), {{ODA_FOCUS, 0}}, "focus lost");
}

TEST_F(ButtonTest, ReleaseOutsideSendsNoCommand)
{
    MoveMouse(130, 130);
    PressButton();
    MoveMouse(500, 500);
    ReleaseButton();
    Pump();
    EXPECT_TRUE(g_commands.empty());
    EXPECT_EQ(GetCapture(), nullptr);
    // A release over the button that never saw the press is no click either.
    MoveMouse(500, 500);
    PressButton();
    MoveMouse(130, 130);
    ReleaseButton();
    Pump();
    EXPECT_TRUE(g_commands.empty());
}

// The program's own handlers count x <= width and y <= height as inside; the
// button's pressed face and its command follow the same edge. The button
// is 60 by 60 at (100, 100), so screen 160 is client 60.
TEST_F(ButtonTest, TheLineJustPastTheRightAndBottomEdgesCountsAsInside)
{
    struct Case {
        int x, y;
        bool inside;
    };
    // Screen 160 is client 60, equal to the width, and counts as inside; 161 gives 61 and 99 gives
    // -1, both outside.
    const Case cases[] = {
        {160, 130, true}, {130, 160, true}, {160, 160, true},
        {161, 130, false}, {130, 161, false}, {99, 130, false}, {130, 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "release at " << c.x << ", " << c.y);
        g_commands.clear();
        MoveMouse(130, 130);
        PressButton();
        MoveMouse(c.x, c.y);
        Pump();
        // The state is read before the release, which ends the press. The mask drops other bits
        // BM_GETSTATE may report, such as the focus.
        EXPECT_EQ(SendMessageA(m_button, BM_GETSTATE, 0, 0) & BST_PUSHED, c.inside ? BST_PUSHED : 0);
        ReleaseButton();
        Pump();
        EXPECT_EQ(g_commands.size(), c.inside ? 1u : 0u);
    }
}

TEST_F(ButtonTest, SetStateAsksForASelectionDrawEveryTime)
{
    TakeDraws();
    // SendMessageA returns only after the button has handled the message, so the request can be
    // checked without Pump. The focus is still on the parent, hence no focus bit.
    SendMessageA(m_button, BM_SETSTATE, 1, 0);
    ExpectDraws(TakeDraws(), {{ODA_SELECT, ODS_SELECTED}}, "set");
    EXPECT_EQ(SendMessageA(m_button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    // Setting the state it already has still asks: the program resets faces so.
    SendMessageA(m_button, BM_SETSTATE, 1, 0);
    ExpectDraws(TakeDraws(), {{ODA_SELECT, ODS_SELECTED}}, "set again");
    SendMessageA(m_button, BM_SETSTATE, 0, 0);
    ExpectDraws(TakeDraws(), {{ODA_SELECT, 0}}, "clear");
    EXPECT_EQ(SendMessageA(m_button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    // BM_SETSTATE changes only the look; it is not a click.
    EXPECT_TRUE(g_commands.empty());
}

TEST_F(ButtonTest, SubclassedButtonKeepsWorkingThroughCallWindowProc)
{
    g_oldButtonProc = reinterpret_cast<WNDPROC>(
        SetWindowLongA(m_button, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
    ASSERT_NE(g_oldButtonProc, nullptr);
    EXPECT_EQ(GetWindowLongA(m_button, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&SubclassProc));
    TakeDraws();

    MoveMouse(130, 130);
    PressButton();
    ReleaseButton();
    Pump();
    // Nothing is taken between press and release, so the focus, pressed and released requests
    // arrive as one list.
    ExpectDraws(TakeDraws(), {{ODA_FOCUS, ODS_FOCUS}, {ODA_SELECT, ODS_SELECTED | ODS_FOCUS}, {ODA_SELECT, ODS_FOCUS}},
                "click through the sub-class");
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].wParam, MAKEWPARAM(1017, 0));
    auto saw = [](UINT message) {
        return std::find(g_subclassSaw.begin(), g_subclassSaw.end(), message) != g_subclassSaw.end();
    };
    EXPECT_TRUE(saw(WM_LBUTTONDOWN));
    EXPECT_TRUE(saw(WM_LBUTTONUP));

    SendMessageA(m_button, BM_SETSTATE, 1, 0);
    // The focus bit is there because the click above left the focus on the button.
    ExpectDraws(TakeDraws(), {{ODA_SELECT, ODS_SELECTED | ODS_FOCUS}}, "set state through the sub-class");

    // Putting the old procedure back detaches the sub-class.
    SetWindowLongA(m_button, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_oldButtonProc));
    g_subclassSaw.clear();
    InvalidateRect(m_button, nullptr, FALSE);
    Pump();
    EXPECT_TRUE(g_subclassSaw.empty());
    // The full paint carries the current state: still pressed from BM_SETSTATE and still focused
    // from the click.
    ExpectDraws(TakeDraws(), {{ODA_DRAWENTIRE, ODS_SELECTED | ODS_FOCUS}}, "paint after detaching");
}

TEST_F(ButtonTest, TheParentIsAskedForTheCursorOverTheButton)
{
    MoveMouse(130, 130);
    Pump();
    ASSERT_FALSE(g_setCursorFrom.empty());
    // The parent receives the message, but wParam names the button, the window the mouse is over.
    EXPECT_EQ(g_setCursorFrom.back(), reinterpret_cast<WPARAM>(m_button));
}

TEST_F(ButtonTest, CaptureTakenAwayEndsThePressWithoutACommand)
{
    MoveMouse(130, 130);
    PressButton();
    Pump();
    TakeDraws();
    // Moving the capture notifies the button at once, so its release request is there without
    // Pump. It keeps the focus, so that bit remains.
    SetCapture(m_parent);
    ExpectDraws(TakeDraws(), {{ODA_SELECT, ODS_FOCUS}}, "capture lost");
    ReleaseCapture();
    // The press has already ended, so this release must not count as a click.
    ReleaseButton();
    Pump();
    EXPECT_TRUE(g_commands.empty());
}

TEST_F(ButtonTest, SpaceClicksTheFocusedButton)
{
    SetFocus(m_button);
    Pump();
    // Drops the focus request from SetFocus, leaving only what the key causes.
    TakeDraws();
    plat::headless::Key(VK_SPACE);
    Pump();
    // The single Key call yields both a pressed and a released request, so it covers the key going
    // down and up.
    ExpectDraws(TakeDraws(), {{ODA_SELECT, ODS_SELECTED | ODS_FOCUS}, {ODA_SELECT, ODS_FOCUS}}, "space");
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].wParam, MAKEWPARAM(1017, 0));
}

}  // namespace
