// The headless backend: a memory screen, input from a driver (a test or the
// script runner) and a virtual clock, so that a run is exactly repeatable.
//
// Start it like any backend: plat::StartBackend("headless", 1024, 768).
//
// The clock. The program's time (Ticks, hence timeGetTime) starts at 0 and
// moves only when the program sleeps (Delay), waits with nothing to do
// (WaitEvent) or the driver calls Advance. It never passes in real time:
// Sleep(10) returns at once with the clock 10 ms later.
//
// Input. Events are either pending at once (Push*, thread-safe) or scheduled
// at a time of the program's clock (ScheduleEvent). Actions (ScheduleAction)
// are driver callbacks run on the program's thread when the clock reaches
// their time: that is where a driver checks the screen, pushes the next
// events or ends the run. Items due at the same time keep the order in which
// they were scheduled.
//
// Waiting. WaitEvent(timeout) with nothing pending jumps the clock to the
// next scheduled item (if it is due before the timeout), or by the timeout.
// With no timeout and nothing scheduled it calls the idle hook; without one
// (or when the hook does nothing) it blocks for real until another thread
// pushes an event or wakes the program. A single-threaded driver therefore
// schedules the end of the run (RequestClose) or sets an idle hook.
//
// So "run the program for N ms of its own time" is: ScheduleAction(Now() + N,
// action), then let the program run; the action fires when the program's
// clock gets there, however the program spends the time.
//
// Like a desktop, the backend reports a pointer warp (SetCursorPos) as a mouse
// move, and shows what was drawn (plat::FlushScreen) before it lets the clock
// pass in Delay, so a face held for a moment is seen at that moment.
//
// Threads. The multimedia timer's thread waits on this clock: the clock
// stops at every instant the timer waits for and moves on only once the
// timer's callback has run and the thread waits again, so a minute of the
// program's time plays exactly a minute of ticks, all in order, at once. A
// Sleep on a thread other than the one that started the backend waits for
// the clock to get there and never runs the driver's actions.
//
// What the program did is recorded: the presented screen (Screen, Pixel),
// every message box (with the answers given from the queue of answers), and a
// trace of cursor changes, cursor visibility, pointer warps and clipping,
// sounds, beeps and window management, each with the program's time.
#pragma once

#include "platform/backend.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

extern const BackendOps kHeadlessBackend;

namespace headless {

// Forgets everything: events, schedule, answers, records, the clock (back to
// 0), the pointer (at 0, 0), the idle hooks. Call before starting the backend.
void Reset();

// ---- clock
uint32_t Now();
// Moves the clock forward by ms, releasing what falls due on the way (actions
// run in the caller).
void Advance(uint32_t ms);

// ---- input
void PushEvent(const Event& event);                 // pending at once; any thread
void ScheduleEvent(uint32_t atMs, const Event& event);
void ScheduleAction(uint32_t atMs, std::function<void()> action);
// Called when the program waits without limit and nothing is pending or
// scheduled; return true when it pushed or scheduled something.
void SetIdleHook(std::function<bool()> hook);
// Runs action once, on the program's thread, the first time the program looks
// for input and finds none (its message loop has nothing left to do); the
// pauses of start-up (Sleep) do not count. Replaces an earlier one not yet run.
void WhenFirstIdle(std::function<void()> action);

// Helpers, pending at once. Buttons and keys act at the current pointer.
void MoveMouse(int x, int y);
void PressButton(int button = kLeftButton);
void ReleaseButton(int button = kLeftButton);
void Click(int x, int y, int button = kLeftButton);   // move, press, release
void KeyDown(int vk);
void KeyUp(int vk);
void Key(int vk);                                     // down, then up
void Activate(bool active);
void RequestClose();      // the window manager's close (or Alt+F4)
void Terminate();         // the system ends the program (SIGTERM)
void Raise();
size_t PendingEvents();
size_t ScheduledItems();
POINT Pointer();                  // where the pointer is (after warps and clipping)

// ---- message boxes
struct MessageBoxRecord {
    std::string text;
    std::string caption;
    UINT type = 0;
    int answer = 0;
    uint32_t time = 0;
};
// Answers are used in order; with none queued a box answers defaultAnswer.
void QueueMessageBoxAnswer(int answer);
void SetDefaultMessageBoxAnswer(int answer);          // initially 1 (OK)
// Takes the next queued answer for something else that is answered in turn
// with the message boxes (the script runner's picture dialogs); false when
// none is queued.
bool TakeQueuedAnswer(int* answer);
const std::vector<MessageBoxRecord>& MessageBoxes();

// ---- trace
enum class TraceKind {
    SetCursor,      // text: the cursor's name ("" for none, i.e. no image)
    ShowCursor,     // value: 1 shown, 0 hidden
    WarpPointer,    // x, y
    ClipPointer,    // value: 1 clipped to rect, 0 free
    Beep,           // value: the message box type given
    PlayWave,       // value: size; data: the wave image
    StopWave,
    EnterFullScreen,// x, y: width, height; value: bits per pixel
    LeaveFullScreen,
    RaiseWindow,
    Minimize,
    Text,           // text: a line from a layer the backend does not otherwise see (MIDI output, ...)
};
struct TraceEntry {
    uint32_t time = 0;
    TraceKind kind = TraceKind::SetCursor;
    std::string text;
    int value = 0;
    int x = 0;
    int y = 0;
    RECT rect = {0, 0, 0, 0};
    const uint8_t* data = nullptr;
};
// The trace may grow on any thread (TraceText), so it is handed out as copies.
std::vector<TraceEntry> Trace();
size_t TraceSize();
std::vector<TraceEntry> TraceFrom(size_t first);   // the entries from index first on
// Records a Text entry at the program's current time. Any thread may call it.
void TraceText(const std::string& text);
// How many spoken samples the speech thread has handed over so far.
size_t VoiceSamplesReceived();
// The trace text of a MIDI short message: "midi 90 3C 7F" (one data byte for
// program changes and channel pressure). The backend records every message
// the program sends this way, and every reset of the MIDI output as "midi reset".
std::string MidiTraceText(uint32_t message);
void ClearTrace();
std::string CurrentCursorName();  // "" when none is set
bool CursorVisible();
bool Minimized();
void SetMinimized(bool minimized);

// ---- sound
// From now on everything the program sounds (its MIDI messages through the
// synthesizer, its effects and beeps) is also mixed, each at its time on the
// program's clock, for WriteSound; the synthesizer starts loading. Reset
// forgets the recording.
void RecordSound();
bool RecordingSound();
// Waits for the synthesizer and writes what was recorded, from the
// program's time 0 to now (or to the end of the last effect, if later), as a
// 44.1 kHz 16-bit stereo WAV file: the same bytes for the same run. False
// when the file cannot be written (or nothing is recorded).
bool WriteSound(const std::string& path);

// ---- screen (what was presented, not what is merely drawn)
const Surface& Screen();
// The presented pixel as red | green << 8 | blue << 16; 0 outside the screen.
uint32_t Pixel(int x, int y);
struct Stats {
    uint64_t presents = 0;        // Present calls
    uint64_t presentedRects = 0;
    uint64_t waits = 0;           // WaitEvent calls
    uint64_t delays = 0;          // Delay calls
    uint64_t polls = 0;           // PollEvent calls
};
Stats GetStats();

}  // namespace headless
}  // namespace plat
