// The headless backend's clock, schedule and records, driven through its
// operations table as the window system drives it.
#include "platform/headless/headless.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

namespace hl = plat::headless;

class Headless : public ::testing::Test {
protected:
    // Reset clears the clock, schedule and records that an earlier test may have left. If the
    // backend does not start, the fatal assertion keeps the test body from running with a null
    // table.
    void SetUp() override
    {
        hl::Reset();
        ops = plat::StartBackend("headless", 1024, 768);
        ASSERT_NE(ops, nullptr);
    }
    void TearDown() override { plat::StopBackend(); }

    // Tests tell their events apart by x alone; the other fields keep their defaults.
    static plat::Event Move(int x)
    {
        plat::Event e;
        e.kind = plat::EventKind::MouseMove;
        e.x = x;
        return e;
    }

    // Set by SetUp and to be used only until TearDown stops the backend. The fixture does not free
    // it.
    const plat::BackendOps* ops = nullptr;
};

TEST_F(Headless, ScheduledItemsFallDueInTimeThenSchedulingOrder)
{
    std::vector<std::string> seen;
    // Scheduled first but due last, which shows that due time comes before scheduling order. The
    // order of scheduling decides between b and c, both due at 20.
    hl::ScheduleEvent(30, Move(3));
    hl::ScheduleAction(20, [&] { seen.push_back("b@" + std::to_string(hl::Now())); });
    hl::ScheduleAction(10, [&] { seen.push_back("a@" + std::to_string(hl::Now())); });
    hl::ScheduleAction(20, [&] { seen.push_back("c@" + std::to_string(hl::Now())); });
    ops->Delay(25);   // actions see the clock at their own time
    EXPECT_EQ(seen, (std::vector<std::string>{"a@10", "b@20", "c@20"}));
    EXPECT_EQ(ops->Ticks(), 25u);
    plat::Event e;
    EXPECT_FALSE(ops->PollEvent(&e));   // the move is not due yet
    // 25 and 5 make 30, the moment the move falls due. Polling it also updates the recorded
    // pointer position.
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
    // With a timeout of 50, an event at 20 ends the wait at 20, while one at 80 leaves it to run
    // out at 50 with false. A timeout of -1 sets no limit, so the clock jumps to 700.
    for (Case c : {Case{50, 0, false, 50}, Case{50, 20, true, 20}, Case{50, 80, false, 50}, Case{-1, 700, true, 700},
                   Case{0, 0, false, 0}}) {
        SCOPED_TRACE(c.timeout);
        // Puts the clock back to 0 for each case, so that scheduledAt and clockAfter can be read
        // as plain times.
        hl::Reset();
        if (c.scheduledAt) hl::ScheduleEvent(c.scheduledAt, Move(1));
        EXPECT_EQ(ops->WaitEvent(c.timeout), c.result);
        EXPECT_EQ(hl::Now(), c.clockAfter);
    }
}

TEST_F(Headless, PendingInputAndWakeEndAWaitAtOnce)
{
    // A decoy: a wait that overlooked the pending input would jump the clock to 500.
    hl::ScheduleEvent(500, Move(1));
    hl::MoveMouse(4, 4);
    EXPECT_TRUE(ops->WaitEvent(-1));
    EXPECT_EQ(hl::Now(), 0u);
    plat::Event e;
    // Takes the pointer move out of the queue, so that Wake alone can end the second wait at time
    // 0.
    ASSERT_TRUE(ops->PollEvent(&e));
    ops->Wake();
    EXPECT_TRUE(ops->WaitEvent(-1));
    EXPECT_EQ(hl::Now(), 0u);
}

TEST_F(Headless, TheIdleHookFeedsAWaitWithNothingScheduled)
{
    int calls = 0;
    // The wait has no limit and nothing to wait for until the hook adds a move at 0 + 40. The wait
    // then goes on to that event, so one call of the hook is enough.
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
    // One answer is queued for two boxes: the first uses it up and the second falls back to IDOK.
    hl::QueueMessageBoxAnswer(IDCANCEL);
    ops->Delay(7);
    EXPECT_EQ(MessageBoxA(nullptr, "first", "Error", MB_OKCANCEL | MB_ICONERROR | MB_TASKMODAL), IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "second", "Caption", MB_OK), IDOK);
    const auto& boxes = hl::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "first");
    EXPECT_EQ(boxes[0].caption, "Error");
    // The flags are kept as passed: 0x2000 for MB_TASKMODAL, 0x10 for MB_ICONERROR and 0x1 for
    // MB_OKCANCEL.
    EXPECT_EQ(boxes[0].type, 0x2011u);
    EXPECT_EQ(boxes[0].time, 7u);
    EXPECT_EQ(boxes[1].answer, IDOK);
}

}  // namespace

namespace {

// The modes the desktop backend refuses are refused here too, so a program
// that asks for a wrong one is seen failing in a headless run.
TEST_F(Headless, RefusesTheDisplayModesTheDesktopRefuses)
{
    // A mode is taken only at the desktop's own size, 1024 by 768 here, and only with 16, 24 or 32
    // bits. The other rows break one of these two rules.
    const struct {
        int width, height, bits;
        bool taken;
    } cases[] = {
        {1024, 768, 32, true}, {1024, 768, 24, true}, {1024, 768, 16, true}, {1024, 768, 8, false},
        {1024, 768, 15, false}, {800, 600, 32, false}, {1280, 1024, 32, false}, {0, 0, 32, false},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that the trace size below counts this request alone.
        hl::ClearTrace();
        EXPECT_EQ(ops->EnterFullScreen(c.width, c.height, c.bits), c.taken) << c.width << "x" << c.height << "x" << c.bits;
        EXPECT_EQ(plat::IsOfferedDisplayMode(1024, 768, c.width, c.height, c.bits), c.taken);
        // Only a mode taken is on record.
        EXPECT_EQ(hl::TraceSize(), c.taken ? 1u : 0u);
    }
}

TEST_F(Headless, TheFirstIdleActionRunsOnceWhenTheProgramFindsNothingToDo)
{
    int runs = 0;
    hl::WhenFirstIdle([&] { ++runs; });
    ops->Delay(160);   // a pause of start-up is no idle loop
    EXPECT_EQ(runs, 0);
    hl::MoveMouse(1, 1);
    plat::Event e;
    EXPECT_TRUE(ops->PollEvent(&e));   // input waiting: not idle either
    EXPECT_EQ(runs, 0);
    // The first poll that finds the queue empty is what counts as idle. Later empty polls and
    // waits must not run the action again.
    EXPECT_FALSE(ops->PollEvent(&e));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(ops->PollEvent(&e));
    ops->WaitEvent(5);
    EXPECT_EQ(runs, 1);
}

TEST_F(Headless, TheTraceTakesTextFromAnyThread)
{
    std::thread other([] {
        for (int i = 0; i < 200; ++i) hl::TraceText("midi 90 3C 7F");
    });
    for (int i = 0; i < 200; ++i) ops->Beep(0);
    // The trace is read only after the join, so the 200 texts and the 200 beeps are all in it. How
    // the two threads interleave is not fixed, so the test counts entries and does not check their
    // order.
    other.join();
    const std::vector<hl::TraceEntry> trace = hl::Trace();
    ASSERT_EQ(trace.size(), 400u);
    size_t texts = 0;
    for (const auto& e : trace) texts += e.kind == hl::TraceKind::Text;
    EXPECT_EQ(texts, 200u);
    // The argument is the index of the first entry wanted: from 390 of 400 there are 10 left, and
    // from 400 there are none.
    EXPECT_EQ(hl::TraceFrom(390).size(), 10u);
    EXPECT_TRUE(hl::TraceFrom(400).empty());
}

}  // namespace
