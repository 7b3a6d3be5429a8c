// Window timers: WM_TIMER on the backend's clock, so that on the headless
// backend a timer falls due at an exact instant of the program's time and a
// wait for one moves the clock straight there.
#include "platform/window_core.h"

#include <algorithm>

namespace plat::core {
namespace {

DWORD Now()
{
    const BackendOps* backend = CurrentBackend();
    return (backend && backend->Ticks) ? backend->Ticks() : 0;
}

// The clock wraps after 49 days: what counts is the distance, signed.
int32_t Until(DWORD due, DWORD now)
{
    return static_cast<int32_t>(due - now);
}

bool TimerMatches(const State::Timer& t, HWND filter, UINT low, UINT high)
{
    if (filter && t.window != filter) return false;
    return (low == 0 && high == 0) || (WM_TIMER >= low && WM_TIMER <= high);
}

}  // namespace

bool FetchTimer(MSG* out, HWND filter, UINT low, UINT high, bool remove)
{
    State& s = S();
    if (s.timers.empty()) return false;
    const DWORD now = Now();
    // The one most overdue first, so that a short timer does not starve a long one.
    auto best = s.timers.end();
    for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
        if (!TimerMatches(*it, filter, low, high) || Until(it->due, now) > 0) continue;
        if (best == s.timers.end() || Until(it->due, best->due) < 0) best = it;
    }
    if (best == s.timers.end()) return false;
    *out = MSG{best->window, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), now, s.cursorPos};
    if (remove) best->due = now + best->elapse;
    return true;
}

int MillisecondsToNextTimer(HWND filter, UINT low, UINT high)
{
    State& s = S();
    const DWORD now = Now();
    int32_t nearest = INT32_MAX;
    for (const State::Timer& t : s.timers)
        if (TimerMatches(t, filter, low, high)) nearest = std::min(nearest, Until(t.due, now));
    if (nearest == INT32_MAX) return -1;
    return nearest < 0 ? 0 : nearest;
}

void ForgetTimersOf(HWND w)
{
    State& s = S();
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [w](const State::Timer& t) { return t.window == w; }),
                   s.timers.end());
}

}  // namespace plat::core

using namespace plat::core;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (!Live(window)) return 0;
    State& s = S();
    const DWORD due = Now() + elapse;
    for (State::Timer& t : s.timers) {
        if (t.window == window && t.id == id) {
            t.elapse = elapse;
            t.due = due;
            t.proc = proc;
            return id ? id : 1;
        }
    }
    s.timers.push_back(State::Timer{window, id, elapse, due, proc});
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    State& s = S();
    auto it = std::find_if(s.timers.begin(), s.timers.end(),
                           [&](const State::Timer& t) { return t.window == window && t.id == id; });
    if (it == s.timers.end()) return FALSE;
    s.timers.erase(it);
    return TRUE;
}
