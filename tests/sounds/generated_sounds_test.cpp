// The generated effects and song, as the program will find them: the waves
// in the build tree (from where they become resources) and the song beside
// the program. The song must pass the system's own reader and loop cleanly.
#include "audio/midi_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct Wave {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint32_t byteRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
    Bytes samples;
};

// Walks the RIFF chunks; fails the test on any structural fault.
Wave ParseWave(const Bytes& file) {
    Wave w;
    EXPECT_GE(file.size(), 44u);
    if (file.size() < 12) return w;
    EXPECT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
    EXPECT_EQ(Le32(file.data() + 4), file.size() - 8);
    EXPECT_EQ(std::memcmp(file.data() + 8, "WAVE", 4), 0);
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= file.size()) {
        const uint32_t size = Le32(file.data() + pos + 4);
        const uint8_t* body = file.data() + pos + 8;
        if (size > file.size() - pos - 8) {
            ADD_FAILURE() << "chunk runs past the file";
            return w;
        }
        if (std::memcmp(file.data() + pos, "fmt ", 4) == 0 && size >= 16) {
            w.format = Le16(body);
            w.channels = Le16(body + 2);
            w.rate = Le32(body + 4);
            w.byteRate = Le32(body + 8);
            w.blockAlign = Le16(body + 12);
            w.bits = Le16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(file.data() + pos, "data", 4) == 0) {
            EXPECT_TRUE(haveFormat) << "data before fmt";
            w.samples.assign(body, body + size);
        }
        pos += 8 + size + (size & 1);
    }
    return w;
}

struct EffectCase {
    const char* name;
    double minSeconds;
    double maxSeconds;
};

void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

std::string WavePath(const std::string& name) { return std::string(PLUMWIK_BINARY_DIR) + "/generated/sounds/" + name + ".wav"; }

double Seconds(const Wave& w) { return static_cast<double>(w.samples.size()) / 22050.0; }

class GeneratedEffect : public ::testing::TestWithParam<EffectCase> {};

TEST_P(GeneratedEffect, IsQuietAtItsEdgesAndNeverClips) {
    const Wave w = ParseWave(ReadAll(WavePath(GetParam().name)));
    EXPECT_EQ(w.format, 1);        // PCM
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 22050u);
    EXPECT_EQ(w.byteRate, 22050u);
    EXPECT_EQ(w.blockAlign, 1);
    EXPECT_EQ(w.bits, 8);
    ASSERT_FALSE(w.samples.empty());
    EXPECT_GE(Seconds(w), GetParam().minSeconds);
    EXPECT_LE(Seconds(w), GetParam().maxSeconds);

    // 8-bit samples are unsigned around 128. A clipped sound sits at 0 or
    // 255; a sound that starts or stops away from 128 clicks.
    int peak = 0;
    for (uint8_t s : w.samples) {
        EXPECT_NE(s, 0);
        EXPECT_NE(s, 255);
        peak = std::max(peak, std::abs(s - 128));
    }
    EXPECT_GE(peak, 40) << "too faint to hear over the music";
    EXPECT_LE(peak, 110) << "louder than a child's program should be";
    EXPECT_LE(std::abs(w.samples.front() - 128), 2);
    EXPECT_LE(std::abs(w.samples.back() - 128), 2);
    // The sound fades in (a click may rise fast, but not in one step) and
    // fades out over its last millisecond.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_LE(std::abs(w.samples[i] - 128), 16) << "sample " << i;
    }
    for (size_t i = 0; i < 22; ++i) {
        EXPECT_LE(std::abs(w.samples[w.samples.size() - 1 - i] - 128), 16) << "sample from the end " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, GeneratedEffect,
                         ::testing::Values(EffectCase{"ClearWAVE", 0.38, 0.46}, EffectCase{"FlipWAVE", 0.1, 0.25},
                                           EffectCase{"PeelWAVE", 0.1, 0.25}, EffectCase{"RemoveWAVE", 0.1, 0.25},
                                           EffectCase{"StickWAVE", 0.03, 0.05}, EffectCase{"SelectWAVE", 0.03, 0.05}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GeneratedEffects, SweepIsTheLongestAndTheTwoShortestMatch) {
    std::map<std::string, double> seconds;
    for (const char* name : {"ClearWAVE", "FlipWAVE", "PeelWAVE", "RemoveWAVE", "StickWAVE", "SelectWAVE"}) {
        seconds[name] = Seconds(ParseWave(ReadAll(WavePath(name))));
    }
    for (const auto& [name, length] : seconds) {
        if (name != "ClearWAVE") EXPECT_LT(length, seconds["ClearWAVE"]) << name;
        if (name != "StickWAVE" && name != "SelectWAVE") EXPECT_GT(length, seconds["StickWAVE"]) << name;
    }
}

// What a walk over the song's tracks finds.
struct TrackFacts {
    uint32_t endTick = 0;
    uint32_t lastRelease = 0;
    int programChanges = 0;
    int runningStatusEvents = 0;
    int drumNotes = 0;
    std::set<int> noteChannels;
    int notesStillOn = 0;
    std::vector<std::pair<uint32_t, uint32_t>> tempos;   // tick, microseconds per quarter
    std::vector<int> keysHeldToEnd;
    int timeSignatureBeats = 0;
    int timeSignatureUnit = 0;
    std::map<int, uint32_t> firstProgramTick;   // channel -> tick of its first program change
    std::map<int, uint32_t> firstNoteTick;      // channel -> tick of its first note
};

uint32_t VarLen(const uint8_t* data, uint32_t length, uint32_t& pos) {
    uint32_t v = 0;
    while (pos < length) {
        const uint8_t b = data[pos++];
        v = (v << 7) | (b & 0x7F);
        if (b < 0x80) break;
    }
    return v;
}

// The reader has checked the track, so every event is whole.
TrackFacts Walk(const MIDI_TRACK& t) {
    TrackFacts f;
    const uint8_t* d = t.data.get();
    const uint32_t n = static_cast<uint32_t>(t.length);
    uint32_t pos = 0;
    uint32_t tick = 0;
    uint8_t status = 0;
    std::map<std::pair<int, int>, uint32_t> sounding;   // (channel, key) -> note-on count
    while (pos < n) {
        tick += VarLen(d, n, pos);
        uint8_t b = d[pos];
        if (b == 0xFF) {
            const uint8_t type = d[pos + 1];
            pos += 2;
            const uint32_t len = VarLen(d, n, pos);
            if (type == 0x2F) {
                f.endTick = tick;
                break;
            }
            if (type == 0x51 && len == 3) f.tempos.push_back({tick, static_cast<uint32_t>(d[pos] << 16 | d[pos + 1] << 8 | d[pos + 2])});
            if (type == 0x58 && len == 4) {
                f.timeSignatureBeats = d[pos];
                f.timeSignatureUnit = 1 << d[pos + 1];
            }
            pos += len;
            continue;
        }
        if (b == 0xF0 || b == 0xF7) {
            ++pos;
            pos += VarLen(d, n, pos);
            continue;
        }
        if (b >= 0x80) {
            status = b;
            ++pos;
        } else {
            ++f.runningStatusEvents;
        }
        const uint8_t kind = status & 0xF0;
        const int channel = status & 0x0F;
        const uint8_t d1 = d[pos++];
        const uint8_t d2 = (kind == 0xC0 || kind == 0xD0) ? 0 : d[pos++];
        if (kind == 0xC0) {
            ++f.programChanges;
            f.firstProgramTick.emplace(channel, tick);
        }
        if (kind == 0x90 && d2 > 0) {
            f.firstNoteTick.emplace(channel, tick);
            ++sounding[{channel, d1}];
            f.noteChannels.insert(channel);
            if (channel == 9) ++f.drumNotes;
        } else if (kind == 0x80 || kind == 0x90) {
            auto it = sounding.find({channel, d1});
            EXPECT_TRUE(it != sounding.end() && it->second > 0) << "release of a note that is not sounding at tick " << tick;
            if (it != sounding.end() && it->second > 0 && --it->second == 0) sounding.erase(it);
            if (tick >= f.lastRelease) {
                if (tick > f.lastRelease) f.keysHeldToEnd.clear();
                f.lastRelease = tick;
                f.keysHeldToEnd.push_back(d1);
            }
        }
    }
    for (const auto& [key, count] : sounding) f.notesStillOn += static_cast<int>(count);
    return f;
}

class GeneratedSong : public ::testing::Test {
protected:
    void SetUp() override {
        const char* answer = LoadMidiFile(kSongPath.c_str(), song);
        ASSERT_EQ(answer, nullptr) << answer;
        for (int i = 0; i < song.trackCount; ++i) facts.push_back(Walk(song.tracks[i]));
    }

    const std::string kSongPath = std::string(PLUMWIK_RUN_DIR) + "/Plumwik3.mid";
    MIDI_PLAYER song;
    std::vector<TrackFacts> facts;
};

TEST_F(GeneratedSong, IsAFormatOneSongWithTempoMelodyAccompanimentBassAndDrums) {
    EXPECT_EQ(song.format, 1);
    EXPECT_GE(song.trackCount, 4);
    EXPECT_GT(song.division, 0);
    int programChanges = 0;
    int runningStatus = 0;
    int drumNotes = 0;
    std::set<int> channels;
    for (const TrackFacts& f : facts) {
        channels.insert(f.noteChannels.begin(), f.noteChannels.end());
        programChanges += f.programChanges;
        runningStatus += f.runningStatusEvents;
        drumNotes += f.drumNotes;
    }
    EXPECT_GE(programChanges, 3);
    EXPECT_GT(runningStatus, 100);
    EXPECT_GT(drumNotes, 0) << "no notes on the percussion channel";
    // Melody, accompaniment and bass each on a channel of their own, besides the drums.
    EXPECT_GE(channels.size(), 4u);
    EXPECT_EQ(channels.count(9), 1u);
    ASSERT_FALSE(facts.empty());
    ASSERT_GE(facts[0].tempos.size(), 2u) << "the tempo track sets a tempo and changes it";
    EXPECT_EQ(facts[0].tempos.front().first, 0u) << "the tempo is set before the first note";
    std::set<uint32_t> distinct;
    for (const auto& t : facts[0].tempos) distinct.insert(t.second);
    EXPECT_GE(distinct.size(), 2u);
}

TEST_F(GeneratedSong, LastsBetweenOneAndTwoMinutes) {
    ASSERT_FALSE(facts.empty());
    // The tempo map: 500000 until the first Set Tempo, as the player starts.
    std::vector<std::pair<uint32_t, uint32_t>> tempos;
    for (const TrackFacts& f : facts) tempos.insert(tempos.end(), f.tempos.begin(), f.tempos.end());
    std::stable_sort(tempos.begin(), tempos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    uint32_t end = 0;
    for (const TrackFacts& f : facts) end = std::max(end, f.endTick);
    double seconds = 0.0;
    uint32_t tick = 0;
    uint32_t tempo = 500000;
    for (const auto& [at, value] : tempos) {
        seconds += static_cast<double>(std::min(at, end) - tick) * tempo / 1e6 / song.division;
        tick = std::min(at, end);
        tempo = value;
    }
    seconds += static_cast<double>(end - tick) * tempo / 1e6 / song.division;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 120.0);
}

TEST_F(GeneratedSong, EveryTrackEndsOnTheSameBarLineWithAllNotesReleased) {
    ASSERT_FALSE(facts.empty());
    ASSERT_GT(facts[0].timeSignatureBeats, 0);
    const uint32_t bar = static_cast<uint32_t>(song.division) * 4 * facts[0].timeSignatureBeats / facts[0].timeSignatureUnit;
    const uint32_t end = facts[0].endTick;
    EXPECT_GT(end, 0u);
    EXPECT_EQ(end % bar, 0u) << "the song stops inside a bar";
    uint32_t lastSound = 0;
    for (size_t i = 0; i < facts.size(); ++i) {
        EXPECT_EQ(facts[i].endTick, end) << "track " << i;
        EXPECT_EQ(facts[i].notesStillOn, 0) << "track " << i;
        EXPECT_LE(facts[i].lastRelease, end);
        lastSound = std::max(lastSound, facts[i].lastRelease);
    }
    // The final chord rings to the bar line: no silence before the loop.
    EXPECT_EQ(lastSound, end);
}

TEST_F(GeneratedSong, EndsOnTheTonic) {
    // The notes held to the very end, on every track but the drums: their
    // lowest is the key's tonic (C), and all of them belong to its chord.
    std::vector<int> held;
    for (size_t i = 0; i < facts.size(); ++i) {
        const bool drumsOnly = facts[i].noteChannels == std::set<int>{9};
        if (!drumsOnly && facts[i].lastRelease == facts[0].endTick) {
            held.insert(held.end(), facts[i].keysHeldToEnd.begin(), facts[i].keysHeldToEnd.end());
        }
    }
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(*std::min_element(held.begin(), held.end()) % 12, 0);
    for (int key : held) EXPECT_TRUE(key % 12 == 0 || key % 12 == 4 || key % 12 == 7) << key;
}

// The song is read again and started over when it ends, on channels that
// still hold the instruments of its last verse; only settings made at its
// very first tick bring back the opening sound, and a tempo that ended
// elsewhere would jump at the seam.
TEST_F(GeneratedSong, RestartsWithItsOpeningInstrumentsAndTempo) {
    std::map<int, uint32_t> programAt;
    std::set<int> playing;
    for (const TrackFacts& f : facts) {
        for (const auto& [channel, tick] : f.firstProgramTick) programAt.emplace(channel, tick);
        for (const auto& [channel, tick] : f.firstNoteTick) playing.insert(channel);
    }
    for (int channel : playing) {
        ASSERT_EQ(programAt.count(channel), 1u) << "channel " << channel << " never chooses its instrument";
        EXPECT_EQ(programAt[channel], 0u) << "channel " << channel;
    }
    ASSERT_FALSE(facts.empty());
    ASSERT_FALSE(facts[0].tempos.empty());
    EXPECT_EQ(facts[0].tempos.back().second, facts[0].tempos.front().second) << "the tempo jumps at the restart";
}

}  // namespace
