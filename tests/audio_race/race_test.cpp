// Starting, stopping, closing and the restart at the end of a song racing
// each other on the host's clock, the timer thread against this one: every
// run ends (no deadlock), leaves no timer event or period behind, and sends
// nothing after a stop. And the sound output (on SDL's silent driver): the
// song's messages from the timer thread and effects from this one against
// its device's callback, its closing after a silence and its opening again.
// Built once more with ThreadSanitizer (PLUMWIK_TSAN).
#include "audio/midi_sequencer.h"
#include "audio/music_manager.h"
#include "platform/mmsystem.h"
#include "platform/multimedia_testing.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/synth.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;

// A format 1 song of the given tracks at 1 song tick per ms.
Bytes Song(std::vector<Bytes> tracks)
{
    Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, uint8_t(tracks.size()), 0x01, 0xF4};
    for (const Bytes& t : tracks) {
        const Bytes head = {'M', 'T', 'r', 'k', 0, 0, 0, uint8_t(t.size())};
        out.insert(out.end(), head.begin(), head.end());
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

// Ends 3 ms after it starts, so it restarts every 14 ms or so.
const Bytes kShortSong = Song({{0x00, 0x90, 0x3C, 0x40, 0x03, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00},
                               {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x01, 0x91, 0x40, 0x40, 0x00, 0xFF, 0x2F, 0x00}});
// No tracks: ends in the tick that starts it and restarts at the timer's rate.
const Bytes kEmptySong = Song({});

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class AudioRaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A device list of its own: the messages go nowhere audible.
        plat::SetMidiDevicesForTesting({{"Race Synth"}});
        testsupport::WriteBytes(m_dir.path() + "/short.mid", kShortSong);
        testsupport::WriteBytes(m_dir.path() + "/empty.mid", kEmptySong);
        m_short = m_dir.path() + "/short.mid";
        m_empty = m_dir.path() + "/empty.mid";
    }
    void TearDown() override { plat::RestoreMidiDevices(); }

    // After the last stop: nothing left running, nothing sent any more.
    void ExpectQuiet(MIDI_PLAYER& player)
    {
        EXPECT_EQ(plat::TimerEventsPending(), 0u);
        EXPECT_EQ(plat::TimerPeriodsHeld(), 0);
        const uint64_t sent = plat::MidiMessagesSent();
        SleepMs(30);
        EXPECT_EQ(plat::MidiMessagesSent(), sent);
        std::lock_guard<PlayerLock> guard(player.lock);
        EXPECT_EQ(player.timerRunning, 0);
    }

    testsupport::TempDir m_dir;
    std::string m_short;
    std::string m_empty;
};

TEST_F(AudioRaceTest, StartsAndStopsRaceTheRestartAtTheEndOfTheSong)
{
    MIDI_PLAYER player;
    OpenOutput(player, nullptr);
    ASSERT_NE(player.device, nullptr);
    std::mt19937 random(12345);
    const uint64_t before = plat::MidiMessagesSent();
    for (int i = 0; i < 120; ++i) {
        StartSong(player, i % 3 == 2 ? m_empty.c_str() : m_short.c_str());
        if (i % 4 == 0) StartSong(player, nullptr);   // a start while playing replaces the song
        SleepMs(int(random() % 16));
        StopPlayback(player);
        if (i % 5 == 0) StopPlayback(player);
    }
    EXPECT_GT(plat::MidiMessagesSent(), before);
    ExpectQuiet(player);
    CloseOutput(player);
    EXPECT_EQ(player.device, nullptr);
}

TEST_F(AudioRaceTest, ClosingRacesTheRestart)
{
    MIDI_PLAYER player;
    std::mt19937 random(777);
    for (int i = 0; i < 6; ++i) {
        OpenOutput(player, nullptr);
        StartSong(player, i % 2 ? m_empty.c_str() : m_short.c_str());
        SleepMs(int(random() % 30));
        CloseOutput(player);
        EXPECT_EQ(player.trackCount, 0);
        ExpectQuiet(player);
    }
}

TEST_F(AudioRaceTest, ActivationChangesRaceTheSong)
{
    testsupport::WriteBytes(m_dir.path() + "/Plumwik3.mid", kShortSong);
    testsupport::ScopedCwd inside(m_dir.path());
    static const char* const names[] = {"Plumwik3.mid"};
    MidiManager.InitializedMIDI(names, nullptr);
    MidiManager.enabled = 1;
    std::mt19937 random(4242);
    for (int i = 0; i < 6; ++i) {
        MidiManager.ActivateApp(1, nullptr);
        SleepMs(int(random() % 40));
        MidiManager.ActivateApp(0, nullptr);
        ExpectQuiet(g_midiPlayer);
    }
    MidiManager.StopMIDI();
    MidiManager.enabled = 0;
}

// Whether the device runs, once it has had up to `ms` to get there.
bool DeviceOpenWithin(bool open, int ms)
{
    for (int waited = 0; plat::sdl::AudioDeviceOpen() != open && waited < ms; waited += 50) SleepMs(50);
    return plat::sdl::AudioDeviceOpen() == open;
}

TEST_F(AudioRaceTest, TheSoundOutputTakesTheSongAndEffectsFromTwoThreadsAndStopsAndStartsItsDevice)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    plat::RestoreMidiDevices();   // device 0: the synthesizer, into the sound output
    // Without its soundfont, so FluidSynth's own threads (OpenMP's, outside
    // ThreadSanitizer's sight) never start: the messages still go through
    // the mix and its threads.
    plat::synth::StartSynthesizer("/nonexistent/none.sf2");
    plat::sdl::StartAudio();
    MIDI_PLAYER player;
    OpenOutput(player, nullptr);
    StartSong(player, m_short.c_str());
    std::mt19937 random(99);
    for (int i = 0; i < 40; ++i) {
        plat::sdl::Beep(0);
        SleepMs(int(random() % 20));
        if (i % 3 == 0) plat::sdl::StopWave();
        EXPECT_LE(plat::sdl::QueuedAudioBytes(), 44100u * 4 / 8 + 4);   // at most the beep's eighth of a second
    }
    EXPECT_TRUE(plat::sdl::AudioDeviceOpen());
    CloseOutput(player);
    plat::sdl::StopWave();
    // About a second of silence stops the device; the next sound starts it.
    EXPECT_TRUE(DeviceOpenWithin(false, 5000)) << "the device runs on in silence";
    plat::sdl::Beep(0);
    EXPECT_TRUE(plat::sdl::AudioDeviceOpen());
    plat::sdl::CloseAudio();
    plat::synth::StopSynthesizer();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
