// Printing through a real print system: a cupsd of the test's own with a PDF
// queue as its default. The page printed must come out as one landscape PDF
// page showing the framed page at three quarters of the width, centred, with
// what was on screen.
#include "platform/headless/test_printer.h"
#include "platform/print_internal.h"
#include "printing/printer.h"
#include "support/headless_fixture.h"
#include "support/temp_dir.h"

#include "print_support.h"
#include "private_cups.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

using namespace printtest;
namespace headless = plat::headless;

namespace {

constexpr char kJobTitle[] = "Plumwik: Printing";
constexpr uint32_t kLeftColour = 0x00D0A040;
constexpr uint32_t kRightColour = 0x0040A0D0;
constexpr uint32_t kStickerColour = 0x00202080;
constexpr int kRasterDpi = 60;   // the PDF is looked at at this resolution

std::string Output(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The sheet turned a quarter clockwise.
Sheet TurnedRight(const Sheet& in)
{
    Sheet out;
    out.width = in.height;
    out.height = in.width;
    out.pixels.resize(in.pixels.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.pixels[static_cast<size_t>(y) * out.width + x] = in.At(y, in.height - 1 - x);
    return out;
}

std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

class CupsPrintTest : public testing_support::HeadlessTest {
protected:
    static void SetUpTestSuite()
    {
        if (std::system("command -v pdfinfo > /dev/null && command -v pdftoppm > /dev/null") != 0) {
            s_skipReason = "poppler-utils not installed";
            return;
        }
        // File times have a coarser clock than the steady one: a second's margin.
        s_startedAt = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(1);
        s_cups = std::make_unique<PrivateCups>();
        bool failed = false;
        const std::string why = s_cups->Start(&failed);
        if (failed) s_failure = why;
        else s_skipReason = why;
        s_ready = why.empty();
    }

    static void TearDownTestSuite() { s_cups.reset(); }

    void SetUp() override
    {
        HeadlessTest::SetUp();
        if (!s_skipReason.empty()) GTEST_SKIP() << s_skipReason;
        ASSERT_TRUE(s_ready) << s_failure;
        headless::UsePrintHost(plat::CupsPrintHost(&headless::AnswerPrintDialog));
        view.sticker = RECT{500, 120, 600, 220};
        view.stickerColour = kStickerColour;
        ASSERT_TRUE(view.Created());
        SetPrintedPageView(&view);
    }

    void TearDown() override
    {
        SetPrintedPageView(nullptr);
        headless::UsePrintHost(nullptr);
        HeadlessTest::TearDown();
    }

    // The PDF cups-pdf writes for the job: it goes to the PDF folder in the
    // home of the job's user (its own settings, which a private server does
    // not change), named after the job's title and number.
    static std::string WaitForPdf(int jobId)
    {
        const passwd* user = getpwuid(geteuid());
        if (!user) return "";
        const std::filesystem::path folder = std::filesystem::path(user->pw_dir) / "PDF";
        const std::string tail = "job_" + std::to_string(jobId) + ".pdf";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind("Plumwik", 0) != 0 || name.size() < tail.size() ||
                    name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
                    continue;
                if (entry.last_write_time() < s_startedAt) continue;
                // Written once its size stops changing.
                const auto size = std::filesystem::file_size(entry.path());
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                if (size > 0 && size == std::filesystem::file_size(entry.path())) return entry.path().string();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "";
    }

    static bool s_ready;
    static std::filesystem::file_time_type s_startedAt;
    static std::string s_skipReason;
    static std::string s_failure;
    static std::unique_ptr<PrivateCups> s_cups;
    TwoToneView view{844, 588, kLeftColour, kRightColour};
};

bool CupsPrintTest::s_ready = false;
std::filesystem::file_time_type CupsPrintTest::s_startedAt;
std::string CupsPrintTest::s_skipReason;
std::string CupsPrintTest::s_failure;
std::unique_ptr<PrivateCups> CupsPrintTest::s_cups;

TEST_F(CupsPrintTest, TheDefaultQueueGetsOneLandscapePageWithThePageFramedAndCentred)
{
    const auto start = std::chrono::steady_clock::now();
    { CPrinter printer(nullptr, kJobTitle); }
    const double handedOverMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::cout << "print command to job handed to CUPS: " << handedOverMs << " ms" << std::endl;
    RecordProperty("handed_over_ms", static_cast<int>(handedOverMs));

    ASSERT_EQ(headless::PrintDialogs().size(), 1u);
    EXPECT_EQ(headless::PrintDialogs()[0].printer, kPdfQueue);
    EXPECT_EQ(headless::PrintDialogs()[0].orientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(plat::LivePrinterDCs(), 0);
    EXPECT_EQ(plat::LivePrintBlocks(), 0);

    // One job, named after the document.
    const auto jobs = QueueJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].second, kJobTitle);
    const int jobId = jobs[0].first;

    const std::string pdf = WaitForPdf(jobId);
    ASSERT_FALSE(pdf.empty()) << Output("cat " + Quoted(s_cups->folder()) + "/log/error_log");
    const std::string info = Output("pdfinfo " + Quoted(pdf));
    const std::string raster = s_cups->folder() + "/page";
    const int rasterStatus = std::system(("pdftoppm -r " + std::to_string(kRasterDpi) + " -png -singlefile " +
                                          Quoted(pdf) + " " + Quoted(raster)).c_str());
    std::filesystem::remove(pdf);
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    ASSERT_EQ(rasterStatus, 0);
    Sheet sheet;
    ASSERT_TRUE(ReadPng(raster + ".png", &sheet));
    // The queue's paper is A4 upright, so, as on a printer, the landscape
    // sheet comes out turned a quarter to the left: turned back, it is
    // landscape.
    if (sheet.height > sheet.width) sheet = TurnedRight(sheet);
    ASSERT_GT(sheet.width, sheet.height);

    // Where the ink is: the frame's outer edge.
    int left = sheet.width, right = -1, top = sheet.height, bottom = -1;
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
            if (Distance(sheet.At(x, y), 0x00FFFFFF) > 40) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left);
    const double inkWidth = right - left + 1, inkHeight = bottom - top + 1;
    EXPECT_NEAR(inkWidth / sheet.width, 0.75, 0.01);
    EXPECT_NEAR(inkHeight / inkWidth, 592.0 / 848.0, 0.01);
    EXPECT_LE(std::abs(left - (sheet.width - 1 - right)), 2);
    EXPECT_LE(std::abs(top - (sheet.height - 1 - bottom)), 2);

    // What was on screen, point by point: the page's pixel at the matching
    // place of the framed picture.
    CDIB* page = view.GetBuffer();
    const double scale = inkWidth / 848.0;
    int compared = 0, off = 0;
    for (int py = 10; py < 588 - 10; py += 7)
        for (int px = 10; px < 844 - 10; px += 7) {
            // Away from the seams between colours, where the blend is expected.
            const bool nearSeam = std::abs(px - 422) < 6 || (px > 494 && px < 606 && py > 114 && py < 226);
            if (nearSeam) continue;
            const int sx = left + static_cast<int>((px + 2 + 0.5) * scale);
            const int sy = top + static_cast<int>((py + 2 + 0.5) * scale);
            const BYTE* p = page->PixelAddress(px, py);
            const uint32_t expected = p[2] | (p[1] << 8) | (p[0] << 16);
            ++compared;
            if (Distance(sheet.At(sx, sy), expected) > 24) ++off;
        }
    EXPECT_GT(compared, 5000);
    EXPECT_EQ(off, 0);
    // The sticker is there, where it was placed.
    const int stickerX = left + static_cast<int>((550 + 2) * scale), stickerY = top + static_cast<int>((170 + 2) * scale);
    EXPECT_LE(Distance(sheet.At(stickerX, stickerY), kStickerColour), 24);
}

}  // namespace
