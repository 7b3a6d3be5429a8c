// The headless backend: memory screen, driver input, virtual clock. See
// headless.h for the model.
#include "platform/headless/headless.h"

#include "platform/headless/test_printer.h"

#include "platform/sound_mix.h"
#include "platform/synth.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace plat::headless {
namespace {

struct Scheduled {
    uint32_t at = 0;
    uint64_t order = 0;
    bool isEvent = true;
    Event event;
    std::function<void()> action;
};

struct Cursor {
    std::string name;
};

// A thread other than the program's waiting on the program's clock.
// Attached threads (the timer's) hold the clock still while they run;
// transient ones (a Sleep on some other thread) are only woken.
struct ClockWaiter {
    uint64_t at = UINT64_MAX;
    bool waiting = false;
    bool reached = false;
    bool attached = true;
    uint64_t order = 0;
};

struct State {
    // Guards pending, woken and the schedule: other threads may push and wake.
    std::mutex lock;
    std::condition_variable signal;
    std::deque<Event> pending;
    bool woken = false;
    std::vector<Scheduled> schedule;   // unordered; the earliest is searched
    uint64_t nextOrder = 0;

    // Written by the program's thread only; read also by timer threads (timeGetTime).
    std::atomic<uint32_t> now{0};
    std::thread::id programThread;     // the thread that started the backend

    // Guarded by lock: threads waiting on the clock, and how many attached
    // ones are running (the clock waits for them to wait again).
    std::vector<ClockWaiter*> waiters;
    int running = 0;
    uint64_t nextWaiterOrder = 0;
    std::condition_variable clockSignal;

    POINT pointer{0, 0};
    bool clipping = false;             // the program confines the pointer to clip
    RECT clip{};
    std::function<bool()> idleHook;
    std::function<void()> firstIdle;

    std::deque<int> answers;
    int defaultAnswer = 1;
    std::vector<MessageBoxRecord> boxes;
    std::mutex traceLock;               // sounds and MIDI messages come from other threads
    std::vector<TraceEntry> trace;
    std::string cursorName;
    bool cursorVisible = true;
    bool minimized = false;

    std::vector<uint8_t> screenBits;
    Surface screen;
    Stats stats;
    // The cursors made for the program, kept here rather than given out, so
    // one the program lets go of only after the backend stopped (a global
    // cursor set at exit) is still held, not lost.
    std::list<Cursor> cursors;

    // The program's sound on its clock, while recorded.
    std::unique_ptr<sound::Mix> recording;
};

// Never destroyed: objects of the program released at exit still find it.
State& H()
{
    static State& state = *new State;
    return state;
}

void Record(TraceEntry entry)
{
    std::lock_guard<std::mutex> guard(H().traceLock);
    entry.time = H().now;
    H().trace.push_back(std::move(entry));
}

bool OnProgramThread()
{
    const std::thread::id program = H().programThread;
    return program == std::thread::id() || program == std::this_thread::get_id();
}

// With the lock held: the waiter that is due first by `limit`, or null.
ClockWaiter* EarliestWaiter(uint64_t limit)
{
    ClockWaiter* best = nullptr;
    for (ClockWaiter* w : H().waiters) {
        if (!w->waiting || w->at > limit) continue;
        if (!best || w->at < best->at || (w->at == best->at && w->order < best->order)) best = w;
    }
    return best;
}

// With the lock held: lets a waiting thread go on; an attached one counts
// as running until it waits again.
void ReleaseWaiter(ClockWaiter* w, bool reached)
{
    State& h = H();
    w->waiting = false;
    w->reached = reached;
    if (w->attached) ++h.running;
    h.clockSignal.notify_all();
}

// The program looked for input and found none: its loop is idle.
void NoteIdle()
{
    State& h = H();
    if (!h.firstIdle) return;
    std::function<void()> action = std::move(h.firstIdle);
    h.firstIdle = nullptr;
    action();
}

// As on a desktop, a pointer confined by the program cannot be moved beyond
// the confinement: it stays at its edge, and is there when the confinement
// ends (the next click lands there, not where the script pointed).
void NotePointer(const Event& e)
{
    if (e.kind != EventKind::MouseMove && e.kind != EventKind::ButtonDown && e.kind != EventKind::ButtonUp) return;
    State& h = H();
    POINT p{e.x, e.y};
    if (h.clipping && h.clip.right > h.clip.left && h.clip.bottom > h.clip.top) {
        p.x = std::clamp<LONG>(p.x, h.clip.left, h.clip.right - 1);
        p.y = std::clamp<LONG>(p.y, h.clip.top, h.clip.bottom - 1);
    }
    h.pointer = p;
}

// Index of the earliest scheduled item due by `limit`, or -1.
int EarliestDue(uint64_t limit)
{
    State& h = H();
    int best = -1;
    for (size_t i = 0; i < h.schedule.size(); ++i) {
        const Scheduled& s = h.schedule[i];
        if (s.at > limit) continue;
        if (best < 0 || s.at < h.schedule[best].at ||
            (s.at == h.schedule[best].at && s.order < h.schedule[best].order))
            best = static_cast<int>(i);
    }
    return best;
}

// Releases every item due by now, in time order: events become pending,
// actions run (without the lock, so they may push and schedule).
void ReleaseDue()
{
    State& h = H();
    for (;;) {
        Scheduled item;
        {
            std::lock_guard<std::mutex> guard(h.lock);
            int i = EarliestDue(h.now);
            if (i < 0) return;
            item = std::move(h.schedule[i]);
            h.schedule.erase(h.schedule.begin() + i);
            if (item.isEvent) {
                NotePointer(item.event);
                h.pending.push_back(item.event);
                continue;
            }
        }
        if (item.action) item.action();
    }
}

// Moves the clock to `target`, stopping at each scheduled time on the way so
// that actions see the clock at their own time, and at each time a timer
// thread waits for, letting that thread run (and waiting until it waits
// again) before the clock goes on. At equal times threads go first.
void RunClockTo(uint64_t target)
{
    State& h = H();
    for (;;) {
        uint32_t stop;
        {
            std::unique_lock<std::mutex> guard(h.lock);
            h.clockSignal.wait(guard, [&] { return h.running == 0; });
            ClockWaiter* w = EarliestWaiter(target);
            int i = EarliestDue(target);
            if (w && (i < 0 || w->at <= h.schedule[i].at)) {
                h.now = static_cast<uint32_t>(std::max<uint64_t>(h.now.load(), w->at));
                ReleaseWaiter(w, true);
                continue;
            }
            if (i < 0) break;
            stop = std::max(h.now.load(), h.schedule[i].at);
        }
        h.now = stop;
        ReleaseDue();
    }
    h.now = static_cast<uint32_t>(std::max<uint64_t>(h.now.load(), target));
    ReleaseDue();
}

bool HasPendingOrWoken()
{
    State& h = H();
    std::lock_guard<std::mutex> guard(h.lock);
    if (h.woken) {
        h.woken = false;
        return true;
    }
    return !h.pending.empty();
}

// ---- the operations

bool Init(int width, int height)
{
    State& h = H();
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return false;
    h.screen.width = width;
    h.screen.height = height;
    h.screen.stride = SurfaceStride(width);
    h.screenBits.assign(static_cast<size_t>(h.screen.stride) * height, 0);
    h.screen.bits = h.screenBits.data();
    h.programThread = std::this_thread::get_id();
    return true;
}

void Shutdown() {}

void Present(const Surface& screen, const RECT* dirty, int count)
{
    State& h = H();
    ++h.stats.presents;
    if (!h.screen.bits || !screen.bits) return;
    const int w = std::min(screen.width, h.screen.width);
    const int ht = std::min(screen.height, h.screen.height);
    for (int i = 0; i < count; ++i) {
        ++h.stats.presentedRects;
        const int left = std::clamp<int>(dirty[i].left, 0, w);
        const int right = std::clamp<int>(dirty[i].right, 0, w);
        const int top = std::clamp<int>(dirty[i].top, 0, ht);
        const int bottom = std::clamp<int>(dirty[i].bottom, 0, ht);
        if (left >= right) continue;
        for (int y = top; y < bottom; ++y)
            std::memcpy(SurfaceRow(h.screen, y) + 3 * left, SurfaceRow(screen, y) + 3 * left,
                        static_cast<size_t>(3 * (right - left)));
    }
}

bool PollEvent(Event* out)
{
    State& h = H();
    ++h.stats.polls;
    ReleaseDue();
    {
        std::lock_guard<std::mutex> guard(h.lock);
        if (!h.pending.empty()) {
            *out = h.pending.front();
            h.pending.pop_front();
            return true;
        }
    }
    NoteIdle();
    return false;
}

bool WaitEvent(int timeoutMs)
{
    State& h = H();
    ++h.stats.waits;
    NoteIdle();
    ReleaseDue();
    if (HasPendingOrWoken()) return true;
    for (;;) {
        uint64_t next = UINT64_MAX;
        {
            std::lock_guard<std::mutex> guard(h.lock);
            int i = EarliestDue(UINT64_MAX);
            if (i >= 0) next = h.schedule[i].at;
        }
        const uint64_t deadline = timeoutMs < 0 ? UINT64_MAX : uint64_t(h.now) + uint64_t(timeoutMs);
        if (next != UINT64_MAX && next <= deadline) {
            RunClockTo(next);
            return true;
        }
        if (timeoutMs >= 0) {
            RunClockTo(deadline);
            return HasPendingOrWoken();
        }
        if (h.idleHook && h.idleHook()) {
            ReleaseDue();
            if (HasPendingOrWoken()) return true;
            continue;
        }
        // Nothing will ever come from the driver on this thread: wait for
        // another thread to push or wake.
        std::unique_lock<std::mutex> guard(h.lock);
        h.signal.wait(guard, [&] { return h.woken || !h.pending.empty() || !h.schedule.empty(); });
        if (h.woken || !h.pending.empty()) {
            h.woken = false;
            return true;
        }
    }
}

void Wake()
{
    State& h = H();
    {
        std::lock_guard<std::mutex> guard(h.lock);
        h.woken = true;
    }
    h.signal.notify_all();
}

uint32_t Ticks()
{
    return H().now;
}

// ---- threads waiting on the clock

// Both with the state's lock held.
void AddWaiter(State& h, ClockWaiter* w)
{
    w->order = h.nextWaiterOrder++;
    h.waiters.push_back(w);
}

void RemoveWaiter(State& h, ClockWaiter* w)
{
    h.waiters.erase(std::remove(h.waiters.begin(), h.waiters.end(), w), h.waiters.end());
}

void* AttachClockThread()
{
    State& h = H();
    std::lock_guard<std::mutex> guard(h.lock);
    auto* w = new ClockWaiter;
    AddWaiter(h, w);
    ++h.running;
    return w;
}

void DetachClockThread(void* waiter)
{
    State& h = H();
    auto* w = static_cast<ClockWaiter*>(waiter);
    {
        std::lock_guard<std::mutex> guard(h.lock);
        if (!w->waiting && w->attached) --h.running;
        RemoveWaiter(h, w);
    }
    h.clockSignal.notify_all();
    delete w;
}

bool WaitOnClock(void* waiter, uint64_t at)
{
    State& h = H();
    auto* w = static_cast<ClockWaiter*>(waiter);
    std::unique_lock<std::mutex> guard(h.lock);
    if (h.now >= at) return true;
    w->at = at;
    w->waiting = true;
    if (w->attached) --h.running;
    h.clockSignal.notify_all();
    h.clockSignal.wait(guard, [&] { return !w->waiting; });
    return w->reached;
}

void NudgeClockThread(void* waiter)
{
    State& h = H();
    auto* w = static_cast<ClockWaiter*>(waiter);
    std::lock_guard<std::mutex> guard(h.lock);
    if (w->waiting) ReleaseWaiter(w, false);
}

const ThreadClockOps kThreadClock = {AttachClockThread, DetachClockThread, WaitOnClock, NudgeClockThread};

// A Sleep on a thread other than the program's waits for the program's
// clock and never moves it itself, so it never runs the driver's actions
// (script lines) on the wrong thread.
void DelayOffProgramThread(uint32_t ms)
{
    State& h = H();
    const uint64_t at = uint64_t(h.now) + ms;
    ClockWaiter transient;
    transient.attached = false;
    {
        std::lock_guard<std::mutex> guard(h.lock);
        AddWaiter(h, &transient);
    }
    while (!WaitOnClock(&transient, at)) {
    }
    std::lock_guard<std::mutex> guard(h.lock);
    RemoveWaiter(h, &transient);
}

void Delay(uint32_t ms)
{
    if (!OnProgramThread()) {
        DelayOffProgramThread(ms);
        return;
    }
    ++H().stats.delays;
    FlushScreen();
    RunClockTo(uint64_t(H().now) + ms);
}

void* CreateCursor(const CursorImage& image)
{
    State& h = H();
    h.cursors.push_back(Cursor{image.name ? image.name : ""});
    return &h.cursors.back();
}

void FreeCursor(void* cursor)
{
    State& h = H();
    h.cursors.remove_if([cursor](const Cursor& c) { return &c == cursor; });
}

void SetCursorOp(void* cursor)
{
    State& h = H();
    h.cursorName = cursor ? static_cast<Cursor*>(cursor)->name : std::string();
    TraceEntry e;
    e.kind = TraceKind::SetCursor;
    e.text = h.cursorName;
    Record(std::move(e));
}

void ShowCursorOp(bool visible)
{
    H().cursorVisible = visible;
    TraceEntry e;
    e.kind = TraceKind::ShowCursor;
    e.value = visible ? 1 : 0;
    Record(std::move(e));
}

// A warp moves the pointer and, as on a desktop, the program sees the move.
void WarpPointer(int x, int y)
{
    TraceEntry e;
    e.kind = TraceKind::WarpPointer;
    e.x = x;
    e.y = y;
    Record(std::move(e));
    MoveMouse(x, y);
}

void ClipPointer(const RECT* rect)
{
    {
        State& h = H();
        std::lock_guard<std::mutex> guard(h.lock);
        h.clipping = rect != nullptr;
        if (rect) h.clip = *rect;
    }
    TraceEntry e;
    e.kind = TraceKind::ClipPointer;
    e.value = rect ? 1 : 0;
    if (rect) e.rect = *rect;
    Record(std::move(e));
}

int MessageBoxOp(const char* text, const char* caption, UINT type)
{
    State& h = H();
    int answer = h.defaultAnswer;
    if (!h.answers.empty()) {
        answer = h.answers.front();
        h.answers.pop_front();
    }
    h.boxes.push_back(MessageBoxRecord{text ? text : "", caption ? caption : "", type, answer, h.now.load()});
    return answer;
}

// The program's time on the recording's timeline.
int64_t NowNs()
{
    return int64_t(H().now.load()) * 1000000;
}

void Beep(UINT type)
{
    if (H().recording) H().recording->StartEffect(sound::BeepTone(type), NowNs());
    TraceEntry e;
    e.kind = TraceKind::Beep;
    e.value = static_cast<int>(type);
    Record(std::move(e));
}

bool EnterFullScreen(int width, int height, int bits)
{
    if (!IsOfferedDisplayMode(H().screen.width, H().screen.height, width, height, bits)) return false;
    TraceEntry e;
    e.kind = TraceKind::EnterFullScreen;
    e.x = width;
    e.y = height;
    e.value = bits;
    Record(std::move(e));
    return true;
}

bool LeaveFullScreen()
{
    TraceEntry e;
    e.kind = TraceKind::LeaveFullScreen;
    Record(std::move(e));
    return true;
}

void RaiseWindow()
{
    H().minimized = false;
    TraceEntry e;
    e.kind = TraceKind::RaiseWindow;
    Record(std::move(e));
}

bool IsMinimized()
{
    return H().minimized;
}

void Minimize()
{
    H().minimized = true;
    TraceEntry e;
    e.kind = TraceKind::Minimize;
    Record(std::move(e));
}

void PlayWave(const uint8_t* data, size_t size)
{
    // As on the desktop, a wave that cannot be read plays nothing and stops nothing.
    if (H().recording) H().recording->StartEffect(sound::DecodeWave(data, size), NowNs());
    TraceEntry e;
    e.kind = TraceKind::PlayWave;
    e.value = static_cast<int>(std::min<size_t>(size, INT32_MAX));
    e.data = data;
    Record(std::move(e));
}

void StopWave()
{
    if (H().recording) H().recording->StopEffect(NowNs());
    TraceEntry e;
    e.kind = TraceKind::StopWave;
    Record(std::move(e));
}

// The levels the program asked for are traced, and a recording of the
// sound takes them as the desktop's output does.
void SetSoundLevels(int musicPercent, int effectsPercent)
{
    if (H().recording) {
        synth::SetLevel(musicPercent);
        H().recording->SetEffectsLevel(effectsPercent);
    }
    TraceText("sound levels: music " + std::to_string(musicPercent) + ", effects " + std::to_string(effectsPercent));
}

void RecordMidi(uint32_t message)
{
    if (H().recording) H().recording->SendMidi(message, NowNs());
    TraceText(MidiTraceText(message));
}

void RecordMidiReset()
{
    if (H().recording) H().recording->ResetMidi(NowNs());
    TraceText("midi reset");
}

void AnnounceSpeech(const char* language, const char* text)
{
    TraceText(std::string("speak ") + language + " " + text);
}

// The spoken samples are counted, not traced: they come from the speech
// thread whenever synthesis ends, which no script's timing can follow.
std::atomic<size_t> g_voiceSamples{0};

void PlayVoice(const int16_t*, size_t count)
{
    g_voiceSamples += count;
}

Event MakeEvent(EventKind kind)
{
    Event e;
    e.kind = kind;
    e.x = H().pointer.x;
    e.y = H().pointer.y;
    return e;
}

}  // namespace

// ---- driver API

void Reset()
{
    State& h = H();
    {
        std::lock_guard<std::mutex> guard(h.lock);
        h.pending.clear();
        h.woken = false;
        h.schedule.clear();
        h.nextOrder = 0;
    }
    h.now = 0;
    h.pointer = POINT{0, 0};
    h.clipping = false;
    h.idleHook = nullptr;
    h.firstIdle = nullptr;
    h.answers.clear();
    h.defaultAnswer = 1;
    h.boxes.clear();
    ClearTrace();
    h.cursorName.clear();
    h.cursorVisible = true;
    h.minimized = false;
    std::fill(h.screenBits.begin(), h.screenBits.end(), 0);
    h.stats = Stats{};
    h.recording.reset();
    ResetTestPrinter();
}

// The block size only sets the latency of stamped items; every item here
// carries its time.
void RecordSound()
{
    synth::StartSynthesizer();
    H().recording = std::make_unique<sound::Mix>(4096);
}

bool RecordingSound()
{
    return H().recording != nullptr;
}

bool WriteSound(const std::string& path)
{
    State& h = H();
    if (!h.recording) return false;
    synth::WaitUntilLoaded();
    const int64_t end = std::max(sound::FrameAt(NowNs()), h.recording->LastEffectEnd());
    return sound::WriteWaveFile(path, *h.recording, end);
}

uint32_t Now()
{
    return H().now;
}

void Advance(uint32_t ms)
{
    RunClockTo(uint64_t(H().now) + ms);
}

void PushEvent(const Event& event)
{
    State& h = H();
    {
        std::lock_guard<std::mutex> guard(h.lock);
        NotePointer(event);
        h.pending.push_back(event);
    }
    h.signal.notify_all();
}

void ScheduleEvent(uint32_t atMs, const Event& event)
{
    State& h = H();
    {
        std::lock_guard<std::mutex> guard(h.lock);
        Scheduled s;
        s.at = atMs;
        s.order = h.nextOrder++;
        s.event = event;
        // A key happens when it falls due, whenever the program takes it.
        const bool key = event.kind == EventKind::KeyDown || event.kind == EventKind::KeyUp;
        if (key && s.event.time == 0) s.event.time = atMs;
        h.schedule.push_back(std::move(s));
    }
    h.signal.notify_all();
}

void ScheduleAction(uint32_t atMs, std::function<void()> action)
{
    State& h = H();
    {
        std::lock_guard<std::mutex> guard(h.lock);
        Scheduled s;
        s.at = atMs;
        s.order = h.nextOrder++;
        s.isEvent = false;
        s.action = std::move(action);
        h.schedule.push_back(std::move(s));
    }
    h.signal.notify_all();
}

void SetIdleHook(std::function<bool()> hook)
{
    H().idleHook = std::move(hook);
}

void WhenFirstIdle(std::function<void()> action)
{
    H().firstIdle = std::move(action);
}

void MoveMouse(int x, int y)
{
    Event e = MakeEvent(EventKind::MouseMove);
    e.x = x;
    e.y = y;
    PushEvent(e);
}

void PressButton(int button)
{
    Event e = MakeEvent(EventKind::ButtonDown);
    e.button = button;
    PushEvent(e);
}

void ReleaseButton(int button)
{
    Event e = MakeEvent(EventKind::ButtonUp);
    e.button = button;
    PushEvent(e);
}

void Click(int x, int y, int button)
{
    MoveMouse(x, y);
    PressButton(button);
    ReleaseButton(button);
}

void KeyDown(int vk)
{
    Event e = MakeEvent(EventKind::KeyDown);
    e.vk = vk;
    e.time = Now();
    PushEvent(e);
}

void KeyUp(int vk)
{
    Event e = MakeEvent(EventKind::KeyUp);
    e.vk = vk;
    e.time = Now();
    PushEvent(e);
}

void Key(int vk)
{
    KeyDown(vk);
    KeyUp(vk);
}

void Activate(bool active)
{
    Event e = MakeEvent(EventKind::Activate);
    e.active = active ? 1 : 0;
    PushEvent(e);
}

void RequestClose()
{
    PushEvent(MakeEvent(EventKind::CloseRequest));
}

void Terminate()
{
    PushEvent(MakeEvent(EventKind::Terminate));
}

void Raise()
{
    PushEvent(MakeEvent(EventKind::Raise));
}

size_t PendingEvents()
{
    std::lock_guard<std::mutex> guard(H().lock);
    return H().pending.size();
}

size_t ScheduledItems()
{
    std::lock_guard<std::mutex> guard(H().lock);
    return H().schedule.size();
}

POINT Pointer()
{
    return H().pointer;
}

void QueueMessageBoxAnswer(int answer)
{
    H().answers.push_back(answer);
}

bool TakeQueuedAnswer(int* answer)
{
    State& h = H();
    if (h.answers.empty()) return false;
    *answer = h.answers.front();
    h.answers.pop_front();
    return true;
}

void SetDefaultMessageBoxAnswer(int answer)
{
    H().defaultAnswer = answer;
}

const std::vector<MessageBoxRecord>& MessageBoxes()
{
    return H().boxes;
}

std::vector<TraceEntry> Trace()
{
    return TraceFrom(0);
}

size_t TraceSize()
{
    std::lock_guard<std::mutex> guard(H().traceLock);
    return H().trace.size();
}

std::vector<TraceEntry> TraceFrom(size_t first)
{
    State& h = H();
    std::lock_guard<std::mutex> guard(h.traceLock);
    if (first >= h.trace.size()) return {};
    return std::vector<TraceEntry>(h.trace.begin() + static_cast<std::ptrdiff_t>(first), h.trace.end());
}

std::string MidiTraceText(uint32_t message)
{
    const unsigned status = message & 0xFF;
    const unsigned kind = status & 0xF0;
    // Program changes and channel pressure carry one data byte, the rest two.
    char text[32];
    if (kind == 0xC0 || kind == 0xD0)
        std::snprintf(text, sizeof text, "midi %02X %02X", status, (message >> 8) & 0xFF);
    else
        std::snprintf(text, sizeof text, "midi %02X %02X %02X", status, (message >> 8) & 0xFF, (message >> 16) & 0xFF);
    return text;
}

size_t VoiceSamplesReceived()
{
    return g_voiceSamples;
}

void TraceText(const std::string& text)
{
    TraceEntry e;
    e.kind = TraceKind::Text;
    e.text = text;
    Record(std::move(e));
}

void ClearTrace()
{
    std::lock_guard<std::mutex> guard(H().traceLock);
    H().trace.clear();
}

std::string CurrentCursorName()
{
    return H().cursorName;
}

bool CursorVisible()
{
    return H().cursorVisible;
}

bool Minimized()
{
    return H().minimized;
}

void SetMinimized(bool minimized)
{
    H().minimized = minimized;
}

const Surface& Screen()
{
    return H().screen;
}

uint32_t Pixel(int x, int y)
{
    const Surface& s = H().screen;
    if (!s.bits || x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
    const uint8_t* p = SurfaceRow(s, y) + 3 * x;
    return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
}

Stats GetStats()
{
    return H().stats;
}

}  // namespace plat::headless

namespace plat {

namespace {

const AudioOps kHeadlessAudio = {
    .PlayWave = headless::PlayWave,
    .StopWave = headless::StopWave,
    .SetSoundLevels = headless::SetSoundLevels,
    .AnnounceSpeech = headless::AnnounceSpeech,
    .PlayVoice = headless::PlayVoice,
};

const MidiOps kHeadlessMidi = {
    .RecordMidi = headless::RecordMidi,
    .RecordMidiReset = headless::RecordMidiReset,
};

const PrintOps kHeadlessPrinting = {
    .Printers = headless::TestPrinterHost,
};

}  // namespace

extern const BackendOps kHeadlessBackend = {
    .name = "headless",
    .Init = headless::Init,
    .Shutdown = headless::Shutdown,
    .Present = headless::Present,
    .PollEvent = headless::PollEvent,
    .WaitEvent = headless::WaitEvent,
    .Wake = headless::Wake,
    .Ticks = headless::Ticks,
    .Delay = headless::Delay,
    .CreateCursor = headless::CreateCursor,
    .FreeCursor = headless::FreeCursor,
    .SetCursor = headless::SetCursorOp,
    .ShowCursor = headless::ShowCursorOp,
    .WarpPointer = headless::WarpPointer,
    .ClipPointer = headless::ClipPointer,
    .MessageBox = headless::MessageBoxOp,
    .Beep = headless::Beep,
    .EnterFullScreen = headless::EnterFullScreen,
    .LeaveFullScreen = headless::LeaveFullScreen,
    .RaiseWindow = headless::RaiseWindow,
    .IsMinimized = headless::IsMinimized,
    .Minimize = headless::Minimize,
    .threadClock = &headless::kThreadClock,
    .audio = &kHeadlessAudio,
    .midi = &kHeadlessMidi,
    .printing = &kHeadlessPrinting,
};

}  // namespace plat
