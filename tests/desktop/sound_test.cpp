// The sdl backend's sound output without a display: a wave replaces the one
// still playing, a broken wave plays nothing, a machine without sound
// hardware still gets a (silent) device, the synthesizer's music and the
// effects are mixed in the one stream (captured by SDL's disk driver), and a
// device that fails is closed and opened again at the next activation.
#include "platform/mmsystem.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sound_mix.h"
#include "platform/synth.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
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

namespace {

// Mean absolute sample value of 16-bit stereo bytes [fromMs, toMs) of a
// capture at 44.1 kHz.
double Loudness(const std::vector<uint8_t>& capture, int fromMs, int toMs)
{
    const size_t from = std::min(capture.size(), size_t(DeviceBytes(fromMs)) & ~size_t(3));
    const size_t to = std::min(capture.size(), size_t(DeviceBytes(toMs)) & ~size_t(3));
    if (to <= from) return 0.0;
    double sum = 0;
    for (size_t i = from; i + 1 < to; i += 2) sum += std::abs(int16_t(capture[i] | capture[i + 1] << 8));
    return sum / double((to - from) / 2);
}

// The disk driver writes what the device plays, in real time, to a file.
class SdlCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = ::testing::TempDir() + "/plumwik-capture-" + std::to_string(getpid()) + ".raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", m_path.c_str(), 1);
    }
    void TearDown() override
    {
        plat::sdl::CloseAudio();
        plat::synth::StopSynthesizer();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        std::remove(m_path.c_str());
    }
    std::string m_path;
};

void Wait(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TEST_F(SdlCapture, MusicAndEffectsPlayMixedInOneStreamAndAnEffectLeavesTheMusicPlaying)
{
    plat::sdl::StartAudio();
    ASSERT_TRUE(plat::synth::WaitUntilLoaded());
    ASSERT_TRUE(plat::sdl::AudioDeviceOpen());
    HMIDIOUT out = nullptr;
    ASSERT_EQ(midiOutOpen(&out, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    Wait(300);                                      // silence
    midiOutShortMsg(out, 0xC0 | 19 << 8);           // an organ: the note holds
    midiOutShortMsg(out, 0x90 | 60 << 8 | 100 << 16);
    Wait(600);                                      // music alone
    const auto wave = Wave(400);
    plat::sdl::PlayWave(wave.data(), wave.size());  // music and the effect
    Wait(800);                                      // music alone again
    midiOutReset(out);
    Wait(300);                                      // silence again, at once
    midiOutClose(out);
    plat::sdl::CloseAudio();
    const auto capture = testsupport::ReadBytes(m_path);
    ASSERT_GT(capture.size(), DeviceBytes(1800));
    // Where each part lies in the capture is known to within the device's
    // buffers and the sleeps' slack; each window keeps clear of the edges.
    const double silence = Loudness(capture, 0, 250);
    const double music = Loudness(capture, 500, 850);
    const double mixed = Loudness(capture, 1000, 1250);
    const double musicAfter = Loudness(capture, 1450, 1650);
    // The reset cuts the notes, with no tail: 250 ms before the end are silent.
    const int end = int(capture.size() * 1000 / DeviceBytes(1000));
    const double silenceAfter = Loudness(capture, end - 250, end);
    EXPECT_LT(silence, 1.0);
    EXPECT_GT(music, 100.0);
    EXPECT_GT(mixed, music + 1000.0);   // the square wave's level is 0x2000
    EXPECT_GT(musicAfter, 0.5 * music);
    EXPECT_LT(silenceAfter, 1.0);
}

// The device SDL reports lost, as the backend's event loop would see it.
SDL_AudioDeviceID WaitForLostDevice(int ms)
{
    for (int waited = 0; waited < ms; waited += 10) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_AUDIODEVICEREMOVED && !e.adevice.iscapture) return e.adevice.which;
        Wait(10);
    }
    return 0;
}

TEST_F(SdlCapture, ALostDeviceLeavesTheProgramSilentUntilTheNextActivationOpensItAgain)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // A file that takes nothing: the driver's first full buffer fails.
    setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
    const auto wave = Wave(2000);
    plat::sdl::PlayWave(wave.data(), wave.size());
    ASSERT_TRUE(plat::sdl::AudioDeviceOpen());
    const SDL_AudioDeviceID lost = WaitForLostDevice(5000);
    ASSERT_NE(lost, 0u) << "SDL reported no lost device";
    plat::sdl::AudioDeviceLost(lost);
    EXPECT_FALSE(plat::sdl::AudioDeviceOpen());
    // Silent: effects and beeps go nowhere, and nothing waits for a device.
    plat::sdl::PlayWave(wave.data(), wave.size());
    plat::sdl::Beep(0);
    EXPECT_EQ(plat::sdl::QueuedAudioBytes(), 0u);
    EXPECT_FALSE(plat::sdl::AudioDeviceOpen());

    // The output works again by the next activation.
    setenv("SDL_DISKAUDIOFILE", m_path.c_str(), 1);
    plat::sdl::RetryLostAudio();
    ASSERT_TRUE(plat::sdl::AudioDeviceOpen());
    plat::sdl::PlayWave(wave.data(), wave.size());
    EXPECT_GT(plat::sdl::QueuedAudioBytes(), DeviceBytes(1000));
    Wait(600);
    plat::sdl::CloseAudio();
    const auto capture = testsupport::ReadBytes(m_path);
    EXPECT_GT(Loudness(capture, 0, 400), 1000.0);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(SdlCapture, AnotherDevicesLossLeavesTheOutputPlaying)
{
    const auto wave = Wave(2000);
    plat::sdl::PlayWave(wave.data(), wave.size());
    ASSERT_TRUE(plat::sdl::AudioDeviceOpen());
    plat::sdl::AudioDeviceLost(0);
    plat::sdl::AudioDeviceLost(12345);
    EXPECT_TRUE(plat::sdl::AudioDeviceOpen());
    EXPECT_GT(plat::sdl::QueuedAudioBytes(), DeviceBytes(1000));
}

TEST(SdlSynthesizer, WithoutASoundfontTheMusicIsSilentAndEverythingRunsOn)
{
    plat::synth::StartSynthesizer("/nonexistent/none.sf2");
    EXPECT_FALSE(plat::synth::WaitUntilLoaded());
    EXPECT_FALSE(plat::synth::Ready());
    EXPECT_FALSE(plat::synth::Loading());
    // Its messages are dropped, and the mix renders silence.
    plat::sound::Mix mix(256);
    mix.SendMidi(0x90 | 60 << 8 | 100 << 16);
    std::vector<int16_t> buffer(2 * 256, 1);
    mix.Render(buffer.data(), 256);
    EXPECT_EQ(buffer, std::vector<int16_t>(2 * 256, 0));
    EXPECT_TRUE(mix.Silent());
    plat::synth::StopSynthesizer();
}

}  // namespace
