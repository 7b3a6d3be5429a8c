// What the multimedia calls (mmsystem.h) offer the program beyond them; what
// they keep for tests is in platform/multimedia_testing.h.
#pragma once

namespace plat {

// The parent's loudness of the music and the effects, 0 to 100 percent each,
// handed to the backend (which may have no way to change it).
void SetSoundLevels(int musicPercent, int effectsPercent);

}  // namespace plat
