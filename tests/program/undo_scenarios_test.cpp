// Undo, redo and the page saved as a picture, end to end through the
// headless runner: each change and each step taken back or done again is
// checked in the page file the run leaves, and each picture against the
// screen.
#include "program_support.h"

#include "document/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace program_test;

// Return leads from the title to the page, so a script that works on the page begins with this;
// what comes before it acts on the title.
const std::string kStart = "key Return\nwait 50\n";
// These must be the catalogue indexes of what Place(1), Place(2) and Place(3) put down, since the
// page file is compared by index. The second argument here and the item given to Place have to
// stay in step.
const int kA = StickerCatalogueIndex(1, 1);
const int kB = StickerCatalogueIndex(1, 2);
const int kC = StickerCatalogueIndex(1, 3);
// The scripts rely on a press at one of these spots reaching only the sticker placed there, so
// keep them well apart when changing them.
constexpr Spot kASpot{300, 300};
constexpr Spot kAMoved{400, 500};
constexpr Spot kBSpot{600, 300};
constexpr Spot kCSpot{700, 550};

// Runs with the folder as the home, so a picture goes to its Pictures.
RunResult RunAtHome(const ProgramFolder& folder, const std::string& script)
{
    // The settings are written as shell assignments: the quotes keep a path with spaces whole, and
    // the space at the end parts them from what follows.
    return folder.Run(script, "script.txt",
                      "HOME='" + folder.Root().string() + "' XDG_CONFIG_HOME='" + folder.Path(".config") + "' ");
}

std::string Place(int item, Spot where)
{
    // The first click takes the sticker off its button so that it hangs at the mouse, the second
    // puts it down. In the sound trace that is one PeelWAVE and one StickWAVE for each placement,
    // which the sound counts below build on.
    return MoveTo(StickerButton(item)) + "click left\n" + MoveTo(where) + "click left\nwait 20\n";
}

std::string Keys(const std::string& key, int times)
{
    // Zero times gives an empty string, so the case of no undo at all can use the same script as
    // the others.
    std::string lines;
    for (int i = 0; i < times; ++i) lines += "key " + key + "\nwait 20\n";
    return lines;
}

Sticker Flipped(Sticker s)
{
    // This sets the flag and does not toggle it, so it describes one flip of a sticker that was
    // not flipped before.
    s.flipped = 1;
    return s;
}

void ExpectPage(const PageFile& page, const std::vector<Sticker>& want, const std::string& what)
{
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after
    // the call still run. The size has to be settled before the loop, which indexes the page by
    // the length of want. The order of the stickers counts too.
    ASSERT_TRUE(page.valid) << what;
    ASSERT_EQ(page.stickers.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(page.stickers[i].index, want[i].index) << what << ", sticker " << i;
        EXPECT_EQ(page.stickers[i].x, want[i].x) << what << ", sticker " << i;
        EXPECT_EQ(page.stickers[i].y, want[i].y) << what << ", sticker " << i;
        EXPECT_EQ(page.stickers[i].flipped, want[i].flipped) << what << ", sticker " << i;
    }
}

// Place A, place B, move A, flip B, remove A with the tool, clear: the page
// after each change, the empty page first.
const std::string kSixChanges = kStart + Place(1, kASpot) + Place(2, kBSpot) + MoveTo(kASpot) + "press left\n" +
                                MoveTo({350, 400}) + MoveTo(kAMoved) + "release left\nwait 20\n" + MoveTo(kBSpot) +
                                "click right\nwait 20\nkey R\nwait 150\n" + MoveTo(kAMoved) +
                                "click left\nwait 20\nkey C\nwait 150\n";

// Entry n is the page after n of the six changes, which makes seven entries, with the empty page
// at both ends. Both parameterized tests index this list, so a step added to kSixChanges needs its
// entry here in the same place.
std::vector<std::vector<Sticker>> SixStates()
{
    const Sticker a = Centred(kA, kASpot), b = Centred(kB, kBSpot);
    Sticker moved = a;
    // A drag shifts the sticker by as much as the mouse moved, here by 100 across and 200 down,
    // whatever the stops on the way.
    moved.x += kAMoved.x - kASpot.x;
    moved.y += kAMoved.y - kASpot.y;
    // The dragged sticker goes to the end of the list, so A stands behind B from the third change
    // on, while a flip leaves the order alone. Undoing the drag must therefore bring back the old
    // order as well as the old place.
    return {{}, {a}, {a, b}, {b, moved}, {Flipped(b), moved}, {Flipped(b)}, {}};
}

// The parameter is the number of undos in the first test and the number of redos in the second.
class UndoEachChange : public ::testing::TestWithParam<int> {};

// Undo n times after the six changes shows the page as it was n changes
// before; the page file written at the end says so.
TEST_P(UndoEachChange, BringsBackThePageBeforeIt)
{
    const int undos = GetParam();
    ProgramFolder folder;
    AllHintsSeen(folder);
    RunResult run = RunAtHome(folder, kSixChanges + Keys("Ctrl+Z", undos));
    ASSERT_EQ(run.status, 0) << run.errors;
    // With 2 undos this is entry 4: B flipped and A moved, before the removal and the clear. With
    // 0 undos it is entry 6, the cleared page.
    ExpectPage(folder.Page(1), SixStates()[6 - undos], std::to_string(undos) + " undos");
    // The flip, the removal and the clear play no PeelWAVE, so only three come from the changes
    // themselves. Four undos, for example, must give 7.
    EXPECT_EQ(CountOf(folder.Traced("sound PeelWAVE"), "sound PeelWAVE"), 3 + undos) << "two placements and a drag, then each undo";
}

// After every change is taken back, each redo (Ctrl+Y and Ctrl+Shift+Z in
// turn) does the next change again.
TEST_P(UndoEachChange, RedoDoesTheChangesAgain)
{
    const int redos = GetParam();
    ProgramFolder folder;
    AllHintsSeen(folder);
    // Six undos lead back to the empty page, entry 0, so after n redos the page has to be entry n.
    std::string script = kSixChanges + Keys("Ctrl+Z", 6);
    // Three redos are Ctrl+Y, Ctrl+Shift+Z, Ctrl+Y: both shortcuts have to walk along the same
    // history.
    for (int i = 0; i < redos; ++i) script += Keys(i % 2 ? "Ctrl+Shift+Z" : "Ctrl+Y", 1);
    RunResult run = RunAtHome(folder, script);
    ASSERT_EQ(run.status, 0) << run.errors;
    ExpectPage(folder.Page(1), SixStates()[redos], std::to_string(redos) + " redos");
    // The six undos run in each case and must add no StickWAVE; the case of 0 redos, which expects
    // exactly 3, shows that.
    EXPECT_EQ(CountOf(folder.Traced("sound StickWAVE"), "sound StickWAVE"), 3 + redos)
        << "two placements and a drag, then each redo";
}

// The end of the range is left out, so the cases are 0 to 6, just the indexes that both tests can
// use with SixStates.
INSTANTIATE_TEST_SUITE_P(Steps, UndoEachChange, ::testing::Range(0, 7));

TEST(Undo, ANewChangeDropsTheStepsThatCouldHaveBeenRedone)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    // Placing C after the undo is the new change. The three redo presses that follow try both
    // shortcuts and must find nothing; a step for B still in the history would bring B back beside
    // C.
    RunResult run = RunAtHome(folder, kStart + Place(1, kASpot) + Place(2, kBSpot) + Keys("Ctrl+Z", 1) +
                                          Place(3, kCSpot) + Keys("Ctrl+Y", 2) + Keys("Ctrl+Shift+Z", 1));
    ASSERT_EQ(run.status, 0) << run.errors;
    ExpectPage(folder.Page(1), {Centred(kA, kASpot), Centred(kC, kCSpot)}, "B is not done again");
}

TEST(Undo, AStickerHangingAtTheMouseGoesBackFirstAndNothingMore)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    // B has been taken from its button but not put down when the key comes. The undo is spent on
    // sending it back, so the finished placement of A must survive it.
    RunResult run = RunAtHome(folder, kStart + Place(1, kASpot) + MoveTo(StickerButton(2)) + "click left\n" +
                                          MoveTo(kBSpot) + "shot hanging.png\n" + Keys("Ctrl+Z", 1) +
                                          "shot back.png\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    ExpectPage(folder.Page(1), {Centred(kA, kASpot)}, "A stays, B went back");
    // And the next undo takes A back.
    ASSERT_EQ(RunAtHome(folder, kStart + Keys("Ctrl+Z", 1)).status, 0);
    // Steps are not carried over to a new run: Ctrl+Z finds nothing to undo here, and A stays as
    // the page file had it.
    ExpectPage(folder.Page(1), {Centred(kA, kASpot)}, "the history ends with the program");
}

TEST(Undo, ADragGoesOnThroughTheKeyAndIsOneStep)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    Sticker moved = Centred(kA, kASpot);
    moved.x += kAMoved.x - kASpot.x;
    moved.y += kAMoved.y - kASpot.y;
    // The undo key comes between press and release. It must neither end the drag nor take back the
    // placement, so the release still puts A at kAMoved.
    RunResult run = RunAtHome(folder, kStart + Place(1, kASpot) + MoveTo(kASpot) + "press left\n" + MoveTo({350, 400}) +
                                          Keys("Ctrl+Z", 1) + MoveTo(kAMoved) + "release left\nwait 20\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    ExpectPage(folder.Page(1), {moved}, "the drag went on to its end");
    // Dragged on in three moves after a restart, then taken back at once.
    ASSERT_EQ(RunAtHome(folder, kStart + MoveTo(kAMoved) + "press left\n" + MoveTo({450, 450}) + MoveTo({500, 300}) +
                                    MoveTo({550, 200}) + "release left\nwait 20\nshot dragged.png\n" +
                                    Keys("Ctrl+Z", 1)).status, 0);
    // The page file is read only after the run, when the undo has already happened. This
    // screenshot is the proof that the drag had reached (550, 200) before it was taken back.
    EXPECT_LT(StickerAt(folder.Shot("dragged.png"), kA, {550, 200}), kSame);
    // A step stored for each mouse move would leave A at (500, 300) after one undo; it has to be
    // back where the drag began.
    ExpectPage(folder.Page(1), {moved}, "the whole drag taken back at once");
}

TEST(Undo, EachPageKeepsMoreThanAHundredStepsAcrossPageTurns)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    std::string flips;
    // The number of flips is even, so A ends up unflipped and its flag alone would not show a lost
    // step. The count of undos in the script does.
    for (int i = 0; i < 110; ++i) flips += "click right\n";
    // Page 1 holds 111 steps, one placement and 110 flips. Page 2 gets a step of its own in
    // between, which the 111 undos on page 1 must not use up; the last undo then belongs to page
    // 2.
    RunResult run = RunAtHome(folder, kStart + Place(1, kASpot) + MoveTo(kASpot) + flips + "key PageDown\nwait 150\n" +
                                          Place(2, kBSpot) + "key PageUp\nwait 150\n" + Keys("Ctrl+Z", 111) +
                                          "key PageDown\nwait 150\n" + Keys("Ctrl+Z", 1));
    ASSERT_EQ(run.status, 0) << run.errors;
    // If the history stopped at 100 steps, the placement, being the oldest, would be lost and A
    // would still be here.
    ExpectPage(folder.Page(1), {}, "the placement and all 110 flips taken back");
    ExpectPage(folder.Page(2), {}, "the other page's own step taken back");
}

TEST(Undo, TheKeysDoNothingOnTheTitleOrInAPictureDialog)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    RunResult run = RunAtHome(folder, "wait 50\n" + Keys("Ctrl+S", 1) + Keys("Ctrl+Z", 1) + kStart + Place(1, kASpot) +
                                          "key I\nwait 300\n" + Keys("Ctrl+Z", 1) + Keys("Ctrl+S", 1) +
                                          "shot dialog.png\nkey Return\nwait 50\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    // The dialog still stands after both keys, so they did not close it either.
    EXPECT_LT(DialogDifference(folder.Shot("dialog.png"), "AboutDialogBkg"), kSame);
    ExpectPage(folder.Page(1), {Centred(kA, kASpot)}, "nothing taken back");
    EXPECT_FALSE(folder.Exists("Pictures")) << "no picture saved";
}

// The broom taken back after a restart: the page before the clear is kept
// beside the page file.
TEST(Undo, AClearedPageComesBackAfterARestart)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    // The clear is the last change before this run ends, which is the condition for getting the
    // page back in the next one.
    ASSERT_EQ(RunAtHome(folder, kStart + Place(1, kASpot) + Place(2, kBSpot) + MoveTo(kBSpot) +
                                    "click right\nwait 20\nkey C\nwait 150\n").status, 0);
    ExpectPage(folder.Page(1), {}, "cleared");
    EXPECT_TRUE(folder.Exists("save3/page01.kept"));
    ASSERT_EQ(RunAtHome(folder, kStart + "shot empty.png\n" + Keys("Ctrl+Z", 1) + "shot back.png\n").status, 0);
    // The order of the stickers and the flip of B must come back too, not only the places.
    const std::vector<Sticker> before = {Centred(kA, kASpot), Flipped(Centred(kB, kBSpot))};
    ExpectPage(folder.Page(1), before, "back after the restart");
    // The page file tells nothing about the screen, so the two screenshots show that the undo also
    // redrew the page.
    EXPECT_GT(PageDifference(folder.Shot("empty.png"), folder.Shot("back.png")), 0.5);
    // A page whose last change is not a clear gives nothing back.
    ASSERT_EQ(RunAtHome(folder, kStart + Keys("Ctrl+Z", 1)).status, 0);
    ExpectPage(folder.Page(1), before, "nothing to take back");
}

TEST(Undo, OnlyAPageWhoseLastChangeWasAClearGivesItBackAfterARestart)
{
    // The steps in afterClear follow the clear within the same run. Each case leaves an empty
    // page, so the page file looks alike in all of them and only the undo after the restart tells
    // them apart.
    struct Case {
        const char* name;
        std::string afterClear;
        std::vector<Sticker> afterRestartUndo;
    };
    // Despite its name this is the page as it was before the clear, with A alone on it.
    const std::vector<Sticker> cleared = {Centred(kA, kASpot)};
    // In the first case the last change is a removal, so nothing comes back. In the other two the
    // page was restored in between, but the last change is a clear again, once by redo and once by
    // a new press of C, so A comes back.
    const Case cases[] = {
        {"cleared, a sticker put on and taken off again", Place(2, kBSpot) + "key R\nwait 150\n" + MoveTo(kBSpot) +
                                                               "click left\nwait 20\n", {}},
        {"the clear taken back and done again", Keys("Ctrl+Z", 1) + Keys("Ctrl+Y", 1), cleared},
        {"the clear taken back over a page turn", Keys("Ctrl+Z", 1) + "key PageDown\nwait 150\nkey PageUp\nwait 150\n" +
                                                       "key C\nwait 150\n", cleared},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case keeps the page and kept files of one case out of the next.
        ProgramFolder folder;
        AllHintsSeen(folder);
        ASSERT_EQ(RunAtHome(folder, kStart + Place(1, kASpot) + "key C\nwait 150\n" + c.afterClear).status, 0);
        ExpectPage(folder.Page(1), {}, c.name);
        ASSERT_EQ(RunAtHome(folder, kStart + Keys("Ctrl+Z", 1)).status, 0);
        ExpectPage(folder.Page(1), c.afterRestartUndo, c.name);
    }
}

TEST(Undo, AClearOfAnEmptyPageKeepsTheKeptPage)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    // The second C finds nothing to clear. If it stored the empty page all the same, it would
    // replace the page with A, and the undo after the restart would show nothing.
    ASSERT_EQ(RunAtHome(folder, kStart + Place(1, kASpot) + "key C\nwait 150\nkey C\nwait 150\n").status, 0);
    ASSERT_EQ(RunAtHome(folder, kStart + Keys("Ctrl+Z", 1)).status, 0);
    ExpectPage(folder.Page(1), {Centred(kA, kASpot)}, "back after the restart");
}

TEST(Undo, AKeptPageThatIsNoneIsLeftAloneAndThePageStays)
{
    // An empty file, one of nine bytes and one of 4096 equal bytes: none of them is taken for a
    // kept page.
    const std::vector<std::string> damage = {"", "PWKEPT\r\n\x01", std::string(4096, 'x')};
    for (const std::string& bytes : damage) {
        ProgramFolder folder;
        AllHintsSeen(folder);
        folder.Write("save3/page01.kept", bytes);
        // The undo comes first, while the run has no step of its own, so it has only the kept file
        // to turn to. The placement after it shows that the program goes on as usual.
        ASSERT_EQ(RunAtHome(folder, kStart + Keys("Ctrl+Z", 1) + Place(1, kASpot)).status, 0);
        ExpectPage(folder.Page(1), {Centred(kA, kASpot)}, "the page as the child made it");
        // Neither the failed undo nor the new placement may rewrite or remove the file.
        EXPECT_EQ(folder.Read("save3/page01.kept"), bytes) << "the damaged file is not touched";
    }
    ProgramFolder folder;
    AllHintsSeen(folder);
    // A folder under this name can neither be read as a file nor be replaced by one, so reading
    // and keeping both fail.
    fs::create_directories(folder.Root() / "save3/page01.kept");
    ASSERT_EQ(RunAtHome(folder, kStart + Keys("Ctrl+Z", 1) + Place(1, kASpot)).status, 0);
    ExpectPage(folder.Page(1), {Centred(kA, kASpot)}, "a folder under the name");
    // A clear whose page before cannot be kept: the page file is written all
    // the same, and the undo of this run still brings the page back.
    ASSERT_EQ(RunAtHome(folder, kStart + "key C\nwait 150\nkey PageDown\nwait 150\n").status, 0);
    ExpectPage(folder.Page(1), {}, "cleared though nothing could be kept");
    EXPECT_TRUE(fs::is_directory(folder.Root() / "save3/page01.kept"));
    // The failed attempt to keep the page must not leave its half-done file behind.
    EXPECT_FALSE(folder.Exists("save3/page01.kept.tmp"));
    // The folder is still in the way, so the undo here can rest only on the steps of the running
    // program, not on a kept file.
    ASSERT_EQ(RunAtHome(folder, kStart + Place(1, kASpot) + "key C\nwait 150\n" + Keys("Ctrl+Z", 1)).status, 0);
    ExpectPage(folder.Page(1), {Centred(kA, kASpot)}, "taken back within the run");
}

// ---------------------------------------------------------------- pictures

std::vector<fs::path> Pictures(const ProgramFolder& folder)
{
    // Without the folder the list stays empty, which callers may compare with a size of 0;
    // iterating over a missing folder would throw.
    std::vector<fs::path> found;
    const fs::path dir = folder.Root() / "Pictures/Plumwik";
    if (fs::is_directory(dir))
        for (const auto& entry : fs::directory_iterator(dir)) found.push_back(entry.path());
    // A directory is listed in no fixed order, so sorting makes the first entry the same one each
    // time.
    std::sort(found.begin(), found.end());
    return found;
}

// The worst difference of one channel between the picture's page (inside
// its two-pixel frame, the rounded corners left out) and the page on the
// screen.
int WorstChannel(const Picture& picture, const Picture& screen)
{
    // The caller has to check the size of the picture first, since the loops take a page of 844 by
    // 588 for granted. A result of 0 means equal, 255 is the largest possible.
    int worst = 0;
    for (int y = 8; y < 588 - 8; ++y)
        for (int x = 8; x < 844 - 8; ++x) {
            // The picture has its frame around the page and the screen has the page at its own
            // place, so page point (8, 8) is (10, 10) in the picture and (kPageLeft + 8, kPageTop
            // + 8) on the screen.
            const uint32_t a = picture.Pixel(x + 2, y + 2), b = screen.Pixel(kPageLeft + x, kPageTop + y);
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
        }
    return worst;
}

TEST(PageAsPicture, CtrlSWritesThePageOnTheScreenAsAPng)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    // The screenshot comes before the two saves, and nothing on the page changes in between, so
    // both show the same page.
    RunResult run = RunAtHome(folder, kStart + Place(1, kASpot) + Place(2, kBSpot) + MoveTo(kBSpot) +
                                          "click right\nwait 20\n" + MoveTo({60, 60}) + "wait 20\nshot screen.png\n" +
                                          Keys("Ctrl+S", 2));
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<fs::path> pictures = Pictures(folder);
    // The two presses follow each other at once, so the names must differ even for pictures saved
    // within the same moment.
    ASSERT_EQ(pictures.size(), 2u) << "the second picture does not replace the first";
    Picture picture;
    ASSERT_TRUE(runner::ReadPng(pictures[0].string(), &picture));
    // 844 + 2 * 2 = 848 and 588 + 2 * 2 = 592: the page with its frame on all sides.
    ASSERT_EQ(picture.width, 848);
    ASSERT_EQ(picture.height, 592);
    EXPECT_LE(WorstChannel(picture, folder.Shot("screen.png")), 1);
    // WorstChannel leaves the frame out, so one point on the left edge is checked here to be
    // black.
    EXPECT_EQ(picture.Pixel(0, 300), 0u) << "the frame";
    EXPECT_EQ(CountOf(folder.Traced("sound StickWAVE"), "sound StickWAVE"), 4) << "two placements, two pictures";
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the name begins with the prefix.
    EXPECT_EQ(pictures[0].filename().string().rfind("Plumwik ", 0), 0u);
    EXPECT_EQ(pictures[0].extension(), ".png");
}

TEST(PageAsPicture, WithoutAnyPrinterThePrintButtonSavesItAndSaysWhere)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    // The button and the key P are two ways to the same result; Return closes the first dialog, as
    // P would not reach the page under it.
    RunResult run = RunAtHome(folder, kStart + Place(1, kASpot) + MoveTo(kPrintButton) + "click left\nwait 300\n" +
                                          "shot saved.png\nkey Return\nwait 50\nkey P\nwait 300\nshot again.png\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_LT(DialogDifference(folder.Shot("saved.png"), "PictureSavedDialogBkg"), kSame);
    EXPECT_LT(DialogDifference(folder.Shot("again.png"), "PictureSavedDialogBkg"), kSame);
    EXPECT_EQ(Pictures(folder).size(), 2u);
    EXPECT_TRUE(folder.Traced("print ").empty());
    ExpectPage(folder.Page(1), {Centred(kA, kASpot)}, "the page");
}

TEST(PageAsPicture, APicturesFolderThatCannotBeWrittenIsSaidAndThePageStays)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    // A plain file under this name makes it impossible to create a folder inside, and that holds
    // for any user, while a write-protected folder would not stop root.
    folder.Write("Pictures", "a file where the folder should be");
    RunResult run = RunAtHome(folder, kStart + Place(1, kASpot) + "wait 20\nshot before.png\nkey P\nwait 300\n" +
                                          "shot refused.png\nkey Return\nwait 50\nshot after.png\n" +
                                          Keys("Ctrl+S", 1) + "wait 100\nshot refusedAgain.png\nkey Return\nwait 50\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_LT(DialogDifference(folder.Shot("refused.png"), "PictureNotSavedDialogBkg"), kSame);
    EXPECT_LT(DialogDifference(folder.Shot("refusedAgain.png"), "PictureNotSavedDialogBkg"), kSame);
    // The page looks as before once the dialog is closed, so the refusal left nothing behind on
    // the screen.
    EXPECT_LT(PageDifference(folder.Shot("before.png"), folder.Shot("after.png")), 0.01);
    ExpectPage(folder.Page(1), {Centred(kA, kASpot)}, "the page stays");
    EXPECT_EQ(folder.Read("Pictures"), "a file where the folder should be");
}

}  // namespace

// ---------------------------------------------------------------- mends

struct ToolEnd {
    // This becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    int tool;          // 3 flip, 4 remove (ToolButtonTable)
    bool firstUse;     // the tool's hint picture shows first
    std::string end;   // what ends the tool
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// ToolEnd. Without it a failing case would be shown as raw bytes.
void PrintTo(const ToolEnd& c, std::ostream* out)
{
    *out << c.name;
}

class ToolButtonFace : public ::testing::TestWithParam<ToolEnd> {};

// Once the tool has ended its button shows its normal face, whether or not
// the tool's hint picture came first.
TEST_P(ToolButtonFace, IsNormalOnceTheToolEnds)
{
    const ToolEnd& c = GetParam();
    ProgramFolder folder;
    // Only the hint of the tool under test is left unseen, and only for a first use; any other
    // hint would cover the page and swallow the clicks.
    AllHintsSeen(folder, c.firstUse && c.tool == 3, c.firstUse && c.tool == 4);
    const Spot button = c.tool == 3 ? kFlipButton : kRemoveButton;
    const Spot corner = c.tool == 3 ? Spot{481, 15} : Spot{546, 15};
    // The Return is there only when a hint has to be closed. The mouse moves far from the button
    // before the last screenshot, so what is shown there does not come from the mouse resting on
    // it.
    RunResult run = RunAtHome(folder, kStart + Place(1, kASpot) + MoveTo(button) + "click left\nwait 50\n" +
                                          (c.firstUse ? "shot hint.png\nkey Return\nwait 50\n" : "") +
                                          "shot chosen.png\n" + c.end + "wait 50\n" + MoveTo({520, 724}) +
                                          "wait 50\nshot ended.png\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    if (c.firstUse)
        EXPECT_LT(DialogDifference(folder.Shot("hint.png"), c.tool == 3 ? "FlipStkrDialogBkg" : "RemoveStkrDialogBkg"),
                  kSame);
    const CellImageDesc& face = ToolButtonTable[c.tool];
    // One sheet holds both faces: cell 1 is the pressed one and cell 0 the normal one, each
    // compared at the button's top-left corner on the screen.
    Picture chosen = DataPicture(face.m_strFile);
    EXPECT_LT(MeanDifference(folder.Shot("chosen.png"), corner.x, corner.y, chosen, face.m_pCells[1].x,
                             face.m_pCells[1].y, face.m_pCells[1].width, face.m_pCells[1].height),
              kSame)
        << "pressed while the tool is on";
    EXPECT_LT(MeanDifference(folder.Shot("ended.png"), corner.x, corner.y, chosen, face.m_pCells[0].x,
                             face.m_pCells[0].y, face.m_pCells[0].width, face.m_pCells[0].height),
              kSame)
        << "its normal face once the tool has ended";
}

std::vector<ToolEnd> ToolEnds()
{
    // The point (700, 550) lies on the page away from A at (300, 300), so the click meets no
    // sticker and the tool has nothing to work on.
    const std::string rightBeside = MoveTo({700, 550}) + "click right\n";
    const std::string clickOnTheFrame = MoveTo({45, 95}) + "click left\n";
    const std::string leftBeside = MoveTo({700, 550}) + "click left\n";
    return {
        {"FlipFirstUseLeftClickBeside", 3, true, leftBeside},
        {"RemoveFirstUseLeftClickBeside", 4, true, leftBeside},
        {"FlipFirstUseRightClickBeside", 3, true, rightBeside},
        {"FlipFirstUseClickOnTheFrame", 3, true, clickOnTheFrame},
        {"FlipLaterRightClickBeside", 3, false, rightBeside},
        {"RemoveFirstUseRightClickBeside", 4, true, rightBeside},
        {"RemoveFirstUseClickOnTheFrame", 4, true, clickOnTheFrame},
        {"RemoveLaterClickOnTheFrame", 4, false, clickOnTheFrame},
    };
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolButtonFace, ::testing::ValuesIn(ToolEnds()),
                         [](const ::testing::TestParamInfo<ToolEnd>& info) { return std::string(info.param.name); });

// The top-left corner piece of the page: a pixel of it that is not
// transparent, on the screen.
Spot CornerPixel()
{
    const PageCornerRecord& record = PageCornerTable[0];
    Picture sheet = DataPicture(record.m_szFile);
    // The sheet is a grid of equal cells; one 200 wide with 2 columns, for instance, gives pieces
    // 100 wide, and the search below then starts at x 50.
    const int w = sheet.width / record.m_nColumns, h = sheet.height / record.m_nRows;
    // The search runs from the middle of the piece to its lower right, row by row, and takes the
    // first pixel that is not in the transparent colour.
    for (int y = h / 2; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            if (sheet.Pixel(record.m_nColumn * w + x, record.m_nRow * h + y) != 0x00FF00FFu)
                return {kPageLeft + record.m_nX + x, kPageTop + record.m_nY + y};
    // When that quarter is wholly transparent, the piece's own top-left point is the answer, which
    // need not be a visible pixel.
    return {kPageLeft + record.m_nX, kPageTop + record.m_nY};
}

// A corner takes the hand cursor, the flip and the remove tool as any
// sticker does, but a press never picks it up: the page file never holds it.
TEST(PageCorners, TakeTheHandTheFlipAndTheToolsButAreNeverPickedUp)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    const Spot corner = CornerPixel();
    // Each trace command stands before the steps whose lines its file is to hold, so a sound or
    // cursor can be tied to one action and not just to the run.
    RunResult run = RunAtHome(folder, kStart + "trace hand.txt\n" + MoveTo({corner.x + 1, corner.y}) +
                                          MoveTo(corner) + "wait 20\ntrace flip.txt\nclick right\nwait 20\n" +
                                          "trace drag.txt\npress left\n" + MoveTo({400, 400}) +
                                          "release left\nwait 20\ntrace remove.txt\nkey R\nwait 150\n" +
                                          MoveTo(corner) + "click left\nwait 20\ntrace end.txt\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(folder.Read("hand.txt").find("cursor HandCursor"), std::string::npos);
    EXPECT_NE(folder.Read("flip.txt").find("sound FlipWAVE"), std::string::npos);
    const std::string drag = folder.Read("drag.txt");
    EXPECT_EQ(drag.find("sound PeelWAVE"), std::string::npos) << "not picked up";
    EXPECT_EQ(drag.find("cursor HandCursor2"), std::string::npos) << "no grabbing hand";
    // The removal clicks the corner's old place after the attempted drag to (400, 400), so this
    // sound also shows that the corner had not moved.
    EXPECT_NE(folder.Read("remove.txt").find("sound RemoveWAVE"), std::string::npos);
    ExpectPage(folder.Page(1), {}, "no corner kept as a sticker");
}
