// Playing without a mouse and without holding a button, through the headless
// runner: carrying by clicks, the keyboard's focus ring and page pointer, and
// switch scanning. Each scenario checks the page file and the trace.
#include "program_support.h"

#include "document/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace program_test;

const std::string kStart = "key Return\nwait 50\n";

void PutPage(const ProgramFolder& folder, int page, const std::vector<Sticker>& stickers)
{
    fs::create_directories(folder.Root() / "save3");
    WritePageFile(folder.Path(page == 0 ? "save3/buy_me.sav" : "save3/page0" + std::to_string(page) + ".sav"), stickers);
}

void ExpectAt(const Sticker& got, const Sticker& want, const char* what)
{
    EXPECT_EQ(got.index, want.index) << what;
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.flipped, want.flipped) << what;
}

// Where the first trace line holding text stands; -1 when none.
int IndexOf(const std::vector<std::string>& lines, const std::string& text)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

const std::string kCarryByClick = "--set drag=click";

TEST(CarryByClick, AClickPicksAPlacedStickerUpItFollowsThePointerAndTheNextClickPutsItDown)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    PutPage(folder, 1, {Centred(0, {300, 300}), Centred(1, {700, 500})});
    const std::string script = kStart + MoveTo({300, 300}) + "click left\nwait 50\n" + MoveTo({400, 350}) +
                               MoveTo({450, 420}) + "wait 50\nclick left\nwait 1500\n";
    ASSERT_EQ(folder.Run(script, "script.txt", "", kCarryByClick).status, 0);
    const PageFile page = folder.Page(1);
    ASSERT_EQ(page.stickers.size(), 2u);
    ExpectAt(page.stickers[0], Centred(1, {700, 500}), "the other sticker, below");
    ExpectAt(page.stickers[1], Centred(0, {450, 420}), "the carried one, on top where the second click was");
    const std::vector<std::string> trace = folder.Traced("sound ");
    const int peel = IndexOf(trace, "PeelWAVE");
    ASSERT_NE(peel, -1);
    EXPECT_NE(IndexOf(std::vector<std::string>(trace.begin() + peel, trace.end()), "StickWAVE"), -1);
}

TEST(CarryByClick, ARightClickOrAnUndoPutsTheCarriedStickerBackWhereItWas)
{
    for (const char* takeBack : {"click right", "key Ctrl+Z"}) {
        ProgramFolder folder;
        AllHintsSeen(folder);
        PutPage(folder, 1, {Centred(0, {300, 300})});
        const std::string script = kStart + MoveTo({300, 300}) + "click left\nwait 50\n" + MoveTo({600, 450}) +
                                   "wait 50\n" + takeBack + "\nwait 50\n" + MoveTo({700, 500}) + "wait 1500\n";
        ASSERT_EQ(folder.Run(script, "script.txt", "", kCarryByClick).status, 0);
        const PageFile page = folder.Page(1);
        ASSERT_EQ(page.stickers.size(), 1u) << takeBack;
        ExpectAt(page.stickers[0], Centred(0, {300, 300}), takeBack);
    }
}

TEST(CarryByClick, WithTheUsualSettingAClickLeavesTheStickerWhereItIs)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    PutPage(folder, 1, {Centred(0, {300, 300})});
    ASSERT_EQ(folder.Run(kStart + MoveTo({300, 300}) + "click left\nwait 50\n" + MoveTo({600, 450}) + "wait 1500\n").status, 0);
    const PageFile page = folder.Page(1);
    ASSERT_EQ(page.stickers.size(), 1u);
    ExpectAt(page.stickers[0], Centred(0, {300, 300}), "dropped where the click was");
}

// ------------------------------------------------------------ the keyboard

std::string Repeat(const std::string& line, int times)
{
    std::string lines;
    for (int i = 0; i < times; ++i) lines += line + "\n";
    return lines;
}

// The ring's bright band, a warm yellow, and a point on it: left of the page,
// on the frame, and on the first sticker button's left edge.
constexpr uint32_t kRingBand = 0x0000D8FF;
constexpr Spot kOnPageRing{kPageLeft - 5, 300};
constexpr Spot kOnFirstStickerRing{15 + 3, 139};

// From the hidden ring: the first sticker button is the fifteenth stop (the
// top bar's fourteen buttons come first), the remove tool the eighth, and
// Shift+Tab goes straight to the page.
const std::string kToFirstSticker = Repeat("key Tab", 15);
const std::string kToPage = "key Shift+Tab\n";
// The page pointer starts in the page's middle, (422, 294) of the page.
const Spot kPointerStart{kPageLeft + 422, kPageTop + 294};

TEST(KeyboardPlay, WithoutAMouseAStickerIsChosenPlacedMovedFlippedRemovedAndThePageTurned)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    // Choose the second category (its button, the third stop), then its
    // first sticker: it hangs at the page pointer, which five steps right
    // take 80 pixels on, and Return sticks it there.
    const int chosen = kItemsPerCategory;   // category 2, item 1
    const Spot placed{kPointerStart.x + 80, kPointerStart.y};
    ASSERT_EQ(folder.Run(kStart + Repeat("key Tab", 3) + "key Return\nwait 200\n" + Repeat("key Tab", 12) +
                         "shot ring.png\nkey Return\nwait 50\n" + Repeat("key Right", 5) + "shot page.png\n" +
                         "key Return\nwait 1500\n")
                  .status,
              0);
    EXPECT_EQ(folder.Shot("ring.png").Pixel(kOnFirstStickerRing.x, kOnFirstStickerRing.y), kRingBand);
    EXPECT_EQ(folder.Shot("page.png").Pixel(kOnPageRing.x, kOnPageRing.y), kRingBand);
    PageFile page = folder.Page(1);
    ASSERT_EQ(page.stickers.size(), 1u);
    ExpectAt(page.stickers[0], Centred(chosen, placed), "placed at the pointer");
    EXPECT_NE(IndexOf(folder.Traced("sound "), "SelectWAVE"), -1) << "the category button's sound";

    // Picked up with Return, carried 48 left and (Shift: small steps) 4 down,
    // put down with Space. Down moves the pointer: the page stays.
    const Spot moved{placed.x - 48, placed.y + 4};
    ASSERT_EQ(folder.Run(kStart + kToPage + Repeat("key Right", 5) + "key Return\nwait 50\n" + Repeat("key Left", 3) +
                         "key Shift+Down\nkey Space\nwait 1500\n")
                  .status,
              0);
    page = folder.Page(1);
    ASSERT_EQ(page.stickers.size(), 1u);
    ExpectAt(page.stickers[0], Centred(chosen, moved), "moved by the arrows");

    // The menu key flips the sticker under the pointer; Shift+Return too.
    const std::string toMoved = kToPage + Repeat("key Right", 2) + "key Shift+Down\n";
    ASSERT_EQ(folder.Run(kStart + toMoved + "key Menu\nwait 1500\n").status, 0);
    page = folder.Page(1);
    ASSERT_EQ(page.stickers.size(), 1u);
    EXPECT_EQ(page.stickers[0].flipped, 1);
    ASSERT_EQ(folder.Run(kStart + toMoved + "key Shift+Return\nwait 1500\n").status, 0);
    page = folder.Page(1);
    ASSERT_EQ(page.stickers.size(), 1u);
    EXPECT_EQ(page.stickers[0].flipped, 0);

    // The remove tool's button (the eighth stop) pressed with Return, then
    // Return on the sticker.
    ASSERT_EQ(folder.Run(kStart + Repeat("key Tab", 8) + "key Return\nwait 200\n" + Repeat("key Shift+Tab", 8) +
                         Repeat("key Right", 2) + "key Shift+Down\nkey Return\nwait 1500\n")
                  .status,
              0);
    EXPECT_TRUE(folder.Page(1).stickers.empty());
    EXPECT_NE(IndexOf(folder.Traced("sound "), "RemoveWAVE"), -1);

    // PageDown still turns the page while the ring is on it; a sticker
    // placed then goes onto the next page.
    ASSERT_EQ(folder.Run(kStart + kToPage + "key PageDown\nwait 300\n" + kToFirstSticker +
                         "key Return\nwait 50\nkey Return\nwait 1500\n")
                  .status,
              0);
    EXPECT_TRUE(folder.Page(1).stickers.empty());
    page = folder.Page(2);
    ASSERT_EQ(page.stickers.size(), 1u);
    ExpectAt(page.stickers[0], Centred(0, kPointerStart), "on the next page, at the pointer");
}

TEST(KeyboardPlay, EscapePutsAHangingStickerBackAndUpAndDownTurnPagesWhileTheRingIsNotOnThePage)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    ASSERT_EQ(folder.Run(kStart + kToFirstSticker + "key Return\nwait 50\nkey Escape\nwait 50\n" +
                         "key Tab\nkey Down\nwait 300\n" + kToFirstSticker + "key Return\nwait 50\nkey Return\nwait 1500\n")
                  .status,
              0);
    EXPECT_FALSE(folder.Page(1).present && !folder.Page(1).stickers.empty()) << "the first sticker went back";
    EXPECT_EQ(folder.Page(2).stickers.size(), 1u) << "Down with the ring on a button turned the page";
}

TEST(KeyboardPlay, EscapePutsACarriedStickerBackWhereItWas)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    PutPage(folder, 1, {Centred(0, kPointerStart)});
    ASSERT_EQ(folder.Run(kStart + kToPage + "key Return\nwait 50\n" + Repeat("key Right", 3) + "key Escape\nwait 1500\n").status, 0);
    const PageFile page = folder.Page(1);
    ASSERT_EQ(page.stickers.size(), 1u);
    ExpectAt(page.stickers[0], Centred(0, kPointerStart), "back in its place");
}

TEST(KeyboardPlay, TheRingLeavesEachButtonAsItWasAndWrapsFromThePageToTheFirstButton)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    // The door (the first stop), then the first category, then round the
    // page back to the door.
    ASSERT_EQ(folder.Run(kStart + "wait 200\nshot plain.png\nkey Tab\nshot door.png\nkey Tab\nshot left.png\n" +
                         Repeat("key Tab", 44) + "shot again.png\n")
                  .status,
              0);
    const Picture plain = folder.Shot("plain.png"), door = folder.Shot("door.png"), left = folder.Shot("left.png"),
                  again = folder.Shot("again.png");
    // The door's button is 128 by 50 at (13, 20).
    EXPECT_EQ(door.Pixel(13 + 3, 20 + 25), kRingBand);
    EXPECT_EQ(MeanDifference(left, plain, 13, 20, 128, 50), 0.0) << "the door's face as it was";
    EXPECT_EQ(again.Pixel(13 + 3, 20 + 25), kRingBand);
    EXPECT_EQ(MeanDifference(again, plain, kPageLeft - 10, kPageTop, 10, 300), 0.0) << "the page's ring is gone";
}

TEST(KeyboardPlay, TheRingHidesAtTheNextMouseMove)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    ASSERT_EQ(folder.Run(kStart + kToPage + "shot shown.png\nmove 600 500\nwait 50\nshot hidden.png\n").status, 0);
    EXPECT_EQ(folder.Shot("shown.png").Pixel(kOnPageRing.x, kOnPageRing.y), kRingBand);
    EXPECT_NE(folder.Shot("hidden.png").Pixel(kOnPageRing.x, kOnPageRing.y), kRingBand);
}

// ------------------------------------------------------------ switch scanning

// The page's 4 by 3 grid has cells of 211 by 196; the cell in row 1,
// column 2 spans x 422 to 633 and y 196 to 392 of the page, and its own
// 4 by 3 grid's cell in row 1, column 1 spans x 474 to 527, y 261 to 326.
constexpr int kInnerLeft = 474, kInnerRight = 527, kInnerTop = 261, kInnerBottom = 326;

void ExpectCentreInTheChosenCell(const PageFile& page)
{
    ASSERT_EQ(page.stickers.size(), 1u);
    const Sticker& s = page.stickers[0];
    EXPECT_EQ(s.index, 0);
    const Picture picture = DataPicture(StickerImageTable[0]);
    const int x = s.x + picture.width / 2, y = s.y + picture.height / 2;
    EXPECT_GE(x, kInnerLeft);
    EXPECT_LT(x, kInnerRight);
    EXPECT_GE(y, kInnerTop);
    EXPECT_LT(y, kInnerBottom);
}

// With one switch the highlight rests 1000 ms on each step; a press half way
// through the k-th step after the last press (or the start) chooses it.
std::string PressAtStep(int k)
{
    return "wait " + std::to_string(k * 1000 + 500) + "\nkey Space\n";
}

TEST(SwitchScanning, OneSwitchPlacesAStickerInTheChosenCellOfTheGridInsideTheChosenCell)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    // Space starts; then the left column (the second group), its first
    // sticker, page row 1, column 2, inner row 1, inner column 1.
    // The ring stands on the cell when it is chosen.
    const std::string script = "key Space\n" + PressAtStep(1) + PressAtStep(0) + PressAtStep(1) +
                               "wait 2500\nshot cell.png\nkey Space\n" + PressAtStep(1) + PressAtStep(1) + "wait 1500\n";
    ASSERT_EQ(folder.Run(script, "script.txt", "", "--set scan=one --set scan-interval=1000").status, 0);
    ExpectCentreInTheChosenCell(folder.Page(1));
    const Picture cell = folder.Shot("cell.png");
    EXPECT_EQ(cell.Pixel(kPageLeft + 422 + 3, kPageTop + 300), kRingBand) << "the cell's left edge";
    EXPECT_NE(cell.Pixel(kPageLeft + 211 + 3, kPageTop + 300), kRingBand) << "not the cell before it";
}

TEST(SwitchScanning, TwoSwitchesOneSteppingOneChoosingPlaceTheStickerTheSame)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    // Space chooses, Return steps: no timer, however long the waits.
    const std::string script = "key Space\nwait 5000\nkey Return\nkey Space\nkey Space\nwait 5000\n"
                               "key Return\nkey Space\nkey Return\nkey Return\nkey Space\n"
                               "key Return\nkey Space\nkey Return\nkey Space\nwait 1500\n";
    ASSERT_EQ(folder.Run(script, "script.txt", "", "--set scan=two").status, 0);
    ExpectCentreInTheChosenCell(folder.Page(1));
}

TEST(SwitchScanning, EveryLevelsBackStepLeadsUpAndTheKeysCanBeSwapped)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    // Return chooses, Space steps. Into the page's rows, out again by
    // their back step, then on to the left column and as before.
    const std::string path = "key Return\nwait 100\n"
                             "key Space\nkey Space\nkey Space\nkey Space\nkey Return\n"   // the page
                             "key Space\nkey Space\nkey Space\nkey Return\n"              // its rows' back step
                             "key Space\nkey Space\nkey Return\n"                         // page, top bar, left column
                             "key Return\n"                                               // its first sticker
                             "key Space\nkey Return\nkey Space\nkey Space\nkey Return\n"
                             "key Space\nkey Return\nkey Space\nkey Return\nwait 1500\n";
    ASSERT_EQ(folder.Run(path, "script.txt", "", "--set scan=two --set scan-keys=return-space").status, 0);
    ExpectCentreInTheChosenCell(folder.Page(1));
}

TEST(SwitchScanning, NothingIsEverChosenWithoutAPress)
{
    for (const char* mode : {"one", "two"}) {
        ProgramFolder folder;
        AllHintsSeen(folder);
        ASSERT_EQ(folder.Run("key Space\nwait 120000\n", "script.txt", "",
                             std::string("--set scan=") + mode + " --set scan-interval=300")
                      .status,
                  0);
        EXPECT_TRUE(folder.Page(1).stickers.empty()) << mode;
        EXPECT_TRUE(folder.Traced("sound ").empty()) << mode << ": no button was pressed";
    }
}

// ------------------------------------------------------------ the big pointer

TEST(BigPointer, EveryCursorIsTheArtDrawnAtTwiceItsSize)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    PutPage(folder, 1, {Centred(0, {300, 300})});
    const std::string script = kStart + "move 600 500\nmove 300 300\npress left\nmove 320 320\nrelease left\nkey R\nwait 200\n";
    ASSERT_EQ(folder.Run(script, "script.txt", "", "--set pointer=big").status, 0);
    const std::vector<std::string> cursors = folder.Traced("cursor ");
    for (const char* name : {"ArrowCursor", "HandCursor", "HandCursor2", "RemoveCursor"})
        EXPECT_NE(std::find(cursors.begin(), cursors.end(), std::string("cursor ") + name + "@64"), cursors.end()) << name;
    for (const std::string& line : cursors)
        EXPECT_TRUE(line.find("@64") != std::string::npos || line == "cursor hidden" || line == "cursor shown") << line;

    ProgramFolder usual;
    AllHintsSeen(usual);
    ASSERT_EQ(usual.Run(kStart + "move 600 500\n").status, 0);
    const std::vector<std::string> plain = usual.Traced("cursor ");
    EXPECT_NE(std::find(plain.begin(), plain.end(), "cursor ArrowCursor"), plain.end());
}

}  // namespace
