// What the one sound output adds over the music: the effect playing and a
// spoken name. A name waits for the effect that is playing when it arrives
// (so it follows the peel sound instead of talking over it); once begun it
// plays to its end under any later effect, unless a new name replaces it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// Interleaved 16-bit samples and how far they have been played.
struct SoundChannel {
    std::vector<int16_t> samples;
    size_t played = 0;

    bool Playing() const { return played < samples.size(); }
    // Puts other in place from its start; the old samples are left in other,
    // to be freed outside the output's lock.
    void Replace(std::vector<int16_t>& other)
    {
        samples.swap(other);
        played = 0;
    }
};

// Adds the effect, at the parent's level of the effects (0 to 100 percent),
// and the voice into n interleaved values of out (which hold the music),
// clipped to 16 bits.
void AddEffectAndVoice(int16_t* out, size_t n, SoundChannel& effect, SoundChannel& voice, int effectsPercent = 100);

}  // namespace plat
