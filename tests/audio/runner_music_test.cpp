// The program's music through the headless runner (plumwik-headless with
// --trace from its first instant): the song, and songs written by other MIDI
// tools in its place, sent message by message at their times; deactivation
// silencing and closing; reactivation starting again from the first tick.
#include "ideal_times.h"
#include "tool_songs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#if defined(PLUMWIK_HAVE_SMF) && defined(PLUMWIK_HEADLESS_PATH)

namespace {

namespace fs = std::filesystem;
using namespace songs;

// Runs the headless program as a child process in a temporary folder and checks the MIDI lines of
// its trace. UseSong puts a song under the one name the program plays, so it has to come before
// Run, which feeds the program a script of waits and activations and returns those lines.
// SongStarts turns them into the moments at which the song begins, and the tests measure from
// there, which keeps the opening's length out of the comparison.
class RunnerMusicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path run = PLUMWIK_RUN_DIR;
        if (!fs::exists(run / "data3") || !fs::exists(run / "Plumwik3.mid")) GTEST_SKIP() << "the build makes the data";
        m_folder = m_dir.path();
        fs::create_directory_symlink(run / "data3", fs::path(m_folder) / "data3");
        UseSong(run / "Plumwik3.mid");
    }

    void UseSong(const fs::path& song)
    {
        const fs::path target = fs::path(m_folder) / "Plumwik3.mid";
        // copy_file fails when its target exists; removing a file that is not there is no error,
        // as on the first call.
        fs::remove(target);
        fs::copy_file(song, target);
    }

    // Runs the script in the folder; the MIDI lines of the trace.
    std::vector<Line> Run(const std::string& script)
    {
        testsupport::WriteText(m_folder + "/music.script", script);
        const std::string command = "cd '" + m_folder + "' && '" PLUMWIK_HEADLESS_PATH "' --trace trace.txt music.script 2> stderr.txt";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<Line> lines;
        std::ifstream trace(m_folder + "/trace.txt");
        std::string line;
        while (std::getline(trace, line)) {
            std::istringstream in(line);
            Line l;
            in >> l.time >> std::ws;
            std::getline(in, l.text);
            if (l.text.rfind("midi", 0) == 0) lines.push_back(l);
        }
        return lines;
    }

    // Where the song starts after each opening: 10 ms after the last of
    // the opening's 16 program changes.
    static std::vector<uint32_t> SongStarts(const std::vector<Line>& lines)
    {
        std::vector<uint32_t> starts;
        // The reset at the song's end is not followed by the sixteen program changes, so it gives
        // no start. With an opening's reset at 0 the last change is at 150 and the start is 160.
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].text == "midi reset" && lines[i + 1].text == "midi C0 00") {
                const size_t last = i + 16;
                if (last < lines.size() && lines[last].text == "midi CF 00") starts.push_back(lines[last].time + 10);
            }
        return starts;
    }

    void PlayThrough(const std::string& song, double slack)
    {
        const Ideal ideal = IdealTimes(song);
        ASSERT_GT(ideal.messages, 10u);
        // The extra second covers the 160 ms opening and lets the end of the song into the trace.
        const auto lines = Run("wait " + std::to_string(int(ideal.length) + 1000) + "\n");
        const auto starts = SongStarts(lines);
        ASSERT_FALSE(starts.empty()) << "no opening in the trace";
        double restart = -1;
        // The song's first tick comes one period after the opening, hence the 1; restart stays at
        // -1 unless the comparison finds the song's end.
        CompareWithIdeal(ideal, lines, starts[0] + 1, slack, &restart);
        ASSERT_GE(restart, 0) << "the song did not come to its end";
        EXPECT_NEAR(restart, ideal.length, std::max(1.0, ideal.length * 0.001));
    }

    testsupport::TempDir m_dir;
    std::string m_folder;
};

TEST_F(RunnerMusicTest, TheSongPlaysEveryMessageAtItsTimeFromTheStart)
{
    PlayThrough(std::string(PLUMWIK_RUN_DIR) + "/Plumwik3.mid", 0.01);
}

TEST_F(RunnerMusicTest, SongsOfOtherToolsPlayInItsPlace)
{
    const std::string abc = WriteAbcSong(m_dir.path(), "abc.mid");
    const std::string csv = WriteCsvSong(m_dir.path(), "csv.mid");
    if (abc.empty() || csv.empty()) GTEST_SKIP() << "abcmidi or midicsv is not installed";
    UseSong(abc);
    PlayThrough(abc, 0.25);
    UseSong(csv);
    PlayThrough(csv, 0.3);
}

TEST_F(RunnerMusicTest, DeactivationSilencesAndReactivationStartsFromTheFirstTick)
{
    const auto lines = Run("wait 3000\nactivate 0\nwait 1000\nactivate 1\nwait 3000\n");
    const auto starts = SongStarts(lines);
    ASSERT_EQ(starts.size(), 2u);
    // The reset of the deactivation, then nothing until the opening again.
    std::vector<Line> first, again;
    uint32_t stopped = 0;
    for (const Line& l : lines) {
        // Both windows end at 2500 ms, inside the 3000 ms waits even if the opening takes 160 of
        // them, so neither is cut off by a stop or the run's end.
        if (l.time > starts[0] && l.time < starts[0] + 2500) first.push_back({l.time - starts[0], l.text});
        if (l.time > starts[1] && l.time < starts[1] + 2500) again.push_back({l.time - starts[1], l.text});
        // The second opening's own reset lies 160 ms before its start; ending the search 170 ms
        // before it leaves that reset out.
        if (l.time > starts[0] && l.time < starts[1] - 170 && l.text == "midi reset" && !stopped) stopped = l.time;
    }
    ASSERT_NE(stopped, 0u) << "no reset on deactivation";
    for (const Line& l : lines)
        if (l.time > stopped && l.time < starts[1] - 170) ADD_FAILURE() << "sent while inactive: " << l;
    ASSERT_GT(first.size(), 20u);
    EXPECT_EQ(again, first);
}

}  // namespace
#endif
