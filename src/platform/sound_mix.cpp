#include "platform/sound_mix.h"

#include <algorithm>

namespace plat {

namespace {

void AddChannel(int16_t* out, size_t n, SoundChannel& channel, int percent = 100)
{
    const size_t count = std::min(n, channel.samples.size() - channel.played);
    const int16_t* from = channel.samples.data() + channel.played;
    const int level = std::clamp(percent, 0, 100);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(std::clamp(out[i] + from[i] * level / 100, -32768, 32767));
    channel.played += count;
}

}  // namespace

void AddEffectAndVoice(int16_t* out, size_t n, SoundChannel& effect, SoundChannel& voice, int effectsPercent)
{
    // The voice begins on the value after the effect's last one, in the same block.
    const bool voiceBegun = voice.played > 0;
    const size_t effectLeft = effect.samples.size() - effect.played;
    AddChannel(out, n, effect, effectsPercent);
    if (voiceBegun) {
        AddChannel(out, n, voice);
    } else if (effectLeft < n) {
        // Whole frames only: the effect's samples are stereo pairs like the voice's.
        AddChannel(out + effectLeft, n - effectLeft, voice);
    }
}

}  // namespace plat
