// The multimedia timer: one thread runs every timer event's callback at its
// deadlines. A periodic event's deadlines are its start plus whole periods,
// never "the last wake-up plus a period", so a late wake-up only delays the
// callbacks that are due (they then run back to back) and the beat never
// drifts. Under a backend with a clock of its own the deadlines are on that
// clock and the thread is attached to it (see ThreadClockOps).
#include "platform/mmsystem.h"
#include "platform/multimedia_testing.h"

#include "platform/backend.h"
#include "platform/system.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <pthread.h>
#include <sched.h>
#include <map>
#include <mutex>
#include <thread>

namespace {

std::atomic<bool> g_askRealtime{true};
std::atomic<bool> g_gotRealtime{false};
std::atomic<uint64_t> g_callbacksRun{0};

// The beat should not wait for a busy machine's other work: the timer thread
// asks for a real-time priority, the lowest there is (the callbacks are
// short). Most desktops refuse it to ordinary users; it then runs as any
// other thread.
void RaisePriority()
{
    if (!g_askRealtime) return;
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    g_gotRealtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

// A periodic event that falls this far behind (a machine waking from sleep)
// starts its beat again from now instead of running every missed callback.
constexpr uint64_t kCatchUpLimitMs = 1000;

struct TimerEvent {
    uint64_t due = 0;           // on the service's clock: ms (own clock) or ns (host)
    uint64_t period = 0;        // same unit; 0 for a one-shot event
    LPTIMECALLBACK callback = nullptr;
    DWORD_PTR user = 0;
};

class TimerService {
public:
    ~TimerService()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_events.clear();
        Wake();
        lock.unlock();
        if (m_thread.joinable()) m_thread.join();
    }

    UINT Set(UINT delay, LPTIMECALLBACK callback, DWORD_PTR user, bool periodic)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_threadRunning) StartThread(lock);
        UINT id = m_nextId++;
        if (m_nextId == 0) m_nextId = 1;
        TimerEvent e;
        const uint64_t unit = m_clock ? 1 : 1000000;
        e.period = periodic ? uint64_t(delay) * unit : 0;
        e.due = Now() + uint64_t(delay) * unit;
        e.callback = callback;
        e.user = user;
        m_events[id] = e;
        if (!OnTimerThread()) Wake();
        return id;
    }

    bool Kill(UINT id)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        const bool known = m_events.erase(id) > 0;
        // A callback that is running finishes before the caller goes on, so
        // the caller may release what the callback uses. The callback itself
        // may kill its own event.
        if (!OnTimerThread()) {
            m_done.wait(lock, [&] { return m_runningId != id; });
            Wake();
        }
        return known;
    }

    // From the event's own callback: its next run comes `periods` periods
    // after the one running instead of one, still on the event's beat.
    bool Skip(UINT id, UINT periods)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!OnTimerThread() || m_runningId != id || periods == 0) return false;
        auto it = m_events.find(id);
        if (it == m_events.end() || it->second.period == 0) return false;
        it->second.due += uint64_t(periods - 1) * it->second.period;
        return true;
    }

    size_t Pending()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_events.size();
    }

private:
    bool OnTimerThread() const { return m_threadRunning && std::this_thread::get_id() == m_threadId; }

    uint64_t Now() const
    {
        if (m_clock) {
            // The backend's 32-bit clock, unwrapped.
            const uint32_t ticks = m_backend->Ticks();
            // Only a wrap, not a clock started again from 0 (a backend reset
            // while the thread was on its way out), moves on by 2^32.
            if (ticks < m_lastTicks && m_lastTicks - ticks > 0x80000000u) m_clockEpoch += uint64_t(1) << 32;
            m_lastTicks = ticks;
            return m_clockEpoch + ticks;
        }
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    }

    void Wake()
    {
        if (m_clock && m_waiter)
            m_clock->Nudge(m_waiter);
        else
            m_signal.notify_all();
    }

    void StartThread(std::unique_lock<std::mutex>& lock)
    {
        // The last thread has left its loop; let it go before starting anew.
        if (m_thread.joinable()) {
            lock.unlock();
            m_thread.join();
            lock.lock();
            if (m_threadRunning) return;
        }
        const plat::BackendOps* backend = plat::CurrentBackend();
        m_clock = backend && backend->Ticks ? backend->threadClock : nullptr;
        m_backend = backend;
        m_waiter = m_clock ? m_clock->Attach() : nullptr;
        m_lastTicks = 0;
        m_clockEpoch = 0;
        m_threadRunning = true;
        m_thread = std::thread([this] { Run(); });
        m_threadId = m_thread.get_id();
    }

    // The thread leaves when no event is left; the next event starts another.
    void Run()
    {
        // On the program's own clock nothing is late: no priority needed.
        if (!m_clock) RaisePriority();
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            if (m_events.empty()) break;
            auto next = m_events.begin();
            for (auto it = m_events.begin(); it != m_events.end(); ++it)
                if (it->second.due < next->second.due) next = it;
            const uint64_t now = Now();
            if (next->second.due > now) {
                WaitFor(lock, next->second.due);
                continue;
            }
            const UINT id = next->first;
            TimerEvent& e = next->second;
            const LPTIMECALLBACK callback = e.callback;
            const DWORD_PTR user = e.user;
            if (e.period == 0) {
                m_events.erase(next);
            } else {
                e.due += e.period;
                const uint64_t limit = kCatchUpLimitMs * (m_clock ? 1 : 1000000);
                if (now > e.due + limit) e.due = now + e.period;
            }
            m_runningId = id;
            ++g_callbacksRun;
            lock.unlock();
            callback(id, 0, user, 0, 0);
            lock.lock();
            m_runningId = 0;
            m_done.notify_all();
        }
        m_threadRunning = false;
        if (m_waiter) m_clock->Detach(m_waiter);
        m_waiter = nullptr;
    }

    void WaitFor(std::unique_lock<std::mutex>& lock, uint64_t due)
    {
        if (m_clock) {
            void* waiter = m_waiter;
            lock.unlock();
            m_clock->WaitUntil(waiter, due);
            lock.lock();
            return;
        }
        const auto deadline = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(due));
        m_signal.wait_until(lock, deadline);
    }

    std::mutex m_lock;
    std::condition_variable m_signal;   // the thread's wake-up on the host's clock
    std::condition_variable m_done;     // a callback has returned
    std::map<UINT, TimerEvent> m_events;
    UINT m_nextId = 1;
    UINT m_runningId = 0;
    std::thread m_thread;
    std::thread::id m_threadId;
    bool m_threadRunning = false;
    const plat::ThreadClockOps* m_clock = nullptr;
    const plat::BackendOps* m_backend = nullptr;
    void* m_waiter = nullptr;
    mutable uint32_t m_lastTicks = 0;
    mutable uint64_t m_clockEpoch = 0;
};

TimerService& Service()
{
    static TimerService service;
    return service;
}

std::mutex g_periodLock;
int g_periodsHeld = 0;

constexpr UINT kFinestPeriod = 1;
constexpr UINT kLongestPeriod = 1000000;

}  // namespace

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size)
{
    if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
    caps->wPeriodMin = kFinestPeriod;
    caps->wPeriodMax = kLongestPeriod;
    return TIMERR_NOERROR;
}

// The host's timers are fine-grained already; the count is kept so that
// beginnings and ends can be seen to pair.
MMRESULT timeBeginPeriod(UINT period)
{
    if (period < kFinestPeriod || period > kLongestPeriod) return TIMERR_NOCANDO;
    std::lock_guard<std::mutex> lock(g_periodLock);
    ++g_periodsHeld;
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period)
{
    if (period < kFinestPeriod || period > kLongestPeriod) return TIMERR_NOCANDO;
    std::lock_guard<std::mutex> lock(g_periodLock);
    if (g_periodsHeld == 0) return TIMERR_NOCANDO;
    --g_periodsHeld;
    return TIMERR_NOERROR;
}

UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags)
{
    if (!callback || delay < kFinestPeriod || delay > kLongestPeriod || (flags & ~TIME_PERIODIC) != 0) return 0;
    return Service().Set(delay, callback, user, (flags & TIME_PERIODIC) != 0);
}

MMRESULT timeKillEvent(UINT timerId)
{
    if (timerId == 0) return MMSYSERR_INVALPARAM;
    return Service().Kill(timerId) ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
}

namespace plat {

int TimerPeriodsHeld()
{
    std::lock_guard<std::mutex> lock(g_periodLock);
    return g_periodsHeld;
}

size_t TimerEventsPending()
{
    return Service().Pending();
}

uint64_t TimerCallbacksRun()
{
    return g_callbacksRun;
}

bool SkipTimerPeriods(UINT timerId, UINT periods)
{
    return periods <= kLongestPeriod && Service().Skip(timerId, periods);
}

void AskTimerRealtimePriority(bool ask)
{
    g_askRealtime = ask;
}

bool TimerHasRealtimePriority()
{
    return g_gotRealtime;
}

}  // namespace plat
