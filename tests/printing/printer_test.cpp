/*
 * Runs CPrinter against the headless test printer, from the dialog to the PNG sheet, and checks
 * its placement arithmetic separately. The job tests register a view with SetPrintedPageView, then
 * create a CPrinter in a scope of its own, so the whole job and its cleanup are over when the
 * checks begin. What happened is read from the headless records of dialogs, jobs and dropped
 * documents, from the captured log and from the sheet files. The view must be registered before
 * the CPrinter is made. Failures are injected into the test printer beforehand and must leave no
 * DC or settings block alive.
 */
#include "platform/headless/test_printer.h"
#include "platform/msgbox.h"
#include "platform/print.h"
#include "printing/printer.h"
#include "support/headless_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include "print_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace printtest;
namespace headless = plat::headless;

namespace {

constexpr char kJobTitle[] = "Plumwik: Printing";
constexpr uint32_t kLeftColour = 0x00204080;    // red 0x80, green 0x40, blue 0x20
constexpr uint32_t kRightColour = 0x0060C0F0;

// The test printer's landscape sheet: A4 at 300 dpi less 50 pixels all round.
constexpr int kLandscapeHorzRes = 3508 - 100;
constexpr int kLandscapeVertRes = 2480 - 100;

// Comparing rectangles as text makes a failed check show all four numbers at once.
std::string Text(const RECT& r)
{
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}

// framed is the page with its frame, two pixels wider on every side than the page itself: an 844
// by 588 page gives 848 by 592.
struct PlacementCase {
    const char* name;
    RECT framed;
    int horzRes;
    int vertRes;
    RECT expected;   // x, y, width, height
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, ThreeQuartersOfTheWidthCentred)
{
    const PlacementCase& c = GetParam();
    EXPECT_EQ(Text(CPrinter::PlacePage(c.framed, c.horzRes, c.vertRes)), Text(c.expected));
}

// Landscape worked through: width 4800 * 3 / 4 = 3600, x (4800 - 3600) / 2 = 600, height 3600 *
// 592 / 848 = 2513 after truncation, y (3600 - 2513) / 2 = 543. In OddWidth 3600.75 and 600.5 both
// lose their fractions, which gives the same result.
INSTANTIATE_TEST_SUITE_P(Printer, Placement, ::testing::Values(
    PlacementCase{"Landscape", {0, 0, 848, 592}, 4800, 3600, {600, 543, 3600, 2513}},
    PlacementCase{"Portrait", {0, 0, 848, 592}, 3600, 4800, {450, 1458, 2700, 1884}},
    PlacementCase{"OddWidth", {0, 0, 848, 592}, 4801, 3600, {600, 543, 3600, 2513}},
    PlacementCase{"TestPrinterLandscape", {0, 0, 848, 592}, kLandscapeHorzRes, kLandscapeVertRes, {426, 298, 2556, 1784}},
    // A page taller than the sheet allows sticks out evenly at the top and bottom.
    PlacementCase{"TallerThanTheSheet", {0, 0, 100, 400}, 400, 200, {50, -500, 300, 1200}}),
    [](const auto& info) { return std::string(info.param.name); });

// Truncating and rounding down differ only for a negative odd difference. TallerThanTheSheet
// halves -1000 evenly and cannot tell them apart, while -223 here can.
TEST(PlacementRounding, HeightAndOffsetTruncateTowardZero)
{
    // 848 by 592 into 1001 pixels: width 750, x 125 (251 / 2), height
    // 523 (444000 / 848 = 523.58), y (300 - 523) / 2 = -111 (not -112).
    EXPECT_EQ(Text(CPrinter::PlacePage({0, 0, 848, 592}, 1001, 300)), "125 -111 750 523");
}

// Sets up a printer that writes its sheets into a temporary folder and a view whose framed size is
// the 848 by 592 of the placement cases, so the same numbers apply to the printed sheet.
class PrinterJobTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        headless::SetTestPrinter(sheets.path());
        ASSERT_TRUE(view.Created());
        SetPrintedPageView(&view);
    }
    void TearDown() override
    {
        // The registered pointer refers to a member of this fixture, so it is withdrawn before the
        // view is destroyed.
        SetPrintedPageView(nullptr);
        HeadlessTest::TearDown();
    }

    // Sorted for a stable order, as the directory iterator promises none.
    std::vector<std::string> SheetFiles() const
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(sheets.path())) files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }

    testsupport::TempDir sheets;
    TwoToneView view{844, 588, kLeftColour, kRightColour};
};

TEST_F(PrinterJobTest, PrintsOneLandscapeSheetWithTheFramedPageCentred)
{
    testsupport::LogCapture log;
    { CPrinter printer(nullptr, kJobTitle); }

    // The rcDraw line prints the width and height under the names right and bottom: 2556 is a
    // width, and the right edge lies at 426 + 2556 = 2982. The rcDIB line gives the page without
    // its frame.
    EXPECT_EQ(log.Text(), testsupport::LogCapture::Lines({
        "CPrinter::CPrinter: Printer Dialog",
        "rcDIB.left 0 top 0 right 844 bottom 588",
        "rcDraw->left 426 top 298 right 2556 bottom 1784",
        "COffScreenBufferView::DrawToPrinter: Using StretchDIBits to draw"}));
    ASSERT_EQ(headless::PrintDialogs().size(), 1u);
    const headless::PrintDialogRecord& dialog = headless::PrintDialogs()[0];
    EXPECT_EQ(dialog.printer, headless::kTestPrinterName);
    EXPECT_EQ(dialog.orientation, DMORIENT_LANDSCAPE);
    // PD_RETURNDC 0x100, PD_NOPAGENUMS 0x8, PD_NOSELECTION 0x4 and PD_HIDEPRINTTOFILE 0x100000
    // together. PD_RETURNDEFAULT, 0x400, is absent because this call shows the dialog.
    EXPECT_EQ(dialog.flags, 0x10010Cu);
    ASSERT_EQ(headless::PrintJobs().size(), 1u);
    EXPECT_EQ(headless::PrintJobs()[0].name, kJobTitle);
    EXPECT_EQ(headless::PrintJobs()[0].orientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(view.composed, 1);

    // While printing: one DC (the first pass's was deleted) and two blocks;
    // afterwards none.
    EXPECT_EQ(view.liveDCsWhilePrinting, 1);
    // The DEVMODE and DEVNAMES blocks, still held while the page is composed.
    EXPECT_EQ(view.liveBlocksWhilePrinting, 2);
    EXPECT_EQ(plat::LivePrinterDCs(), 0);
    EXPECT_EQ(plat::LivePrintBlocks(), 0);

    ASSERT_EQ(SheetFiles().size(), 1u);
    Sheet sheet;
    ASSERT_TRUE(ReadPng(SheetFiles()[0], &sheet));
    ASSERT_EQ(sheet.width, kLandscapeHorzRes);
    ASSERT_EQ(sheet.height, kLandscapeVertRes);
    const int x = 426, y = 298, w = 2556, h = 1784;
    // Paper around the page, the black frame at its edges, the page inside.
    EXPECT_EQ(sheet.At(x - 5, y + h / 2), 0x00FFFFFFu);
    EXPECT_EQ(sheet.At(x + w + 5, y + h / 2), 0x00FFFFFFu);
    EXPECT_EQ(sheet.At(x + w / 2, y - 5), 0x00FFFFFFu);
    EXPECT_EQ(sheet.At(x + w / 2, y + h + 5), 0x00FFFFFFu);
    // A page pixel covers about three printer pixels (2556 / 848), so the two-pixel frame is about
    // six wide and one pixel in from the edge is still black. The tolerance allows for blending.
    EXPECT_LE(Distance(sheet.At(x + 1, y + h / 2), 0), 8);
    EXPECT_LE(Distance(sheet.At(x + w / 2, y + 1), 0), 8);
    EXPECT_LE(Distance(sheet.At(x + w / 4, y + h / 2), kLeftColour), 2);
    EXPECT_LE(Distance(sheet.At(x + 3 * w / 4, y + h / 2), kRightColour), 2);
    // The rounded outer corner of the frame stays paper.
    EXPECT_EQ(sheet.At(x, y), 0x00FFFFFFu);
}

TEST_F(PrinterJobTest, ScalingBlendsNeighbouringPixelsInsteadOfRepeatingThem)
{
    { CPrinter printer(nullptr, kJobTitle); }
    ASSERT_EQ(SheetFiles().size(), 1u);
    Sheet sheet;
    ASSERT_TRUE(ReadPng(SheetFiles()[0], &sheet));
    // Across the seam between the two halves (about three printer pixels to
    // a page pixel) the colour passes through values between the two.
    const int row = 298 + 1784 / 2;
    // The colours meet at page column 422, which is column 424 of the framed 848, exactly the
    // middle. The seam therefore falls at the centre of the printed width.
    const int seam = 426 + 2556 / 2;
    int between = 0;
    for (int x = seam - 8; x <= seam + 8; ++x) {
        const int red = Channel(sheet.At(x, row), 0);
        // Red is 0x80 on the left and 0xF0 on the right. The margin of 4 keeps the flat colours
        // out of the count, so repeated pixels would give 0.
        if (red > 0x80 + 4 && red < 0xF0 - 4) ++between;
    }
    EXPECT_GE(between, 2);
}

TEST_F(PrinterJobTest, PrintingTwiceGivesTheSameSheet)
{
    { CPrinter printer(nullptr, kJobTitle); }
    { CPrinter printer(nullptr, kJobTitle); }
    const std::vector<std::string> files = SheetFiles();
    ASSERT_EQ(files.size(), 2u);
    // The files are compared whole, so anything that varied between jobs, in the pixels or
    // elsewhere in the PNG, would fail here.
    EXPECT_EQ(testsupport::ReadText(files[0]), testsupport::ReadText(files[1]));
    ASSERT_EQ(headless::PrintDialogs().size(), 2u);
    // Nothing of the first job's landscape preset carries over: each starts
    // from the default printer and presets it again.
    EXPECT_EQ(headless::PrintDialogs()[1].orientation, DMORIENT_LANDSCAPE);
}

// One path through the constructor and the traces it must leave. The log lines are listed without
// the prefix and line ending, which the test adds.
struct FailureCase {
    const char* name;
    bool printer;                      // a printer is installed
    int answer;                        // the dialog's answer
    headless::PrintFailure failure;
    std::vector<const char*> lines;    // the log
    size_t dialogs;
    size_t jobs;
    size_t aborted;                    // documents dropped by AbortDoc
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PrinterPaths : public PrinterJobTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PrinterPaths, LogAndReleaseEverything)
{
    const FailureCase& c = GetParam();
    // SetUp installed a printer; an empty folder name removes it again.
    if (!c.printer) headless::SetTestPrinter("");
    headless::SetTestPrinterFailure(c.failure);
    headless::QueueMessageBoxAnswer(c.answer);
    testsupport::LogCapture log;
    { CPrinter printer(nullptr, kJobTitle); }

    std::string expected;
    for (const char* line : c.lines) expected += std::string("0:  ") + line + "\r\n";
    EXPECT_EQ(log.Text(), expected);
    EXPECT_EQ(headless::PrintDialogs().size(), c.dialogs);
    EXPECT_EQ(headless::PrintJobs().size(), c.jobs);
    size_t aborted = 0, droppedByDeletion = 0;
    // The conditional picks one of the two counters itself, not a copy, so the increment lands on
    // the right one.
    for (const auto& d : headless::DroppedDocuments()) (d.byAbortDoc ? aborted : droppedByDeletion)++;
    EXPECT_EQ(aborted, c.aborted);
    // A failed job must be ended with AbortDoc, not left to vanish when its DC is deleted.
    EXPECT_EQ(droppedByDeletion, 0u);
    // Each finished job writes one sheet, and a failed one must leave no file behind.
    EXPECT_EQ(SheetFiles().size(), c.jobs);
    EXPECT_EQ(plat::LivePrinterDCs(), 0);
    EXPECT_EQ(plat::LivePrintBlocks(), 0);
}

// Logged once drawing is reached, so they appear in the cases that fail at EndPage or later and
// not in the earlier ones.
const std::vector<const char*> kDrawLines = {
    "rcDIB.left 0 top 0 right 844 bottom 588", "rcDraw->left 426 top 298 right 2556 bottom 1784",
    "COffScreenBufferView::DrawToPrinter: Using StretchDIBits to draw"};

std::vector<const char*> Lines(std::vector<const char*> head, const std::vector<const char*>& middle = {},
                               std::vector<const char*> tail = {})
{
    head.insert(head.end(), middle.begin(), middle.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// NoPrinter and Cancelled log the same lines and differ only in the dialog count. A StartDoc
// failure has no document to abort, while a StartPage failure has one open and aborts it. After a
// failed EndPage the job is still submitted; a failed EndDoc leaves neither a job nor an aborted
// document.
INSTANTIATE_TEST_SUITE_P(Printer, PrinterPaths, ::testing::Values(
    FailureCase{"NoPrinter", false, IDOK, headless::PrintFailure::None,
                {"CPrinter::CPrinter: Printer Dialog", "CPrinter::CPrinter: Unable to get a printer DC"}, 0, 0, 0},
    FailureCase{"Cancelled", true, IDCANCEL, headless::PrintFailure::None,
                {"CPrinter::CPrinter: Printer Dialog", "CPrinter::CPrinter: Unable to get a printer DC"}, 1, 0, 0},
    FailureCase{"StartDocFails", true, IDOK, headless::PrintFailure::StartDoc,
                {"CPrinter::CPrinter: Printer Dialog", "CPrinter::CPrinter: StartDoc failed"}, 1, 0, 0},
    FailureCase{"StartPageFailsAndTheDocumentIsAborted", true, IDOK, headless::PrintFailure::StartPage,
                {"CPrinter::CPrinter: Printer Dialog", "CPrinter::CPrinter: StartPage failed"}, 1, 0, 1},
    FailureCase{"EndPageFailsAndTheJobGoesOn", true, IDOK, headless::PrintFailure::EndPage,
                Lines({"CPrinter::CPrinter: Printer Dialog"}, kDrawLines, {"CPrinter::CPrinter: EndPage failed"}), 1, 1, 0},
    FailureCase{"EndDocFails", true, IDOK, headless::PrintFailure::Submit,
                Lines({"CPrinter::CPrinter: Printer Dialog"}, kDrawLines, {"CPrinter::CPrinter: EndDoc failed"}), 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrinterJobTest, CancellingLeavesThePageUncomposedAndUnprinted)
{
    headless::QueueMessageBoxAnswer(IDCANCEL);
    { CPrinter printer(nullptr, kJobTitle); }
    // The page is composed only after the dialog is accepted, so a cancel must leave the count at
    // 0.
    EXPECT_EQ(view.composed, 0);
    EXPECT_TRUE(headless::PrintJobs().empty());
}

}  // namespace
