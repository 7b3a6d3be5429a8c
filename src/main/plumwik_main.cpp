// plumwik: the program on the desktop (sdl backend), full screen, or in a
// window of the screen's size with --window.
#include "app/win_main.h"
#include "platform/backend.h"
#include "platform/resource_table.h"
#include "platform/resources.h"
#include "platform/sdl/sdl_backend.h"
#include "settings/user_folder.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kExitUsage = 2;

// Only a desktop display will do: SDL's stand-ins (offscreen, dummy) would
// run the program on no screen at all, where nobody sees it. Without one the
// backend says so in one line and the program ends with a failure.
void AskForADesktopDisplay()
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "x11,wayland" : "x11");
}

void PrintUsage(FILE* to)
{
    std::fprintf(to, "usage: plumwik [--window]\n"
                     "  --window   run in a 1024 by 768 window instead of the whole screen\n");
}

}  // namespace

int main(int argc, char** argv)
{
    bool windowed = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) {
            windowed = true;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            PrintUsage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "plumwik: unknown option '%s'\n", argv[i]);
            PrintUsage(stderr);
            return kExitUsage;
        }
    }
    // Installed, the pages live in the user's own folder; from a build tree
    // the program works where it was started.
    std::string warning;
    EnterUserFolder(&warning);
    if (!warning.empty()) std::fprintf(stderr, "plumwik: %s\n", warning.c_str());

#if PLUMWIK_HAS_PROGRAM_RESOURCES
    RegisterProgramResources();
#endif
    AskForADesktopDisplay();
    plat::SetSdlWindowed(windowed);
    plat::IgnoreEndSignalsAfterSdlStop();
    SetProgramBackend("sdl");
    int status = WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWNORMAL);
    plat::StopBackend();
    return status;
}
