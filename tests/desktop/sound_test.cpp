// The sdl backend's sound output without a display: a wave replaces the one
// still playing, a broken wave plays nothing, and a machine without sound
// hardware still gets a (silent) device.
#include "platform/sdl/sdl_internal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Put16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(x & 0xFF);
    v.push_back(x >> 8);
}
void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// A RIFF WAVE image: 16-bit mono PCM at 22050 Hz, a square wave.
std::vector<uint8_t> Wave(int milliseconds)
{
    const uint32_t frames = 22050u * milliseconds / 1000u;
    std::vector<uint8_t> v;
    for (char c : std::string("RIFF")) v.push_back(c);
    Put32(v, 36 + frames * 2);
    for (char c : std::string("WAVEfmt ")) v.push_back(c);
    Put32(v, 16);
    Put16(v, 1);
    Put16(v, 1);
    Put32(v, 22050);
    Put32(v, 22050 * 2);
    Put16(v, 2);
    Put16(v, 16);
    for (char c : std::string("data")) v.push_back(c);
    Put32(v, frames * 2);
    for (uint32_t i = 0; i < frames; ++i) Put16(v, (i / 50) % 2 ? 0x2000 : 0xE000);
    return v;
}

// Bytes of ms of sound in the device's format (44.1 kHz, 16-bit stereo).
uint32_t DeviceBytes(int milliseconds)
{
    return 44100u * 4u * milliseconds / 1000u;
}

class SdlSound : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override
    {
        plat::sdl::CloseAudio();
        unsetenv("SDL_AUDIODRIVER");
    }
};

TEST_F(SdlSound, ANewWaveCutsOffTheOneStillPlaying)
{
    plat::sdl::PlayWave(Wave(3000).data(), Wave(3000).size());
    ASSERT_TRUE(plat::sdl::AudioDeviceOpen());
    // Most of three seconds are still queued (the device plays in real time).
    EXPECT_GT(plat::sdl::QueuedAudioBytes(), DeviceBytes(2000));
    const auto shortWave = Wave(100);
    plat::sdl::PlayWave(shortWave.data(), shortWave.size());
    const uint32_t queued = plat::sdl::QueuedAudioBytes();
    EXPECT_LE(queued, DeviceBytes(100) + 64);
    plat::sdl::StopWave();
    EXPECT_EQ(plat::sdl::QueuedAudioBytes(), 0u);
}

TEST_F(SdlSound, ABrokenWavePlaysNothingAndStopsNothing)
{
    auto wave = Wave(2000);
    plat::sdl::PlayWave(wave.data(), wave.size());
    ASSERT_TRUE(plat::sdl::AudioDeviceOpen());
    const uint32_t before = plat::sdl::QueuedAudioBytes();
    auto broken = wave;
    std::memcpy(broken.data() + 8, "WAVX", 4);
    plat::sdl::PlayWave(broken.data(), broken.size());
    auto truncated = std::vector<uint8_t>(wave.begin(), wave.begin() + 30);
    plat::sdl::PlayWave(truncated.data(), truncated.size());
    plat::sdl::PlayWave(nullptr, 100);
    // The first wave plays on: at most what the device consumed meanwhile is gone.
    EXPECT_GT(plat::sdl::QueuedAudioBytes(), before / 2);
}

TEST_F(SdlSound, ABeepIsAShortSound)
{
    plat::sdl::Beep(0);
    ASSERT_TRUE(plat::sdl::AudioDeviceOpen());
    const uint32_t queued = plat::sdl::QueuedAudioBytes();
    EXPECT_GT(queued, 0u);
    EXPECT_LE(queued, DeviceBytes(250));
}

TEST(SdlSoundFallback, WithoutSoundHardwareTheDeviceOpensSilently)
{
    // Whatever this machine has: the default driver, or the silent one when
    // its device will not open.
    unsetenv("SDL_AUDIODRIVER");
    const auto wave = Wave(200);
    plat::sdl::PlayWave(wave.data(), wave.size());
    EXPECT_TRUE(plat::sdl::AudioDeviceOpen());
    plat::sdl::CloseAudio();
}

}  // namespace
