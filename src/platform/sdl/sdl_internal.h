// State shared by the parts of the sdl backend (screen, input, sound,
// message boxes). Everything here is touched on the user-interface thread
// only, except where a comment says otherwise.
#pragma once

#include "platform/backend.h"
#include "platform/sdl/sdl_mapping.h"
#include "platform/sdl/sdl_scale.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace plat::sdl {

struct State {
    bool running = false;
    int screenWidth = 0;           // the core's screen image, 1024 by 768
    int screenHeight = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<uint8_t> staging;  // dirty rectangles turned top row first
    // Without a graphics card there is no renderer: the processor scales the
    // changed rectangles straight into the window surface and sends only them.
    bool direct = false;
    ScreenScaler scaler;
    std::vector<uint32_t> image;   // the screen image, top row first, 0x00RRGGBB
    SDL_Surface* canvas = nullptr; // a window surface of another pixel format is drawn through it
    bool redrawPending = false;    // the desktop asked for a whole redraw not yet done
    Letterbox box;                 // where the screen image sits in the window
    bool shown = false;
    bool fullScreen = false;
    int lastActive = -1;           // the focus state last reported, -1 none yet
    bool pointerSettled = false;   // false until a motion after the last resize was seen
    SDL_Cursor* cursor = nullptr;  // the image asked for; null: none
    bool cursorVisible = true;
    bool haveClip = false;
    RECT clip{};                   // screen pixels, re-applied when the window changes size
    Uint32 wakeEvent = 0;          // the user event type that wakes a waiting loop
    Uint32 focusSettlesAt = 0;     // SDL ticks; until then a focus loss is not reported (0: none)
};

State& TheState();

// The keyboard grab (sdl_keyboard_grab.cpp): whether it is in force (asked
// for, and full screen); following it after a change of the full-screen
// state, of the focus, and at every look for events until it is granted.
bool KeyboardGrabbed();
void ApplyKeyboardGrab();
void KeyboardFocusChanged(bool focused);
void RetryKeyboardGrab();

// Screen.
void ShowIfHidden();
void Focus();       // raise the window and give it the keyboard (no window manager does it otherwise)
void Redraw();      // the whole window, from the screen image
void RequestRedraw();   // the same, done once the desktop's pending events are read
void WindowSizeChanged();
void ApplyClip();   // the pointer's confinement, in window pixels for the current letterbox

// Pointer images (sdl_cursor.cpp), the backend's operations, drawn for the
// window's scale (CursorScaleTimesTwo). ScaleCursorToWindow after the
// letterbox changed; ForgetCursors as SDL ends.
void* CreateCursor(const CursorImage& image);
void FreeCursor(void* cursor);
void SetCursor(void* cursor);
void ShowCursor(bool visible);
void ScaleCursorToWindow();
void ForgetCursors();

// What the desktop offers (sdl_desktop.cpp), asked without loading any
// graphics library and without waiting. GraphicsCardDraws: a card would draw
// for an accelerated renderer (a render node here and, on X, a server that
// lets its clients draw directly). WindowManagerRuns: on X, an EWMH window
// manager is there to answer a request for the full-screen state; elsewhere
// always true.
bool GraphicsCardDraws(SDL_Window* window);
bool WindowManagerRuns(SDL_Window* window);
// The frame the window manager will draw round a window not yet shown, asked
// of it and waited for a moment; false when it does not tell (or on no X).
bool AskFrame(SDL_Window* window, int* top, int* left, int* bottom, int* right);

// Sound (sdl_audio.cpp) and message boxes (sdl_msgbox.cpp). StartAudio opens
// the one sound output and starts the synthesizer beside start-up.
void StartAudio();
void PlayWave(const uint8_t* data, size_t size);
void PlayVoice(const int16_t* samples, size_t count);
void StopWave();
void Beep(UINT type);
// The music's level is the synthesizer's gain, the effects' one scale where
// each effect is mixed in (plat::AddEffectAndVoice).
void SetSoundLevels(int musicPercent, int effectsPercent);
void CloseAudio();
// For tests: whether an output device is open, and the bytes of the effect
// still to play (in the device's format, 44.1 kHz 16-bit stereo).
bool AudioDeviceOpen();
uint32_t QueuedAudioBytes();
// A device SDL reports lost (its driver failed: the sound server went, the
// headset was pulled): closed, and the program goes on silently. When the
// program is next activated the output is opened again.
void AudioDeviceLost(SDL_AudioDeviceID device);
void RetryLostAudio();
int MessageBox(const char* text, const char* caption, UINT type);
// After a box of the active program: a focus loss that arrives while the
// desktop's focus settles is not reported; once it has settled, the window's
// focus as it then is decides.
void LetTheFocusSettle();
// The print system's queues with the desktop's print dialog (sdl_print.cpp).
PrintHost* Printers();

// Xlib's end of the program when the display connection is lost becomes
// plat::DisplayLost in the process that started the backend (sdl_desktop.cpp).
void InstallDisplayLossHandler();

// The end signals (sdl_signals.cpp): SIGTERM, SIGINT and SIGHUP queue SDL's quit
// event, the end request, from a thread of their own (PushEndRequest, any
// thread), and end a message box standing meanwhile. Installed while the
// backend runs.
void InstallEndSignals();
void RemoveEndSignals();
void PushEndRequest();
// Whether an end signal came since the handlers were installed (one that came
// while the backend was still starting is queued once it can be).
bool EndWasRequested();
// Around a message box or the print dialog, each a child process:
// BoxOpening is false when the end was asked for already (show none);
// BoxClosed is true when the end request took the box.
bool BoxOpening();
bool BoxClosed();

}  // namespace plat::sdl
