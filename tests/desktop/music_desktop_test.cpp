// The program's sound on a real X server, written by SDL's disk driver: the
// song while the program is active; silence while it is inactive, and then
// no output at all (the device closes, so an inactive program costs no
// wake-ups); the song again once it is active again, after the silence of
// its opening; and an effect heard on top of the music. (When each note and
// effect sounds, to the frame, is checked on the runner's recording.)
#include "program_process.h"
#include "temp_runtime.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef PLUMWIK_PROGRAM_PATH

namespace {

namespace fs = std::filesystem;
using desktop_test::Probe;
using desktop_test::XSession;
using desktop_test::XvfbAvailable;

constexpr size_t kBytesPerMs = 44100 * 4 / 1000;   // 16-bit stereo at 44.1 kHz

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class Capture {
public:
    explicit Capture(std::string path) : m_path(std::move(path)) {}

    // Bytes written so far: where the output is now.
    size_t Position() const
    {
        std::error_code error;
        const auto size = fs::file_size(m_path, error);
        return error ? 0 : size_t(size) & ~size_t(3);
    }

    void Read()
    {
        std::ifstream in(m_path, std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(in), {});
    }

    // Mean absolute sample and the peak over [from, to) bytes.
    double Mean(size_t from, size_t to) const
    {
        to = std::min(to, m_bytes.size());
        double sum = 0;
        size_t n = 0;
        for (size_t i = from & ~size_t(1); i + 1 < to; i += 2, ++n) sum += std::abs(Sample(i));
        return n ? sum / double(n) : 0.0;
    }
    int Peak(size_t from, size_t to) const
    {
        to = std::min(to, m_bytes.size());
        int peak = 0;
        for (size_t i = from & ~size_t(1); i + 1 < to; i += 2) peak = std::max(peak, std::abs(Sample(i)));
        return peak;
    }

    size_t Size() const { return m_bytes.size(); }

private:
    int Sample(size_t i) const { return int16_t(m_bytes[i] | m_bytes[i + 1] << 8); }
    std::string m_path;
    std::vector<uint8_t> m_bytes;
};

class MusicDesktop : public desktop_test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        if (!XvfbAvailable()) GTEST_SKIP() << "Xvfb is not installed";
        const fs::path run = PLUMWIK_RUN_DIR;
        if (!fs::exists(run / "Plumwik3.mid")) GTEST_SKIP() << "the build makes the song";
        ASSERT_TRUE(m_x.Start(false, 1024, 768)) << "Xvfb did not start";
        PrepareRunFolder();
        fs::copy_file(run / "Plumwik3.mid", m_folder / "Plumwik3.mid");
    }

    // A window named "Plumwik 3" other than `except` (the probe's window
    // has the same name).
    unsigned long WaitForWindow(unsigned long except = 0)
    {
        for (int i = 0; i < 500; ++i) {
            std::istringstream ids(m_x.Output("xdotool search --onlyvisible --name '^Plumwik 3$'"));
            unsigned long id = 0;
            while (ids >> id)
                if (id != except) return id;
            Sleep(20);
        }
        return 0;
    }

    std::optional<ProgramProcess> m_program;
};

TEST_F(MusicDesktop, TheSongPlaysWhileActiveFallsSilentWhileInactiveAndPlaysAgainWithEffectsOnTop)
{
    // Another program's window, shown first: it takes the focus when it is
    // shown, and later takes it again when asked.
    Probe other(m_runtime.path() + "/other.log", {});
    const unsigned long otherWindow = WaitForWindow();
    ASSERT_NE(otherWindow, 0u);
    Sleep(300);

    const std::string path = (m_folder / "audio.raw").string();
    Capture capture(path);
    m_program.emplace(m_folder, ProgramStart{PLUMWIK_PROGRAM_PATH, {},
                                             {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", path}}});
    const unsigned long window = WaitForWindow(otherWindow);
    ASSERT_NE(window, 0u) << Dump();
    // The program gives itself the focus when it shows its window.
    Sleep(3000);

    // Sound while active.
    const size_t beforeOff = capture.Position();
    capture.Read();
    ASSERT_GE(beforeOff, 1000 * kBytesPerMs) << "the output did not run\n" << Dump();
    EXPECT_GT(capture.Mean(beforeOff - 1000 * kBytesPerMs, beforeOff), 30) << "no music\n" << Dump();

    // Inactive: silence, then no output at all.
    Xdotool("windowfocus " + std::to_string(otherWindow));
    const size_t off = capture.Position();
    Sleep(2500);
    const size_t stopped = capture.Position();
    Sleep(500);
    EXPECT_EQ(capture.Position(), stopped) << "the output runs on while the program is inactive";
    capture.Read();
    ASSERT_GE(capture.Size(), off + 200 * kBytesPerMs);
    EXPECT_EQ(capture.Peak(off + 200 * kBytesPerMs, capture.Size()), 0) << "sound while inactive";

    // Active again: the output starts afresh (the driver writes its file
    // anew), silent through the opening's program changes, then the song.
    Xdotool("windowfocus " + std::to_string(window));
    Sleep(2500);
    capture.Read();
    ASSERT_LT(capture.Size(), stopped) << "the output did not start again";
    ASSERT_GT(capture.Size(), 1500 * kBytesPerMs) << Dump();
    EXPECT_EQ(capture.Peak(0, 100 * kBytesPerMs), 0);
    const double music = capture.Mean(capture.Size() - 1000 * kBytesPerMs, capture.Size());
    EXPECT_GT(music, 30) << "no music after the reactivation\n" << Dump();

    // Into the main screen; a sticker taken from its button peels. The
    // effect sounds on top of the music, which plays on under and after it.
    Xdotool("key Return");
    Sleep(1500);
    const size_t beforeEffect = capture.Position();
    Xdotool("mousemove 45 139 click 1");
    const size_t effect = capture.Position();
    Sleep(1500);
    capture.Read();
    ASSERT_GT(capture.Size(), effect + 1000 * kBytesPerMs) << Dump();
    // The effect lies after the click was asked for; where the output was
    // when xdotool returned says little (it may return late on a busy
    // machine, after the short effect has played).
    const int musicPeak = capture.Peak(beforeEffect - 1000 * kBytesPerMs, beforeEffect);
    EXPECT_GT(capture.Peak(beforeEffect, effect + 500 * kBytesPerMs), 2 * musicPeak);
    EXPECT_GT(capture.Mean(effect + 700 * kBytesPerMs, effect + 1400 * kBytesPerMs), 0.3 * music);
}

// The sound output fails while the song plays (SDL's disk driver writing to a
// file that takes nothing): the program goes on silently, placing stickers
// and closing in order, and opens the output again only when it is next
// activated (where it fails again, and says so once more).
TEST_F(MusicDesktop, ALostSoundOutputLeavesTheProgramRunningSilentlyAndIsTriedAgainOnTheNextActivation)
{
    Probe other(m_runtime.path() + "/other.log", {});
    const unsigned long otherWindow = WaitForWindow();
    ASSERT_NE(otherWindow, 0u);
    Sleep(300);
    m_program.emplace(m_folder, ProgramStart{PLUMWIK_PROGRAM_PATH, {},
                                             {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/dev/full"}}});
    const unsigned long window = WaitForWindow(otherWindow);
    ASSERT_NE(window, 0u) << Dump();
    const std::string errors = (m_folder / "stderr.txt").string();
    const std::string lost = "plumwik: the sound output was lost; silent until the program is active again";
    auto losses = [&] {
        const auto lines = desktop_test::ReadLines(errors);
        return std::count(lines.begin(), lines.end(), lost);
    };
    for (int i = 0; i < 250 && losses() == 0; ++i) Sleep(20);
    ASSERT_GE(losses(), 1) << Dump();
    // The output opens beside start-up and may be lost before the window
    // has its first activation, which tries once more.
    Sleep(2000);
    const auto settled = losses();
    EXPECT_LE(settled, 2) << Dump();

    // Silent, and everything else as ever: the main screen, a sticker peeled
    // and stuck (its sounds go nowhere).
    Xdotool("key Return");
    Sleep(1000);
    Xdotool("mousemove 45 139 click 1");
    Sleep(300);
    Xdotool("mousemove 500 400");
    Sleep(300);
    Xdotool("click 1");
    Sleep(1500);
    EXPECT_EQ(losses(), settled) << "tried again without an activation\n" << Dump();

    // Away and back: tried again.
    Xdotool("windowfocus " + std::to_string(otherWindow));
    Sleep(1000);
    Xdotool("windowfocus " + std::to_string(window));
    for (int i = 0; i < 250 && losses() <= settled; ++i) Sleep(20);
    EXPECT_EQ(losses(), settled + 1) << Dump();

    Xdotool("key alt+F4");
    int code = -1;
    ASSERT_TRUE(m_program->WaitForExit(20000, &code)) << Dump();
    EXPECT_EQ(code, 0);
    std::error_code error;
    EXPECT_EQ(fs::file_size(m_folder / "save3" / "page01.sav", error), 16u + 20u) << error.message();
}

}  // namespace
#endif
