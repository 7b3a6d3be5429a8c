// The real desktop backend over SDL2 (name "sdl"); the bootstrap list names it,
// so plumwik's main starts it as plat::StartBackend("sdl", 1024, 768).
#pragma once

#include "platform/backend.h"

namespace plat {

extern const BackendOps kSdlBackend;

}  // namespace plat
