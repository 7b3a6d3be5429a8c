// The sequencer on the headless clock: when each message is sent, how tempo
// and fractions of a tick carry, the order of tracks, the restart at the end
// of the song, stopping, and decoding that never leaves a track's data.
#include "audio/midi_sequencer.h"
#include "song_fixture.h"
#include "platform/multimedia_testing.h"

#include <gmock/gmock.h>

namespace {

using namespace songs;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Division 500 at the default tempo: one song tick per millisecond.
constexpr int kMsTicks = 500;

class SequencerTest : public SongTest {
protected:
    void TearDown() override
    {
        StopPlayback(m_player);
        ReleaseMidiSong(m_player);
        SongTest::TearDown();
    }

    // Starts the song and returns the time it started at.
    uint32_t Start(const Bytes& song)
    {
        m_player.device = m_out;
        m_path = Write(song);
        const uint32_t start = plat::headless::Now();
        StartSong(m_player, m_path.c_str());
        return start;
    }

    MIDI_PLAYER m_player;
    std::string m_path;
};

TEST_F(SequencerTest, AFirstDeltaOfZeroSoundsInTheFirstTickAndTheRestAtTheirTimes)
{
    const uint32_t start = Start(Song(kMsTicks, {{0x00, 0x90, 0x3C, 0x7F, 0x64, 0x80, 0x3C, 0x00, 0x64, 0xFF, 0x2F, 0x00}}));
    plat::headless::Advance(150);
    // The first tick starts the track without time passing; an event 100
    // song ticks later is sent 100 timer periods after it.
    EXPECT_THAT(Midi(start), ElementsAre(Line{1, "midi 90 3C 7F"}, Line{101, "midi 80 3C 00"}));
}

TEST_F(SequencerTest, TheTimerSleepsThroughThePeriodsInWhichNothingFallsDue)
{
    const uint64_t turns = plat::TimerCallbacksRun();
    const uint32_t start = Start(Song(kMsTicks, {{0x00, 0x90, 0x3C, 0x7F, 0x64, 0x80, 0x3C, 0x00, 0x64, 0xFF, 0x2F, 0x00}}));
    plat::headless::Advance(150);
    EXPECT_THAT(Midi(start), ElementsAre(Line{1, "midi 90 3C 7F"}, Line{101, "midi 80 3C 00"}));
    // The tick that starts the song and the one that sends the note-off.
    EXPECT_EQ(plat::TimerCallbacksRun() - turns, 2u);
}

TEST_F(SequencerTest, ASongThatNeverMovesStillTicksOnceASecond)
{
    const uint64_t turns = plat::TimerCallbacksRun();
    Start(Song(0, {Cat({{0x00, 0x90, 0x3C, 0x40, 0x01, 0x80, 0x3C, 0x00}, kEnd})}));
    plat::headless::Advance(5000);
    // At 1, 1001, 2001, 3001 and 4001.
    EXPECT_EQ(plat::TimerCallbacksRun() - turns, 5u);
}

TEST_F(SequencerTest, ThePartOfATickAnEventWasLateByIsTakenOffTheNextWait)
{
    // 1.25 song ticks per period: the second note falls due 0.25 ticks
    // before the tick that sends it, and those 0.25 ticks shorten the wait
    // for the third (which comes one period sooner than without them).
    const uint32_t start = Start(Song(kMsTicks, {Cat({Tempo(400000), {0x00, 0x90, 0x3C, 0x40, 0x06, 0x90, 0x3E, 0x40, 0x06, 0x90, 0x40, 0x40}, kEnd})}));
    plat::headless::Advance(20);
    EXPECT_THAT(Midi(start), ElementsAre(Line{1, "midi 90 3C 40"}, Line{6, "midi 90 3E 40"}, Line{11, "midi 90 40 40"},
                                         Line{11, "midi reset"}));
}

TEST_F(SequencerTest, ATempoSetByTrackZeroGovernsTrackOneInTheSameTick)
{
    // Track 0 halves the tempo in tick 11; track 1 already moves two song
    // ticks in that tick: 31 ticks are done by tick 21 (one later otherwise).
    const Bytes track0 = Cat({{0x0A, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}, kEnd});
    const Bytes track1 = Cat({{0x00, 0x91, 0x3C, 0x40, 0x1F, 0x91, 0x3E, 0x40}, kEnd});
    const uint32_t start = Start(Song(kMsTicks, {track0, track1}));
    plat::headless::Advance(30);
    EXPECT_THAT(Midi(start), ElementsAre(Line{1, "midi 91 3C 40"}, Line{21, "midi 91 3E 40"}, Line{21, "midi reset"}));
}

TEST_F(SequencerTest, EventsDueInOneTickAreSentTrackByTrack)
{
    // Track 1's events fall due earlier within each period than track 0's,
    // yet track 0's are sent first in every tick.
    const Bytes track0 = Cat({{0x00, 0x90, 0x3C, 0x40, 0x05, 0x90, 0x3E, 0x40, 0x00, 0x80, 0x3C, 0x00}, kEnd});
    const Bytes track1 = Cat({{0x00, 0x91, 0x30, 0x40, 0x04, 0x91, 0x31, 0x40}, kEnd});
    const uint32_t start = Start(Song(kMsTicks, {track0, track1}));
    plat::headless::Advance(10);
    EXPECT_THAT(Midi(start), ElementsAre(Line{1, "midi 90 3C 40"}, Line{1, "midi 91 30 40"}, Line{5, "midi 91 31 40"},
                                         Line{6, "midi 90 3E 40"}, Line{6, "midi 80 3C 00"}, Line{6, "midi reset"}));
}

TEST_F(SequencerTest, AtTheEndTheFileIsReadAgainAndPlaysFromItsStartAfterAResetAnd10Ms)
{
    // The song sets a slower tempo; the restart goes back to the default.
    const uint32_t start = Start(Song(kMsTicks, {Cat({Tempo(1000000), {0x00, 0x90, 0x3C, 0x40, 0x05, 0x80, 0x3C, 0x00}, kEnd})}));
    // Ends at tick 11 (5 ticks at half speed); the file changes before that.
    testsupport::WriteBytes(m_path, Song(kMsTicks, {Cat({{0x00, 0x90, 0x40, 0x40, 0x05, 0x80, 0x40, 0x00}, kEnd})}));
    plat::headless::Advance(40);
    EXPECT_THAT(Midi(start), ElementsAre(Line{1, "midi 90 3C 40"}, Line{11, "midi 80 3C 00"}, Line{11, "midi reset"},
                                         Line{22, "midi 90 40 40"}, Line{27, "midi 80 40 00"}, Line{27, "midi reset"},
                                         Line{38, "midi 90 40 40"}));
    std::lock_guard<PlayerLock> guard(m_player.lock);
    EXPECT_EQ(m_player.timerRunning, 1);
}

TEST_F(SequencerTest, ASongThatCannotBeReadAgainStaysSilentUntilStopped)
{
    const uint32_t start = Start(Song(kMsTicks, {Cat({{0x00, 0x90, 0x3C, 0x40, 0x02, 0x80, 0x3C, 0x00}, kEnd})}));
    testsupport::WriteBytes(m_path, {'n', 'o'});
    plat::headless::Advance(100);
    EXPECT_THAT(Midi(start), ElementsAre(Line{1, "midi 90 3C 40"}, Line{3, "midi 80 3C 00"}));
    EXPECT_EQ(plat::TimerEventsPending(), 0u);
    EXPECT_EQ(plat::TimerPeriodsHeld(), 1);
    // The stop still ends the period that the start began.
    StopPlayback(m_player);
    EXPECT_EQ(plat::TimerPeriodsHeld(), 0);
}

TEST_F(SequencerTest, ASongWithDivisionZeroNeverGetsPastItsStart)
{
    const uint32_t start = Start(Song(0, {Cat({{0x00, 0x90, 0x3C, 0x40, 0x01, 0x80, 0x3C, 0x00}, kEnd})}));
    plat::headless::Advance(5000);
    EXPECT_THAT(Midi(start), ElementsAre(Line{1, "midi 90 3C 40"}));
}

TEST_F(SequencerTest, AStopSilencesAtOnceAndASecondStopDoesNothing)
{
    const uint32_t start = Start(Song(kMsTicks, {Cat({{0x00, 0x90, 0x3C, 0x40, 0x64, 0x80, 0x3C, 0x00}, kEnd})}));
    plat::headless::Advance(10);
    StopPlayback(m_player);
    const uint32_t stopped = plat::headless::Now();
    StopPlayback(m_player);
    plat::headless::Advance(200);
    EXPECT_EQ(stopped - start, 20u);   // the reset is followed by 10 ms of silence
    EXPECT_THAT(Midi(start), ElementsAre(Line{1, "midi 90 3C 40"}, Line{10, "midi reset"}));
    EXPECT_EQ(plat::TimerPeriodsHeld(), 0);
    EXPECT_EQ(m_player.trackCount, 1);   // the song stays loaded
}

TEST_F(SequencerTest, AStartWithAFileThatCannotBeLoadedLeavesTheSongPlaying)
{
    const uint32_t start = Start(Song(kMsTicks, {Cat({{0x00, 0x90, 0x3C, 0x40, 0x0A, 0x80, 0x3C, 0x00}, kEnd})}));
    const std::string broken = Write({'M', 'T', 'h', 'd'}, "broken.mid");
    StartSong(m_player, broken.c_str());
    plat::headless::Advance(15);
    EXPECT_THAT(Midi(start), ElementsAre(Line{1, "midi 90 3C 40"}, Line{11, "midi 80 3C 00"}, Line{11, "midi reset"}));
    EXPECT_STREQ(m_player.fileName, m_path.c_str());
}

struct DecodeCase {
    const char* name;
    Bytes track;
    std::vector<Line> sent;
};

class SequencerDecodeTest : public SequencerTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(SequencerDecodeTest, PlaysOnlyTheTracksOwnBytes)
{
    const uint32_t start = Start(Song(kMsTicks, {GetParam().track}));
    plat::headless::Advance(20);
    std::vector<Line> sent;
    for (const Line& l : Midi(start))
        if (l.text != "midi reset") sent.push_back(l);
    // Only the first round of the song (it restarts at its end).
    sent.resize(std::min(sent.size(), GetParam().sent.size()));
    EXPECT_EQ(sent, GetParam().sent);
}

Bytes Meta7Of129()
{
    Bytes b = {0x00, 0xFF, 0x07, 0x81};
    b.insert(b.end(), 129, 0x41);
    return Cat({b, {0x02, 0x90, 0x3C, 0x40}, kEnd});
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, SequencerDecodeTest,
    ::testing::Values(
        // Data bytes with no status before them are not sent (they would go
        // out with a status of 0); the message after them is.
        DecodeCase{"DataBeforeAnyStatus", Cat({{0x00, 0x3C, 0x40, 0x02, 0x90, 0x3C, 0x7F}, kEnd}), {{3, "midi 90 3C 7F"}}},
        // Running status: the second note reuses 0x90.
        DecodeCase{"RunningStatus", Cat({{0x00, 0x90, 0x3C, 0x7F, 0x02, 0x3E, 0x7F, 0x00, 0xC0, 0x05}, kEnd}),
                   {{1, "midi 90 3C 7F"}, {3, "midi 90 3E 7F"}, {3, "midi C0 05"}}},
        // A Set Tempo of two bytes changes nothing and takes nothing from the next event.
        DecodeCase{"ShortSetTempo", Cat({{0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1, 0x02, 0x90, 0x3C, 0x40}, kEnd}), {{3, "midi 90 3C 40"}}},
        // A Set Tempo of four bytes: the first three are the tempo (500000 here).
        DecodeCase{"LongSetTempo", Cat({{0x00, 0xFF, 0x51, 0x04, 0x07, 0xA1, 0x20, 0x00, 0x02, 0x90, 0x3C, 0x40}, kEnd}), {{3, "midi 90 3C 40"}}},
        // A meta event's one-byte length of 0x81 is 129 bytes, as the reader checked it.
        DecodeCase{"OneByteMetaLength", Meta7Of129(), {{3, "midi 90 3C 40"}}},
        // System exclusive data is skipped and nothing is sent for it.
        DecodeCase{"SysEx", Cat({{0x00, 0xF0, 0x03, 0x43, 0x10, 0xF7, 0x01, 0xB0, 0x07, 0x64}, kEnd}), {{2, "midi B0 07 64"}}},
        // Leading 0x80 bytes of a delta time add nothing.
        DecodeCase{"PaddedDelta", Cat({{0x80, 0x80, 0x03, 0x90, 0x3C, 0x40}, kEnd}), {{4, "midi 90 3C 40"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
