// The program's sound on a real X server, written by SDL's disk driver: the
// song while the program is active, silence within 50 ms of its
// deactivation, the song from its beginning again on reactivation, and an
// effect heard on top of the music.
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
constexpr size_t kWindow = 20 * kBytesPerMs;       // 20 ms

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

    // The first 20 ms window from `from` on whose mean exceeds `level`.
    size_t Onset(size_t from, double level) const
    {
        for (size_t at = from; at + kWindow <= m_bytes.size(); at += kWindow)
            if (Mean(at, at + kWindow) > level) return at;
        return std::string::npos;
    }

    // Loudness of 20 ms windows, every 5 ms over `ms` from `from`.
    std::vector<double> Envelope(size_t from, int ms) const
    {
        std::vector<double> out;
        const size_t step = 5 * kBytesPerMs;
        for (size_t at = from; at < from + ms * kBytesPerMs; at += step) out.push_back(Mean(at, at + kWindow));
        return out;
    }

    size_t Size() const { return m_bytes.size(); }

private:
    int Sample(size_t i) const { return int16_t(m_bytes[i] | m_bytes[i + 1] << 8); }
    std::string m_path;
    std::vector<uint8_t> m_bytes;
};

// Pearson correlation of two envelopes, at the best of the shifts up to
// 40 ms (the onsets are found to 20 ms, and the two starts fall differently
// on the output's buffers).
double Likeness(const std::vector<double>& a, const std::vector<double>& b)
{
    double best = -1;
    for (int shift = -8; shift <= 8; ++shift) {
        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
        int n = 0;
        for (int i = 0; i < int(a.size()); ++i) {
            const int j = i + shift;
            if (j < 0 || j >= int(b.size())) continue;
            sa += a[i], sb += b[j], saa += a[i] * a[i], sbb += b[j] * b[j], sab += a[i] * b[j], ++n;
        }
        const double cov = sab - sa * sb / n, va = saa - sa * sa / n, vb = sbb - sb * sb / n;
        if (va > 0 && vb > 0) best = std::max(best, cov / std::sqrt(va * vb));
    }
    return best;
}

class MusicDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XvfbAvailable()) GTEST_SKIP() << "Xvfb is not installed";
        const fs::path run = PLUMWIK_RUN_DIR;
        if (!fs::exists(run / "Plumwik3.mid")) GTEST_SKIP() << "the build makes the song";
        ASSERT_TRUE(m_x.Start(false, 1024, 768)) << "Xvfb did not start";
        m_folder = fs::path(m_runtime.path()) / "run";
        fs::create_directories(m_folder);
        fs::create_directory_symlink(run / "data3", m_folder / "data3");
        fs::copy_file(run / "Plumwik3.mid", m_folder / "Plumwik3.mid");
        std::ofstream options(m_folder / "options3.dta", std::ios::binary);
        const char bytes[32] = {8, 0, 0, 0, 'S', 'T', 'K', 'R', 'O', 'P', 'T', 'N', 0, 3};
        options.write(bytes, sizeof bytes);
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

    std::string Dump() const { return desktop_test::ProgramErrorDump(m_folder.string()); }
    void Xdotool(const std::string& arguments) { desktop_test::Xdotool(m_x, arguments); }

    TempRuntimeFolder m_runtime;
    XSession m_x;
    fs::path m_folder;
    std::optional<ProgramProcess> m_program;
};

TEST_F(MusicDesktop, TheSongPlaysWhileActiveStopsOnDeactivationAndStartsAgainWithEffectsOnTop)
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
    const size_t started = capture.Position();
    Sleep(4000);

    const size_t beforeOff = capture.Position();
    Xdotool("windowfocus " + std::to_string(otherWindow));
    const size_t off = capture.Position();
    Sleep(1500);

    const size_t beforeOn = capture.Position();
    Xdotool("windowfocus " + std::to_string(window));
    Sleep(4000);

    // Once more: away and back.
    const size_t beforeOff2 = capture.Position();
    Xdotool("windowfocus " + std::to_string(otherWindow));
    const size_t off2 = capture.Position();
    Sleep(1000);
    const size_t beforeOn2 = capture.Position();
    Xdotool("windowfocus " + std::to_string(window));
    Sleep(4000);

    // Into the main screen; a sticker taken from its button peels.
    Xdotool("key Return");
    Sleep(1500);
    const size_t beforeEffect = capture.Position();
    Xdotool("mousemove 45 139 click 1");
    const size_t effect = capture.Position();
    Sleep(1500);
    capture.Read();
    ASSERT_GT(capture.Size(), effect + 1000 * kBytesPerMs) << Dump();

    // The song plays while the program is active.
    const size_t onset = capture.Onset(started, 30);
    ASSERT_NE(onset, std::string::npos) << "no music\n" << Dump();
    const double music = capture.Mean(onset, beforeOff);
    EXPECT_GT(music, 100);
    EXPECT_GT(capture.Mean(beforeOff - 500 * kBytesPerMs, beforeOff), 30);

    // Silent within 50 ms of the deactivation, until the reactivation.
    size_t quiet = capture.Size();
    for (size_t at = beforeOff; at + kWindow <= beforeOn; at += kBytesPerMs)
        if (capture.Peak(at, beforeOn) == 0) {
            quiet = at;
            break;
        }
    std::printf("silent %zu ms after the deactivation was asked for (the asking took %zu ms)\n",
                (quiet - beforeOff) / kBytesPerMs, (off - beforeOff) / kBytesPerMs);
    EXPECT_LE(quiet, off + 50 * kBytesPerMs) << "silent from " << (quiet - beforeOff) / kBytesPerMs
                                             << " ms after the deactivation began, which took "
                                             << (off - beforeOff) / kBytesPerMs << " ms";

    // Reactivated: silent through the opening (16 program changes, 10 ms
    // apart), then the song from its beginning: both reactivations sound
    // alike. Their likeness was 0.93 to 0.99 on a quiet machine; a machine
    // busy with other work stretches the output's timing (0.45 to 0.64 seen
    // for one of them), while two different places of the song stay below
    // 0.3. (The headless runner's trace shows the first tick exactly.)
    EXPECT_EQ(capture.Peak(beforeOn, beforeOn + 150 * kBytesPerMs), 0);
    EXPECT_EQ(capture.Peak(beforeOn2, beforeOn2 + 150 * kBytesPerMs), 0);
    const size_t again = capture.Onset(beforeOn, 30);
    const size_t again2 = capture.Onset(beforeOn2, 30);
    ASSERT_NE(again, std::string::npos) << "no music after reactivation\n" << Dump();
    ASSERT_NE(again2, std::string::npos) << "no music after the second reactivation\n" << Dump();
    EXPECT_LT(again, beforeOn + 400 * kBytesPerMs);
    EXPECT_LT(again2, beforeOn2 + 400 * kBytesPerMs);
    const auto opening = capture.Envelope(onset, 3000);
    const auto reopening = capture.Envelope(again, 3000);
    const auto reopening2 = capture.Envelope(again2, 3000);
    const double twice = Likeness(reopening, reopening2);
    const double first = Likeness(opening, reopening);
    const double first2 = Likeness(opening, reopening2);
    std::printf("onsets %zu ms after the start, %zu and %zu ms after the reactivations; likeness %.3f of the two, "
                "%.3f and %.3f to the first start\n",
                (onset - started) / kBytesPerMs, (again - beforeOn) / kBytesPerMs, (again2 - beforeOn2) / kBytesPerMs,
                twice, first, first2);
    // Each reactivation sounds like another start of the song: a busy
    // machine may stretch one of the three, but a song picked up where it
    // stopped is like none of them.
    EXPECT_GT(std::max(twice, first), 0.5) << "the first reactivation";
    EXPECT_GT(std::max(twice, first2), 0.5) << "the second reactivation";
    EXPECT_EQ(capture.Peak(off2 + 50 * kBytesPerMs, beforeOn2), 0);

    // The effect sounds on top of the music, which plays on under and after it.
    const int musicPeak = capture.Peak(beforeEffect - 1000 * kBytesPerMs, beforeEffect);
    EXPECT_GT(capture.Peak(effect, effect + 500 * kBytesPerMs), 2 * musicPeak);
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
