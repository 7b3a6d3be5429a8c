// Printing through a real print system: a cupsd of the test's own with a PDF
// queue as its default. The page printed must come out as one landscape PDF
// page showing the framed page at three quarters of the width, centred, with
// what was on screen.
#include "platform/headless/test_printer.h"
#include "platform/print_internal.h"
#include "printing/printer.h"
#include "support/headless_fixture.h"

#include "pdf_sheet.h"
#include "private_cups.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>

using namespace printtest;
namespace headless = plat::headless;

namespace {

constexpr char kJobTitle[] = "Plumwik: Printing";
constexpr uint32_t kLeftColour = 0x00D0A040;
constexpr uint32_t kRightColour = 0x0040A0D0;
constexpr uint32_t kStickerColour = 0x00202080;
constexpr int kRasterDpi = 60;   // the PDF is looked at at this resolution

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

    const std::string pdf = WaitForPdf(jobs[0].first, s_startedAt);
    ASSERT_FALSE(pdf.empty()) << CommandOutput("cat " + Quoted(s_cups->folder()) + "/log/error_log");
    std::string info;
    Sheet sheet;
    ASSERT_TRUE(LookAtPdf(pdf, kRasterDpi, s_cups->folder() + "/page", &info, &sheet));
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    ASSERT_GT(sheet.width, sheet.height);

    // The frame's outer edge: three quarters of the width, centred.
    Ink ink;
    ASSERT_TRUE(FindInk(sheet, &ink));
    EXPECT_NEAR(ink.width() / sheet.width, 0.75, 0.01);
    EXPECT_NEAR(ink.height() / ink.width(), 592.0 / 848.0, 0.01);
    EXPECT_LE(std::abs(ink.left - (sheet.width - 1 - ink.right)), 2);
    EXPECT_LE(std::abs(ink.top - (sheet.height - 1 - ink.bottom)), 2);

    // What was on screen, point by point: the page's pixel at the matching
    // place of the framed picture.
    CDIB* page = view.GetBuffer();
    int compared = 0, off = 0;
    for (int py = 10; py < 588 - 10; py += 7)
        for (int px = 10; px < 844 - 10; px += 7) {
            // Away from the seams between colours, where the blend is expected.
            const bool nearSeam = std::abs(px - 422) < 6 || (px > 494 && px < 606 && py > 114 && py < 226);
            if (nearSeam) continue;
            const BYTE* p = page->PixelAddress(px, py);
            const uint32_t expected = p[2] | (p[1] << 8) | (p[0] << 16);
            ++compared;
            if (Distance(SheetPixelOfPage(sheet, ink, 848, px, py), expected) > 24) ++off;
        }
    EXPECT_GT(compared, 5000);
    EXPECT_EQ(off, 0);
    // The sticker is there, where it was placed.
    EXPECT_LE(Distance(SheetPixelOfPage(sheet, ink, 848, 550, 170), kStickerColour), 24);
}

}  // namespace
