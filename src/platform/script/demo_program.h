// A small stand-in program for the headless runner while the real program is
// not linked in: a full-screen main window with two owner-drawn buttons whose
// faces change visibly when pressed, a message box and a picture dialog.
// Everything it shows is a plain colour, so screenshots are easy to check.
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
// - Q or the close request ends the program.
#pragma once

#include "platform/types.h"

namespace plat::script {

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

// Runs the demo until it is closed; returns the exit code (0).
int RunDemoProgram(HINSTANCE instance, DemoLoop loop = DemoLoop::Blocking);

}  // namespace plat::script
