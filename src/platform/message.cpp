// The message queue of the user-interface thread: posting, retrieval in the
// platform's order (posted, quit, input, paint), waiting through the backend,
// translation of keys into characters, dispatching, and the modal loop.
#include "platform/window_core.h"

#include <algorithm>
#include <chrono>

namespace plat::core {
namespace {

DWORD Now()
{
    const BackendOps* backend = CurrentBackend();
    return (backend && backend->Ticks) ? backend->Ticks() : 0;
}

bool Matches(const MSG& m, HWND filter, UINT low, UINT high)
{
    if (filter && m.hwnd != filter) return false;
    if (low == 0 && high == 0) return true;
    return m.message >= low && m.message <= high;
}

// Posted messages first, then the quit request, then backend input (one event
// at a time, so that the window under the pointer and the capture are judged
// when the event is taken), then a WM_PAINT.
bool Fetch(MSG* out, HWND filter, UINT low, UINT high, bool remove)
{
    State& s = S();
    s.uiThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(s.queueLock);
            auto it = std::find_if(s.queue.begin(), s.queue.end(),
                                   [&](const MSG& m) { return Matches(m, filter, low, high); });
            if (it != s.queue.end()) {
                *out = *it;
                if (remove) s.queue.erase(it);
                return true;
            }
            const bool quitWanted = !filter && ((low == 0 && high == 0) || (WM_QUIT >= low && WM_QUIT <= high));
            if (s.quitPosted && quitWanted) {
                *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, Now(), s.cursorPos};
                if (remove) s.quitPosted = false;
                return true;
            }
        }
        const BackendOps* backend = CurrentBackend();
        Event event;
        if (backend && backend->PollEvent && backend->PollEvent(&event)) {
            ConvertEvent(event);
            continue;
        }
        if (!low || (WM_PAINT >= low && WM_PAINT <= high)) {
            HWND w = NextWindowToPaint();
            if (w && (!filter || filter == w)) {
                *out = MSG{w, WM_PAINT, 0, 0, Now(), s.cursorPos};
                ++s.stats.paintsGenerated;
                return true;
            }
        }
        return FetchTimer(out, filter, low, high, remove);
    }
}

// A timer the caller takes ends the wait when it falls due.
void WaitForInput(HWND filter = nullptr, UINT low = 0, UINT high = 0)
{
    State& s = S();
    FlushScreen();
    ++s.stats.waits;
    const int timeout = MillisecondsToNextTimer(filter, low, high);
    const BackendOps* backend = CurrentBackend();
    if (backend && backend->WaitEvent) {
        backend->WaitEvent(timeout);
        return;
    }
    std::unique_lock<std::mutex> lock(s.queueLock);
    auto woken = [&] { return !s.queue.empty() || s.quitPosted; };
    if (timeout < 0) s.queueSignal.wait(lock, woken);
    else s.queueSignal.wait_for(lock, std::chrono::milliseconds(timeout), woken);
}

}  // namespace

void Post(HWND w, UINT message, WPARAM wParam, LPARAM lParam, bool front)
{
    State& s = S();
    // Another thread neither reads the clock and pointer of this one nor finds
    // it awake: it leaves them out and wakes a waiting loop. The thread itself
    // is running, so waking it would only cost a spurious turn later.
    const bool foreign = s.uiThread.load(std::memory_order_relaxed) != std::this_thread::get_id();
    MSG m{w, message, wParam, lParam, 0, POINT{0, 0}};
    if (!foreign) {
        m.time = Now();
        m.pt = s.cursorPos;
    }
    {
        std::lock_guard<std::mutex> lock(s.queueLock);
        if (front) s.queue.push_front(m);
        else s.queue.push_back(m);
    }
    s.queueSignal.notify_all();
    const BackendOps* backend = CurrentBackend();
    if (foreign && backend && backend->Wake) backend->Wake();
}

void PostInput(HWND w, UINT message, WPARAM wParam, LPARAM lParam, DWORD happenedAt)
{
    State& s = S();
    MSG m{w, message, wParam, lParam, happenedAt, s.cursorPos};
    {
        std::lock_guard<std::mutex> lock(s.queueLock);
        s.queue.push_back(m);
    }
    s.queueSignal.notify_all();
}

void DropMessagesFor(HWND w)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.queueLock);
    s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(), [w](const MSG& m) { return m.hwnd == w; }),
                  s.queue.end());
}

}  // namespace plat::core

using namespace plat;
using namespace plat::core;

BOOL PostMessageA(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (w && !Live(w)) return FALSE;
    Post(w, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    State& s = S();
    {
        std::lock_guard<std::mutex> lock(s.queueLock);
        s.quitPosted = true;
        s.quitCode = exitCode;
    }
    s.queueSignal.notify_all();
    const plat::BackendOps* backend = plat::CurrentBackend();
    if (s.uiThread.load(std::memory_order_relaxed) != std::this_thread::get_id() && backend && backend->Wake)
        backend->Wake();
}

BOOL PeekMessageA(MSG* msg, HWND w, UINT low, UINT high, UINT removeFlags)
{
    if (!msg) return FALSE;
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    if (Fetch(msg, w, low, high, remove)) {
        if (remove) S().lastMessageTime = msg->time;
        return TRUE;
    }
    plat::FlushScreen();
    return FALSE;
}

BOOL GetMessageA(MSG* msg, HWND w, UINT low, UINT high)
{
    if (!msg) return -1;
    if (w && !Live(w)) return -1;
    while (!Fetch(msg, w, low, high, true)) {
        if (w && !Live(w)) return -1;
        WaitForInput(w, low, high);
    }
    S().lastMessageTime = msg->time;
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

LONG GetMessageTime()
{
    return static_cast<LONG>(S().lastMessageTime);
}

BOOL WaitMessage()
{
    MSG m;
    if (Fetch(&m, nullptr, 0, 0, false)) return TRUE;
    WaitForInput();
    return TRUE;
}

namespace {

// The character a key makes, or 0. Shift gives capitals; the state of Caps
// Lock is not known here.
int CharacterOf(int vk, bool shift)
{
    if (vk >= 'A' && vk <= 'Z') return shift ? vk : vk - 'A' + 'a';
    if (vk >= '0' && vk <= '9') return vk;
    switch (vk) {
    case VK_SPACE:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_BACK:
    case VK_TAB:
        return vk;
    default:
        return 0;
    }
}

}  // namespace

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    int ch = CharacterOf(static_cast<int>(msg->wParam), S().keys[VK_SHIFT]);
    if (!ch) return FALSE;
    // The character is the very next message, ahead of anything queued since.
    Post(msg->hwnd, WM_CHAR, static_cast<WPARAM>(ch), msg->lParam, true);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg || !Live(msg->hwnd)) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

namespace plat {

namespace {

bool InsideModalDialog(HWND w)
{
    for (HWND dialog : ModalDialogs()) {
        if (IsDescendant(dialog, w)) return true;
    }
    return false;
}

// Runs when a modal loop ends: the closes kept back go out once no modal
// loop runs any more, in the order they came.
void ReleaseHeldCloses()
{
    State& s = S();
    if (--s.modalDepth > 0 || s.heldCloses.empty()) return;
    std::vector<MSG> held;
    held.swap(s.heldCloses);
    for (const MSG& m : held) {
        if (Live(m.hwnd)) Post(m.hwnd, m.message, m.wParam, m.lParam);
    }
}

}  // namespace

bool RunModalLoop(const std::function<bool()>& finished, const std::function<bool(MSG&)>& filter)
{
    State& s = S();
    ++s.modalDepth;
    bool completed = true;
    MSG msg;
    while (!finished()) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            completed = false;
            break;
        }
        if (got < 0) {
            completed = false;
            break;
        }
        if (msg.message == WM_CLOSE && !InsideModalDialog(msg.hwnd)) {
            s.heldCloses.push_back(msg);
            continue;
        }
        if (filter && filter(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    ReleaseHeldCloses();
    return completed;
}

bool EndRequested()
{
    return S().endRequested;
}

}  // namespace plat
