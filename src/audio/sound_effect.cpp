/*
 * Turns an effect number into the name of a wave resource and starts that sound from the window's
 * own module, without waiting for it to end.
 */
#include "audio/sound_effect.h"

#include "platform/mmsystem.h"
#include "platform/user.h"

namespace {

// The order must follow SoundEffectId, whose values index this table.
const char* const kEffectResources[] = {
    "ClearWAVE", "FlipWAVE", "PeelWAVE", "RemoveWAVE", "StickWAVE", "SelectWAVE",
};

}  // namespace

const char* SoundEffectResource(int effect)
{
    if (effect < 0 || effect >= static_cast<int>(sizeof kEffectResources / sizeof kEffectResources[0])) return nullptr;
    return kEffectResources[effect];
}

CSoundEffect::CSoundEffect(HWND window, int effect)
{
    const char* name = SoundEffectResource(effect);
    if (!name) return;
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongA(window, GWL_HINSTANCE));
    PlaySoundA(name, instance, SND_RESOURCE | SND_ASYNC);
}
