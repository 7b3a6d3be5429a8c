// plumwik: the program on the desktop (sdl backend), full screen.
#include "app/win_main.h"
#include "platform/backend.h"
#include "platform/resource_table.h"
#include "platform/resources.h"

#include <cstdio>

int main(int argc, char** argv)
{
#if PLUMWIK_HAS_PROGRAM_RESOURCES
    RegisterProgramResources();
#endif
    SetProgramBackend("sdl");
    int status = WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWNORMAL);
    if (status == kExitNoDisplay) std::fprintf(stderr, "plumwik: no display to show the program on (is DISPLAY set?)\n");
    plat::StopBackend();
    return status;
}
