// The headless backend's clock, schedule and records, driven through its
// operations table as the window system drives it.
#include "platform/headless/headless.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace hl = plat::headless;

class Headless : public ::testing::Test {
protected:
    void SetUp() override
    {
        hl::Reset();
        ops = plat::StartBackend("headless", 1024, 768);
        ASSERT_NE(ops, nullptr);
    }
    void TearDown() override { plat::StopBackend(); }

    static plat::Event Move(int x)
    {
        plat::Event e;
        e.kind = plat::EventKind::MouseMove;
        e.x = x;
        return e;
    }

    const plat::BackendOps* ops = nullptr;
};

TEST_F(Headless, ScheduledItemsFallDueInTimeThenSchedulingOrder)
{
    std::vector<std::string> seen;
    hl::ScheduleEvent(30, Move(3));
    hl::ScheduleAction(20, [&] { seen.push_back("b@" + std::to_string(hl::Now())); });
    hl::ScheduleAction(10, [&] { seen.push_back("a@" + std::to_string(hl::Now())); });
    hl::ScheduleAction(20, [&] { seen.push_back("c@" + std::to_string(hl::Now())); });
    ops->Delay(25);   // actions see the clock at their own time
    EXPECT_EQ(seen, (std::vector<std::string>{"a@10", "b@20", "c@20"}));
    EXPECT_EQ(ops->Ticks(), 25u);
    plat::Event e;
    EXPECT_FALSE(ops->PollEvent(&e));   // the move is not due yet
    ops->Delay(5);
    ASSERT_TRUE(ops->PollEvent(&e));
    EXPECT_EQ(e.x, 3);
    EXPECT_EQ(hl::Pointer().x, 3);
}

TEST_F(Headless, WaitingJumpsTheClockInsteadOfPassingTime)
{
    struct Case {
        int timeout;
        uint32_t scheduledAt;   // 0: nothing scheduled
        bool result;
        uint32_t clockAfter;
    };
    for (Case c : {Case{50, 0, false, 50}, Case{50, 20, true, 20}, Case{50, 80, false, 50}, Case{-1, 700, true, 700},
                   Case{0, 0, false, 0}}) {
        SCOPED_TRACE(c.timeout);
        hl::Reset();
        if (c.scheduledAt) hl::ScheduleEvent(c.scheduledAt, Move(1));
        EXPECT_EQ(ops->WaitEvent(c.timeout), c.result);
        EXPECT_EQ(hl::Now(), c.clockAfter);
    }
}

TEST_F(Headless, PendingInputAndWakeEndAWaitAtOnce)
{
    hl::ScheduleEvent(500, Move(1));
    hl::MoveMouse(4, 4);
    EXPECT_TRUE(ops->WaitEvent(-1));
    EXPECT_EQ(hl::Now(), 0u);
    plat::Event e;
    ASSERT_TRUE(ops->PollEvent(&e));
    ops->Wake();
    EXPECT_TRUE(ops->WaitEvent(-1));
    EXPECT_EQ(hl::Now(), 0u);
}

TEST_F(Headless, TheIdleHookFeedsAWaitWithNothingScheduled)
{
    int calls = 0;
    hl::SetIdleHook([&] {
        ++calls;
        hl::ScheduleEvent(hl::Now() + 40, Move(9));
        return true;
    });
    EXPECT_TRUE(ops->WaitEvent(-1));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(hl::Now(), 40u);
}

TEST_F(Headless, MessageBoxesAnswerFromTheQueueThenTheDefault)
{
    hl::QueueMessageBoxAnswer(IDCANCEL);
    ops->Delay(7);
    EXPECT_EQ(MessageBoxA(nullptr, "first", "Error", MB_OKCANCEL | MB_ICONERROR | MB_TASKMODAL), IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "second", "Caption", MB_OK), IDOK);
    const auto& boxes = hl::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "first");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].type, 0x2011u);
    EXPECT_EQ(boxes[0].time, 7u);
    EXPECT_EQ(boxes[1].answer, IDOK);
}

}  // namespace
