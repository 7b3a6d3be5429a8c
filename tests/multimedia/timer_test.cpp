// The multimedia timer on the headless clock (every tick at its exact time,
// none skipped or ahead, sleeps of other threads that never run the driver's
// actions) and on the host's clock (a cancelled event's callback has
// finished; a late wake-up is caught up).
#include "platform/headless/headless.h"
#include "platform/mmsystem.h"
#include "platform/multimedia.h"
#include "platform/multimedia_testing.h"
#include "platform/system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Entry i of `times` and entry i of `ids` belong to the same call, because Record adds both under
// one hold of the lock. The tests read them without the lock, after Advance has returned.
struct Seen {
    std::mutex lock;
    std::vector<uint32_t> times;
    std::vector<UINT> ids;
};

// `user` carries the address of a Seen on the test's stack, so a periodic event must be killed
// before its test returns.
void CALLBACK Record(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* seen = reinterpret_cast<Seen*>(user);
    std::lock_guard<std::mutex> guard(seen->lock);
    seen->times.push_back(timeGetTime());
    seen->ids.push_back(id);
}

class HeadlessTimerTest : public ::testing::Test {
protected:
    // The tests compare absolute times such as 3 or 10, so each one needs a clock that starts
    // again at 0.
    void SetUp() override
    {
        plat::headless::Reset();
        ASSERT_NE(plat::StartBackend("headless", 64, 64), nullptr);
    }
    void TearDown() override
    {
        plat::StopBackend();
        plat::headless::Reset();
    }
};

TEST_F(HeadlessTimerTest, AMinuteOfTheProgramsTimeRunsEveryTickAtItsExactTime)
{
    Seen seen;
    // The first tick comes one period after the call and not at once, so tick i, counted from 0,
    // is stamped i + 1 and the last one 60000.
    const UINT id = timeSetEvent(1, 0, Record, reinterpret_cast<DWORD_PTR>(&seen), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    plat::headless::Advance(60000);
    ASSERT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    // Time goes on after the kill; a count still at 60000 shows that the cancelled event ticks no
    // more.
    plat::headless::Advance(100);
    ASSERT_EQ(seen.times.size(), 60000u);
    for (uint32_t i = 0; i < seen.times.size(); ++i) ASSERT_EQ(seen.times[i], i + 1) << "tick " << i;
}

TEST_F(HeadlessTimerTest, EventsOfDifferentPeriodsInterleaveByTime)
{
    Seen seen;
    const UINT slow = timeSetEvent(3, 0, Record, reinterpret_cast<DWORD_PTR>(&seen), TIME_PERIODIC);
    const UINT once = timeSetEvent(5, 0, Record, reinterpret_cast<DWORD_PTR>(&seen), TIME_ONESHOT);
    // Within 10 ms the periodic event is due at 3, 6 and 9 and the single one at 5; the next
    // periodic tick, at 12, lies outside.
    plat::headless::Advance(10);
    timeKillEvent(slow);
    EXPECT_EQ(seen.times, (std::vector<uint32_t>{3, 5, 6, 9}));
    EXPECT_EQ(seen.ids, (std::vector<UINT>{slow, once, slow, slow}));
    // The one-shot event was never killed, so a count of 0 shows that it left the list by itself
    // once it had run.
    EXPECT_EQ(plat::TimerEventsPending(), 0u);
}

// `seen` must stay the first member: RecordAndSkip hands its own `user` pointer on to Record,
// which reads the same address as a Seen.
struct Skipper {
    Seen seen;
    // A value n puts the next call n periods after the present one, so 1 is the ordinary beat and
    // not a missed tick.
    std::vector<UINT> skips;   // what each callback asks for, in turn
    bool refusedElsewhere = false;
};

// Record runs first, so the number of times less one is this call's turn, counted from 0: the
// first call finds one entry and takes skips[0]. Once the list is used up no skip is asked for,
// and the event returns to every period.
void CALLBACK RecordAndSkip(UINT id, UINT message, DWORD_PTR user, DWORD_PTR a, DWORD_PTR b)
{
    Record(id, message, user, a, b);
    auto* skipper = reinterpret_cast<Skipper*>(user);
    const size_t turn = skipper->seen.times.size() - 1;
    if (turn < skipper->skips.size()) EXPECT_TRUE(plat::SkipTimerPeriods(id, skipper->skips[turn]));
}

TEST_F(HeadlessTimerTest, ACallbackSkipsPeriodsOnTheEventsBeatAndOnlyItsOwn)
{
    Skipper skipper;
    skipper.skips = {4, 1, 3};
    const UINT id = timeSetEvent(2, 0, RecordAndSkip, reinterpret_cast<DWORD_PTR>(&skipper), TIME_PERIODIC);
    // The counter is compared by difference, so callbacks run before this point don't matter.
    const uint64_t turnsBefore = plat::TimerCallbacksRun();
    plat::headless::Advance(21);
    // Not from another thread, nor for no periods.
    EXPECT_FALSE(plat::SkipTimerPeriods(id, 5));
    timeKillEvent(id);
    // Due at 2; then 4 periods on (10), 1 (12), 3 (18), then every period.
    EXPECT_EQ(skipper.seen.times, (std::vector<uint32_t>{2, 10, 12, 18, 20}));
    EXPECT_EQ(plat::TimerCallbacksRun() - turnsBefore, 5u);
}

// Both requests are made from inside a callback, where a skip is otherwise allowed, so each
// refusal is due to its argument alone: no periods in the first, another event's id in the second.
// The times 1 to 4 in the test show that the beat stays as it was.
void CALLBACK SkipNothing(UINT id, UINT message, DWORD_PTR user, DWORD_PTR a, DWORD_PTR b)
{
    Record(id, message, user, a, b);
    EXPECT_FALSE(plat::SkipTimerPeriods(id, 0));
    EXPECT_FALSE(plat::SkipTimerPeriods(id + 1, 3));
}

TEST_F(HeadlessTimerTest, ASkipOfNoPeriodsOrForAnotherEventChangesNothing)
{
    Seen seen;
    const UINT id = timeSetEvent(1, 0, SkipNothing, reinterpret_cast<DWORD_PTR>(&seen), TIME_PERIODIC);
    plat::headless::Advance(4);
    timeKillEvent(id);
    EXPECT_EQ(seen.times, (std::vector<uint32_t>{1, 2, 3, 4}));
}

TEST_F(HeadlessTimerTest, ASleepOnAnotherThreadWaitsForTheClockAndRunsNoActions)
{
    std::atomic<bool> woke{false};
    std::thread::id actionThread;
    // Due at 20, while the sleeper is still waiting, so the recorded thread id tells which of the
    // two threads ran the action.
    plat::headless::ScheduleAction(20, [&] { actionThread = std::this_thread::get_id(); });
    std::thread sleeper([&] {
        Sleep(50);
        woke = true;
    });
    // Only this thread moves the clock: the sleeper waits however long it takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke);
    EXPECT_EQ(plat::headless::Now(), 0u);
    // The sleeper began at 0 and is due at 50, so 49 leaves it one millisecond short. The real
    // pause that follows gives a wrong early wake-up time to show itself.
    plat::headless::Advance(49);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke);
    plat::headless::Advance(1);
    // The join returns only once Sleep(50) has, so `woke` is settled when it is read.
    sleeper.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(actionThread, std::this_thread::get_id());
}

TEST(TimerPeriodTest, EveryEndNeedsABeginning)
{
    TIMECAPS caps{};
    ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1u);
    // Nothing is held yet, so this end has no beginning to match and is refused.
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(caps.wPeriodMin), TIMERR_NOERROR);
    EXPECT_EQ(plat::TimerPeriodsHeld(), 1);
    EXPECT_EQ(timeEndPeriod(caps.wPeriodMin), TIMERR_NOERROR);
    EXPECT_EQ(plat::TimerPeriodsHeld(), 0);
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
    // An id of 0 means that no event was made, for a delay of zero here and for a missing callback
    // below. Record is therefore never called with the null `user` given here, which it would
    // dereference.
    EXPECT_EQ(timeSetEvent(0, 0, Record, 0, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeSetEvent(1, 0, nullptr, 0, TIME_PERIODIC), 0u);
}

// Atomic, since the callback sets the flags on another thread while the test spins on `inside`.
struct Slow {
    std::atomic<bool> inside{false};
    std::atomic<bool> finished{false};
};

void CALLBACK SlowCallback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* slow = reinterpret_cast<Slow*>(user);
    slow->inside = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    slow->finished = true;
}

TEST(HostTimerTest, ACancelledEventsCallbackHasFinishedWhenTheCancelReturns)
{
    Slow slow;
    const UINT id = timeSetEvent(1, 0, SlowCallback, reinterpret_cast<DWORD_PTR>(&slow), TIME_PERIODIC);
    while (!slow.inside) std::this_thread::yield();
    // The cancel lands within the callback's 60 ms sleep, so `finished` can be true here only if
    // the cancel waited. The same wait keeps the callback from touching `slow` after the test has
    // returned.
    timeKillEvent(id);
    EXPECT_TRUE(slow.finished);
}

struct Late {
    std::atomic<int> calls{0};
};

// The increment yields the old count, so only the first call sleeps; later ones return at once and
// can make up the lost time.
void CALLBACK LateOnce(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* late = reinterpret_cast<Late*>(user);
    if (late->calls++ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

TEST(HostTimerTest, ALateWakeUpIsCaughtUp)
{
    // The first callback holds the thread 100 ms; the missed ticks follow at
    // once, so after 300 ms about 300 have run (about 200 if they were lost).
    Late late;
    // Taken before the event is set, so `elapsed` covers the event's whole life and can serve as
    // an upper bound for its ticks.
    const auto start = std::chrono::steady_clock::now();
    const UINT id = timeSetEvent(1, 0, LateOnce, reinterpret_cast<DWORD_PTR>(&late), TIME_PERIODIC);
    std::this_thread::sleep_until(start + std::chrono::milliseconds(300));
    timeKillEvent(id);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // The bound of 270 leaves 30 ticks of slack for a busy host yet stays well above the 200 or so
    // that lost ticks would give.
    EXPECT_GE(late.calls.load(), 270);
    // One tick per millisecond is the most that can be due; the 1 makes up for the fraction that
    // the cast to whole milliseconds drops.
    EXPECT_LE(late.calls.load(), elapsed + 1);
}

}  // namespace
