// Scenarios of the window system on the headless backend: creation, the
// queue, input routing, capture, leave tracking, cursors and painting.
#include "platform/gdi.h"
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "platform/user.h"
#include "platform/window_internal.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace {

namespace hl = plat::headless;

// One message as RecordingProc received it. Only the raw values are kept, so an entry can outlive
// its window, and a pointer carried in lp (the CREATESTRUCTA of WM_CREATE, say) must not be
// followed later: it is good only while the message is being handled.
struct Call {
    HWND w;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

// Messages in the order in which their handling began. The entry is added before anything else
// runs, so a message stands ahead of those its own handling causes. Tests pump and then clear this
// list, so that the messages of creation don't count in their checks.
std::vector<Call> g_calls;
// A test's own handling, asked before the normal one: a value ends the message with that result,
// nullopt lets it go on. The lambdas put here hold references to the locals of a test body, so
// none may be called once that body has returned.
std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> g_override;
std::map<HWND, COLORREF> g_paintColour;   // windows that paint themselves in one colour

// Records first, then tries the override, then the one-colour paint, then the default handling. A
// message that the override swallows is therefore still counted.
LRESULT RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    g_calls.push_back({w, m, wp, lp});
    if (g_override)
        if (auto r = g_override(w, m, wp, lp)) return *r;
    if (m == WM_PAINT && g_paintColour.count(w)) {
        PAINTSTRUCT ps;
        // The BeginPaint and EndPaint pair is what marks the window as painted. Without it the
        // WM_PAINT would stay due, and Pump would go on finding it.
        HDC dc = BeginPaint(w, &ps);
        HBRUSH brush = CreateSolidBrush(g_paintColour[w]);
        RECT client;
        GetClientRect(w, &client);
        FillRect(dc, &client, brush);
        // The brush was handed to FillRect and never selected into the device context, so it can
        // be deleted before EndPaint.
        DeleteObject(brush);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

// A 2 by 2 picture of opaque black pixels (alpha 0xFF). The cursors that MakeCursor creates all
// look alike; tests tell them apart by name.
struct CursorPixels {
    uint32_t argb[4] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
};

// Gives each test a freshly started headless screen of 1024 by 768, a reset window system and the
// class "TestClass", whose procedure is RecordingProc. The usual course of a test is to make
// windows, Pump and clear g_calls, feed input through hl, Pump again, and then read g_calls, the
// pixels or the trace.
class WindowSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals outlive a single test, so they are emptied before a window of the new test
        // can add to them.
        g_calls.clear();
        g_override = nullptr;
        g_paintColour.clear();
        hl::Reset();
        // A fatal failure here keeps the test body from running, though TearDown still runs.
        ASSERT_NE(plat::StartBackend("headless", 1024, 768), nullptr);
        plat::ResetWindowSystem();
        // The white brush matters to the painting tests, which expect 0xFFFFFF wherever such a
        // window was erased and not drawn on.
        RegisterTestClass("TestClass", nullptr, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }

    void TearDown() override
    {
        // Goes first: the test body has returned, so the lambda's references dangle, and a message
        // sent while the windows are taken down would call it.
        g_override = nullptr;
        plat::ResetWindowSystem();
        // The cursors go after the windows that may still use them, and before the backend is
        // stopped.
        for (HCURSOR c : m_cursors) plat::DestroyCursorObject(c);
        plat::StopBackend();
    }

    // Classes made here share RecordingProc, so their windows all report to g_calls. The assertion
    // ends only this helper when registration fails; the calling test goes on.
    void RegisterTestClass(const char* name, HCURSOR cursor, HBRUSH brush)
    {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = name;
        wc.hCursor = cursor;
        wc.hbrBackground = brush;
        ASSERT_NE(RegisterClassExA(&wc), 0);
    }

    // The picture is a member of the fixture, so it stays alive for the whole test. TearDown
    // destroys the cursor, so a test must not do so itself.
    HCURSOR MakeCursor(const char* name)
    {
        plat::CursorImage image;
        image.width = 2;
        image.height = 2;
        image.argb = m_pixels.argb;
        HCURSOR c = plat::CreateCursorObject(image, name);
        m_cursors.push_back(c);
        return c;
    }

    // A visible popup, placed in screen coordinates. For a popup the parent argument of
    // CreateWindowExA names the owner. As it is shown during creation, it can take activation and
    // focus, and messages are recorded, before this returns.
    static HWND Top(int x, int y, int w, int h, HWND owner = nullptr)
    {
        return CreateWindowExA(0, "TestClass", "top", WS_POPUP | WS_VISIBLE, x, y, w, h, owner, nullptr,
                               nullptr, nullptr);
    }

    // The position is relative to the parent's client area. A child window has no menu, so its id
    // travels in the menu argument, and GetDlgItem finds it by that.
    static HWND Child(HWND parent, int id, int x, int y, int w, int h, const char* cls = "TestClass")
    {
        return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE, x, y, w, h, parent, PLAT_ID_AS_MENU(id),
                               nullptr, nullptr);
    }

    // Dispatches everything there is, paints included.
    static void Pump()
    {
        MSG msg;
        // Peeking never blocks, so the loop ends as soon as nothing is due, and messages posted by
        // handlers are still taken in the same call. WM_QUIT gets no special treatment; a test
        // about it has to use GetMessageA.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Makes the WM_CHAR that belongs to a key-down. It is queued, not sent, so a later
            // turn of this loop delivers it.
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    // Returns a copy, in order of arrival; clearing g_calls afterwards or receiving more messages
    // does not change it.
    static std::vector<Call> CallsOf(UINT msg)
    {
        std::vector<Call> out;
        for (const Call& c : g_calls)
            if (c.msg == msg) out.push_back(c);
        return out;
    }

    // A window appears once per message it got, so comparing the result with a one-element list
    // checks both who got the message and that it came only once.
    static std::vector<HWND> WindowsGot(UINT msg)
    {
        std::vector<HWND> out;
        for (const Call& c : g_calls)
            if (c.msg == msg) out.push_back(c.w);
        return out;
    }

    CursorPixels m_pixels;
    std::vector<HCURSOR> m_cursors;
};

// ---------------------------------------------------------------- creation

TEST_F(WindowSystem, CreateDeliversCreateBeforeItReturns)
{
    bool inside = false;
    int param = 42;
    CREATESTRUCTA seen{};
    g_override = [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m == WM_CREATE) {
            inside = true;
            // Copied while the message is handled, since the structure behind lp is gone once
            // CreateWindowExA returns.
            seen = *reinterpret_cast<CREATESTRUCTA*>(lp);
        }
        return std::nullopt;
    };
    // Without WS_VISIBLE, so no showing or activation mixes with the messages of creation checked
    // below.
    HWND w = CreateWindowExA(0, "TestClass", "t", WS_POPUP, 10, 20, 300, 200, nullptr, nullptr, nullptr, &param);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(inside);
    EXPECT_EQ(seen.lpCreateParams, &param);
    EXPECT_EQ(seen.cx, 300);
    EXPECT_EQ(seen.cy, 200);
    ASSERT_GE(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].msg, static_cast<UINT>(WM_CREATE));
    EXPECT_EQ(g_calls[1].msg, static_cast<UINT>(WM_SIZE));
    // The new client size, width in the low word and height in the high word. A popup without a
    // border has a client area as large as the window, so it is 300 by 200.
    EXPECT_EQ(g_calls[1].lp, MAKELPARAM(300, 200));
    EXPECT_EQ(plat::MainWindow(), w);
    EXPECT_FALSE(IsWindowVisible(w));
}

TEST_F(WindowSystem, MinusOneFromCreateFailsAndDestroysTheWindow)
{
    HWND created = nullptr;
    g_override = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CREATE) {
            // CreateWindowExA will return null, so this is the only chance to learn the handle
            // whose destruction is checked below.
            created = w;
            return -1;
        }
        return std::nullopt;
    };
    EXPECT_EQ(CreateWindowExA(0, "TestClass", "t", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(WindowsGot(WM_DESTROY), std::vector<HWND>{created});
    EXPECT_FALSE(IsWindow(created));
    EXPECT_EQ(plat::MainWindow(), nullptr);
    // A refused WM_CREATE ends the creation there: the WM_SIZE that otherwise follows it must not
    // come.
    EXPECT_TRUE(CallsOf(WM_SIZE).empty());

    // With the refusal lifted, the same class must work again: a failed creation leaves nothing
    // behind that blocks the next one.
    g_override = nullptr;
    EXPECT_NE(Top(0, 0, 10, 10), nullptr);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // A child window needs a parent, so WS_CHILD with a null parent must fail, just as the
    // unregistered class above does.
    EXPECT_EQ(CreateWindowExA(0, "TestClass", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(WindowSystem, ChildrenCarryIdsAndGoWithTheirParent)
{
    HWND parent = Top(0, 0, 400, 300);
    HWND a = Child(parent, 1001, 10, 10, 50, 50);
    HWND b = Child(parent, 1002, 100, 10, 50, 50);
    HWND grandchild = Child(a, 7, 5, 5, 10, 10);
    EXPECT_EQ(GetDlgItem(parent, 1002), b);
    EXPECT_EQ(GetWindowLongA(a, GWL_ID), 1001);
    EXPECT_EQ(GetParent(grandchild), a);
    EXPECT_TRUE(IsChild(parent, grandchild));
    RECT r;
    // The rectangle is in screen coordinates, so the offsets of all ancestors add up: 0 for the
    // parent, 10 for a and 5 for the grandchild give 15.
    GetWindowRect(grandchild, &r);
    EXPECT_EQ(r.left, 15);
    EXPECT_EQ(r.top, 15);

    g_calls.clear();
    EXPECT_TRUE(DestroyWindow(parent));
    std::vector<HWND> destroyed = WindowsGot(WM_DESTROY);
    // All four go, the grandchild included. Only the parent's place in the order is checked, not
    // that of its descendants.
    ASSERT_EQ(destroyed.size(), 4u);
    EXPECT_EQ(destroyed[0], parent);   // the parent hears it first
    for (HWND w : {parent, a, b, grandchild}) EXPECT_FALSE(IsWindow(w));
    // The handle is dead by now, so a second destruction has to report failure.
    EXPECT_FALSE(DestroyWindow(parent));
}

TEST_F(WindowSystem, OwnedPopupStaysAboveItsOwnerAndGoesWithIt)
{
    HWND main = Top(0, 0, 1024, 768);
    // The owner passed in is a child of main. A popup can only be owned by a top-level window, so
    // the request has to climb from the child to main.
    HWND dialog = Top(300, 200, 100, 100, Child(main, 5, 0, 0, 10, 10));
    EXPECT_EQ(GetParent(dialog), main);   // the owner is the top-level window
    // Even when main is brought to the front, the list of top-level windows must still begin with
    // the dialog it owns.
    SetForegroundWindow(main);
    EXPECT_EQ(plat::TopLevelWindows().front(), dialog);
    DestroyWindow(main);
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(WindowSystem, MoveWindowSendsSizeOnlyWhenTheSizeChanges)
{
    // A procedure that moves itself on WM_SIZE (as the page window does) must
    // not recurse for ever.
    HWND parent = Top(0, 0, 1024, 768);
    g_override = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_SIZE && w != parent) {
            MoveWindow(w, 90, 90, 844, 588, TRUE);
            return 0;
        }
        return std::nullopt;
    };
    // Creation at 0 by 0 sends WM_SIZE; the override moves the page to 844 by 588, which sends a
    // second, nested one; the move made from there leaves the size as it is, so nothing is sent
    // and the recursion ends. The edges are then 90 + 844 = 934 and 90 + 588 = 678.
    HWND page = Child(parent, 0, 0, 0, 0, 0);
    RECT r;
    GetWindowRect(page, &r);
    EXPECT_EQ(r.left, 90);
    EXPECT_EQ(r.right, 934);
    EXPECT_EQ(r.bottom, 678);
    int sizes = 0;
    for (const Call& c : CallsOf(WM_SIZE))
        if (c.w == page) ++sizes;
    EXPECT_EQ(sizes, 2);   // 0 by 0 at creation, then 844 by 588
}

TEST_F(WindowSystem, SubclassingThroughTheWindowLong)
{
    // Static, because a window procedure is a plain function pointer: the lambda can only be
    // converted to one if it captures nothing.
    static std::vector<UINT> seenBySubclass;
    static WNDPROC previous;
    // Statics keep their contents when the test is run again in the same process.
    seenBySubclass.clear();
    HWND w = Top(0, 0, 10, 10);
    previous = reinterpret_cast<WNDPROC>(SetWindowLongA(
        w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            seenBySubclass.push_back(m);
            return CallWindowProcA(previous, h, m, wp, lp);
        })));
    // SetWindowLongA returns the value it replaced, which is what a subclass needs to pass
    // messages on.
    EXPECT_EQ(previous, &RecordingProc);
    g_calls.clear();
    SendMessageA(w, WM_USER + 5, 0, 0);
    EXPECT_EQ(seenBySubclass, std::vector<UINT>{WM_USER + 5});
    ASSERT_EQ(g_calls.size(), 1u);   // forwarded to the old procedure
    EXPECT_EQ(g_calls[0].msg, static_cast<UINT>(WM_USER + 5));
}

// ---------------------------------------------------------------- the queue

TEST_F(WindowSystem, SentRunsAtOnceAndPostedWaitsItsTurn)
{
    HWND w = Top(0, 0, 10, 10);
    Pump();
    g_calls.clear();
    PostMessageA(w, WM_USER + 1, 0, 0);
    SendMessageA(w, WM_USER + 2, 0, 0);
    PostMessageA(w, WM_USER + 3, 0, 0);
    // Before any pumping only the sent message has arrived, though another was posted ahead of it.
    // Pump then delivers the two posted ones in the order of posting.
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].msg, static_cast<UINT>(WM_USER + 2));
    Pump();
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[1].msg, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(g_calls[2].msg, static_cast<UINT>(WM_USER + 3));
}

TEST_F(WindowSystem, PeekWithoutRemovingLeavesTheMessage)
{
    HWND w = Top(0, 0, 10, 10);
    Pump();
    PostMessageA(w, WM_USER + 9, 5, 6);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    // Looking twice shows that PM_NOREMOVE leaves the message queued. GetMessageA then takes it,
    // after which the queue is empty.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 9));
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 9));
    EXPECT_EQ(m.wParam, 5u);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(WindowSystem, GetMessageReturnsZeroForQuitAfterWhatWasPosted)
{
    HWND w = Top(0, 0, 10, 10);
    Pump();
    // Quitting is asked for before the message is posted, yet must be reported after it: WM_QUIT
    // is held back until nothing posted is left.
    PostQuitMessage(7);
    PostMessageA(w, WM_USER, 0, 0);
    MSG m{};
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    // The exit code given to PostQuitMessage arrives as wParam.
    EXPECT_EQ(m.wParam, 7u);
}

TEST_F(WindowSystem, PostFromAnotherThreadWakesAWaitingLoop)
{
    HWND w = Top(0, 0, 10, 10);
    Pump();
    std::thread poster([w] {
        // Real time, to let the main thread reach its wait first. If the post should win the race,
        // GetMessageA finds the message at once and the checks still hold.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostMessageA(w, WM_USER + 77, 0, 0);
    });
    MSG m{};
    // An EXPECT and not an ASSERT: leaving the test here would destroy a thread that has not been
    // joined, which ends the process.
    EXPECT_TRUE(GetMessageA(&m, nullptr, 0, 0));   // blocks in the backend until woken
    poster.join();
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 77));
}

// A timer wakes a waiting loop at its instant of the program's clock, once
// per period however late it is taken, after what is posted, until killed.
TEST_F(WindowSystem, TimerWakesTheWaitAtItsTimeAndComesAfterPostedMessages)
{
    HWND w = Top(0, 0, 10, 10);
    Pump();
    const DWORD start = hl::Now();
    ASSERT_EQ(SetTimer(w, 7, 250, nullptr), 7u);
    MSG m{};
    // No time has passed on the headless clock, so the timer is not due yet.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));   // the headless clock jumps to the timer
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(m.hwnd, w);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(hl::Now() - start, 250u);

    hl::Advance(1000);   // four periods late: one message, then the next period from now
    PostMessageA(w, WM_USER + 1, 0, 0);
    // Both messages are due now; the posted one must come first although the timer ran out
    // earlier.
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    // The late timer was taken just above, and the periods that were missed must not be made up
    // for.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));

    // A loop that waits for input wakes for the timer, at its time.
    const DWORD waited = hl::Now();
    EXPECT_TRUE(WaitMessage());
    // The late message was taken at this same instant of the clock, so the next one is due a full
    // period of 250 after it.
    EXPECT_EQ(hl::Now() - waited, 250u);
    EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));

    EXPECT_TRUE(KillTimer(w, 7));
    // The timer is already gone, so killing it again reports failure.
    EXPECT_FALSE(KillTimer(w, 7));
    hl::Advance(1000);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(WindowSystem, TimerSetAgainStartsAnewAndGoesWithItsWindow)
{
    HWND w = Top(0, 0, 10, 10);
    HWND other = Top(20, 0, 10, 10);
    Pump();
    SetTimer(w, 1, 300, nullptr);
    hl::Advance(200);
    // The same window and id replace the timer instead of adding one. The first would be due at
    // 300, but setting it again at 200 moves that to 500: nothing at 400, due at 500.
    SetTimer(w, 1, 300, nullptr);
    hl::Advance(200);
    MSG m{};
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    hl::Advance(100);
    // The window argument filters timer messages too: w sees its own, and other sees none.
    // PM_NOREMOVE leaves the message due for the check after DestroyWindow.
    EXPECT_TRUE(PeekMessageA(&m, w, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessageA(&m, other, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    // The timer is due and not yet taken, but goes with its window, and a window that no longer
    // exists cannot be given a new one.
    DestroyWindow(w);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_EQ(SetTimer(w, 1, 10, nullptr), 0u);
}

// At file scope, because a timer procedure is a plain function with no way to reach a test's
// locals.
std::vector<UINT_PTR> g_timerProcIds;
void RecordTimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    g_timerProcIds.push_back(id);
}

TEST_F(WindowSystem, TimerWithAProcedureCallsItInsteadOfTheWindow)
{
    HWND w = Top(0, 0, 10, 10);
    Pump();
    g_calls.clear();
    g_timerProcIds.clear();
    SetTimer(w, 3, 50, RecordTimerProc);
    MSG m{};
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    // Dispatching is what calls the timer procedure, and RecordingProc must not see the WM_TIMER
    // as well.
    DispatchMessageA(&m);
    EXPECT_EQ(g_timerProcIds, std::vector<UINT_PTR>{3});
    EXPECT_TRUE(CallsOf(WM_TIMER).empty());
}

TEST_F(WindowSystem, MessagesOfADestroyedWindowAreDropped)
{
    HWND a = Top(0, 0, 10, 10);
    HWND b = Top(20, 0, 10, 10);
    Pump();
    PostMessageA(a, WM_USER, 0, 0);
    PostMessageA(b, WM_USER, 0, 0);
    DestroyWindow(a);
    g_calls.clear();
    Pump();
    // The message for a was queued first, yet only b's is delivered: a dead window's messages are
    // dropped without holding up those behind them.
    EXPECT_EQ(WindowsGot(WM_USER), std::vector<HWND>{b});
}

// ---------------------------------------------------------------- keyboard, activation, close

TEST_F(WindowSystem, KeysGoToTheFocusWithTheirCharacterNext)
{
    HWND main = Top(0, 0, 100, 100);
    HWND child = Child(main, 1, 0, 0, 10, 10);
    EXPECT_EQ(GetFocus(), main);   // showing activates and focuses
    // Focus moves from main to the child, so keys that still reached main would fail the check of
    // c.w below.
    SetFocus(child);
    Pump();
    g_calls.clear();
    hl::Key('Q');
    hl::Key(VK_PRIOR);
    Pump();
    std::vector<UINT> got;
    for (const Call& c : g_calls)
        if (c.msg == WM_KEYDOWN || c.msg == WM_CHAR || c.msg == WM_KEYUP) {
            EXPECT_EQ(c.w, child);
            got.push_back(c.msg);
        }
    // Both keys were queued before the Pump, yet the character comes ahead of the waiting WM_KEYUP
    // of its key. VK_PRIOR is no character key and gives only the down and the up.
    EXPECT_EQ(got, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_KEYUP}));
    // Key codes for letters are the capitals; with no shift key held the character is the small
    // letter.
    EXPECT_EQ(CallsOf(WM_CHAR)[0].wp, static_cast<WPARAM>('q'));
}

// A held key: the desktop repeats its key-down with one release at the end;
// each repeat says the key was down before, and every key message carries
// when the key moved, not when the program took it. A key held while another
// program had the keyboard is pressed anew when it comes back.
TEST_F(WindowSystem, HeldKeysSayTheyWereDownAndCarryWhenTheyHappened)
{
    Top(0, 0, 100, 100);
    Pump();
    // What is compared of a key message. flags keeps just two bits of the high word of lParam:
    // KF_REPEAT, the key was down before, and KF_UP, it is being released.
    struct KeyMessage {
        UINT msg;
        UINT flags;
        LONG time;
        bool operator==(const KeyMessage& o) const { return msg == o.msg && flags == o.flags && time == o.time; }
    };
    std::vector<KeyMessage> keys;
    // GetMessageTime speaks of the message being handled, so it has to be read in here and not
    // after the Pump.
    g_override = [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m == WM_KEYDOWN || m == WM_KEYUP)
            keys.push_back({m, static_cast<UINT>(HIWORD(lp)) & (KF_REPEAT | KF_UP), GetMessageTime()});
        return std::nullopt;
    };
    hl::Advance(10);   // a time of 0 would say "not known"
    const LONG t0 = static_cast<LONG>(timeGetTime());
    hl::KeyDown(VK_NEXT);
    hl::Advance(40);
    hl::KeyDown(VK_NEXT);
    hl::Advance(40);
    hl::KeyUp(VK_NEXT);
    hl::Advance(40);
    hl::KeyDown(VK_NEXT);
    // The key is held and no release is reported, but losing the activation must forget it: the
    // next key-down carries no KF_REPEAT.
    hl::Activate(false);
    hl::Activate(true);
    hl::Advance(40);
    hl::KeyDown(VK_NEXT);
    // Everything is taken only now, 500 after the last key, so a time stamped at delivery would
    // differ from each expected one.
    hl::Advance(500);
    Pump();
    const std::vector<KeyMessage> expected{
        {WM_KEYDOWN, 0, t0},
        {WM_KEYDOWN, KF_REPEAT, t0 + 40},
        {WM_KEYUP, KF_REPEAT | KF_UP, t0 + 80},
        {WM_KEYDOWN, 0, t0 + 120},
        {WM_KEYDOWN, 0, t0 + 160},
    };
    // Stops the test on a mismatch, so the loop below cannot index past the shorter list.
    ASSERT_EQ(keys.size(), expected.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].msg, expected[i].msg) << i;
        EXPECT_EQ(keys[i].flags, expected[i].flags) << i;
        EXPECT_EQ(keys[i].time, expected[i].time) << i;
    }
}

TEST_F(WindowSystem, ActivationReachesTopLevelsAndCloseRequestTheMainWindow)
{
    HWND main = Top(0, 0, 100, 100);
    HWND other = Top(200, 0, 100, 100);
    Pump();
    g_calls.clear();
    hl::Activate(false);
    hl::RequestClose();
    Pump();
    auto activations = CallsOf(WM_ACTIVATEAPP);
    // One for each top-level window, with wParam 0 for losing the activation. The close request,
    // by contrast, goes to main alone, the first window made.
    ASSERT_EQ(activations.size(), 2u);
    for (const Call& c : activations) EXPECT_EQ(c.wp, 0u);
    EXPECT_EQ(WindowsGot(WM_CLOSE), std::vector<HWND>{main});
    EXPECT_FALSE(IsWindow(main));   // DefWindowProcA destroys on WM_CLOSE
    EXPECT_TRUE(IsWindow(other));
}

// A started program's first window makes it the active application (the
// music starts on that message); later only changes are reported.
TEST_F(WindowSystem, TheFirstActivatedWindowMakesTheProgramActiveOnce)
{
    HWND hidden = CreateWindowExA(0, "TestClass", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(CallsOf(WM_ACTIVATEAPP).empty());   // created, not yet shown
    ShowWindow(hidden, SW_SHOW);
    auto activations = CallsOf(WM_ACTIVATEAPP);
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].w, hidden);
    EXPECT_EQ(activations[0].wp, 1u);

    g_calls.clear();
    HWND second = Top(200, 0, 100, 100);   // activated too, but the program already is
    hl::Activate(true);                    // the desktop repeats what it reported
    Pump();
    EXPECT_TRUE(CallsOf(WM_ACTIVATEAPP).empty());

    // Only the first of the two changes anything, so the count below is 2 windows times 1 report,
    // not 4.
    hl::Activate(false);
    hl::Activate(false);
    Pump();
    EXPECT_EQ(CallsOf(WM_ACTIVATEAPP).size(), 2u);   // once to each window
    g_calls.clear();
    SetForegroundWindow(hidden);   // inside the program: another application still has the foreground
    hl::Activate(true);
    Pump();
    activations = CallsOf(WM_ACTIVATEAPP);
    ASSERT_EQ(activations.size(), 2u);
    for (const Call& c : activations) EXPECT_EQ(c.wp, 1u);
    EXPECT_NE(second, nullptr);
}

TEST_F(WindowSystem, ActivationAndFocusReturnToTheOwnerWhenItsDialogGoes)
{
    HWND main = Top(0, 0, 1024, 768);
    HWND dialog = Top(332, 204, 360, 360, main);
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(GetFocus(), dialog);
    // No Pump follows: activation and focus must be back with the owner when DestroyWindow
    // returns.
    DestroyWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), main);
}

TEST_F(WindowSystem, RaiseRestoresAMinimisedMainWindowOnce)
{
    HWND main = Top(0, 0, 1024, 768);
    ShowWindow(main, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(main));
    EXPECT_TRUE(hl::Minimized());
    // Drops what creating and minimising the window left in the trace, so that only raises caused
    // by the request are counted.
    hl::ClearTrace();
    hl::Raise();
    Pump();
    EXPECT_FALSE(IsIconic(main));
    int raises = 0;
    for (const auto& e : hl::Trace())
        if (e.kind == hl::TraceKind::RaiseWindow) ++raises;
    EXPECT_EQ(raises, 1);
    EXPECT_EQ(GetActiveWindow(), main);
}

// ---------------------------------------------------------------- mouse

TEST_F(WindowSystem, CaptureTakesTheMouseUntilReleased)
{
    HWND a = Top(100, 100, 100, 100);
    HWND b = Top(300, 100, 100, 100);
    g_override = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_LBUTTONDOWN) SetCapture(w);
        if (m == WM_LBUTTONUP) ReleaseCapture();
        return std::nullopt;
    };
    Pump();
    g_calls.clear();
    // The input is fed before the Pump, while the capture is set and released by handlers that run
    // during it. The receiving window must therefore be settled when a message is taken, not when
    // the pointer moved.
    hl::MoveMouse(150, 160);
    hl::PressButton();
    hl::MoveMouse(350, 150);   // over b, still a's
    hl::MoveMouse(10, 20);     // left of and above a
    hl::ReleaseButton();
    hl::MoveMouse(350, 150);   // free again
    Pump();

    std::vector<Call> mouse;
    for (const Call& c : g_calls)
        if (c.msg >= WM_MOUSEFIRST && c.msg <= WM_MOUSELAST) mouse.push_back(c);
    // Four moves, one press and one release: moves must not be merged, as the checks below go by
    // index.
    ASSERT_EQ(mouse.size(), 6u);
    EXPECT_EQ(mouse[1].msg, static_cast<UINT>(WM_LBUTTONDOWN));
    // Relative to the client area of a at (100, 100): 150 - 100 = 50 and 160 - 100 = 60.
    EXPECT_EQ(mouse[1].lp, MAKELPARAM(50, 60));
    EXPECT_EQ(mouse[1].wp & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(mouse[2].w, a);
    EXPECT_EQ(GET_X_LPARAM(mouse[2].lp), 250);
    EXPECT_EQ(mouse[3].w, a);
    // Under capture the coordinates can lie outside the window: 10 - 100 = -90 and 20 - 100 = -80.
    // GET_X_LPARAM keeps the sign, where a plain LOWORD would give 65446.
    EXPECT_EQ(GET_X_LPARAM(mouse[3].lp), -90);
    EXPECT_EQ(GET_Y_LPARAM(mouse[3].lp), -80);
    EXPECT_EQ(mouse[4].msg, static_cast<UINT>(WM_LBUTTONUP));
    // The button flags tell the state after the event, so the release no longer has MK_LBUTTON.
    EXPECT_EQ(mouse[4].wp & MK_LBUTTON, 0u);
    EXPECT_EQ(mouse[5].w, b);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowSystem, OneMouseLeavePerTrackingRequest)
{
    HWND a = Top(0, 0, 100, 100);
    HWND b = Top(200, 0, 100, 100);
    Pump();
    // The pointer has to be inside a before tracking is asked for, or the leave would come at
    // once, as in the second half of this test.
    hl::MoveMouse(50, 50);
    Pump();
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, a, 1};
    EXPECT_TRUE(TrackMouseEvent(&track));
    g_calls.clear();
    hl::MoveMouse(60, 60);    // still inside: nothing
    hl::MoveMouse(250, 50);   // leaves: one
    hl::MoveMouse(50, 50);
    hl::MoveMouse(250, 50);   // no request any more: none
    Pump();
    EXPECT_EQ(WindowsGot(WM_MOUSELEAVE), std::vector<HWND>{a});

    // Asked while the pointer is elsewhere, the leave comes at once.
    g_calls.clear();
    EXPECT_TRUE(TrackMouseEvent(&track));
    Pump();
    EXPECT_EQ(WindowsGot(WM_MOUSELEAVE), std::vector<HWND>{a});
    (void)b;
}

TEST_F(WindowSystem, SetCursorAsksTheParentFirst)
{
    HCURSOR parentCursor = MakeCursor("ParentCursor");
    HCURSOR childCursor = MakeCursor("ChildCursor");
    RegisterTestClass("ChildClass", childCursor, nullptr);
    HWND parent = Top(0, 0, 200, 200);
    HWND child = Child(parent, 3, 50, 50, 50, 50, "ChildClass");
    Pump();

    struct Case {
        LRESULT parentAnswer;
        const char* expected;
    };
    // With 0 the question stays open, and the child's default handling sets its class cursor over
    // the one the parent had set. With 1 the parent has settled it, and its cursor stays.
    for (Case c : {Case{0, "ChildCursor"}, Case{1, "ParentCursor"}}) {
        SCOPED_TRACE(c.expected);
        // Takes away the cursor of the previous round, so that it cannot pass for the result of
        // this one.
        SetCursor(nullptr);
        g_calls.clear();
        g_override = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_SETCURSOR && w == parent) {
                SetCursor(parentCursor);
                return c.parentAnswer;
            }
            return std::nullopt;
        };
        // The y is 60 in the first round and 61 in the second, so each round is a real move. Both
        // points lie in the child, which covers 50 to 99.
        hl::MoveMouse(60, 60 + static_cast<int>(c.parentAnswer));
        Pump();
        auto asked = CallsOf(WM_SETCURSOR);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].w, child);   // sent to the window under the pointer,
        EXPECT_EQ(asked[1].w, parent);  // whose default handling asks the parent
        // wParam goes on naming the window under the pointer, even when it is the parent that is
        // asked.
        EXPECT_EQ(asked[1].wp, reinterpret_cast<WPARAM>(child));
        EXPECT_EQ(HIWORD(asked[0].lp), static_cast<WORD>(WM_MOUSEMOVE));
        EXPECT_EQ(hl::CurrentCursorName(), c.expected);
    }

    // While a window holds the capture the cursor is not asked for.
    g_override = nullptr;
    SetCapture(child);
    g_calls.clear();
    hl::MoveMouse(10, 10);
    Pump();
    EXPECT_TRUE(CallsOf(WM_SETCURSOR).empty());
    EXPECT_EQ(CallsOf(WM_MOUSEMOVE).size(), 1u);
}

TEST_F(WindowSystem, ShowCursorKeepsADisplayCount)
{
    struct Step {
        BOOL show;
        int count;
        bool visible;
    };
    // The cursor shows while the count is 0 or more. It starts at 0, so the first hide gives -1,
    // and a second hide needs two shows to undo.
    for (Step s : {Step{FALSE, -1, false}, Step{FALSE, -2, false}, Step{TRUE, -1, false}, Step{TRUE, 0, true},
                   Step{TRUE, 1, true}, Step{FALSE, 0, true}}) {
        EXPECT_EQ(ShowCursor(s.show), s.count);
        EXPECT_EQ(hl::CursorVisible(), s.visible);
    }
    int changes = 0;
    for (const auto& e : hl::Trace())
        if (e.kind == hl::TraceKind::ShowCursor) ++changes;
    EXPECT_EQ(changes, 2);   // hidden once, shown once
}

TEST_F(WindowSystem, SetCursorPosMovesThePointerWithinTheClip)
{
    HWND w = Top(100, 100, 200, 200);
    Pump();
    g_calls.clear();
    SetCursorPos(150, 170);
    Pump();
    auto moves = CallsOf(WM_MOUSEMOVE);
    // Setting the position must reach the window as a move of the mouse, in its own coordinates:
    // 150 - 100 = 50 and 170 - 100 = 70.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].w, w);
    EXPECT_EQ(moves[0].lp, MAKELPARAM(50, 70));

    RECT clip{90, 90, 934, 678};
    ClipCursor(&clip);
    // Beyond the right edge and above the top. The right edge of a rectangle is not part of it, so
    // 2000 becomes 934 - 1 = 933, while 5 becomes the top itself, 90.
    hl::MoveMouse(2000, 5);
    Pump();
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 933);
    EXPECT_EQ(p.y, 90);
    ClipCursor(nullptr);
    // Outside the old clip, so x can only be 5 if ClipCursor(nullptr) lifted it.
    SetCursorPos(5, 5);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 5);
}

TEST_F(WindowSystem, ADisabledOwnerGetsNoMouseWhileItsDialogRuns)
{
    HWND main = Top(0, 0, 1024, 768);
    HWND dialog = Top(332, 204, 360, 360, main);
    EnableWindow(main, FALSE);
    Pump();
    g_calls.clear();
    // Hits main only, which is disabled: the press must vanish and not be passed to the dialog.
    // The second click lies in the dialog, which covers 332 to 691 across and 204 to 563 down.
    hl::Click(10, 10);
    hl::Click(400, 300);
    Pump();
    EXPECT_EQ(WindowsGot(WM_LBUTTONDOWN), std::vector<HWND>{dialog});
}

// ---------------------------------------------------------------- painting

TEST_F(WindowSystem, SeveralInvalidationsMakeOnePaintParentsFirst)
{
    HWND parent = Top(0, 0, 400, 400);
    HWND child = Child(parent, 1, 10, 10, 50, 50);
    Pump();
    g_calls.clear();
    RECT r1{0, 0, 10, 10}, r2{100, 100, 120, 130};
    // The child is made invalid first and the message is posted last; the expected order is the
    // reverse of both: posted message, parent, child.
    InvalidateRect(child, nullptr, FALSE);
    InvalidateRect(parent, &r1, FALSE);
    InvalidateRect(parent, &r2, FALSE);
    InvalidateRect(parent, &r1, FALSE);
    PostMessageA(parent, WM_USER, 0, 0);
    RECT update{};
    g_override = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_PAINT && w == parent) {
            PAINTSTRUCT ps;
            BeginPaint(w, &ps);
            // The update area is the box around all invalid parts: 0,0 to 10,10 joined with
            // 100,100 to 120,130 gives 0,0 to 120,130. Repeating r1 adds nothing.
            update = ps.rcPaint;
            EndPaint(w, &ps);
            return 0;
        }
        return std::nullopt;
    };
    Pump();
    std::vector<UINT> order;
    for (const Call& c : g_calls) order.push_back(c.msg);
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT, WM_PAINT}));   // posted first, then paints
    EXPECT_EQ(WindowsGot(WM_PAINT), (std::vector<HWND>{parent, child}));
    EXPECT_EQ(update.left, 0);
    EXPECT_EQ(update.right, 120);
    EXPECT_EQ(update.bottom, 130);
    EXPECT_TRUE(CallsOf(WM_ERASEBKGND).empty());
}

TEST_F(WindowSystem, UpdateWindowPaintsAtOnceOnlyWhatIsInvalid)
{
    HWND w = Top(0, 0, 100, 100);
    Pump();
    g_calls.clear();
    UpdateWindow(w);
    EXPECT_TRUE(CallsOf(WM_PAINT).empty());
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);   // sent, not queued
    // Checked before any Pump, so the paint can only have come from within UpdateWindow.
    EXPECT_EQ(CallsOf(WM_PAINT).size(), 1u);
    InvalidateRect(w, nullptr, FALSE);
    // Withdraws the invalidation, so the Pump has nothing to paint and the count stays at 1.
    ValidateRect(w, nullptr);
    Pump();
    EXPECT_EQ(CallsOf(WM_PAINT).size(), 1u);
}

TEST_F(WindowSystem, EraseFillsWithTheClassBrushOnlyWhenAsked)
{
    RegisterTestClass("GrayClass", nullptr, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    HWND w = CreateWindowExA(0, "GrayClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
    Pump();
    const uint32_t gray = hl::Pixel(50, 50);
    EXPECT_NE(gray, 0u);
    EXPECT_EQ(hl::Pixel(150, 50), 0u);   // outside the window nothing was drawn

    HDC dc = GetDC(w);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT all{0, 0, 100, 100};
    // Black drawn by hand makes an erase visible: it stays when the window is invalidated with
    // FALSE, and gives way to the class's gray with TRUE.
    FillRect(dc, &all, black);
    ReleaseDC(w, dc);
    g_calls.clear();
    InvalidateRect(w, nullptr, FALSE);
    Pump();
    EXPECT_TRUE(CallsOf(WM_ERASEBKGND).empty());
    EXPECT_EQ(hl::Pixel(50, 50), 0u);
    InvalidateRect(w, nullptr, TRUE);
    Pump();
    EXPECT_EQ(CallsOf(WM_ERASEBKGND).size(), 1u);
    EXPECT_EQ(hl::Pixel(50, 50), gray);
}

TEST_F(WindowSystem, DrawingIsClippedToWhatTheWindowShows)
{
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
    HWND main = Top(0, 0, 1024, 768);
    HWND child = Child(main, 1, 100, 100, 100, 100);
    // Set before the first Pump, so already the child's first paint uses its colour.
    g_paintColour[child] = blue;
    Pump();
    HWND dialog = Top(500, 100, 100, 100, main);
    g_paintColour[dialog] = green;
    Pump();

    // The parent paints its whole client area: neither the child's area nor
    // the dialog above it is overwritten.
    HDC dc = GetDC(main);
    HBRUSH brush = CreateSolidBrush(red);
    RECT all{0, 0, 1024, 768};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(main, dc);
    // Also brings the drawing to the screen, which is where hl::Pixel looks.
    Pump();
    EXPECT_EQ(hl::Pixel(50, 50), red);
    EXPECT_EQ(hl::Pixel(150, 150), blue);
    EXPECT_EQ(hl::Pixel(550, 150), green);
    // The last pixel of the child, which covers 100 to 199; the next one, at 200, belongs to the
    // parent again.
    EXPECT_EQ(hl::Pixel(199, 199), blue);
    EXPECT_EQ(hl::Pixel(200, 200), red);

    // When the dialog goes, what was under it is painted again.
    g_paintColour[main] = red;
    DestroyWindow(dialog);
    Pump();
    EXPECT_EQ(hl::Pixel(550, 150), red);
    EXPECT_EQ(hl::Pixel(150, 150), blue);
}

TEST_F(WindowSystem, PresentsOncePerTurnNotPerDrawing)
{
    HWND w = Top(0, 0, 200, 200);
    Pump();
    const auto before = hl::GetStats().presents;
    EXPECT_EQ(hl::Pixel(0, 0), 0xFFFFFFu);   // erased white by the class brush
    HDC dc = GetDC(w);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    // Ten bars, 5 wide and 10 apart. The last covers 90 to 94, hence red at 94 and white at 95
    // below.
    for (int i = 0; i < 10; ++i) {
        RECT r{i * 10, 0, i * 10 + 5, 5};
        FillRect(dc, &r, brush);
    }
    DeleteObject(brush);
    ReleaseDC(w, dc);
    EXPECT_EQ(hl::Pixel(0, 0), 0xFFFFFFu);   // drawn, not yet shown
    Pump();
    // Ten fills, but a single present for the whole turn.
    EXPECT_EQ(hl::GetStats().presents, before + 1);
    EXPECT_EQ(hl::Pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(hl::Pixel(94, 0), RGB(255, 0, 0));
    EXPECT_EQ(hl::Pixel(95, 0), 0xFFFFFFu);
}

// A face drawn just before a pause is seen during it; a sleep on another
// thread (a timer's) leaves the screen to the user-interface thread.
TEST_F(WindowSystem, ASleepShowsWhatTheThreadDrewOnlyOnTheWindowsThread)
{
    HWND w = Top(0, 0, 200, 200);
    Pump();
    HDC dc = GetDC(w);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    RECT r{0, 0, 10, 10};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(w, dc);
    const auto before = hl::GetStats().presents;
    std::thread other([] { plat::FlushScreen(); });
    // Joined before the count is read, so the other thread's flush is over by then and must have
    // shown nothing.
    other.join();
    EXPECT_EQ(hl::GetStats().presents, before);
    EXPECT_EQ(hl::Pixel(0, 0), 0xFFFFFFu);
    // This thread made the window, so its pause has to show the drawing, with no Pump in between.
    Sleep(1);
    EXPECT_EQ(hl::GetStats().presents, before + 1);
    EXPECT_EQ(hl::Pixel(0, 0), RGB(0, 0, 255));
}

}  // namespace
