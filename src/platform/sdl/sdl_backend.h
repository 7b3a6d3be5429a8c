// The real desktop backend over SDL2 (name "sdl"); the bootstrap list names it,
// so plumwik's main starts it as plat::StartBackend("sdl", 1024, 768).
#pragma once

#include "platform/backend.h"

namespace plat {

extern const BackendOps kSdlBackend;

// Before the backend starts: an ordinary window of the screen's size, shown
// pixel for pixel, instead of the whole monitor (for parents trying the
// program out). Full screen then succeeds without changing the window.
void SetSdlWindowed(bool windowed);

// The parent's keyboard grab (sdl_keyboard_grab.cpp): while full screen and
// in front, the program takes the whole keyboard from the desktop.
void SetSdlKeyboardGrab(bool grab);
// For a program that ends when the backend stops: SIGTERM and SIGINT are
// ignored from the backend's stop on, so an end request that comes while the
// program is closing anyway cannot cut the close short or change its exit
// status. (Otherwise the dispositions from before the start come back.)
void IgnoreEndSignalsAfterSdlStop();

}  // namespace plat
