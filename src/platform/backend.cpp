#include "platform/backend.h"

#include <cstdio>
#include "platform/speech.h"

#include <cstring>
#include <unistd.h>

namespace plat {

namespace {
void (*g_displayLostHandler)() = nullptr;
}

void SetDisplayLostHandler(void (*handler)())
{
    g_displayLostHandler = handler;
}

void DisplayLost()
{
    std::fputs("plumwik: the connection to the display is lost\n", stderr);
    static bool running = false;   // a second loss inside the handler ends at once
    if (g_displayLostHandler && !running) {
        running = true;
        g_displayLostHandler();
    }
    _exit(1);
}

// Backends are defined in their own folders (headless/, sdl/). The list names
// them directly, so a program linked from the static library always has both
// and chooses one by name at start.
extern const BackendOps kHeadlessBackend;
extern const BackendOps kSdlBackend;

const BackendOps* const kBootstrap[] = {
    &kSdlBackend,
    &kHeadlessBackend,
    nullptr,
};

namespace {
const BackendOps* g_current = nullptr;
constexpr size_t kBootstrapSize = sizeof(kBootstrap) / sizeof(kBootstrap[0]) - 1;
}

const BackendOps* StartBackend(const char* name, int width, int height)
{
    StopBackend();
    for (size_t i = 0; i < kBootstrapSize; ++i) {
        const BackendOps* ops = kBootstrap[i];
        if (!ops || !name || std::strcmp(ops->name, name) != 0) continue;
        if (ops->Init && !ops->Init(width, height)) return nullptr;
        g_current = ops;
        return ops;
    }
    return nullptr;
}

void StopBackend()
{
    // A name still being made would be handed to a closed sound output.
    StopSpeech();
    if (g_current && g_current->Shutdown) g_current->Shutdown();
    g_current = nullptr;
}

bool IsOfferedDisplayMode(int screenWidth, int screenHeight, int width, int height, int bitsPerPixel)
{
    if (width != screenWidth || height != screenHeight) return false;
    return bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

const BackendOps* CurrentBackend()
{
    return g_current;
}

}  // namespace plat
