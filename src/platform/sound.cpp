/*
 * Turns sound requests into calls on the current backend's optional hooks; where a hook is absent,
 * the request is silently dropped.
 */
#include "platform/mmsystem.h"

#include "platform/backend.h"
#include "platform/msgbox.h"
#include "platform/multimedia.h"
#include "platform/resources.h"

BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags)
{
    const plat::BackendOps* backend = plat::CurrentBackend();
    if (!sound) {
        if (backend && backend->audio && backend->audio->StopWave) backend->audio->StopWave();
        return TRUE;
    }
    const uint8_t* data = nullptr;
    size_t size = 0;
    // In Win32 SND_RESOURCE shares a bit with SND_MEMORY, so the whole mask is compared, not just
    // tested for nonzero.
    const bool found = (flags & SND_RESOURCE) == SND_RESOURCE &&
                       plat::FindWaveResource(module ? module : plat::ProgramInstance(), sound, &data, &size);
    if (!found) {
        if (!(flags & SND_NODEFAULT) && backend && backend->Beep) backend->Beep(MB_OK);
        return FALSE;
    }
    // TRUE means the wave was found, even if no backend plays it.
    if (backend && backend->audio && backend->audio->PlayWave) backend->audio->PlayWave(data, size);
    return TRUE;
}

void plat::SetSoundLevels(int musicPercent, int effectsPercent)
{
    const BackendOps* backend = CurrentBackend();
    // Nothing is remembered here: levels set before a backend exists are lost.
    if (backend && backend->audio && backend->audio->SetSoundLevels)
        backend->audio->SetSoundLevels(musicPercent, effectsPercent);
}
