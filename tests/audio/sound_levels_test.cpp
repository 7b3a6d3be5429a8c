// The parent's sound levels where they act: the effects' one scale at the
// point they are mixed over the music, and the synthesizer's gain.
#include "platform/sound_mix.h"
#include "platform/synth.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SoundLevels, AnEffectIsMixedInAtItsLevelOverTheMusic)
{
    struct Case {
        int percent;
        std::vector<int16_t> expected;
    } cases[] = {
        {100, {9000, -9000, 32767}},   // clipped, not wrapped round
        {50, {5000, -5000, 32767}},
        {10, {1800, -1800, 23276}},
        {0, {1000, -1000, 20000}},
    };
    const std::vector<int16_t> effect = {8000, -8000, 32767};
    for (const Case& c : cases) {
        std::vector<int16_t> out = {1000, -1000, 20000};   // the music already there
        plat::SoundChannel channel, voice;
        std::vector<int16_t> samples = effect;
        channel.Replace(samples);
        plat::AddEffectAndVoice(out.data(), out.size(), channel, voice, c.percent);
        EXPECT_EQ(out, c.expected) << c.percent << "%";
    }
}

TEST(SoundLevels, TheMusicsLevelIsTheSynthesizersGain)
{
    plat::synth::SetLevel(100);
    const double full = plat::synth::Gain();
    EXPECT_GT(full, 0.0);
    plat::synth::SetLevel(25);
    EXPECT_DOUBLE_EQ(plat::synth::Gain(), full / 4);
    plat::synth::SetLevel(0);
    EXPECT_EQ(plat::synth::Gain(), 0.0);
    plat::synth::SetLevel(100);
}

}  // namespace
