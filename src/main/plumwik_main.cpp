// plumwik: the program on the desktop (sdl backend), full screen, or in a
// window of the screen's size with --window.
#include "app/win_main.h"
#include "audio/sticker_names.h"
#include "platform/backend.h"
#include "platform/memory_policy.h"
#include "platform/resource_table.h"
#include "platform/resources.h"
#include "platform/sdl/sdl_backend.h"
#include "settings/settings.h"
#include "settings/user_folder.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
    std::fprintf(to, "usage: plumwik [--window] [--speak] [--set KEY=VALUE]... | --help | --version\n"
                     "  --window         run in a 1024 by 768 window instead of the whole screen\n"
                     "  --speak          say each sticker's name when it is taken (as --set speak=on)\n"
                     "  --set KEY=VALUE  a setting for this run (repeatable), over the settings files\n"
                     "  --help           this text\n"
                     "  --version        the version\n"
                     "\nSettings are read from %s, then from %s, then from --set;\n"
                     "later ones win, and the system's file may lock keys (lock = key1, key2).\n"
                     "Keys:\n%s",
                 settings::SystemFilePath().c_str(),
                 settings::UserFilePath().empty() ? "~/.config/plumwik/plumwik.conf" : settings::UserFilePath().c_str(),
                 settings::KeysHelp().c_str());
}

struct Arguments {
    bool windowed = false;
    std::vector<std::string> options;   // each --set's KEY=VALUE
};

}  // namespace

int main(int argc, char** argv)
{
    plat::KeepLargeBlocksOffTheHeap();
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) {
            arguments.windowed = true;
        } else if (std::strcmp(argv[i], "--set") == 0 && i + 1 < argc) {
            arguments.options.push_back(argv[++i]);
        } else if (std::strcmp(argv[i], "--speak") == 0) {
            arguments.options.push_back("speak=on");
        } else if (std::strcmp(argv[i], "--help") == 0) {
            PrintUsage(stdout);
            return 0;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("plumwik %s\n", PLUMWIK_VERSION);
            return 0;
        } else {
            std::fprintf(stderr, "plumwik: unknown option '%s'\n", argv[i]);
            PrintUsage(stderr);
            return kExitUsage;
        }
    }
    // Before the user's folder is entered: a relative start-pages folder of
    // --set is where the parent typed it.
    settings::LoadProgramSettings(arguments.options, "plumwik");
    // Installed, the pages live in the user's own folder; from a build tree
    // the program works where it was started.
    std::string warning;
    EnterUserFolder(&warning);
    if (!warning.empty()) std::fprintf(stderr, "plumwik: %s\n", warning.c_str());

#if PLUMWIK_HAS_PROGRAM_RESOURCES
    RegisterProgramResources();
#endif
    AskForADesktopDisplay();
    plat::SetSdlWindowed(arguments.windowed);
    plat::SetSdlKeyboardGrab(settings::Current().IsOn("keyboard-grab"));
    plat::IgnoreEndSignalsAfterSdlStop();
    SetProgramBackend("sdl");
    int status = WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWNORMAL);
    plat::StopBackend();
    return status;
}
