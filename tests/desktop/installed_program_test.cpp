// The installed program on a real X server: it keeps each user's pages in
// that user's own data folder, made on the first start, and two users each
// have their own running copy. And --window: a 1024 by 768 window shown pixel
// for pixel.
#include "imaging/dib.h"
#include "program_process.h"
#include "support/temp_dir.h"
#include "temp_runtime.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(PLUMWIK_PROGRAM_PATH) && defined(PLUMWIK_HEADLESS_PATH)

namespace {

namespace fs = std::filesystem;
using desktop_test::XSession;
using desktop_test::XvfbAvailable;
using testsupport::ReadText;
using testsupport::TempDir;

constexpr const char* kTitle = "Plumwik 3";

std::vector<unsigned long> WindowsNamed(const XSession& x, const std::string& name)
{
    std::vector<unsigned long> ids;
    const std::string out = x.Output("xdotool search --name '^" + name + "$' 2>/dev/null");
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        if (end > at) ids.push_back(std::stoul(out.substr(at, end - at)));
        at = end + 1;
    }
    return ids;
}

// Mean difference per channel between a screen area and a data picture's
// area, once the screen has settled below tolerance (or the last one seen).
double Difference(const XSession& x, int sx, int sy, const char* file, int px, int py, int w, int h, double tolerance)
{
    CDIB picture(1, 1);
    if (!picture.Load((std::string(PLUMWIK_RUN_DIR) + "/data3/" + file).c_str())) return 255;
    double difference = 255;
    for (int attempt = 0; attempt < 100 && difference > tolerance; ++attempt) {
        if (attempt) usleep(50000);
        std::vector<uint8_t> shot;
        if (!x.Screenshot(&shot)) return 255;
        double sum = 0;
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                const uint32_t got = x.PixelAt(shot, sx + i, sy + j);
                const BYTE* bgr = picture.PixelAddress(px + i, py + j);
                sum += std::abs(int(got >> 16 & 0xFF) - bgr[2]) + std::abs(int(got >> 8 & 0xFF) - bgr[1]) +
                       std::abs(int(got & 0xFF) - bgr[0]);
            }
        }
        difference = sum / (3.0 * w * h);
    }
    return difference;
}

bool WaitFor(const std::function<bool()>& condition, int ms = 10000)
{
    for (int waited = 0; waited < ms; waited += 20) {
        if (condition()) return true;
        usleep(20000);
    }
    return condition();
}

}  // namespace

TEST(InstalledProgram, KeepsEachUsersPagesInTheirOwnFolderAndRunsOneCopyEach)
{
    if (!XvfbAvailable()) GTEST_SKIP() << "Xvfb is not installed";
    TempDir root;
    const std::string prefix = root / "prefix";
    ASSERT_EQ(std::system(("cmake --install '" PLUMWIK_BINARY_DIR "' --prefix '" + prefix + "' >/dev/null").c_str()), 0);
    const std::string program = prefix + "/bin/plumwik";
    // Alice has used the program before (every hint seen, so no picture
    // dialog stands in the way); Bob never has.
    const fs::path alicePages = root / "alice/.local/share/plumwik";
    const fs::path bobPages = root / "bob/data/plumwik";
    fs::create_directories(alicePages);
    desktop_test::WriteEveryHintSeen(alicePages);
    fs::create_directories(root / "bob");
    fs::create_directories(root / "run-alice");
    fs::create_directories(root / "run-bob");

    XSession x;
    ASSERT_TRUE(x.Start(false, 1024, 768));
    // Started somewhere else entirely: the program finds its own folder.
    ProgramProcess alice("/", {program, {}, {{"HOME", root / "alice"}, {"XDG_DATA_HOME", ""},
                                             {"XDG_RUNTIME_DIR", root / "run-alice"}}, root / "alice-errors.txt"});
    ProgramProcess bob("/", {program, {}, {{"HOME", root / "bob"}, {"XDG_DATA_HOME", root / "bob/data"},
                                           {"XDG_RUNTIME_DIR", root / "run-bob"}}, root / "bob-errors.txt"});
    ASSERT_TRUE(WaitFor([&] { return WindowsNamed(x, kTitle).size() == 2; }))
        << "each user has a copy of their own\n" << ReadText(root / "alice-errors.txt") << ReadText(root / "bob-errors.txt");

    // Bob's copy is ended unused (the desktop's end request, as at logging
    // out), sent at once: an end asked for while the program is still
    // starting up is taken as soon as it can be.
    bob.Signal(SIGTERM);
    int code = -1;
    ASSERT_TRUE(bob.WaitForExit(10000, &code)) << ReadText(root / "bob-errors.txt");
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(WaitFor([&] { return WindowsNamed(x, kTitle).size() == 1; }));
    const unsigned long aliceWindow = WindowsNamed(x, kTitle).front();

    // The title, then the main screen; a sticker placed at (500, 400).
    ASSERT_LT(Difference(x, 450, 538, "b0013.dat", 0, 0, 124, 50, 4), 4) << "the title's start button";
    ASSERT_EQ(x.Run("xdotool windowfocus " + std::to_string(aliceWindow) + " key Return"), 0);
    ASSERT_LT(Difference(x, 620, 80, "m0006.dat", 620, 80, 300, 10, 4), 4) << "the main screen";
    ASSERT_EQ(x.Run("xdotool mousemove 45 139 click 1"), 0);
    usleep(200000);
    ASSERT_EQ(x.Run("xdotool mousemove 500 400"), 0);
    usleep(200000);
    ASSERT_EQ(x.Run("xdotool click 1"), 0);
    CDIB sticker(1, 1);
    ASSERT_TRUE(sticker.Load(PLUMWIK_RUN_DIR "/data3/s0101.dat"));
    const int w = sticker.Width(), h = sticker.Height();
    EXPECT_LT(Difference(x, 500 - 8, 400 - 8, "s0101.dat", w / 2 - 8, h / 2 - 8, 16, 16, 8), 8) << "the placed sticker";
    ASSERT_EQ(x.Run("xdotool key alt+F4"), 0);
    ASSERT_TRUE(alice.WaitForExit(10000, &code)) << ReadText(root / "alice-errors.txt");
    EXPECT_EQ(code, 0);

    // The data reached from Alice's folder by links, her page kept there.
    EXPECT_TRUE(fs::is_symlink(alicePages / "data3"));
    EXPECT_EQ(fs::read_symlink(alicePages / "data3"), fs::path(prefix) / "share/plumwik/data3");
    const std::string page = ReadText(alicePages / "save3/page01.sav");
    EXPECT_EQ(page.size(), 16u + 20u) << "one sticker on Alice's page";
    EXPECT_EQ(ReadText(alicePages / "options3.dta").size(), 32u);
    // Bob's folder, made on his first start: the links, and his own page as
    // he left it, without a sticker: nothing of Alice's reached it.
    EXPECT_EQ(fs::status(bobPages).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::read_symlink(bobPages / "data3"), fs::path(prefix) / "share/plumwik/data3");
    EXPECT_EQ(fs::read_symlink(bobPages / "Plumwik3.mid"), fs::path(prefix) / "share/plumwik/Plumwik3.mid");
    EXPECT_EQ(ReadText(bobPages / "save3/page01.sav").size(), 16u);
    EXPECT_FALSE(fs::exists(root / "alice/data"));
}

TEST(WindowedProgram, ShowsTheScreenInAWindowOfItsSizePixelForPixel)
{
    if (!XvfbAvailable()) GTEST_SKIP() << "Xvfb is not installed";
    TempRuntimeFolder runtime;
    XSession x;
    ASSERT_TRUE(x.Start(false, 1280, 1024));
    const fs::path folder = fs::path(runtime.path()) / "run";
    desktop_test::LinkTheData(folder);
    ProgramProcess program(folder, {PLUMWIK_PROGRAM_PATH, {"--window"}});
    ASSERT_TRUE(WaitFor([&] { return WindowsNamed(x, kTitle).size() == 1; })) << ReadText(folder / "stderr.txt");
    const unsigned long window = WindowsNamed(x, kTitle).front();
    const std::string info = x.Output("xwininfo -id " + std::to_string(window));
    EXPECT_NE(info.find("Width: 1024"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 768"), std::string::npos) << info;
    // Centred on the 1280 by 1024 screen, and every pixel of it as the
    // headless runner draws the title screen.
    EXPECT_NE(info.find("Absolute upper-left X:  128"), std::string::npos) << info;
    EXPECT_NE(info.find("Absolute upper-left Y:  128"), std::string::npos) << info;
    ASSERT_LT(Difference(x, 128 + 450, 128 + 538, "b0013.dat", 0, 0, 124, 50, 4), 4) << "the title is shown";
    std::ofstream(folder / "title.txt") << "shot headless.png\n";
    ASSERT_EQ(std::system(("cd '" + folder.string() + "' && '" PLUMWIK_HEADLESS_PATH "' title.txt").c_str()), 0);
    ASSERT_EQ(x.Run("import -window " + std::to_string(window) + " '" + (folder / "window.png").string() + "'"), 0);
    const std::string differing = x.Output("compare -metric AE '" + (folder / "window.png").string() + "' '" +
                                           (folder / "headless.png").string() + "' null: 2>&1");
    EXPECT_EQ(differing, "0") << "pixels that differ";
    ASSERT_EQ(x.Run("xdotool windowfocus " + std::to_string(window) + " key alt+F4"), 0);
    int code = -1;
    ASSERT_TRUE(program.WaitForExit(10000, &code));
    EXPECT_EQ(code, 0);
}

#endif
