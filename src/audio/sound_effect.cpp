#include "audio/sound_effect.h"

#include "platform/backend.h"
#include "platform/resources.h"
#include "platform/user.h"

namespace {

const char* const kEffectResources[] = {
    "ClearWAVE", "FlipWAVE", "PeelWAVE", "RemoveWAVE", "StickWAVE", "SelectWAVE",
};

}  // namespace

const char* SoundEffectResource(int effect)
{
    if (effect < 0 || effect >= static_cast<int>(sizeof kEffectResources / sizeof kEffectResources[0])) return nullptr;
    return kEffectResources[effect];
}

// Until the platform offers a sound player of its own, the effect goes
// straight to the backend's wave output.
CSoundEffect::CSoundEffect(HWND window, int effect)
{
    const char* name = SoundEffectResource(effect);
    if (!name) return;
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongA(window, GWL_HINSTANCE));
    if (!instance) instance = plat::ProgramInstance();
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (!plat::FindWaveResource(instance, name, &data, &size)) return;
    const plat::BackendOps* backend = plat::CurrentBackend();
    if (backend && backend->PlayWave) backend->PlayWave(data, size);
}
