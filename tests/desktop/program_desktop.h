// The program itself started in a folder of its own on a private X server:
// the run folder's data linked in, every hint already seen.
#pragma once

#include "imaging/dib.h"
#include "program_process.h"
#include "temp_runtime.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#ifdef PLUMWIK_PROGRAM_PATH

namespace program_desktop {

namespace fs = std::filesystem;
using desktop_test::XSession;
using desktop_test::XvfbAvailable;

constexpr int kWait = 10000;
constexpr const char* kTitle = "Plumwik 3";

inline int32_t LittleEndian(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return static_cast<int32_t>(v);
}

class ProgramDesktop : public desktop_test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        if (!XvfbAvailable()) GTEST_SKIP() << "Xvfb is not installed";
        // The screen at the program's own size: screenshot pixels are the
        // program's pixels.
        ASSERT_TRUE(m_x.Start(WindowManager(), ScreenWidth(), ScreenHeight())) << "Xvfb did not start";
        // Every hint already seen, so the page is the child's at once.
        PrepareRunFolder();
    }

    virtual bool WindowManager() const { return false; }
    virtual int ScreenWidth() const { return 1024; }
    virtual int ScreenHeight() const { return 768; }

    unsigned long WaitForWindow() { return desktop_test::WaitForShownWindow(m_x, kTitle, kWait); }

    // The mean difference per channel between a w by h area of the screen at
    // (x, y) and a data picture's area at (sx, sy), once it has settled below
    // tolerance (the first frames may still be on their way); the last
    // difference seen otherwise.
    double SettledDifference(int x, int y, const char* file, int sx, int sy, int w, int h, double tolerance = 4,
                             int attempts = 50)
    {
        CDIB picture(1, 1);
        std::string path = std::string(PLUMWIK_RUN_DIR) + "/data3/" + file;
        if (!picture.Load(path.c_str())) return 255;
        double difference = 255;
        for (int attempt = 0; attempt < attempts && difference > tolerance; ++attempt) {
            std::vector<uint8_t> shot;
            if (!m_x.Screenshot(&shot)) return 255;
            double sum = 0;
            for (int j = 0; j < h; ++j) {
                for (int i = 0; i < w; ++i) {
                    uint32_t got = m_x.PixelAt(shot, x + i, y + j);   // 0xRRGGBB
                    const BYTE* bgr = picture.PixelAddress(sx + i, sy + j);
                    sum += std::abs(int(got >> 16 & 0xFF) - bgr[2]) + std::abs(int(got >> 8 & 0xFF) - bgr[1]) +
                           std::abs(int(got & 0xFF) - bgr[0]);
                }
            }
            difference = sum / (3.0 * w * h);
            if (difference > tolerance) usleep(50000);
        }
        return difference;
    }

    // From the title to the main screen, whose top bar (m0006 cell 0, a 1024
    // by 90 band) is then on the screen.
    void StartThePage(unsigned long window)
    {
        Xdotool("windowfocus " + std::to_string(window));
        Xdotool("key Return");
        ASSERT_LT(SettledDifference(620, 80, "m0006.dat", 620, 80, 300, 10), 4) << Dump();
    }

    // Sticker button 1 of category 1, then a click on the page at (500, 400).
    void PlaceTheFirstStickerAt500By400()
    {
        Xdotool("mousemove 45 139 click 1");
        usleep(200000);
        Xdotool("mousemove 500 400");
        usleep(200000);
        Xdotool("click 1");
    }

    // A sticker picture's size (file as "s0101.dat"), which says where it lies.
    static SIZE StickerSize(const char* file)
    {
        CDIB sticker(1, 1);
        EXPECT_TRUE(sticker.Load((std::string(PLUMWIK_RUN_DIR) + "/data3/" + file).c_str()));
        return SIZE{sticker.Width(), sticker.Height()};
    }
};

}  // namespace program_desktop

#endif  // PLUMWIK_PROGRAM_PATH
