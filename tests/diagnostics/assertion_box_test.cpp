// The assertion box as a running program shows it: a beep, then a task-modal
// OK/Cancel box with the stop icon; OK carries on, any other answer destroys
// the active window (the box's owner). The headless backend gives the
// scripted answers and records the boxes and beeps.
#include "diagnostics/log.h"

#include "platform/headless/headless.h"
#include "platform/msgbox.h"
#include "platform/user.h"
#include "platform/window_internal.h"

#include <gtest/gtest.h>

namespace hl = plat::headless;

namespace {

class AssertionBox : public testing::Test {
protected:
    void SetUp() override
    {
        hl::Reset();
        ASSERT_NE(plat::StartBackend("headless", 1024, 768), nullptr);
        plat::ResetWindowSystem();
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "AssertionOwner";
        ASSERT_NE(RegisterClassExA(&wc), 0);
        m_owner = CreateWindowExA(0, "AssertionOwner", "main", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_TRUE(IsWindow(m_owner));
        SetActiveWindow(m_owner);
        ASSERT_EQ(GetActiveWindow(), m_owner);
        hl::ClearTrace();
    }
    void TearDown() override
    {
        plat::ResetWindowSystem();
        plat::StopBackend();
    }

    size_t Beeps() const
    {
        size_t count = 0;
        for (const hl::TraceEntry& entry : hl::Trace())
            if (entry.kind == hl::TraceKind::Beep && entry.value == 0) ++count;
        return count;
    }

    HWND m_owner = nullptr;
};

}  // namespace

TEST_F(AssertionBox, OkBeepsShowsTheBoxAndKeepsTheOwner)
{
    hl::QueueMessageBoxAnswer(IDOK);
    AssertionFailure("m_pOldWndProc", "SubClass", 66);
    ASSERT_EQ(hl::MessageBoxes().size(), 1u);
    const hl::MessageBoxRecord& box = hl::MessageBoxes()[0];
    EXPECT_EQ(box.text, "at line 66 in file SubClass: \"m_pOldWndProc\": OK to continue.");
    EXPECT_EQ(box.caption, "ASSERTION FAILURE: Value tested to 0");
    EXPECT_EQ(box.type, 0x2011u);
    EXPECT_EQ(box.answer, IDOK);
    EXPECT_EQ(Beeps(), 1u);
    EXPECT_TRUE(IsWindow(m_owner));
}

class AssertionBoxRefused : public AssertionBox, public testing::WithParamInterface<int> {};

TEST_P(AssertionBoxRefused, DestroysTheOwner)
{
    hl::QueueMessageBoxAnswer(GetParam());
    AssertionFailure("m_pOldWndProc", "SubClass", 66);
    ASSERT_EQ(hl::MessageBoxes().size(), 1u);
    EXPECT_EQ(hl::MessageBoxes()[0].answer, GetParam());
    EXPECT_EQ(Beeps(), 1u);
    EXPECT_FALSE(IsWindow(m_owner));
}

// Cancel, and 0: the box could not be shown.
INSTANTIATE_TEST_SUITE_P(Answers, AssertionBoxRefused, testing::Values(IDCANCEL, 0));
