// The real desktop backend over SDL2 (name "sdl").
//
// The bootstrap list refers to it only weakly, so a program linked from the
// static library gets it only when it names it: plumwik's main starts it as
// plat::StartBackend(plat::kSdlBackend.name, 1024, 768), which pulls it in.
#pragma once

#include "platform/backend.h"

namespace plat {

extern const BackendOps kSdlBackend;

}  // namespace plat
