// A small window set for the runner's tests: a full-screen main window with
// two owner-drawn buttons whose faces change visibly when pressed, a message
// box and a picture dialog. Everything it shows is a plain colour, so
// screenshots are easy to check.
//
// Layout (screen pixels):
// - background kDemoBackground;
// - button 1 (id kDemoCountButton) at (100, 100), 200 by 100: face
//   kDemoFaceUp, kDemoFacePressed while pressed; each click fills one more
//   of ten 40 by 40 squares at (100 + 50 * i, 300) with kDemoCountColour;
// - button 2 (id kDemoBoxButton) at (400, 100), 200 by 100, same faces: a
//   click (or the key M) shows a message box with OK and Cancel; the answer
//   paints the square at (400, 450), 80 by 80, kDemoAnswerOk or kDemoAnswerCancel;
// - the key D shows a 360 by 360 picture dialog centred on the screen, with an
//   owner-drawn OK button; its result paints the square at (600, 450), 80 by
//   80, kDemoAnswerOk (1) or kDemoAnswerCancel (2);
// - the square at (900, 20), 40 by 40, is kDemoAnswerOk while the program is
//   the active application and kDemoAnswerCancel while another one is;
// - the key H holds the first button's pressed face for 125 ms (a sleep, as
//   the program's keys do), then counts one click;
// - Q or the close request ends the program.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test_windows {

constexpr int kDemoCountButton = 1;
constexpr int kDemoBoxButton = 2;
constexpr COLORREF kDemoBackground = 0x00804020;     // red 0x20, green 0x40, blue 0x80
constexpr COLORREF kDemoFaceUp = 0x0000E0E0;         // yellow
constexpr COLORREF kDemoFacePressed = 0x000000C0;    // red
constexpr COLORREF kDemoCountColour = 0x00FFFFFF;    // white
constexpr COLORREF kDemoAnswerOk = 0x0000C000;       // green
constexpr COLORREF kDemoAnswerCancel = 0x00000000;   // black
constexpr COLORREF kDemoDialogFace = 0x00C0C0C0;     // light grey

// How the demo's message loop waits: blocked in GetMessageA, or polling with
// a 10 ms sleep whenever the queue is empty, like the program's main loop.
enum class DemoLoop { Blocking, Polling };

struct DemoOptions {
    DemoLoop loop = DemoLoop::Blocking;
    // A pause between creating the window and the message loop, as the
    // program's start-up has (the music's first messages).
    uint32_t startupPauseMs = 0;
    // A message box ("Demo", "Starting") before the pause, as the program's
    // start-up shows one for a missing file.
    bool startupBox = false;
};

// Runs the demo until it is closed; returns the exit code (0).
int RunDemoProgram(HINSTANCE instance, const DemoOptions& options = {});

// What the last run saw: the clock at each key the main window took, and
// whether the main window still existed each time a picture dialog returned
// to the handler that opened it.
struct DemoRecord {
    std::vector<uint32_t> keyTimes;
    std::vector<std::string> keyLog;   // "down 17", "up 90": every key message, in order
    std::vector<bool> windowAfterDialog;
};
const DemoRecord& LastDemoRecord();

}  // namespace test_windows
