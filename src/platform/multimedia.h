// What the multimedia calls (mmsystem.h) offer the program beyond them; what
// they keep for tests is in platform/multimedia_testing.h.
#pragma once

#include "platform/types.h"

namespace plat {

// Called from a periodic event's own callback: the callback is not needed
// for the next periods - 1 periods, and runs next `periods` periods after the
// one running, on the event's beat (its start plus whole periods), so the
// timer thread sleeps through them. False (nothing changes) for another
// thread, another event or 0 periods.
bool SkipTimerPeriods(UINT timerId, UINT periods);

// The parent's loudness of the music and the effects, 0 to 100 percent each,
// handed to the backend (which may have no way to change it).
void SetSoundLevels(int musicPercent, int effectsPercent);

}  // namespace plat
