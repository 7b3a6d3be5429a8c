// Printing in the program, through the headless runner's test printer
// (--print-to): the print command (the P key, as the print button) prints
// the page as it is on screen on one landscape sheet, the same each time;
// Cancel prints nothing; without a printer the program runs on; printing
// keeps the page on screen and in its page file.
#include "program_support.h"

#include <algorithm>
#include <sys/wait.h>

namespace {

using namespace program_test;

constexpr char kPrints[] = "prints";
// The test printer's landscape sheet (A4 at 300 dpi less a sixth of an inch
// all round) and where the framed 848 by 592 page lands on it.
constexpr int kSheetWidth = 3408;
constexpr int kSheetHeight = 2380;
constexpr int kPlaceX = 426, kPlaceY = 298, kPlaceWidth = 2556, kPlaceHeight = 1784;
constexpr int kPageWidth = 844, kPageHeight = 588;

const std::string kStart = "key Return\nwait 50\n";

// Sticker 1 from its button onto the page, both first-use hints answered.
std::string PlaceFirstSticker(Spot where)
{
    return MoveTo(StickerButton(1)) + "click left\nkey Return\n" + MoveTo(where) + "click left\nkey Return\nwait 50\n";
}

RunResult RunWithPrinter(const ProgramFolder& folder, const std::string& script, bool printer)
{
    folder.Write("script.txt", script);
    const std::string command = "cd '" + folder.Root().string() + "' && '" PLUMWIK_HEADLESS_PATH "' --trace trace.txt " +
                                (printer ? std::string("--print-to ") + kPrints + " " : std::string()) +
                                "script.txt >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.errors = folder.Read("stderr.txt");
    return result;
}

std::vector<std::string> Sheets(const ProgramFolder& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder.Root() / kPrints, error))
        names.push_back(std::string(kPrints) + "/" + entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return worst;
}

// Compares the sheet with the page on screen at the points where the screen
// is even around (the scaled sheet blends neighbours at edges); counts the
// points compared and those that differ by more than the tolerance.
void CompareWithScreen(const Picture& sheet, const Picture& screen, int* compared, int* off)
{
    *compared = *off = 0;
    const double scaleX = double(kPlaceWidth) / (kPageWidth + 4), scaleY = double(kPlaceHeight) / (kPageHeight + 4);
    for (int py = 12; py < kPageHeight - 12; py += 5)
        for (int px = 12; px < kPageWidth - 12; px += 5) {
            const uint32_t centre = screen.Pixel(kPageLeft + px, kPageTop + py);
            bool even = true;
            for (int dy = -2; dy <= 2 && even; ++dy)
                for (int dx = -2; dx <= 2 && even; ++dx)
                    even = ChannelDistance(screen.Pixel(kPageLeft + px + dx, kPageTop + py + dy), centre) <= 8;
            if (!even) continue;
            const int sx = kPlaceX + int((px + 2 + 0.5) * scaleX), sy = kPlaceY + int((py + 2 + 0.5) * scaleY);
            ++*compared;
            if (ChannelDistance(sheet.Pixel(sx, sy), centre) > 12) ++*off;
        }
}

TEST(ProgramPrinting, TwoPrintsGiveTheSameLandscapeSheetShowingThePageAsOnScreen)
{
    ProgramFolder folder;
    const Spot drop{500, 400};
    RunResult run = RunWithPrinter(folder,
                        kStart + PlaceFirstSticker(drop) + "shot before.png\nkey P\nwait 200\nshot after.png\n" +
                            "key P\nwait 200\n",
                        true);
    ASSERT_EQ(run.status, 0) << run.errors;

    EXPECT_EQ(folder.Traced("print dialog: "), (std::vector<std::string>(2, "print dialog: Test Printer, landscape: ok")));
    EXPECT_EQ(folder.Traced("print job: "),
              (std::vector<std::string>(2, "print job: Plumwik: Printing, 1 sheet(s), landscape")));
    const std::vector<std::string> sheets = Sheets(folder);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(folder.Read(sheets[0]), folder.Read(sheets[1])) << "the same sheet both times";

    Picture sheet;
    ASSERT_TRUE(runner::ReadPng(folder.Path(sheets[0]), &sheet));
    ASSERT_EQ(sheet.width, kSheetWidth);
    ASSERT_EQ(sheet.height, kSheetHeight);
    const Picture before = folder.Shot("before.png");
    int compared = 0, off = 0;
    CompareWithScreen(sheet, before, &compared, &off);
    EXPECT_GT(compared, 3000);
    EXPECT_EQ(off, 0) << "of " << compared << " points";
    // The frame: paper outside, black at its edge.
    EXPECT_EQ(sheet.Pixel(kPlaceX - 4, kPlaceY + kPlaceHeight / 2), 0xFFFFFFu);
    EXPECT_LE(ChannelDistance(sheet.Pixel(kPlaceX + 1, kPlaceY + kPlaceHeight / 2), 0), 8);

    // The page stays as it was, on screen and in its page file.
    const Picture after = folder.Shot("after.png");
    EXPECT_EQ(MeanDifference(before, 0, 0, after, 0, 0, 1024, 768), 0.0);
    ASSERT_EQ(folder.Page(1).stickers.size(), 1u);
    EXPECT_EQ(folder.Page(1).stickers[0].index, 0);
}

TEST(ProgramPrinting, CancelPrintsNothingAndLeavesThePage)
{
    ProgramFolder folder;
    RunResult run = RunWithPrinter(folder,
                        kStart + PlaceFirstSticker({500, 400}) + "shot before.png\nanswer cancel\nkey P\nwait 200\n" +
                            "shot after.png\n",
                        true);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(folder.Traced("print dialog: "), (std::vector<std::string>{"print dialog: Test Printer, landscape: cancel"}));
    EXPECT_TRUE(folder.Traced("print job").empty());
    EXPECT_TRUE(Sheets(folder).empty());
    EXPECT_EQ(MeanDifference(folder.Shot("before.png"), 0, 0, folder.Shot("after.png"), 0, 0, 1024, 768), 0.0);
    EXPECT_EQ(folder.Page(1).stickers.size(), 1u);
}

TEST(ProgramPrinting, WithoutAPrinterTheProgramRunsOn)
{
    ProgramFolder folder;
    // After the print command (whose picture dialog is answered) a second
    // sticker is placed: the program is still there and answering.
    RunResult run = RunWithPrinter(folder,
                        kStart + PlaceFirstSticker({500, 400}) + "shot before.png\nanswer ok\nkey P\nwait 200\nshot after.png\n" +
                            MoveTo(StickerButton(2)) + "click left\n" + MoveTo({300, 300}) + "click left\nwait 50\n",
                        false);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(folder.Traced("print").empty());
    EXPECT_FALSE(folder.Exists(kPrints));
    EXPECT_EQ(MeanDifference(folder.Shot("before.png"), 0, 0, folder.Shot("after.png"), 0, 0, 1024, 768), 0.0);
    EXPECT_EQ(folder.Page(1).stickers.size(), 2u);
}

}  // namespace
