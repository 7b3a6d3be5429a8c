// The program itself prints on a real desktop: under Xvfb with a print
// system of the test's own, a sticker placed, the P key, Return in the
// desktop's print dialog; the PDF the queue makes shows the page as it was
// on screen, framed, at three quarters of the sheet's width, centred.
#include "printing/pdf_sheet.h"
#include "printing/private_cups.h"
#include "program_process.h"
#include "temp_runtime.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>
#include <thread>

#ifdef PLUMWIK_PROGRAM_PATH

namespace {

namespace fs = std::filesystem;
using desktop_test::XSession;
using namespace printtest;

constexpr int kWait = 20000;
constexpr const char* kTitle = "Plumwik 3";
constexpr int kPageLeft = 90, kPageTop = 90, kPageWidth = 844, kPageHeight = 588;

class ProgramPrintOnDesktop : public desktop_test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        if (!desktop_test::XvfbAvailable()) GTEST_SKIP() << "Xvfb is not installed";
        if (std::system("command -v pdftoppm > /dev/null") != 0) GTEST_SKIP() << "poppler-utils not installed";
        m_since = fs::file_time_type::clock::now() - std::chrono::seconds(1);
        bool failed = false;
        const std::string why = m_cups.Start(&failed);
        ASSERT_FALSE(failed) << why;
        if (!why.empty()) GTEST_SKIP() << why;
        // The screen at the program's own size: screenshot pixels are the program's.
        ASSERT_TRUE(m_x.Start(false, 1024, 768)) << "Xvfb did not start";
        // Every hint already seen, so the page is the child's at once.
        PrepareRunFolder();
    }

    unsigned long WaitForWindow(const char* name)
    {
        for (int i = 0; i < kWait / 20; ++i) {
            if (unsigned long window = m_x.FindWindow(name)) return window;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }


    // Past the title screen, with a sticker placed on the page.
    void StartAndPlaceASticker()
    {
        const unsigned long window = WaitForWindow(kTitle);
        ASSERT_NE(window, 0u) << Dump();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Xdotool("windowfocus " + std::to_string(window));
        Xdotool("key Return");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Sticker button 1 of category 1, then a click on the page.
        Xdotool("mousemove 45 139 click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Xdotool("mousemove 500 400");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Xdotool("click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    // The stickers in the first page's file; -1 when there is none.
    int SavedStickers() const
    {
        std::error_code error;
        const auto size = fs::file_size(m_folder / "save3" / "page01.sav", error);
        return error ? -1 : static_cast<int>((size - 16) / 20);
    }

    PrivateCups m_cups;
    fs::file_time_type m_since;
};

TEST_F(ProgramPrintOnDesktop, ThePageOnScreenComesOutOfTheDefaultQueueFramedAndCentred)
{
    ProgramProcess program(m_folder);
    ASSERT_NO_FATAL_FAILURE(StartAndPlaceASticker());
    std::vector<uint8_t> screen;
    ASSERT_TRUE(m_x.Screenshot(&screen));

    const auto printed = std::chrono::steady_clock::now();
    Xdotool("key P");
    ASSERT_NE(WaitForWindow("Print"), 0u) << Dump();
    std::cout << "print key to dialog shown: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - printed).count()
              << " ms" << std::endl;
    // Return once the dialog has found the queues and chosen the default.
    std::vector<std::pair<int, std::string>> jobs;
    for (int attempt = 0; attempt < 20 && jobs.empty(); ++attempt) {
        m_x.Run("xdotool key Return");
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        jobs = QueueJobs();
    }
    ASSERT_EQ(jobs.size(), 1u) << Dump();
    EXPECT_EQ(jobs[0].second, "Plumwik: Printing");
    // Where the dialog stood the page is whole again.
    int differing = -1;
    for (int attempt = 0; attempt < 50 && differing != 0; ++attempt) {
        std::vector<uint8_t> again;
        ASSERT_TRUE(m_x.Screenshot(&again));
        differing = 0;
        for (int y = 200; y < 600; y += 4)
            for (int x = 250; x < 800; x += 4)
                if (m_x.PixelAt(again, x, y) != m_x.PixelAt(screen, x, y)) ++differing;
        if (differing) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(differing, 0);

    const std::string pdf = WaitForPdf(jobs[0].first, m_since);
    ASSERT_FALSE(pdf.empty());
    std::string info;
    Sheet sheet;
    ASSERT_TRUE(LookAtPdf(pdf, 100, m_cups.folder() + "/page", &info, &sheet)) << info;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    ASSERT_GT(sheet.width, sheet.height);
    Ink ink;
    ASSERT_TRUE(FindInk(sheet, &ink));
    EXPECT_NEAR(ink.width() / sheet.width, 0.75, 0.01);
    EXPECT_LE(std::abs(ink.left - (sheet.width - 1 - ink.right)), 2);
    EXPECT_LE(std::abs(ink.top - (sheet.height - 1 - ink.bottom)), 2);

    // The page as it was on screen, sticker included, where the screen is
    // even around the point (the scaled sheet blends neighbours at edges).
    int compared = 0, off = 0, onSticker = 0;
    for (int py = 12; py < kPageHeight - 12; py += 5)
        for (int px = 12; px < kPageWidth - 12; px += 5) {
            const uint32_t centre = m_x.PixelAt(screen, kPageLeft + px, kPageTop + py);
            bool even = true;
            for (int dy = -3; dy <= 3 && even; ++dy)
                for (int dx = -3; dx <= 3 && even; ++dx)
                    even = Distance(m_x.PixelAt(screen, kPageLeft + px + dx, kPageTop + py + dy), centre) <= 8;
            if (!even) continue;
            // The screenshot is 0xRRGGBB, the sheet red | green << 8 | blue << 16.
            const uint32_t expected = (centre >> 16 & 0xFF) | (centre & 0xFF00) | (centre & 0xFF) << 16;
            ++compared;
            if (std::abs(px + kPageLeft - 500) < 30 && std::abs(py + kPageTop - 400) < 30) ++onSticker;
            if (Distance(SheetPixelOfPage(sheet, ink, kPageWidth + 4, px, py), expected) > 24) ++off;
        }
    EXPECT_GT(compared, 3000);
    EXPECT_GT(onSticker, 3);
    EXPECT_EQ(off, 0) << "of " << compared;

    Xdotool("key alt+F4");
    int code = -1;
    ASSERT_TRUE(program.WaitForExit(kWait, &code)) << Dump();
    EXPECT_EQ(code, 0);
}

// The end request of the desktop (SIGTERM at log-out) while the print
// dialog stands: the dialog counts as cancelled and the program closes in
// order, the page kept, nothing printed.
TEST_F(ProgramPrintOnDesktop, AnEndRequestWhileTheDialogStandsClosesTheProgramInOrder)
{
    ProgramProcess program(m_folder);
    ASSERT_NO_FATAL_FAILURE(StartAndPlaceASticker());
    Xdotool("key P");
    ASSERT_NE(WaitForWindow("Print"), 0u) << Dump();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    program.Signal(SIGTERM);
    int code = -1;
    ASSERT_TRUE(program.WaitForExit(kWait, &code)) << "the program did not end\n" << Dump();
    EXPECT_EQ(code, 0) << Dump();
    EXPECT_EQ(SavedStickers(), 1);
    EXPECT_TRUE(QueueJobs().empty());
}

// The print system goes away before the print key or while the dialog
// stands (its server stopped, or the default queue removed): the program runs
// on, the page is kept, and the screen shows the page as it was.
enum class PrintLoss { ServerStoppedBeforeThePrintKey, ServerStoppedWhileTheDialogStands, QueueRemovedWhileTheDialogStands };

const char* NameOf(PrintLoss loss)
{
    switch (loss) {
    case PrintLoss::ServerStoppedBeforeThePrintKey: return "ServerStoppedBeforeThePrintKey";
    case PrintLoss::ServerStoppedWhileTheDialogStands: return "ServerStoppedWhileTheDialogStands";
    default: return "QueueRemovedWhileTheDialogStands";
    }
}

// Test names and failures show the case by its name.
void PrintTo(PrintLoss loss, std::ostream* out)
{
    *out << NameOf(loss);
}

class ProgramPrintSystemLoss : public ProgramPrintOnDesktop, public ::testing::WithParamInterface<PrintLoss> {
protected:
    void Lose()
    {
        if (GetParam() == PrintLoss::QueueRemovedWhileTheDialogStands)
            ASSERT_EQ(std::system((std::string("lpadmin -x ") + kPdfQueue).c_str()), 0);
        else
            m_cups.Stop();
    }

    // The number of screen pixels of the page area that differ from before,
    // once the screen has settled.
    int SettledDifference(const std::vector<uint8_t>& before)
    {
        int differing = -1;
        for (int attempt = 0; attempt < 50 && differing != 0; ++attempt) {
            std::vector<uint8_t> now;
            if (!m_x.Screenshot(&now)) return -1;
            differing = 0;
            for (int y = kPageTop; y < kPageTop + kPageHeight; y += 4)
                for (int x = kPageLeft; x < kPageLeft + kPageWidth; x += 4)
                    if (m_x.PixelAt(now, x, y) != m_x.PixelAt(before, x, y)) ++differing;
            if (differing) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return differing;
    }
};

TEST_P(ProgramPrintSystemLoss, TheProgramRunsOnWithThePageKeptAndTheScreenAsItWas)
{
    ProgramProcess program(m_folder);
    ASSERT_NO_FATAL_FAILURE(StartAndPlaceASticker());
    std::vector<uint8_t> screen;
    ASSERT_TRUE(m_x.Screenshot(&screen));
    if (GetParam() == PrintLoss::ServerStoppedBeforeThePrintKey) ASSERT_NO_FATAL_FAILURE(Lose());
    Xdotool("key P");
    if (GetParam() != PrintLoss::ServerStoppedBeforeThePrintKey) {
        ASSERT_NE(WaitForWindow("Print"), 0u) << Dump();
        // Once the dialog has found the queues and chosen the default.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ASSERT_NO_FATAL_FAILURE(Lose());
        // Print with what the dialog still shows; once the dialog no longer
        // takes that, cancel.
        for (int attempt = 0; attempt < 20 && m_x.FindWindow("Print"); ++attempt) {
            m_x.Run(attempt < 10 ? "xdotool key Return" : "xdotool key Escape");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        ASSERT_EQ(m_x.FindWindow("Print"), 0u) << "the dialog stayed\n" << Dump();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_EQ(m_x.FindWindow("Print"), 0u);
    }
    EXPECT_EQ(SettledDifference(screen), 0);
    int code = -1;
    EXPECT_FALSE(program.WaitForExit(0, &code)) << "the program ended (" << code << ")\n" << Dump();
    EXPECT_EQ(SavedStickers(), 1);

    // The page goes on as before: the next page and back, the sticker still there.
    Xdotool("key Next");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Xdotool("key Prior");
    EXPECT_EQ(SettledDifference(screen), 0);
    Xdotool("key alt+F4");
    ASSERT_TRUE(program.WaitForExit(kWait, &code)) << Dump();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(SavedStickers(), 1);
}

INSTANTIATE_TEST_SUITE_P(PrintSystem, ProgramPrintSystemLoss,
                         ::testing::Values(PrintLoss::ServerStoppedBeforeThePrintKey,
                                           PrintLoss::ServerStoppedWhileTheDialogStands,
                                           PrintLoss::QueueRemovedWhileTheDialogStands),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

}  // namespace

#endif
