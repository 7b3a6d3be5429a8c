// The MIDI file reader over small files built byte by byte: the header and
// its refusals, the RIFF wrapper, the track chunks, and the walk over every
// kind of event with the sentence and offset of each fault.
#include "audio/midi_file.h"
#include "midi_bytes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace midi_bytes;

// Builds MIDI files in memory from small chunk helpers, writes them to a directory of the running
// test and passes the path to LoadMidiFile. The reader answers null for success or a sentence for
// a fault; Load turns both into a string and leaves the result in the fixture's song for the
// checks that follow. Two parameterized fixtures run the tables of cases: refusals carry a whole
// file and the exact sentence, accepted cases carry only the track data and its total of ticks.
// Header always writes six bytes of fields, whatever length it announces, so that a case can give
// a wrong one.
Bytes Header(int format, int tracks, int division, uint32_t length = 6) {
    return Cat({{'M', 'T', 'h', 'd'}, Be32(length), Be16(format), Be16(tracks), Be16(division)});
}

// The length is always that of the data, so the cases that need a wrong length or id spell their
// chunk out by hand.
Bytes Track(const Bytes& data) { return Cat({{'M', 'T', 'r', 'k'}, Be32(static_cast<uint32_t>(data.size())), data}); }

Bytes Filled(size_t count, uint8_t value) { return Bytes(count, value); }

// count must not be larger than the size of bytes.
Bytes Prefix(const Bytes& bytes, size_t count) { return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(count)); }

// A format 0 file holding one track with these bytes.
Bytes OneTrack(const Bytes& data) { return Cat({Header(0, 1, 480), Track(data)}); }

// Faults inside the track data carry this prefix; the sentences about the header and the track
// chunks do not.
std::string InFile(const std::string& problem) { return "Error encountered in file: " + problem; }

class MidiFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The suite name of a parameterized test contains a slash, as in "Header/MidiFileRefusal",
        // which would otherwise act as a directory separator in the path below.
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        // The process id and the test name keep tests that run at the same time in separate
        // processes from sharing a directory.
        m_dir = std::filesystem::path(::testing::TempDir()) / ("plumwik_midi_" + std::to_string(getpid()) + "_" + name);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // With the default name a later call in the same test replaces the earlier file. The stream is
    // closed on return, so the bytes are on disk before the caller opens the path.
    std::string Write(const Bytes& bytes, const std::string& name = "song.mid") {
        const std::string path = (m_dir / name).string();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // The answer as a string; "" for success.
    std::string Load(const Bytes& bytes) {
        // A fresh player for each load, so that tracks left from an earlier file in the same test
        // cannot pass for the result of this one.
        song = MIDI_PLAYER{};
        const char* answer = LoadMidiFile(Write(bytes).c_str(), song);
        // Copied into a string at once, because the sentence is only expected to last until the
        // next call of the reader.
        return answer ? answer : "";
    }

    std::filesystem::path m_dir;
    MIDI_PLAYER song;
};

TEST_F(MidiFileTest, AcceptedFileKeepsHeaderTracksAndTheirTotals) {
    // 07 A1 20 is a tempo of 500000 microseconds per quarter note, and the delta time 83 60 is 3 *
    // 128 + 96 = 480 ticks.
    const Bytes first = Cat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, {0x83, 0x60, 0xFF, 0x2F, 0x00}});
    // The delta 81 70 is 128 + 112 = 240 ticks, and the note after it uses running status; the
    // last delta adds 16.
    const Bytes second = {0x00, 0x90, 0x3C, 0x40, 0x81, 0x70, 0x3C, 0x00, 0x10, 0xFF, 0x2F, 0x00};
    ASSERT_EQ(Load(Cat({Header(1, 2, 96), Track(first), Track(second)})), "");
    EXPECT_EQ(song.format, 1);
    EXPECT_EQ(song.trackCount, 2);
    EXPECT_EQ(song.division, 96);
    EXPECT_EQ(song.tempo, 500000);
    ASSERT_NE(song.tracks, nullptr);
    // The length covers the whole chunk data, delta times and End of Track included, and the copy
    // must match it byte for byte.
    ASSERT_EQ(song.tracks[0].length, static_cast<int32_t>(first.size()));
    EXPECT_EQ(Bytes(song.tracks[0].data.get(), song.tracks[0].data.get() + first.size()), first);
    EXPECT_EQ(song.tracks[0].totalTicks, 480);
    ASSERT_EQ(song.tracks[1].length, static_cast<int32_t>(second.size()));
    EXPECT_EQ(Bytes(song.tracks[1].data.get(), song.tracks[1].data.get() + second.size()), second);
    EXPECT_EQ(song.tracks[1].totalTicks, 240 + 16);
    // The playing state belongs to the sequencer and starts cleared.
    EXPECT_EQ(song.tracks[1].cursor, 0u);
    EXPECT_EQ(song.tracks[1].started, 0);
    EXPECT_EQ(song.tracks[1].ended, 0);
}

TEST_F(MidiFileTest, RiffWrapperLoadsLikeTheBareFile) {
    const Bytes bare = OneTrack({0x00, 0x90, 0x3C, 0x40, 0x60, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00});
    // The wrapper is 20 bytes long. Neither of its two sizes fits the 33 bytes of the bare file,
    // so the load succeeds only if the reader does not depend on them.
    const Bytes wrapped = Cat({{'R', 'I', 'F', 'F'}, Be32(0x12345678), {'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'}, Be32(9), bare});
    ASSERT_EQ(Load(wrapped), "");
    ASSERT_EQ(song.trackCount, 1);
    EXPECT_EQ(song.tracks[0].length, 11);
    EXPECT_EQ(song.tracks[0].totalTicks, 0x60);
    // Only one wrapper is taken off.
    EXPECT_EQ(Load(Cat({{'R', 'I', 'F', 'F'}, Filled(16, 0), wrapped})), "Error encountered when reading the MIDI header chunk.");
}

TEST_F(MidiFileTest, MissingFileCannotBeLoaded) {
    song = MIDI_PLAYER{};
    const char* answer = LoadMidiFile((m_dir / "absent.mid").string().c_str(), song);
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, "File cannot be loaded for reading.");
    // A null path gets the same answer as a file that does not exist.
    EXPECT_STREQ(LoadMidiFile(nullptr, song), "File cannot be loaded for reading.");
}

// The name becomes the end of the test's name, so it must be unique within its table and hold only
// letters, digits or underscores.
struct RefusalCase {
    const char* name;
    Bytes file;
    std::string answer;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; without it a case would be printed as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class MidiFileRefusal : public MidiFileTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(MidiFileRefusal, AnswersWithItsSentenceAndKeepsNoTracks) {
    EXPECT_EQ(Load(GetParam().file), GetParam().answer);
    // Holds also when the fault comes late, as in FaultInSecondTrack, where one track has already
    // been read.
    EXPECT_EQ(song.tracks, nullptr);
    EXPECT_EQ(song.trackCount, 0);
}

const std::string kHeaderRead = "Error encountered when reading the MIDI file header.";
const std::string kHeaderChunk = "Error encountered when reading the MIDI header chunk.";
const std::string kSmpte = "The SMPTE time codes used in this file are not supported by this program.";
const std::string kInconsistent = "Error due to inconsistent information in MIDI header chunk.";
const std::string kNoMemory = "Error encountered when allocating memory for this file.";
const std::string kTrackChunk = "Error encountered when reading track chunk.";

// Some cases break two rules at once to fix the order of the checks: a division with its top bit
// set gets the SMPTE sentence even with format 2, or with format 0 and two tracks. Format 2 has a
// sentence of its own, while format 3 counts as inconsistent. Be16 writes -1 as FF FF. ShortHeader
// stops one byte before the 14 that a header takes, and ShortAfterRiff has four bytes left after
// the wrapper.
INSTANTIATE_TEST_SUITE_P(
    Header, MidiFileRefusal,
    ::testing::Values(
        RefusalCase{"ShortHeader", Prefix(Header(0, 1, 96), 13), kHeaderRead},
        RefusalCase{"ShortAfterRiff", Cat({{'R', 'I', 'F', 'F'}, Filled(16, 0), {'M', 'T', 'h', 'd'}}), kHeaderRead},
        RefusalCase{"WrongId", Cat({{'M', 'T', 'h', 'x'}, Be32(6), Be16(0), Be16(1), Be16(96), Track(kEnd)}), kHeaderChunk},
        RefusalCase{"HeaderLength7", Cat({Header(0, 1, 96, 7), Track(kEnd)}), kHeaderChunk},
        RefusalCase{"SmpteDivision", Cat({Header(1, 1, 0xE728), Track(kEnd)}), kSmpte},
        RefusalCase{"SmpteBeforeFormat2", Cat({Header(2, 1, 0x8000), Track(kEnd)}), kSmpte},
        RefusalCase{"SmpteBeforeInconsistency", Cat({Header(0, 2, 0x8000), Track(kEnd), Track(kEnd)}), kSmpte},
        RefusalCase{"Format0WithTwoTracks", Cat({Header(0, 2, 96), Track(kEnd), Track(kEnd)}), kInconsistent},
        RefusalCase{"Format0WithNoTrack", Header(0, 0, 96), kInconsistent},
        RefusalCase{"Format3", Cat({Header(3, 1, 96), Track(kEnd)}), kInconsistent},
        RefusalCase{"NegativeFormat", Cat({Header(-1, 1, 96), Track(kEnd)}), kInconsistent},
        RefusalCase{"Format2", Cat({Header(2, 1, 96), Track(kEnd)}),
                    "The format of this MIDI file is not supported by this program."},
        RefusalCase{"NegativeTrackCount", Header(1, -1, 96), kNoMemory}),
    [](const auto& info) { return std::string(info.param.name); });

// All of these give the same sentence, whether the id is wrong, the eight-byte chunk header is cut
// or the data is shorter than announced. A chunk with another id is refused and not skipped, even
// when it is empty and good tracks stand on both sides.
INSTANTIATE_TEST_SUITE_P(
    TrackChunks, MidiFileRefusal,
    ::testing::Values(
        RefusalCase{"WrongChunkId", Cat({Header(0, 1, 96), {'M', 'T', 'r', 'x'}, Be32(4), kEnd}), kTrackChunk},
        RefusalCase{"OtherChunkBetweenTracks",
                    Cat({Header(1, 2, 96), Track(kEnd), {'J', 'U', 'N', 'K'}, Be32(0), Track(kEnd)}), kTrackChunk},
        RefusalCase{"FewerTracksThanHeaderSays", Cat({Header(1, 2, 96), Track(kEnd)}), kTrackChunk},
        RefusalCase{"ShortChunkHeader", Cat({Header(0, 1, 96), {'M', 'T', 'r', 'k', 0, 0}}), kTrackChunk},
        RefusalCase{"DataShorterThanLength", Cat({Header(0, 1, 96), {'M', 'T', 'r', 'k'}, Be32(8), kEnd}), kTrackChunk},
        // A length far beyond the file is refused before any buffer is made for it.
        RefusalCase{"HugeLength", Cat({Header(0, 1, 96), {'M', 'T', 'r', 'k'}, Be32(0xFFFFFFF0u), kEnd}), kTrackChunk}),
    [](const auto& info) { return std::string(info.param.name); });

// The offset is the number of track bytes read when the fault is found, counting a byte that was
// read and refused. With 00 90 3C the second data byte is missing and the offset is 3; with 00 90
// 3C 90 the wrong byte has been read and it is 4. In FiveByteDelta the first four bytes already
// give 0x800000, and the reader stops there, at offset 4. Sentences are compared letter for
// letter, so the one for short SysEx data has no colon after its offset.
INSTANTIATE_TEST_SUITE_P(
    Events, MidiFileRefusal,
    ::testing::Values(
        RefusalCase{"EmptyTrack", OneTrack({}), InFile("Track 0 Offset 0: Delta-time problem.")},
        RefusalCase{"NoEndOfTrack", OneTrack({0x00, 0x90, 0x3C, 0x40}), InFile("Track 0 Offset 4: Delta-time problem.")},
        RefusalCase{"DeltaCutShort", OneTrack({0x00, 0xC0, 0x05, 0x81}), InFile("Track 0 Offset 4: Delta-time problem.")},
        RefusalCase{"MissingSecondDataByte", OneTrack({0x00, 0x90, 0x3C}),
                    InFile("Track 0 Offset 3: Message second data byte problem.")},
        RefusalCase{"StatusAsSecondDataByte", OneTrack({0x00, 0x90, 0x3C, 0x90}),
                    InFile("Track 0 Offset 4: Message second data byte problem.")},
        RefusalCase{"StatusAsFirstDataByte", OneTrack({0x00, 0x90, 0xFF, 0x2F, 0x00}),
                    InFile("Track 0 Offset 3: Message first data byte problem.")},
        RefusalCase{"NoFirstDataByte", OneTrack({0x00, 0xB0}), InFile("Track 0 Offset 2: Message first data byte problem.")},
        RefusalCase{"FiveByteDelta", OneTrack({0x84, 0x80, 0x80, 0x80, 0x00, 0xFF, 0x2F, 0x00}),
                    InFile("Track 0 Offset 4: Delta-time problem.")},
        RefusalCase{"NoFirstByte", OneTrack({0x00, 0xFF, 0x01, 0x00, 0x00}), InFile("Track 0 Offset 5: First byte problem.")},
        RefusalCase{"NoMetaType", OneTrack({0x00, 0xFF}), InFile("Track 0 Offset 2: Second byte problem on meta-event.")},
        RefusalCase{"MetaTextLengthCut", OneTrack({0x00, 0xFF, 0x01, 0x81}),
                    InFile("Track 0 Offset 4: Variable-length problem on meta-event.")},
        RefusalCase{"MetaTextDataShort", OneTrack({0x00, 0xFF, 0x7F, 0x05, 1, 2, 3}),
                    InFile("Track 0 Offset 7: Variable-length data on meta-event.")},
        RefusalCase{"MetaNoLengthByte", OneTrack({0x00, 0xFF, 0x51}), InFile("Track 0 Offset 3: Length problem on meta-event.")},
        RefusalCase{"MetaDataShort", OneTrack({0x00, 0xFF, 0x07, 0x03, 1, 2}),
                    InFile("Track 0 Offset 6: Data problem on meta-event.")},
        RefusalCase{"SysExLengthCut", OneTrack({0x00, 0xF0, 0x82}),
                    InFile("Track 0 Offset 3: Variable-length problem on SysEx message.")},
        RefusalCase{"SysExDataShort", OneTrack({0x00, 0xF7, 0x04, 1, 2}),
                    InFile("Track 0 Offset 5 Variable-Length data on SysEx message.")},
        RefusalCase{"SystemCommonByte", OneTrack({0x00, 0xF8, 0x00, 0xFF, 0x2F, 0x00}),
                    InFile("Track 0 Offset 2: Incorrect first byte.")},
        RefusalCase{"SongPositionByte", OneTrack({0x00, 0xF2, 0x00, 0x00}), InFile("Track 0 Offset 2: Incorrect first byte.")},
        // The third delta time of 0x3FFFFFFF takes the sum past 2147483647.
        RefusalCase{"TotalTicksOverflow",
                    OneTrack(Cat({{0x83, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00},
                                  {0x83, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00},
                                  {0x83, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x2F, 0x00}})),
                    InFile("Track 0 Offset 21: Total ticks can't fit in integer.")},
        // The fault is reported for the track it is in, counted from 0, and
        // the tracks read before it are freed too.
        RefusalCase{"FaultInSecondTrack", Cat({Header(1, 2, 96), Track(kEnd), Track({0x00, 0x90, 0x3C})}),
                    InFile("Track 1 Offset 3: Message second data byte problem.")}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds the track data only; the test wraps it in a format 0 file with one track. The name follows
// the same rules as in RefusalCase.
struct AcceptCase {
    const char* name;
    Bytes track;
    int32_t totalTicks;
};

void PrintTo(const AcceptCase& c, std::ostream* os) { *os << c.name; }

class MidiFileAccepted : public MidiFileTest, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(MidiFileAccepted, LoadsWithTheSumOfItsDeltaTimes) {
    ASSERT_EQ(Load(OneTrack(GetParam().track)), "");
    ASSERT_EQ(song.trackCount, 1);
    // The length is that of the whole chunk, even where the reader stops looking earlier:
    // AnythingAfterEndOfTrack keeps all six bytes.
    EXPECT_EQ(song.tracks[0].length, static_cast<int32_t>(GetParam().track.size()));
    EXPECT_EQ(song.tracks[0].totalTicks, GetParam().totalTicks);
}

// Totals follow from the delta times. 81 80 80 00 is 1 << 21 = 0x200000, and RunningStatus adds
// 0x10 twice for 32. A delta may take a fifth byte when the first four stay below 0x800000: 83 FF
// FF FF gives 0x7FFFFF, and 7F after it makes 0x3FFFFFFF. Two of those make 2147483646, so a last
// delta of 1 reaches the largest int32_t exactly. In OneDataByteMessages the kinds C and D take
// one data byte, under running status as well.
INSTANTIATE_TEST_SUITE_P(
    Events, MidiFileAccepted,
    ::testing::Values(
        AcceptCase{"EndOfTrackOnly", kEnd, 0},
        // Nothing after the End of Track type is looked at, not even its length.
        AcceptCase{"AnythingAfterEndOfTrack", {0x00, 0xFF, 0x2F, 0xF5, 0x90, 0x81}, 0},
        AcceptCase{"EndOfTrackWithoutLength", {0x00, 0xFF, 0x2F}, 0},
        AcceptCase{"SetTempo", Cat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, kEnd}), 0},
        AcceptCase{"FourByteDelta", {0x81, 0x80, 0x80, 0x00, 0xFF, 0x2F, 0x00}, 0x200000},
        AcceptCase{"LeadingZeroGroups", {0x80, 0x80, 0x80, 0x05, 0xFF, 0x2F, 0x00}, 5},
        AcceptCase{"LargestDelta", {0x83, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x2F, 0x00}, 0x3FFFFFFF},
        AcceptCase{"TotalExactlyIntMax",
                   Cat({{0x83, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00}, {0x83, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00},
                        {0x01, 0xFF, 0x2F, 0x00}}),
                   2147483647},
        AcceptCase{"MetaType7ThreeBytes", Cat({{0x00, 0xFF, 0x07, 0x03, 'a', 'b', 'c'}, kEnd}), 0},
        // The length of type 7 is the one byte 0x81: 129 data bytes follow,
        // the first of them 0x00 (or 0x10, which a variable-length reading
        // would take as 144 and fail on).
        AcceptCase{"MetaType7LengthIsOneByte", Cat({{0x00, 0xFF, 0x07, 0x81}, Filled(129, 0x00), kEnd}), 0},
        AcceptCase{"MetaType7LengthNotVarLen", Cat({{0x00, 0xFF, 0x07, 0x81, 0x10}, Filled(128, 0x00), kEnd}), 0},
        AcceptCase{"TextWithVarLenLength", Cat({{0x00, 0xFF, 0x01, 0x81, 0x00}, Filled(128, 'x'), kEnd}), 0},
        AcceptCase{"SysEx", Cat({{0x00, 0xF0, 0x03, 0x7E, 0x09, 0xF7}, {0x00, 0xF7, 0x00}, kEnd}), 0},
        AcceptCase{"RunningStatus", Cat({{0x00, 0x90, 0x3C, 0x40, 0x10, 0x3C, 0x00, 0x10, 0x40, 0x50}, kEnd}), 32},
        AcceptCase{"OneDataByteMessages", Cat({{0x00, 0xC3, 0x05, 0x00, 0x06, 0x00, 0xD3, 0x40, 0x00, 0x41}, kEnd}), 0},
        AcceptCase{"PitchBendTwoBytes", Cat({{0x00, 0xE0, 0x00, 0x40}, kEnd}), 0},
        // With no status yet a data byte starts a message of two data bytes.
        AcceptCase{"DataByteAtTrackStart", Cat({{0x00, 0x3C, 0x40}, kEnd}), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MidiFileTest, FormatOneWithNoTracksIsAccepted) {
    // Only format 0 insists on exactly one track; with format 1 a count of zero is a valid, empty
    // song.
    EXPECT_EQ(Load(Header(1, 0, 96)), "");
    EXPECT_EQ(song.format, 1);
    EXPECT_EQ(song.trackCount, 0);
}

TEST_F(MidiFileTest, WhateverFollowsTheLastTrackIsNotRead) {
    // The six extra bytes are too few even for a chunk header, so trying to read another chunk
    // would fail. The reader has to stop at the count given in the header.
    EXPECT_EQ(Load(Cat({OneTrack(kEnd), {'J', 'U', 'N', 'K', 0xFF, 0xFF}})), "");
    EXPECT_EQ(song.trackCount, 1);
}

// Cutting a good file anywhere leaves a file that is refused, with nothing
// kept, and no cut makes the reader look past what it read.
TEST_F(MidiFileTest, EveryShortenedFileIsRefused) {
    // 55 bytes in all: 14 of header, then 8 + 11 and 8 + 14 for the tracks. The tracks hold a
    // tempo, a one-byte message, a note and running status, so the cuts fall inside many kinds of
    // item.
    const Bytes good = Cat({Header(1, 2, 96), Track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00}),
                            Track({0x00, 0xC0, 0x05, 0x00, 0x90, 0x3C, 0x40, 0x60, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00})});
    // The whole file has to load first, or the refusals below would say nothing about the cuts.
    ASSERT_EQ(Load(good), "");
    // Runs from the empty file to the one that lacks only its last byte. The chunk lengths keep
    // their full values, so a cut inside a track leaves less data than its chunk announces.
    for (size_t length = 0; length < good.size(); ++length) {
        EXPECT_NE(Load(Prefix(good, length)), "") << "cut at " << length;
        EXPECT_EQ(song.tracks, nullptr);
    }
}

TEST_F(MidiFileTest, NumberedSentenceStaysUntilTheNextCall) {
    MIDI_PLAYER first;
    const char* answer = LoadMidiFile(Write(OneTrack({0x00, 0x90, 0x3C}), "a.mid").c_str(), first);
    ASSERT_NE(answer, nullptr);
    // Copied before the second load, because the reader may reuse the storage of its sentence.
    const std::string kept = answer;
    EXPECT_EQ(kept, InFile("Track 0 Offset 3: Message second data byte problem."));
    MIDI_PLAYER second;
    // A different track, offset and fault from the first call, so a sentence left over from that
    // call could not match here.
    const char* next = LoadMidiFile(Write(OneTrack({}), "b.mid").c_str(), second);
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next, InFile("Track 0 Offset 0: Delta-time problem.").c_str());
}

}  // namespace
