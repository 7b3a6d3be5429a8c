// The program's entry. The desktop program (plumwik) and the headless runner
// (plumwik-headless) are both this entry over a different backend: each main
// names its backend, registers the program's resources, then calls WinMain.
#pragma once

#include "platform/user.h"

// The backend WinMain starts once the single-instance check lets this copy
// run: "sdl" for the desktop, "headless" for the runner. Set before WinMain.
void SetProgramBackend(const char* backendName);

// Runs the program from the single-instance check to the end of the close
// and returns the exit code (0 in every case the program itself decides; a
// backend that cannot start, such as no display, is kExitNoDisplay).
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

// WinMain's result when the backend it was given cannot run here.
constexpr int kExitNoDisplay = 1;
