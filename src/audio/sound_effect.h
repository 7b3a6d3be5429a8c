// The six short sounds that accompany the child's actions, played at once and
// without waiting; a new effect cuts off the one still playing.
#pragma once

#include "platform/types.h"

enum SoundEffectId {
    kClearSound = 0,
    kFlipSound = 1,
    kPeelSound = 2,
    kRemoveSound = 3,
    kStickSound = 4,
    kSelectSound = 5,
};

// The "WAVE" resource name of an effect number; null outside 0 to 5.
const char* SoundEffectResource(int effect);

// Made on the stack where the action happens; the sound goes on playing after
// the object is gone.
class CSoundEffect {
public:
    CSoundEffect(HWND window, int effect);
    virtual ~CSoundEffect() = default;
};
