// plumwik: the program on the desktop (sdl backend), full screen.
#include "app/win_main.h"
#include "platform/backend.h"
#include "platform/resource_table.h"
#include "platform/resources.h"

#include <SDL.h>

#include <cstdlib>

namespace {

// Only a desktop display will do: SDL's stand-ins (offscreen, dummy) would
// run the program on no screen at all, where nobody sees it. Without one the
// backend says so in one line and the program ends with a failure.
void AskForADesktopDisplay()
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "x11,wayland" : "x11");
}

}  // namespace

int main(int argc, char** argv)
{
#if PLUMWIK_HAS_PROGRAM_RESOURCES
    RegisterProgramResources();
#endif
    AskForADesktopDisplay();
    SetProgramBackend("sdl");
    int status = WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWNORMAL);
    plat::StopBackend();
    return status;
}
