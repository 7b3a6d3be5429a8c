// The program's mix: every effect command and every MIDI message takes
// effect at the frame of its time, whatever the size of the blocks it is
// rendered in; a new effect cuts off the old one at its own first frame, and
// a spoken name waits for the effect playing, as the device's output mixes it.
#include "platform/sound_mix.h"
#include "platform/synth.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using plat::sound::FrameAt;
using plat::sound::Mix;
using plat::sound::Samples;

constexpr int64_t kMs = 1000000;

// A stereo effect whose left sample i is 1 + i (and right -1 - i).
Samples Ramp(int frames)
{
    auto samples = std::make_shared<std::vector<int16_t>>();
    for (int i = 0; i < frames; ++i) {
        samples->push_back(int16_t(1 + i));
        samples->push_back(int16_t(-1 - i));
    }
    return samples;
}

// The left channel of `frames` frames rendered in blocks of `block`.
std::vector<int16_t> Left(Mix& mix, size_t frames, size_t block)
{
    std::vector<int16_t> left, out(2 * block);
    for (size_t done = 0; done < frames; done += block) {
        mix.Render(out.data(), block);
        for (size_t i = 0; i < block && done + i < frames; ++i) left.push_back(out[2 * i]);
    }
    return left;
}

class SoundMixTest : public ::testing::TestWithParam<size_t> {};

TEST_P(SoundMixTest, EffectsStartAndStopAtTheFramesOfTheirTimes)
{
    Mix mix(GetParam());
    mix.StartEffect(Ramp(1000), 10 * kMs);
    mix.StartEffect(Ramp(1000), 30 * kMs);   // cuts the first off
    mix.StopEffect(40 * kMs);
    const auto left = Left(mix, size_t(FrameAt(60 * kMs)), GetParam());
    const int64_t first = FrameAt(10 * kMs), second = FrameAt(30 * kMs), stop = FrameAt(40 * kMs);
    for (int64_t f = 0; f < int64_t(left.size()); ++f) {
        int expected = 0;
        if (f >= first && f < second) expected = f - first < 1000 ? int(1 + f - first) : 0;
        if (f >= second && f < stop) expected = int(1 + f - second);
        ASSERT_EQ(left[size_t(f)], expected) << "frame " << f;
    }
}

// A stereo sound of `frames` frames all of one value.
Samples Level(int frames, int16_t value)
{
    return std::make_shared<std::vector<int16_t>>(size_t(2 * frames), value);
}

TEST_P(SoundMixTest, ANameFollowsTheEffectPlayingAndANewNameCutsItShortAtTheEffectsLevel)
{
    Mix mix(GetParam());
    mix.SetEffectsLevel(50);
    mix.StartEffect(Ramp(1000), 10 * kMs);
    mix.StartVoice(Level(600, 7), 12 * kMs);       // while the peel sound plays: waits for its end
    mix.StartEffect(Ramp(100), 40 * kMs);          // the name goes on under it
    mix.StartVoice(Level(50, 21), 42 * kMs);       // replaces the name, waits for that effect
    const auto left = Left(mix, size_t(FrameAt(60 * kMs)), GetParam());
    const int64_t peel = FrameAt(10 * kMs), stick = FrameAt(40 * kMs), second = FrameAt(42 * kMs);
    for (int64_t f = 0; f < int64_t(left.size()); ++f) {
        int expected = 0;
        if (f >= peel && f < peel + 1000) expected += int(1 + f - peel) * 50 / 100;
        if (f >= stick && f < stick + 100) expected += int(1 + f - stick) * 50 / 100;
        if (f >= peel + 1000 && f < second) expected += 7;
        if (f >= stick + 100 && f < stick + 150) expected += 21;
        ASSERT_EQ(left[size_t(f)], expected) << "frame " << f;
    }
}

TEST(SoundMixQueue, ADeviceThatNeverRendersGathersNoMoreThanEightThousandItems)
{
    Mix mix(1024);
    // Stamped before the device ever ran: all due at its first frame, in order.
    for (int i = 1; i <= 9000; ++i) mix.StartEffect(std::make_shared<std::vector<int16_t>>(2, int16_t(i)));
    std::vector<int16_t> out(2);
    mix.Render(out.data(), 1);
    EXPECT_EQ(out[0], 8192) << "the last effect kept";
    // Items given their times (a recording's) are all kept.
    Mix recording(1024);
    for (int i = 1; i <= 9000; ++i) recording.StartEffect(std::make_shared<std::vector<int16_t>>(2, int16_t(i)), 0);
    recording.Render(out.data(), 1);
    EXPECT_EQ(out[0], 9000);
}

TEST(SoundMixMusic, ValuesBecomeSixteenBitsClippedAndRoundedToTheNearestWhereverTheyLie)
{
    const float nan = std::nanf("");
    // 0.5 and 1.5 in units of the last bit go to the even neighbour.
    const std::vector<std::pair<float, int16_t>> cases = {
        {0.0f, 0},          {1.0f, 32767},     {-1.0f, -32767},     {2.5f, 32767},     {-7.0f, -32767},
        {0.5f, 16384},      {-0.5f, -16384},   {1.0f / 65534, 0},   {3.0f / 65534, 2}, {-3.0f / 65534, -2},
        {nan, 0},           {0.25f, 8192},     {-0.999f, -32734},
    };
    // Each value at every place of a run long enough for a processor's widest
    // steps and for the values left over after them.
    for (size_t shift = 0; shift < 17; ++shift) {
        std::vector<float> music;
        std::vector<int16_t> expected;
        for (size_t i = 0; i < 3 * cases.size(); ++i) {
            const auto& c = cases[(i + shift) % cases.size()];
            music.push_back(c.first);
            expected.push_back(c.second);
        }
        std::vector<int16_t> out(music.size(), int16_t(12345));
        plat::sound::ToSamples(music.data(), out.data(), music.size());
        EXPECT_EQ(out, expected) << "shifted by " << shift;
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, SoundMixTest, ::testing::Values(size_t(256), size_t(1024), size_t(777), size_t(4096)));

// Where a note sounds (above a low level) from its note-on to its reset.
struct Heard {
    int64_t from = -1;
    int64_t to = -1;
    bool operator==(const Heard& o) const { return from == o.from && to == o.to; }
};

TEST(SoundMixMusic, ANoteSoundsFromTheSameFrameToTheSameFrameWhateverTheBlocks)
{
    if (access(plat::synth::kDefaultSoundfont, R_OK) != 0) GTEST_SKIP() << "no soundfont";
    plat::synth::StartSynthesizer();
    ASSERT_TRUE(plat::synth::WaitUntilLoaded());
    std::vector<Heard> heard;
    for (size_t block : {256, 1024, 777, 4096}) {
        Mix mix(block);
        mix.ResetMidi(0);
        mix.SendMidi(0xC0 | 19 << 8, 0);   // an organ: the note holds
        mix.SendMidi(0x90 | 60 << 8 | 100 << 16, 50 * kMs);
        mix.ResetMidi(100 * kMs);
        const auto left = Left(mix, size_t(FrameAt(150 * kMs)), block);
        Heard h;
        for (size_t f = 0; f < left.size(); ++f) {
            if (std::abs(left[f]) <= 64) continue;
            if (h.from < 0) h.from = int64_t(f);
            h.to = int64_t(f);
        }
        heard.push_back(h);
        EXPECT_TRUE(mix.Silent()) << "blocks of " << block;
    }
    for (const Heard& h : heard) EXPECT_TRUE(h == heard[0]) << h.from << " to " << h.to;
    // The resampler's filter reaches 17 output frames around its input.
    EXPECT_GE(heard[0].from, FrameAt(50 * kMs) - 17);
    EXPECT_LT(heard[0].from, FrameAt(60 * kMs));
    EXPECT_GE(heard[0].to, FrameAt(100 * kMs) - 17);
    EXPECT_LE(heard[0].to, FrameAt(100 * kMs) + 17);
    plat::synth::StopSynthesizer();
}

// The music of a fresh synthesizer: a chord, a second of it.
std::vector<float> Chord(bool blockByBlock)
{
    plat::synth::StartSynthesizer();
    EXPECT_TRUE(plat::synth::WaitUntilLoaded());
    for (uint32_t message : {0xC0u | 12u << 8, 0x90u | 60u << 8 | 100u << 16, 0x90u | 64u << 8 | 90u << 16})
        plat::synth::Play(message);
    constexpr size_t kBlocks = 1000;
    std::vector<float> left(kBlocks * plat::synth::kBlockFrames), right(left.size());
    if (blockByBlock) {
        for (size_t b = 0; b < kBlocks; ++b) {
            const size_t at = b * plat::synth::kBlockFrames;
            EXPECT_TRUE(plat::synth::RenderBlocks(&left[at], &right[at], 1));
        }
    } else {
        EXPECT_TRUE(plat::synth::RenderBlocks(left.data(), right.data(), kBlocks));
    }
    plat::synth::StopSynthesizer();
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

TEST(SoundMixMusic, BlocksRenderedInOneCallAreTheSameAsOneAtATime)
{
    if (access(plat::synth::kDefaultSoundfont, R_OK) != 0) GTEST_SKIP() << "no soundfont";
    const std::vector<float> apart = Chord(true);
    const std::vector<float> together = Chord(false);
    EXPECT_GT(*std::max_element(apart.begin(), apart.end()), 0.01f) << "the chord sounds";
    EXPECT_TRUE(apart == together);
}

}  // namespace
