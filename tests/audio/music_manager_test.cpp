// The music manager on the headless backend: the song's path, the device it
// chooses, the opening with its program changes, and the music following the
// program's activation, in either order at start-up.
#include "audio/music_manager.h"
#include "song_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {

using namespace songs;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the global MidiManager on a simulated clock and simulated MIDI devices, and compares the
// timed messages it sends with expected lines. InitializedMIDI opens a device, sends the opening
// and starts the song if active is already 1; otherwise a later ActivateApp starts it, provided
// enabled is 1. The opening passes inside the call that opens the device, while the song's notes
// come as the test advances the clock. Manager and player are globals shared by the tests, so each
// test has to stop the music and clear both flags when it ends.
const char* const kSongNames[] = {"Plumwik3.mid"};
HWND const kWindow = reinterpret_cast<HWND>(0x1234);

// Every channel set to program 0, 10 ms apart, after a reset: the opening.
std::vector<Line> Opening(uint32_t at)
{
    std::vector<Line> lines = {{at, "midi reset"}};
    for (int channel = 0; channel < 16; ++channel) {
        char text[16];
        std::snprintf(text, sizeof text, "midi C%X 00", channel);
        // The first program change shares the reset's time and the sixteenth comes 150 ms later;
        // %X keeps the channel to one digit, so channel 10 reads "midi CA 00".
        lines.push_back(Line{at + 10u * channel, text});
    }
    return lines;
}

std::vector<Line> Join(std::vector<Line> a, const std::vector<Line>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class MusicManagerTest : public SongTest {
protected:
    void SetUp() override
    {
        SongTest::SetUp();
        midiOutClose(m_out);   // the manager opens its own
        m_out = nullptr;
        // The manager builds the song's path from the current directory, so the folder must be
        // current before any start.
        m_cwd = std::make_unique<testsupport::ScopedCwd>(m_dir.path());
        // One note at once and its end 50 ms later, then the song ends.
        testsupport::WriteBytes(m_dir.path() + "/Plumwik3.mid",
                                Song(500, {Cat({{0x00, 0x90, 0x3C, 0x40, 0x32, 0x80, 0x3C, 0x00}, kEnd})}));
    }

    void TearDown() override
    {
        // Stopping comes first, so no song is playing while the flags, the device list and the
        // current directory go back.
        MidiManager.StopMIDI();
        MidiManager.active = 0;
        MidiManager.enabled = 0;
        plat::RestoreMidiDevices();
        m_cwd.reset();
        SongTest::TearDown();
    }

    // The way the program starts the music: InitializedMIDI, then enabled.
    void StartMusic()
    {
        MidiManager.InitializedMIDI(kSongNames, kWindow);
        MidiManager.enabled = 1;
    }

    std::unique_ptr<testsupport::ScopedCwd> m_cwd;
};

TEST_F(MusicManagerTest, TheSongsPathIsTheCurrentDirectoryABackslashAndTheName)
{
    StartMusic();
    // Joined as text, since the library's own path join would put the platform's separator where a
    // backslash is expected.
    EXPECT_EQ(std::string(MidiManager.songs[0].path), std::filesystem::current_path().string() + "\\Plumwik3.mid");
    EXPECT_STREQ(MidiManager.songs[0].name, "Plumwik3.mid");
}

TEST_F(MusicManagerTest, APathTooLongForItsBufferIsNotCutShortAndPlaysNothing)
{
    std::string deep = m_dir.path();
    // Each round adds 22 characters, so the folder ends at 250 or more; with the backslash and the
    // 12 of the name the path reaches at least 263, past the 260 of MAX_PATH.
    while (deep.size() < 250) {
        deep += "/folder-of-a-long-name";
        std::filesystem::create_directory(deep);
    }
    testsupport::ScopedCwd inside(deep);
    // Without this the silence below would prove nothing, as an inactive program plays no song.
    MidiManager.active = 1;
    StartMusic();
    EXPECT_STREQ(MidiManager.songs[0].path, "");
    plat::headless::Advance(100);
    for (const Line& line : Midi()) EXPECT_THAT(line.text, ::testing::Not(::testing::StartsWith("midi 9")));
}

struct DeviceCase {
    const char* name;
    std::vector<plat::MidiDeviceInfo> devices;
    uint32_t opened;
};

class DeviceChoiceTest : public MusicManagerTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceChoiceTest, OpensTheFirstReadableDeviceWithout401InItsName)
{
    plat::SetMidiDevicesForTesting(GetParam().devices);
    StartMusic();
    EXPECT_THAT(plat::OpenMidiOutputs(), ElementsAre(GetParam().opened));
    EXPECT_EQ(g_midiPlayer.deviceNumber, GetParam().opened == MIDI_MAPPER ? -1 : int(GetParam().opened));
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceChoiceTest,
    ::testing::Values(DeviceCase{"PortAndSynth", {{"Port 401"}, {"Wavetable Synth"}}, 1},
                      DeviceCase{"OnlyThePort", {{"Port 401"}}, MIDI_MAPPER},
                      DeviceCase{"None", {}, 0},   // the machine's own list: the synthesizer first
                      DeviceCase{"UnreadableSkipped", {{"Synth A", false}, {"Synth B"}}, 1},
                      DeviceCase{"401AnywhereInTheName", {{"X401Y"}, {"MPU-401"}}, MIDI_MAPPER},
                      DeviceCase{"FirstOfTwoGood", {{"Synth A"}, {"Synth B"}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicManagerTest, ActivationBeforeTheStartPlaysFromTheStart)
{
    const uint32_t start = plat::headless::Now();
    MidiManager.ActivateApp(1, kWindow);   // enabled is 0: nothing starts
    EXPECT_THAT(Midi(), IsEmpty());
    StartMusic();   // the opening takes 160 ms of the program's time
    // Reaches 200 ms, short of the note's end at 211, so the song adds a single line.
    plat::headless::Advance(40);
    // The song's first tick comes one period after the opening.
    EXPECT_THAT(Midi(start), ElementsAre(Opening(0)[0], Opening(0)[1], Opening(0)[2], Opening(0)[3], Opening(0)[4],
                                         Opening(0)[5], Opening(0)[6], Opening(0)[7], Opening(0)[8], Opening(0)[9],
                                         Opening(0)[10], Opening(0)[11], Opening(0)[12], Opening(0)[13], Opening(0)[14],
                                         Opening(0)[15], Opening(0)[16], Line{161, "midi 90 3C 40"}));
}

TEST_F(MusicManagerTest, ActivationAfterTheStartStartsTheSongOnTheOpenDevice)
{
    const uint32_t start = plat::headless::Now();
    StartMusic();   // inactive: the device opens, nothing plays
    plat::headless::Advance(100);
    EXPECT_EQ(Midi(start), Opening(0));
    const uint32_t activated = plat::headless::Now();
    MidiManager.ActivateApp(1, kWindow);
    // Far enough for the note's end at 51 ms but short of the restarted note, due 11 ms after that
    // reset.
    plat::headless::Advance(55);
    EXPECT_EQ(Midi(start), Join(Opening(0), {{activated - start + 1, "midi 90 3C 40"}, {activated - start + 51, "midi 80 3C 00"},
                                               {activated - start + 51, "midi reset"}}));
    EXPECT_THAT(plat::OpenMidiOutputs(), ElementsAre(0u));
}

TEST_F(MusicManagerTest, DeactivationStopsTheNotesAndClosesAndReactivationPlaysFromTheFirstTick)
{
    MidiManager.active = 1;
    StartMusic();
    plat::headless::Advance(20);   // the note sounds
    plat::headless::ClearTrace();
    uint32_t at = plat::headless::Now();
    MidiManager.ActivateApp(0, kWindow);
    EXPECT_EQ(Midi(at), (std::vector<Line>{{0, "midi reset"}}));
    EXPECT_THAT(plat::OpenMidiOutputs(), IsEmpty());
    // Deactivation also unloads the song, so the reactivation has to load it again.
    EXPECT_EQ(g_midiPlayer.trackCount, 0);
    plat::headless::Advance(1000);
    EXPECT_EQ(Midi(at).size(), 1u);   // silence while inactive

    plat::headless::ClearTrace();
    at = plat::headless::Now();
    MidiManager.ActivateApp(1, kWindow);
    plat::headless::Advance(40);
    // The device was closed, so the whole opening comes again before the song: 160 ms, then the
    // first tick.
    EXPECT_EQ(Midi(at), Join(Opening(0), {{161, "midi 90 3C 40"}}));
}

TEST_F(MusicManagerTest, StopWhileClosedDoesNothing)
{
    MidiManager.StopMIDI();
    StartMusic();
    MidiManager.StopMIDI();
    // Drops the lines of the start and the closing stop, so that only the last call is measured.
    plat::headless::ClearTrace();
    MidiManager.StopMIDI();
    EXPECT_THAT(Midi(), IsEmpty());
}

}  // namespace
