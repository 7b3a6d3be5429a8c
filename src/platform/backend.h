// The seam between the platform core (windows, messages, painting into
// software surfaces, controls, dialogs, resources, files) and what is under
// it: a real desktop (sdl) or a memory screen driven by a script (headless).
//
// A backend is a table of operations; the bootstrap list names every backend
// built into the program, and the program picks one by name at start.
// Operations a backend cannot offer are left null; the core then does without
// (no cursor image, no beep, ...).
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>

namespace plat {

class PrintHost;

// A software surface: 24 bits per pixel, blue-green-red, rows padded to a
// multiple of 4 bytes, bottom row first (the layout of a 24-bit DIB). The
// core's screen image and every bitmap use it, so copies are row moves.
struct Surface {
    int width = 0;
    int height = 0;
    int stride = 0;            // bytes per row, (3 * width + 3) & ~3
    uint8_t* bits = nullptr;   // stride * height bytes; row y (from the top) at (height - 1 - y) * stride
};

inline int SurfaceStride(int width) { return (3 * width + 3) & ~3; }
inline uint8_t* SurfaceRow(const Surface& s, int y) { return s.bits + static_cast<size_t>(s.height - 1 - y) * s.stride; }

enum class EventKind {
    None,
    MouseMove,      // x, y: screen pixels of the 1024 by 768 screen
    ButtonDown,     // button, x, y
    ButtonUp,       // button, x, y
    KeyDown,        // vk: virtual-key code (letters as their capital's code)
    KeyUp,          // vk
    Activate,       // active: 1 the program got the foreground, 0 it lost it
    CloseRequest,   // the desktop asks the program to close (Alt+F4, window manager)
    Terminate,      // the system ends the program (SIGTERM, SIGINT, SIGHUP): it closes in order
    Raise,          // another copy of the program asks this one to come to the front
    FingerDown,     // finger, x, y, time: a touch screen (the core turns touches into mouse input)
    FingerMove,     // finger, x, y, time
    FingerUp,       // finger, x, y, time
};

enum MouseButton { kLeftButton = 0, kRightButton = 1 };

struct Event {
    EventKind kind = EventKind::None;
    int x = 0;
    int y = 0;
    int button = kLeftButton;
    int vk = 0;
    int active = 0;
    int64_t finger = 0;   // which finger, for the finger events
    // When a finger or key event happened, in the backend's milliseconds (for
    // keys those of Ticks; 0: not known, the moment it is taken counts).
    uint32_t time = 0;
};

// A cursor image: 32-bit pixels 0xAARRGGBB, top row first, not premultiplied.
struct CursorImage {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    const uint32_t* argb = nullptr;
    const char* name = nullptr;   // the resource it came from, for traces; may be null
};

// Waiting, on the program's clock, by threads other than the user-interface
// thread (the multimedia timer's). A thread attached to the clock holds the
// clock still while it runs: the clock moves on only when every attached
// thread waits, so such a thread sees every instant it waits for and never
// runs ahead of the program.
struct ThreadClockOps {
    // Attaches a thread (to be) started by the caller; it counts as running
    // until it first waits. Detach from the thread itself when it ends.
    void* (*Attach)();
    void (*Detach)(void* waiter);
    // Blocks the attached thread until the clock reaches `at` (true) or until
    // Nudge (false: something it waits for changed).
    bool (*WaitUntil)(void* waiter, uint64_t at);
    void (*Nudge)(void* waiter);
};

// Sound effects: RIFF WAVE images played at once, and the parent's levels.
struct AudioOps {
    // Starts a RIFF WAVE image at once, cutting off the one playing.
    void (*PlayWave)(const uint8_t* data, size_t size);
    void (*StopWave)();
    // The parent's loudness of the music and of the effects, each 0 to 100
    // percent of the full level; null: always full.
    void (*SetSoundLevels)(int musicPercent, int effectsPercent);
    // Speech (platform/speech.h). AnnounceSpeech: a name about to be said,
    // for a backend that records the program (UI thread). PlayVoice: the
    // spoken samples, interleaved 16-bit stereo at the output's rate,
    // for the sound output (speech thread). Null: not offered.
    void (*AnnounceSpeech)(const char* language, const char* text);
    void (*PlayVoice)(const int16_t* samples, size_t count);
};

// A backend that records the program's MIDI output instead of playing it
// gets every short message here (any thread), and RecordMidiReset every
// reset. Without the table the messages go to the synthesizer or the
// host's ports.
struct MidiOps {
    void (*RecordMidi)(uint32_t message);
    void (*RecordMidiReset)();
};

// Printing: the printers on offer and the dialog that chooses one
// (platform/print_internal.h); a null answer: no printer.
struct PrintOps {
    PrintHost* (*Printers)();
};

// The video and input operations, with the clock, and the tables of the
// other services beside them; a null table: the backend offers none of it.
struct BackendOps {
    const char* name;

    // Opens the screen of width by height pixels. False when the backend cannot
    // run here (for sdl: no display).
    bool (*Init)(int width, int height);
    void (*Shutdown)();

    // Shows the given rectangles (screen pixels) of the core's screen image.
    void (*Present)(const Surface& screen, const RECT* dirty, int count);

    // Events. PollEvent never blocks. WaitEvent blocks until an event is
    // pending, Wake was called (from any thread) or timeoutMs passed (-1: no
    // limit); it returns whether an event may be pending.
    bool (*PollEvent)(Event* out);
    bool (*WaitEvent)(int timeoutMs);
    void (*Wake)();

    // The program's clock: milliseconds since an arbitrary start, and sleeping.
    // The headless backend runs a clock that its script drives. Delay shows
    // what was drawn first (plat::FlushScreen), as a screen would during the
    // pause (a button held pressed for a moment).
    uint32_t (*Ticks)();
    void (*Delay)(uint32_t ms);

    // Pointer.
    void* (*CreateCursor)(const CursorImage& image);
    void (*FreeCursor)(void* cursor);
    void (*SetCursor)(void* cursor);               // null: no image (hidden)
    void (*ShowCursor)(bool visible);
    // Screen pixels. The program learns of the move as of any other: the
    // backend reports it as a MouseMove event.
    void (*WarpPointer)(int x, int y);
    void (*ClipPointer)(const RECT* screenRect);   // null: free

    // A modal message box; returns the button chosen (IDOK, IDCANCEL, ...).
    int (*MessageBox)(const char* text, const char* caption, UINT type);
    void (*Beep)(UINT type);

    // Full screen and window management of the one top-level window.
    bool (*EnterFullScreen)(int width, int height, int bitsPerPixel);
    bool (*LeaveFullScreen)();
    void (*RaiseWindow)();       // restore if minimised, bring to front
    bool (*IsMinimized)();
    void (*Minimize)();

    // The multimedia timer's threads: null when they wait in real time on
    // the host's clock.
    const ThreadClockOps* threadClock;

    const AudioOps* audio;
    const MidiOps* midi;
    const PrintOps* printing;
};

// The display modes a backend's EnterFullScreen takes: the size of the screen
// it was started with, at 16, 24 or 32 bits per pixel. Every backend refuses
// the others alike, so a refusal is seen headless as on the desktop.
bool IsOfferedDisplayMode(int screenWidth, int screenHeight, int width, int height, int bitsPerPixel);

// The end of the run when the desktop's display is gone (the X server ended
// or the connection broke): a backend that notices calls DisplayLost on the
// thread that noticed, which runs the program's handler (it may only write
// files: the windows are gone) and ends the process with status 1, at once,
// without the exit handlers that would wait for the dead display.
void SetDisplayLostHandler(void (*handler)());
[[noreturn]] void DisplayLost();

// Every backend built in, ending with null.
extern const BackendOps* const kBootstrap[];

// Finds a backend by name and makes it current (calls Init). Null when no
// backend of that name exists or it cannot run here.
const BackendOps* StartBackend(const char* name, int width, int height);
void StopBackend();
const BackendOps* CurrentBackend();

}  // namespace plat
