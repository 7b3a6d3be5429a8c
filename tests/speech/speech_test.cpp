// Spoken names: the sound output's mix of the effect and the voice, the
// voice's conversion to the output's format, and espeak-ng saying a name on
// its own thread.
#include "platform/headless/headless.h"
#include "platform/sound_mix.h"
#include "platform/speech.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using plat::SoundChannel;

constexpr int16_t kMusic = 100;
constexpr int16_t kPeel = 1000;
constexpr int16_t kName = 7;

SoundChannel Filled(size_t n, int16_t value)
{
    SoundChannel c;
    c.samples.assign(n, value);
    return c;
}

// The output of blocks of a device callback: music, then the mix.
std::vector<int16_t> Play(SoundChannel& effect, SoundChannel& voice, size_t blocks, size_t blockSize)
{
    std::vector<int16_t> out;
    for (size_t b = 0; b < blocks; ++b) {
        std::vector<int16_t> block(blockSize, kMusic);
        plat::AddEffectAndVoice(block.data(), block.size(), effect, voice);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

TEST(SoundMix, TheNameFollowsThePeelSoundToTheSample)
{
    SoundChannel peel = Filled(1000, kPeel), name = Filled(600, kName);
    const std::vector<int16_t> out = Play(peel, name, 8, 256);
    for (size_t i = 0; i < out.size(); ++i) {
        const int16_t want = i < 1000 ? kMusic + kPeel : i < 1600 ? kMusic + kName : kMusic;
        ASSERT_EQ(out[i], want) << "at " << i;
    }
}

TEST(SoundMix, ABegunNamePlaysOnUnderTheNextEffectAndANewNameCutsItShort)
{
    SoundChannel effect, name = Filled(600, kName);
    std::vector<int16_t> out = Play(effect, name, 1, 256);   // no effect: the name begins at once
    EXPECT_EQ(out[0], kMusic + kName);
    std::vector<int16_t> stick(300, kPeel);
    effect.Replace(stick);
    out = Play(effect, name, 1, 256);
    EXPECT_EQ(out[0], kMusic + kPeel + kName) << "the stick sound does not stop the name";
    std::vector<int16_t> next(10, 3 * kName);
    name.Replace(next);
    out = Play(effect, name, 1, 256);
    // The rest of the stick sound, then the new name from its start: the old one is gone.
    // 44 values of the stick sound are left.
    EXPECT_EQ(out[0], kMusic + kPeel);
    EXPECT_EQ(out[43], kMusic + kPeel);
    EXPECT_EQ(out[44], kMusic + 3 * kName);
    EXPECT_EQ(out[53], kMusic + 3 * kName);
    EXPECT_EQ(out[54], kMusic);
}

TEST(SoundMix, LoudSamplesClipInsteadOfWrapping)
{
    SoundChannel effect = Filled(4, 30000), voice;
    std::vector<int16_t> block(4, 30000);
    plat::AddEffectAndVoice(block.data(), block.size(), effect, voice);
    EXPECT_EQ(block[0], 32767);
}

TEST(SpeechFormat, MonoAtTheVoicesRateBecomesStereoAtTheOutputsRate)
{
    const std::vector<int16_t> mono = {0, 1000, 2000, 3000};
    const std::vector<int16_t> out = plat::ToOutputFormat(mono, plat::sound::kRate / 2);
    ASSERT_EQ(out.size(), 16u);
    for (size_t i = 0; i < out.size(); i += 2) EXPECT_EQ(out[i], out[i + 1]);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 500);    // halfway between the first two
    EXPECT_EQ(out[4], 1000);
}

struct Spoken {
    const char* language;   // empty: English
    const char* name;
};

void PrintTo(const Spoken& s, std::ostream* os) { *os << (*s.language ? s.language : "en"); }

class Speech : public testing_support::HeadlessTest, public ::testing::WithParamInterface<Spoken> {};

// The voices come from the system's espeak-ng; the name's samples reach the
// backend from the speech thread, not from the caller.
TEST_P(Speech, ANameReachesTheSoundOutputFromTheSpeechThread)
{
    const size_t before = plat::headless::VoiceSamplesReceived();
    plat::Speak(GetParam().language, GetParam().name);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (plat::headless::VoiceSamplesReceived() == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const size_t samples = plat::headless::VoiceSamplesReceived() - before;
    // A word lasts a good fraction of a second: far more than a tenth of one, in stereo.
    EXPECT_GT(samples, static_cast<size_t>(plat::sound::kRate / 10 * 2));
    EXPECT_EQ(samples % 2, 0u);
}

// Every language of the catalogues has its voice.
INSTANTIATE_TEST_SUITE_P(Voices, Speech,
    ::testing::Values(Spoken{"", "dog"}, Spoken{"de", "Hund"}, Spoken{"fr", "chien"}, Spoken{"es", "perro"},
                      Spoken{"it", "cane"}, Spoken{"pt", "cão"}, Spoken{"nl", "hond"}, Spoken{"pl", "piesek"},
                      Spoken{"sv", "hund"}, Spoken{"tr", "köpek"}, Spoken{"ru", "собачка"}, Spoken{"ar", "كلب"},
                      Spoken{"zh_CN", "小狗"}),
    [](const auto& info) { return std::string(*info.param.language ? info.param.language : "en"); });

}  // namespace
