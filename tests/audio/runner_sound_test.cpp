// The program's sound recorded by the headless runner (--audio-out): a song
// of short clicks at known times in place of the program's song, and a
// sticker's peel. In the WAV every click starts one constant latency after
// its message in the trace, to within 5 frames (0.1 ms); the effect is there
// sample for sample from the frame of its trace time; two runs write the
// same bytes.
#include "midi_bytes.h"
#include "platform/sound_mix.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef PLUMWIK_HEADLESS_PATH

namespace {

namespace fs = std::filesystem;
using namespace midi_bytes;

constexpr int kRate = 44100;
constexpr size_t kHeader = 44;

// Division 500 at the default tempo: a song tick is a millisecond. Hi wood
// block clicks (channel 10), 15 ms each, at odd distances, then two and a
// half seconds of silence before the song ends.
Bytes ClickSong()
{
    Bytes track;
    const int gaps[] = {0, 173, 211, 157, 305, 149, 253, 181};
    int spent = 0;
    for (int gap : gaps) {
        const int delta = gap - spent;
        track = Cat({track, {uint8_t(0x80 | (delta >> 7)), uint8_t(delta & 0x7F), 0x99, 0x4C, 0x7F, 0x0F, 0x89, 0x4C, 0x00}});
        spent = 15;
    }
    track = Cat({track, {0x93, 0x4C, 0xFF, 0x2F, 0x00}});   // 2508 ticks later
    return Cat({{'M', 'T', 'h', 'd'}, Be32(6), Be16(0), Be16(1), Be16(500), {'M', 'T', 'r', 'k'},
                Be32(uint32_t(track.size())), track});
}

struct Recording {
    std::vector<int16_t> left;   // the WAV's first channel
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> clicks;   // trace times of the clicks' note-ons
    uint32_t peel = 0;              // trace time of the peel sound
};

class RunnerSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path run = PLUMWIK_RUN_DIR;
        if (!fs::exists(run / "data3")) GTEST_SKIP() << "the build makes the data";
        if (!fs::exists("/usr/share/sounds/sf2/default-GM.sf2")) GTEST_SKIP() << "no soundfont";
        m_folder = m_dir.path();
        fs::create_directory_symlink(run / "data3", fs::path(m_folder) / "data3");
        testsupport::WriteBytes(m_folder + "/Plumwik3.mid", ClickSong());
        // The clicks, then in the song's silence the main screen and a
        // sticker taken from its button.
        testsupport::WriteText(m_folder + "/sound.script",
                               "wait 1900\nkey Return\nwait 300\nmove 45 139\nclick left\nwait 1500\n");
    }

    Recording Play(const std::string& wav)
    {
        const std::string command = "cd '" + m_folder + "' && rm -rf save3 options3.dta && '" PLUMWIK_HEADLESS_PATH
                                    "' --trace trace.txt --audio-out " + wav + " sound.script 2> stderr.txt";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        Recording run;
        run.bytes = testsupport::ReadBytes(m_folder + "/" + wav);
        EXPECT_GT(run.bytes.size(), kHeader);
        if (run.bytes.size() > kHeader) {
            EXPECT_EQ(std::string(run.bytes.begin(), run.bytes.begin() + 4), "RIFF");
            EXPECT_EQ(run.bytes[22], 2);                                                 // channels
            EXPECT_EQ(run.bytes[24] | run.bytes[25] << 8 | run.bytes[26] << 16, kRate);  // rate
            EXPECT_EQ(run.bytes[34], 16);                                                // bits
            for (size_t i = kHeader; i + 3 < run.bytes.size(); i += 4)
                run.left.push_back(int16_t(run.bytes[i] | run.bytes[i + 1] << 8));
        }
        std::ifstream trace(m_folder + "/trace.txt");
        std::string line;
        while (std::getline(trace, line)) {
            std::istringstream in(line);
            uint32_t time = 0;
            std::string text;
            in >> time >> std::ws;
            std::getline(in, text);
            if (text == "midi 99 4C 7F") run.clicks.push_back(time);
            if (text == "sound PeelWAVE") run.peel = time;
        }
        return run;
    }

    // The first frame from `from` on whose sample exceeds `level`, after
    // 5 ms below it; -1 for none within a second.
    static long Onset(const std::vector<int16_t>& s, long from, int level)
    {
        long quietSince = from;
        for (long i = std::max(0L, from); i < long(s.size()) && i < from + kRate; ++i) {
            if (std::abs(s[size_t(i)]) <= level) continue;
            if (i - quietSince >= kRate / 200) return i;
            quietSince = i + 1;
        }
        return -1;
    }

    // The frame of a trace time in milliseconds.
    static long Frame(uint32_t ms) { return long((int64_t(ms) * 441 + 5) / 10); }

    testsupport::TempDir m_dir;
    std::string m_folder;
};

TEST_F(RunnerSoundTest, EveryClickAndTheEffectStartAtTheirTraceTimesAndTwoRunsWriteTheSameFile)
{
    const Recording run = Play("sound.wav");
    // The song once to its end (the restart comes after the run's end).
    ASSERT_EQ(run.clicks.size(), 8u) << "trace: " << m_folder;
    std::vector<long> latencies;
    for (uint32_t t : run.clicks) {
        const long onset = Onset(run.left, Frame(t) - kRate / 100, 200);
        ASSERT_GE(onset, 0) << "no click after " << t << " ms";
        latencies.push_back(onset - Frame(t));
    }
    const auto [low, high] = std::minmax_element(latencies.begin(), latencies.end());
    std::printf("click latencies from %ld to %ld frames\n", *low, *high);
    EXPECT_LE(*high - *low, 5);
    EXPECT_GE(*low, 0);
    EXPECT_LT(*high, kRate / 100);   // and the latency is short

    // The effect, in the song's silence: silent up to its trace time, then
    // the effect itself, frame for frame.
    ASSERT_GT(run.peel, run.clicks.back() + 500);
    const long peel = Frame(run.peel);
    const auto wave = testsupport::ReadBytes(PLUMWIK_BINARY_DIR "/generated/sounds/PeelWAVE.wav");
    const plat::sound::Samples effect = plat::sound::DecodeWave(wave.data(), wave.size());
    ASSERT_TRUE(effect) << "the build makes the effects";
    ASSERT_LE(size_t(peel) + effect->size() / 2, run.left.size());
    for (long i = peel - kRate / 10; i < peel; ++i) ASSERT_EQ(run.left[size_t(i)], 0) << "at frame " << i;
    for (size_t i = 0; i < effect->size() / 2; ++i)
        ASSERT_EQ(run.left[size_t(peel) + i], (*effect)[2 * i]) << "frame " << i << " of the effect";

    const Recording again = Play("again.wav");
    EXPECT_EQ(again.clicks, run.clicks);
    EXPECT_TRUE(again.bytes == run.bytes) << "the two recordings differ";
}

TEST_F(RunnerSoundTest, TheSongFallsSilentAtTheFrameOfTheDeactivationsReset)
{
    const fs::path song = fs::path(PLUMWIK_RUN_DIR) / "Plumwik3.mid";
    if (!fs::exists(song)) GTEST_SKIP() << "the build makes the song";
    fs::copy_file(song, fs::path(m_folder) / "Plumwik3.mid", fs::copy_options::overwrite_existing);
    testsupport::WriteText(m_folder + "/sound.script", "wait 2000\nactivate 0\nwait 1000\n");
    const Recording run = Play("sound.wav");
    std::ifstream trace(m_folder + "/trace.txt");
    std::vector<uint32_t> resets;
    for (std::string line; std::getline(trace, line);)
        if (line.find(" midi reset") != std::string::npos) resets.push_back(uint32_t(std::stoul(line)));
    ASSERT_EQ(resets.size(), 2u);   // the opening's, and the deactivation's
    const long reset = Frame(resets[1]);
    ASSERT_GT(long(run.left.size()), reset + kRate / 2);
    int before = 0;
    for (long i = reset - kRate / 10; i < reset - 20; ++i) before = std::max(before, std::abs(run.left[size_t(i)]));
    EXPECT_GT(before, 200) << "no music before the deactivation";
    // Nothing after it but the resampler's reach of 17 frames.
    long last = 0;
    for (long i = 0; i < long(run.left.size()); ++i)
        if (run.left[size_t(i)] != 0) last = i;
    EXPECT_LE(last, reset + 17);
}

TEST_F(RunnerSoundTest, AnAudioFileThatCannotBeWrittenStopsTheRunBeforeItStarts)
{
    const std::string command = "cd '" + m_folder + "' && '" PLUMWIK_HEADLESS_PATH
                                "' --trace trace.txt --audio-out no/such/folder.wav sound.script 2> stderr.txt";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
    std::ifstream err(m_folder + "/stderr.txt");
    std::string text(std::istreambuf_iterator<char>(err), {});
    EXPECT_NE(text.find("no/such/folder.wav: cannot write the sound"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(fs::path(m_folder) / "save3")) << "the program ran";
}

}  // namespace
#endif
