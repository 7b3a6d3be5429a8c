// The program end to end through the headless runner, as a child uses it and
// a parent finds it afterwards: each scenario is one or more runs in the same
// folder (a restart between them), each run a small script and the checks of
// what it left: page files, the options file, the trace and screenshots.
#include "program_support.h"

#include "document/catalogue.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace program_test;




// The screen point at the middle of a sticker record.
Spot Middle(const Sticker& record)
{
    Picture sticker = StickerPicture(record.index);
    return {kPageLeft + record.x + sticker.width / 2, kPageTop + record.y + sticker.height / 2};
}

// A cell of a face file against a button's place on the screen.
double FaceAt(const Picture& shot, Spot corner, const std::string& file, const CellRect& cell)
{
    return MeanDifference(shot, corner.x, corner.y, DataPicture(file), cell.x, cell.y, cell.width, cell.height);
}

double PageLabel(const Picture& shot, int page)
{
    const CellRect& cell = PageLabelCells[page];
    return MeanDifference(shot, 414, 705, DataPicture(PageLabelDesc.m_strFile), cell.x, cell.y, cell.width,
                          cell.height);
}


// Where the first trace line containing text stands; -1 when none.
int IndexOf(const std::vector<std::string>& lines, const std::string& text)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

void PutPage(const ProgramFolder& folder, int page, const std::vector<Sticker>& stickers)
{
    fs::create_directories(folder.Root() / "save3");
    WritePageFile(folder.Path(page == 0 ? "save3/buy_me.sav" : "save3/page0" + std::to_string(page) + ".sav"), stickers);
}

const std::string kStart = "key Return\nwait 50\n";
const Spot kDrop{500, 400};

struct ScenarioRun {
    std::string script;
    std::function<void(const ProgramFolder&)> check;
};

struct Scenario {
    const char* name;
    std::function<void(const ProgramFolder&)> prepare;
    std::vector<ScenarioRun> runs;
    std::set<std::string> leaveOut = {};
};

void ExpectRecord(const Sticker& got, const Sticker& want, const char* what)
{
    EXPECT_EQ(got.index, want.index) << what;
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.flipped, want.flipped) << what;
}

// Three stickers far apart on page 1: A, B and C.
std::vector<Sticker> ThreeApart()
{
    return {Centred(0, {250, 250}), Centred(1, {600, 250}), Centred(2, {250, 500})};
}

std::vector<Scenario> Scenarios()
{
    std::vector<Scenario> table;

    table.push_back({"FirstPlacementShowsBothHintsOnceEver", nullptr,
        {{kStart + MoveTo(StickerButton(1)) + "click left\nshot new_hint.png\nkey Return\n" + MoveTo(kDrop) +
              "click left\nshot move_hint.png\nkey Return\nwait 50\nshot placed.png\n",
          [](const ProgramFolder& f) {
              EXPECT_LT(DialogDifference(f.Shot("new_hint.png"), "NewStkrDialogBkg"), kSame);
              EXPECT_LT(DialogDifference(f.Shot("move_hint.png"), "MoveStkrDialogBkg"), kSame);
              Picture placed = f.Shot("placed.png");
              EXPECT_GT(DialogDifference(placed, "MoveStkrDialogBkg"), kDifferent);
              EXPECT_LT(StickerAt(placed, 0, kDrop), kSame);
              PageFile page = f.Page(1);
              ASSERT_EQ(page.stickers.size(), 1u);
              ExpectRecord(page.stickers[0], Centred(0, kDrop), "the placed sticker");
              OptionsFile options = f.Options();
              EXPECT_TRUE(options.valid);
              EXPECT_EQ(options.newSticker, 0);
              EXPECT_EQ(options.move, 0);
              EXPECT_EQ(options.flip, 1);
              EXPECT_EQ(options.remove, 1);
              auto sounds = f.Traced("sound ");
              EXPECT_LT(IndexOf(sounds, "PeelWAVE"), IndexOf(sounds, "StickWAVE"));
          }},
         // After a restart neither hint comes again.
         {kStart + MoveTo(StickerButton(2)) + "click left\nshot no_new_hint.png\n" + MoveTo({300, 300}) +
              "click left\nwait 50\nshot no_move_hint.png\n",
          [](const ProgramFolder& f) {
              EXPECT_GT(DialogDifference(f.Shot("no_new_hint.png"), "NewStkrDialogBkg"), kDifferent);
              Picture shot = f.Shot("no_move_hint.png");
              EXPECT_GT(DialogDifference(shot, "MoveStkrDialogBkg"), kDifferent);
              EXPECT_LT(StickerAt(shot, 1, {300, 300}), kSame);
              EXPECT_LT(StickerAt(shot, 0, kDrop), kSame) << "the first sticker is back";
              PageFile page = f.Page(1);
              ASSERT_EQ(page.stickers.size(), 2u);
              ExpectRecord(page.stickers[1], Centred(1, {300, 300}), "the second sticker, on top");
              EXPECT_EQ(f.Options().newSticker, 0);
              EXPECT_EQ(f.Options().move, 0);
          }}}});

    // A is pressed where B does not cover it, dragged onto B's middle: it is
    // the topmost sticker from then on. Then B is dragged off the page's edge:
    // the mouse is held on the page.
    // A is pressed and dragged onto B's middle: it is the topmost sticker
    // from then on.
    table.push_back({"DraggingBringsTheStickerToTheFront",
        [](const ProgramFolder& f) {
            AllHintsSeen(f);
            PutPage(f, 1, {Centred(0, {250, 250}), Centred(1, {400, 250})});
        },
        {{kStart + MoveTo({250, 250}) + "press left\n" + MoveTo({320, 260}) + MoveTo({400, 250}) +
              "release left\nwait 50\nshot dragged.png\n",
          [](const ProgramFolder& f) {
              EXPECT_LT(StickerAt(f.Shot("dragged.png"), 0, {400, 250}), kSame) << "A lies over B";
              auto trace = f.Traced("");
              int peel = IndexOf(trace, "sound PeelWAVE"), grab = IndexOf(trace, "cursor HandCursor2");
              ASSERT_NE(peel, -1);
              ASSERT_NE(grab, -1);
              EXPECT_LT(std::max(peel, grab), IndexOf(trace, "sound StickWAVE"));
              PageFile page = f.Page(1);
              ASSERT_EQ(page.stickers.size(), 2u);
              ExpectRecord(page.stickers[0], Centred(1, {400, 250}), "B below");
              ExpectRecord(page.stickers[1], Centred(0, {400, 250}), "A on top");
          }}}});

    table.push_back({"AStickerDraggedOffThePageStopsAtItsEdge",
        [](const ProgramFolder& f) {
            AllHintsSeen(f);
            PutPage(f, 1, {Centred(0, {500, 400})});
        },
        {{kStart + MoveTo({500, 400}) + "press left\n" + MoveTo({1010, 760}) + MoveTo({1000, 750}) +
              "release left\nwait 50\n",
          [](const ProgramFolder& f) {
              PageFile page = f.Page(1);
              ASSERT_EQ(page.stickers.size(), 1u);
              Spot middle = Middle(page.stickers[0]);
              EXPECT_GE(middle.x, kPageLeft + kPageW - 2) << "held at the right edge";
              EXPECT_LE(middle.x, kPageLeft + kPageW);
              EXPECT_GE(middle.y, kPageTop + kPageH - 2) << "held at the bottom edge";
              EXPECT_LE(middle.y, kPageTop + kPageH);
          }}}});

    // Dragged against the page's left edge and let go there, the pointer is
    // at the edge, on the sticker: a right click flips it.
    table.push_back({"AfterADragAgainstTheEdgeThePointerIsOnTheSticker",
        [](const ProgramFolder& f) {
            AllHintsSeen(f);
            PutPage(f, 1, {Centred(0, {300, 300})});
        },
        {{kStart + MoveTo({300, 300}) + "press left\n" + MoveTo({150, 300}) + MoveTo({20, 300}) +
              "release left\nclick right\nwait 50\n",
          [](const ProgramFolder& f) {
              PageFile page = f.Page(1);
              ASSERT_EQ(page.stickers.size(), 1u);
              EXPECT_EQ(Middle(page.stickers[0]).x, kPageLeft) << "held at the left edge";
              EXPECT_EQ(page.stickers[0].flipped, 1);
              EXPECT_EQ(CountOf(f.Traced("sound "), "sound FlipWAVE"), 1);
          }}}});

    table.push_back({"FlippingByRightClickAndWithTheFlipTool",
        [](const ProgramFolder& f) {
            AllHintsSeen(f, /*flip*/ 1, /*remove*/ 0);
            PutPage(f, 1, ThreeApart());
        },
        {{kStart + MoveTo({250, 250}) + "click right\nwait 50\nshot a_flipped.png\nclick right\nwait 50\n"
              "shot a_back.png\nclick right\n" + MoveTo(kFlipButton) + "click left\nshot flip_hint.png\n"
              "key Return\n" + MoveTo({600, 250}) + "click left\n"          // B flipped, the tool ends
              "key F\n" + MoveTo({250, 500}) + "click right\n"               // C flipped, the tool stays
              + MoveTo({700, 550}) + "click right\n"                         // beside every sticker: ends
              "key F\n" + MoveTo({700, 550}) + "click left\nwait 50\nshot flipped.png\n",
          [](const ProgramFolder& f) {
              EXPECT_LT(StickerAt(f.Shot("a_flipped.png"), 0, {250, 250}, true), kSame);
              EXPECT_LT(StickerAt(f.Shot("a_back.png"), 0, {250, 250}), kSame);
              EXPECT_LT(DialogDifference(f.Shot("flip_hint.png"), "FlipStkrDialogBkg"), kSame);
              Picture shot = f.Shot("flipped.png");
              EXPECT_LT(StickerAt(shot, 1, {600, 250}, true), kSame);
              EXPECT_LT(StickerAt(shot, 2, {250, 500}, true), kSame);
              PageFile page = f.Page(1);
              ASSERT_EQ(page.stickers.size(), 3u);
              for (const Sticker& s : page.stickers) EXPECT_EQ(s.flipped, 1) << "sticker " << s.index;
              auto trace = f.Traced("");
              EXPECT_EQ(CountOf(trace, "sound FlipWAVE"), 5) << "three on A, one each on B and C; none beside";
              EXPECT_NE(IndexOf(trace, "cursor FlipCursor"), -1);
              EXPECT_EQ(f.Options().flip, 0);
          }},
         {kStart + MoveTo(kFlipButton) + "click left\nshot no_hint.png\n",
          [](const ProgramFolder& f) {
              EXPECT_GT(DialogDifference(f.Shot("no_hint.png"), "FlipStkrDialogBkg"), kDifferent);
          }}}});

    table.push_back({"RemovingWithTheRemoveTool",
        [](const ProgramFolder& f) {
            AllHintsSeen(f, /*flip*/ 0, /*remove*/ 1);
            std::vector<Sticker> stickers = ThreeApart();
            stickers.push_back(Centred(3, {600, 500}));
            PutPage(f, 1, stickers);
        },
        {{kStart + MoveTo(kRemoveButton) + "click left\nshot remove_hint.png\nkey Return\n" +
              MoveTo({250, 250}) + "click left\n"                          // A removed, the tool ends
              "key R\n" + MoveTo({600, 250}) + "click right\n"              // B removed, the tool stays
              + MoveTo({250, 500}) + "click right\n"                        // C removed
              + MoveTo({700, 400}) + "click right\n"                        // beside every sticker: ends
              "key R\n" + MoveTo({700, 400}) + "click left\nwait 50\nshot removed.png\n",
          [](const ProgramFolder& f) {
              EXPECT_LT(DialogDifference(f.Shot("remove_hint.png"), "RemoveStkrDialogBkg"), kSame);
              Picture shot = f.Shot("removed.png");
              EXPECT_LT(StickerAt(shot, 3, {600, 500}), kSame);
              EXPECT_GT(StickerAt(shot, 0, {250, 250}), kDifferent);
              EXPECT_GT(StickerAt(shot, 1, {600, 250}), kDifferent);
              PageFile page = f.Page(1);
              ASSERT_EQ(page.stickers.size(), 1u);
              EXPECT_EQ(page.stickers[0].index, 3);
              auto trace = f.Traced("");
              EXPECT_EQ(CountOf(trace, "sound RemoveWAVE"), 3);
              EXPECT_NE(IndexOf(trace, "cursor RemoveCursor"), -1);
              EXPECT_EQ(f.Options().remove, 0);
          }}}});

    table.push_back({"ClearingSoundsOnlyWhenAStickerWasThere",
        [](const ProgramFolder& f) { AllHintsSeen(f); },
        {{kStart + "key C\nwait 300\nshot empty.png\n" + MoveTo(StickerButton(1)) + "click left\n" +
              MoveTo(kDrop) + "click left\n" + MoveTo(kClearButton) + "click left\nwait 300\nshot cleared.png\n",
          [](const ProgramFolder& f) {
              auto trace = f.Traced("sound ");
              EXPECT_EQ(CountOf(trace, "sound ClearWAVE"), 1);
              EXPECT_LT(IndexOf(trace, "StickWAVE"), IndexOf(trace, "ClearWAVE")) << "the sound came with the sticker";
              EXPECT_LT(PageDifference(f.Shot("empty.png"), f.Shot("cleared.png")), 0.5)
                  << "the corners are back, the sticker gone";
              PageFile page = f.Page(1);
              EXPECT_TRUE(page.valid);
              EXPECT_TRUE(page.stickers.empty());
          }}}});

    // Clearing the page ends the tool that was active: its button is
    // released, and over the page the pointer no longer shows the tool.
    table.push_back({"ClearingEndsTheActiveTool",
        [](const ProgramFolder& f) {
            AllHintsSeen(f);
            PutPage(f, 1, {Centred(0, {400, 300})});
        },
        {{kStart + MoveTo({400, 300}) + "key R\nwait 50\n" + MoveTo(kClearButton) + "click left\nwait 300\n"
              "trace after.txt\n" + MoveTo({500, 400}) + "wait 20\n" + MoveTo({600, 450}) + "wait 20\n"
              "shot cleared.png\n",
          [](const ProgramFolder& f) {
              EXPECT_NE(IndexOf(f.Traced("cursor "), "RemoveCursor"), -1);
              EXPECT_EQ(f.Read("after.txt").find("RemoveCursor"), std::string::npos) << f.Read("after.txt");
              const CellImageDesc& remove = ToolButtonTable[4];
              EXPECT_LT(FaceAt(f.Shot("cleared.png"), {546, 15}, remove.m_strFile, ToolFaceCells[0]), kSame);
              EXPECT_TRUE(f.Page(1).stickers.empty());
          }}}});

    // Page 1 is where a start begins; next goes 1, 2, 0, 1 and previous back.
    table.push_back({"TurningPagesBothWaysWrapsAndShowsTheLabel",
        [](const ProgramFolder& f) {
            AllHintsSeen(f);
            PutPage(f, 0, {Centred(30, {300, 300})});
            PutPage(f, 1, {Centred(0, {400, 300})});
            PutPage(f, 2, {Centred(60, {500, 300})});
        },
        {{kStart + "shot p1.png\n" + MoveTo(kNextButton) + "click left\nwait 300\nshot p2.png\nclick left\n"
              "wait 300\nshot p0.png\nclick left\nwait 300\nshot p1_again.png\n" + MoveTo(kPrevButton) +
              "click left\nwait 300\nshot p0_again.png\nclick left\nwait 300\nshot p2_again.png\n",
          [](const ProgramFolder& f) {
              const struct {
                  const char* shot;
                  int page;
                  int sticker;
                  Spot where;
              } pages[] = {{"p1.png", 1, 0, {400, 300}},       {"p2.png", 2, 60, {500, 300}},
                           {"p0.png", 0, 30, {300, 300}},      {"p1_again.png", 1, 0, {400, 300}},
                           {"p0_again.png", 0, 30, {300, 300}}, {"p2_again.png", 2, 60, {500, 300}}};
              for (const auto& p : pages) {
                  Picture shot = f.Shot(p.shot);
                  EXPECT_LT(PageLabel(shot, p.page), kSame) << p.shot;
                  for (int other = 0; other < 3; ++other)
                      if (other != p.page) EXPECT_GT(PageLabel(shot, other), kSame) << p.shot << " label " << other;
                  EXPECT_LT(StickerAt(shot, p.sticker, p.where), kSame) << p.shot;
                  // The page's own background, at a spot no sticker or corner covers.
                  EXPECT_LT(MeanDifference(shot, 600, 450, DataPicture(PageBackgroundTable[p.page]), 510, 360, 80, 40),
                            kSame)
                      << p.shot;
              }
              for (int page = 0; page < 3; ++page) EXPECT_EQ(f.Page(page).stickers.size(), 1u) << page;
          }}}});

    // 100 stickers: a sticker button shows the full-page picture and starts
    // nothing; one removed, the same button starts a placement.
    table.push_back({"AFullPageRefusesTheHundredAndFirstSticker",
        [](const ProgramFolder& f) {
            AllHintsSeen(f);
            std::vector<Sticker> stickers;
            for (int i = 0; i < 100; ++i)
                stickers.push_back({i % kStickerCount, 10 + 80 * (i % 10), 10 + 50 * (i / 10), 11 + i, 0});
            PutPage(f, 1, stickers);
        },
        {{kStart + MoveTo(StickerButton(1)) + "click left\nshot full.png\nkey Return\nwait 50\n"
              "key R\n" + MoveTo(Middle({99, 10 + 80 * 9, 10 + 50 * 9, 0, 0})) + "click left\n" +
              MoveTo(StickerButton(1)) + "click left\n" + MoveTo({300, 620}) + "click left\nwait 50\n",
          [](const ProgramFolder& f) {
              EXPECT_LT(DialogDifference(f.Shot("full.png"), "NoMoreDialogBkg"), kSame);
              auto sounds = f.Traced("sound ");
              int removed = IndexOf(sounds, "RemoveWAVE");
              ASSERT_NE(removed, -1);
              EXPECT_GT(IndexOf(sounds, "PeelWAVE"), removed) << "no placement began on the full page";
              PageFile page = f.Page(1);
              ASSERT_EQ(page.stickers.size(), 100u);
              ExpectRecord(page.stickers.back(), Centred(0, {300, 620}), "the new sticker");
          }}}});

    // Each page gets a sticker; after a restart every page shows as it was.
    table.push_back({"EveryPageComesBackAfterARestart",
        [](const ProgramFolder& f) { AllHintsSeen(f); },
        {{kStart + MoveTo(StickerButton(3)) + "click left\n" + MoveTo({300, 300}) + "click left\nkey PageDown\n" +
              MoveTo(StickerButton(4)) + "click left\n" + MoveTo({400, 350}) + "click left\nkey PageDown\n" +
              MoveTo(StickerButton(5)) + "click left\n" + MoveTo({500, 400}) + "click left\nwait 300\n"
              "shot p0.png\nkey PageDown\nwait 300\nshot p1.png\nkey PageDown\nwait 300\nshot p2.png\n",
          nullptr},
         {kStart + "wait 300\nshot r1.png\nkey PageDown\nwait 300\nshot r2.png\nkey PageDown\nwait 300\nshot r0.png\n",
          [](const ProgramFolder& f) {
              EXPECT_LT(PageDifference(f.Shot("p1.png"), f.Shot("r1.png")), 0.5);
              EXPECT_LT(PageDifference(f.Shot("p2.png"), f.Shot("r2.png")), 0.5);
              EXPECT_LT(PageDifference(f.Shot("p0.png"), f.Shot("r0.png")), 0.5);
              EXPECT_LT(StickerAt(f.Shot("r1.png"), 2, {300, 300}), kSame);
              EXPECT_LT(StickerAt(f.Shot("r2.png"), 3, {400, 350}), kSame);
              EXPECT_LT(StickerAt(f.Shot("r0.png"), 4, {500, 400}), kSame);
              for (int page = 0; page < 3; ++page) EXPECT_EQ(f.Page(page).stickers.size(), 1u) << page;
          }}}});

    table.push_back({"AMissingDataFileIsNamedOnceAndNothingStarts", nullptr,
        {{"shot never.png\n",
          [](const ProgramFolder& f) {
              auto boxes = f.Traced("msgbox ");
              ASSERT_EQ(boxes.size(), 1u);
              std::string message = "A file (" + f.Root().string() + "/data3/b0317.dat) needed for Plumwik is missing.";
              EXPECT_EQ(boxes[0], "msgbox \"Error\" \"" + message + "\" type 0x30 answer ok");
              EXPECT_FALSE(f.Exists("never.png")) << "no window, no script";
              EXPECT_TRUE(fs::is_directory(f.Root() / "save3"));
              EXPECT_TRUE(fs::is_empty(f.Root() / "save3"));
              EXPECT_FALSE(f.Exists("options3.dta"));
          }}},
        {"b0317.dat"}});

    // Keys on the title do nothing; Enter starts on page 1, nothing changed.
    table.push_back({"KeysBeforeTheStartAreIgnored",
        [](const ProgramFolder& f) {
            AllHintsSeen(f);
            PutPage(f, 1, {Centred(0, {400, 300})});
        },
        {{"wait 50\nshot before.png\nkey C\nkey F\nkey R\nkey I\nkey P\nkey PageDown\nkey Up\nkey Q\nwait 300\n"
              "shot title.png\n" + kStart + "wait 300\nshot main.png\n",
          [](const ProgramFolder& f) {
              EXPECT_LT(MeanDifference(f.Shot("before.png"), f.Shot("title.png"), 0, 0, 1024, 768), 0.1);
              EXPECT_LT(FaceAt(f.Shot("title.png"), {450, 538}, StartButtonDesc.m_strFile, StartFaceCells[0]), kSame);
              EXPECT_TRUE(f.Traced("sound ").empty());
              EXPECT_TRUE(f.Traced("msgbox ").empty());
              Picture main = f.Shot("main.png");
              EXPECT_LT(PageLabel(main, 1), kSame);
              EXPECT_LT(StickerAt(main, 0, {400, 300}), kSame) << "not cleared";
              EXPECT_EQ(f.Page(1).stickers.size(), 1u);
          }}}});

    // A key pressed again while the first press's pressed face shows came
    // quicker than the faces can be shown: it is let go, and presses do not
    // pile up before the mouse. A press after the face acts again.
    table.push_back({"APressDuringAKeysPressedFaceIsLetGo",
        [](const ProgramFolder& f) { AllHintsSeen(f); },
        {{kStart + "key PageDown\nkey PageDown\nwait 300\nshot one.png\nkey PageDown\nwait 300\nshot two.png\n",
          [](const ProgramFolder& f) {
              EXPECT_LT(PageLabel(f.Shot("one.png"), 2), kSame) << "one turn for the two presses";
              EXPECT_LT(PageLabel(f.Shot("two.png"), 0), kSame) << "the press after it turned again";
          }}}});

    // A sticker still hanging at the mouse is stuck where it is whenever the
    // child leaves: another program comes to the front, the page is turned,
    // the program closes or is ended. It never stays glued to the pointer.
    table.push_back({"AHeldStickerIsDroppedWhenTheChildLeaves",
        [](const ProgramFolder& f) { AllHintsSeen(f); },
        {{kStart + MoveTo(StickerButton(1)) + "click left\n" + MoveTo({300, 300}) + "activate 0\nactivate 1\n" +
              MoveTo({700, 500}) + "wait 50\nshot after_switch.png\n" + MoveTo(StickerButton(2)) + "click left\n" +
              MoveTo({600, 300}) + "key PageDown\n" + MoveTo({500, 500}) + "wait 300\nshot page2.png\n" +
              MoveTo(StickerButton(3)) + "click left\n" + MoveTo({400, 400}) + "close\n",
          [](const ProgramFolder& f) {
              Picture shot = f.Shot("after_switch.png");
              EXPECT_LT(StickerAt(shot, 0, {300, 300}), kSame) << "dropped where it was";
              EXPECT_GT(StickerAt(shot, 0, {700, 500}), kDifferent) << "not following the mouse";
              EXPECT_GT(StickerAt(f.Shot("page2.png"), 1, {500, 500}), kDifferent);
              PageFile page1 = f.Page(1);
              ASSERT_EQ(page1.stickers.size(), 2u);
              ExpectRecord(page1.stickers[0], Centred(0, {300, 300}), "dropped on switching programs");
              ExpectRecord(page1.stickers[1], Centred(1, {600, 300}), "dropped before the page turned");
              PageFile page2 = f.Page(2);
              ASSERT_EQ(page2.stickers.size(), 1u);
              ExpectRecord(page2.stickers[0], Centred(2, {400, 400}), "dropped on closing");
          }},
         {kStart + MoveTo(StickerButton(4)) + "click left\n" + MoveTo({500, 200}) + "terminate\n",
          [](const ProgramFolder& f) {
              PageFile page = f.Page(1);
              ASSERT_EQ(page.stickers.size(), 3u);
              ExpectRecord(page.stickers[2], Centred(3, {500, 200}), "dropped when the system ended the program");
          }}}});

    // A page turned by key while a new sticker hangs: the sticker is stuck on
    // the page left, and its button is no longer selected, so the next click
    // on it starts a placement at once.
    table.push_back({"TurningThePageByKeyWhileAStickerHangsResetsItsButton",
        [](const ProgramFolder& f) { AllHintsSeen(f); },
        {{kStart + MoveTo({500, 500}) + "wait 50\nshot before.png\n" + MoveTo(StickerButton(2)) + "click left\n" +
              MoveTo({600, 300}) + "key PageDown\n" + MoveTo({500, 500}) + "wait 300\nshot turned.png\n" +
              MoveTo(StickerButton(2)) + "click left\n" + MoveTo({400, 400}) + "click left\nwait 50\n",
          [](const ProgramFolder& f) {
              const Spot corner = StickerButtonCorner(2);
              EXPECT_LT(MeanDifference(f.Shot("turned.png"), f.Shot("before.png"), corner.x, corner.y, 60, 60), kSame)
                  << "the button shows as before it was chosen";
              EXPECT_EQ(CountOf(f.Traced("sound "), "sound PeelWAVE"), 2) << "the second click took the sticker";
              PageFile page1 = f.Page(1);
              ASSERT_EQ(page1.stickers.size(), 1u);
              ExpectRecord(page1.stickers[0], Centred(1, {600, 300}), "stuck on the page left");
              PageFile page2 = f.Page(2);
              ASSERT_EQ(page2.stickers.size(), 1u);
              ExpectRecord(page2.stickers[0], Centred(1, {400, 400}), "placed with the next click");
          }}}});

    // Pointing at, pressing and releasing the picker's buttons.
    table.push_back({"ButtonsShowTheirHoverAndPressedFaces",
        [](const ProgramFolder& f) { AllHintsSeen(f); },
        {{"wait 50\n" + MoveTo(kStartButton) + "press left\nshot start_pressed.png\nrelease left\nwait 50\n" +
              MoveTo(CategoryButton(2)) + "press left\nshot category_pressed.png\nrelease left\nwait 50\n"
              "shot category_chosen.png\n" + MoveTo(kClearButton) + "press left\nshot tool_pressed.png\n"
              "release left\nwait 300\nshot tool_released.png\n" + MoveTo(StickerButton(5)) +
              "wait 50\nshot sticker_hover.png\npress left\nshot sticker_pressed.png\nrelease left\nwait 50\n"
              "shot sticker_selected.png\nclick right\n",
          [](const ProgramFolder& f) {
              EXPECT_LT(FaceAt(f.Shot("start_pressed.png"), {450, 538}, StartButtonDesc.m_strFile, StartFaceCells[1]),
                        kSame);
              const CellImageDesc& category2 = CategoryButtonTable[1];
              const CellImageDesc& category1 = CategoryButtonTable[0];
              Spot cat2{215, 9}, cat1{150, 9};
              EXPECT_LT(FaceAt(f.Shot("category_pressed.png"), cat2, category2.m_strFile, CategoryFaceCells[1]), kSame);
              Picture chosen = f.Shot("category_chosen.png");
              EXPECT_LT(FaceAt(chosen, cat2, category2.m_strFile, CategoryFaceCells[1]), kSame) << "latched";
              EXPECT_LT(FaceAt(chosen, cat1, category1.m_strFile, CategoryFaceCells[0]), kSame) << "released";
              // The sticker buttons show category 2's thumbnails.
              EXPECT_LT(FaceAt(chosen, StickerButtonCorner(1), StickerThumbTable[28], ThumbnailCells[0]), kSame);
              const CellImageDesc& clear = ToolButtonTable[2];
              Spot clearCorner{416, 15};
              EXPECT_LT(FaceAt(f.Shot("tool_pressed.png"), clearCorner, clear.m_strFile, ToolFaceCells[1]), kSame);
              EXPECT_LT(FaceAt(f.Shot("tool_released.png"), clearCorner, clear.m_strFile, ToolFaceCells[0]), kSame);
              const std::string thumb = StickerThumbTable[28 + 4];
              Spot corner = StickerButtonCorner(5);
              EXPECT_LT(FaceAt(f.Shot("sticker_hover.png"), corner, thumb, ThumbnailCells[1]), kSame);
              EXPECT_LT(FaceAt(f.Shot("sticker_pressed.png"), corner, thumb, ThumbnailCells[2]), kSame);
              EXPECT_LT(FaceAt(f.Shot("sticker_selected.png"), corner, thumb, ThumbnailCells[3]), kSame);
              EXPECT_EQ(CountOf(f.Traced("sound "), "sound SelectWAVE"), 1);
          }}}});

    // One move onto a sticker shows the hand, one move off it the arrow:
    // the pointer may come to rest there after a single move.
    table.push_back({"ThePointerShowsTheHandAsSoonAsItRestsOnASticker",
        [](const ProgramFolder& f) {
            AllHintsSeen(f);
            PutPage(f, 1, {Centred(0, {400, 300})});
        },
        {{kStart + MoveTo({700, 500}) + "wait 20\ntrace onto.txt\n" + MoveTo({400, 300}) +
              "wait 20\ntrace off.txt\n" + MoveTo({700, 500}) + "wait 20\n",
          [](const ProgramFolder& f) {
              EXPECT_NE(f.Read("onto.txt").find("cursor HandCursor"), std::string::npos) << f.Read("onto.txt");
              EXPECT_NE(f.Read("off.txt").find("cursor ArrowCursor"), std::string::npos) << f.Read("off.txt");
          }}}});

    // A sticker let go after a drag, or stuck on the page after it hung at
    // the mouse: the pointer rests on it and shows the open hand at once.
    table.push_back({"LettingGoOfAStickerShowsTheOpenHand",
        [](const ProgramFolder& f) {
            AllHintsSeen(f);
            PutPage(f, 1, {Centred(0, {400, 300})});
        },
        {{kStart + MoveTo({400, 300}) + "press left\n" + MoveTo({450, 320}) + "trace released.txt\nrelease left\n"
              "wait 20\n" + MoveTo(StickerButton(2)) + "click left\n" + MoveTo({650, 450}) +
              "trace stuck.txt\nclick left\nwait 20\n",
          [](const ProgramFolder& f) {
              EXPECT_NE(IndexOf(f.Traced("cursor "), "HandCursor2"), -1) << "held with the closed hand";
              EXPECT_NE(f.Read("released.txt").find("cursor HandCursor\n"), std::string::npos)
                  << f.Read("released.txt");
              EXPECT_NE(f.Read("stuck.txt").find("cursor HandCursor\n"), std::string::npos) << f.Read("stuck.txt");
          }}}});

    // A key shows its button pressed for a moment, then does what the button
    // does.
    table.push_back({"AKeyShowsItsButtonPressedBeforeItActs",
        [](const ProgramFolder& f) {
            AllHintsSeen(f);
            PutPage(f, 1, {Centred(0, {400, 300})});
        },
        {{kStart + "key C\nshot pressed.png\nwait 300\nshot cleared.png\n",
          [](const ProgramFolder& f) {
              const CellImageDesc& clear = ToolButtonTable[2];
              Spot corner{416, 15};
              Picture pressed = f.Shot("pressed.png");
              EXPECT_LT(FaceAt(pressed, corner, clear.m_strFile, ToolFaceCells[1]), kSame);
              EXPECT_LT(StickerAt(pressed, 0, {400, 300}), kSame) << "not cleared yet";
              Picture cleared = f.Shot("cleared.png");
              EXPECT_LT(FaceAt(cleared, corner, clear.m_strFile, ToolFaceCells[0]), kSame);
              EXPECT_GT(StickerAt(cleared, 0, {400, 300}), kDifferent);
          }}}});

    // The remove tool's cursor over the page; the about picture opens under
    // the pointer: over the picture and its OK button the pointer is the
    // arrow, and back over the page the tool's cursor again.
    table.push_back({"APictureDialogShowsTheArrow",
        [](const ProgramFolder& f) { AllHintsSeen(f); },
        {{kStart + MoveTo({500, 300}) + "key R\nwait 50\n" + MoveTo({520, 310}) + "key I\nwait 200\n"
              "trace dialog.txt\n" + MoveTo({512, 524}) + "wait 20\ntrace after.txt\nkey Return\nwait 50\n" +
              MoveTo({800, 600}) + "wait 20\n",
          [](const ProgramFolder& f) {
              auto opened = f.Traced("cursor ");
              ASSERT_FALSE(opened.empty());
              EXPECT_NE(IndexOf(opened, "RemoveCursor"), -1);
              EXPECT_EQ(opened.back(), "cursor ArrowCursor") << "as the picture opened";
              EXPECT_EQ(f.Read("dialog.txt").find("RemoveCursor"), std::string::npos) << f.Read("dialog.txt");
              EXPECT_NE(f.Read("after.txt").find("cursor RemoveCursor"), std::string::npos) << f.Read("after.txt");
          }}}});

    // No save folder (a plain file in its place): the child plays on, the
    // page stays on the screen; the parent's picture says so once, and no
    // message box stands in the way. The window manager's close still closes.
    table.push_back({"WithoutASaveFolderThePageStaysAndTheParentIsTold",
        [](const ProgramFolder& f) {
            AllHintsSeen(f);
            f.Write("save3", "not a folder");
        },
        {{kStart + MoveTo(StickerButton(1)) + "click left\n" + MoveTo(kDrop) + "click left\nwait 100\n"
              "shot told.png\nkey Return\nwait 100\nkey I\nwait 200\nkey Return\nwait 300\nshot kept.png\nclose\n",
          [](const ProgramFolder& f) {
              EXPECT_LT(DialogDifference(f.Shot("told.png"), "SaveFailedDialogBkg"), kSame);
              Picture kept = f.Shot("kept.png");
              EXPECT_GT(DialogDifference(kept, "SaveFailedDialogBkg"), kDifferent) << "once";
              EXPECT_LT(StickerAt(kept, 0, kDrop), kSame);
              EXPECT_TRUE(f.Traced("msgbox ").empty());
              EXPECT_EQ(f.Read("save3"), "not a folder");
          }}}});

    // The first placement ever fails to save while its move hint stands: the
    // parent's picture waits for the hint and comes once it is closed, never
    // over it.
    table.push_back({"AFailedSaveDuringAHintIsToldOnceTheHintIsClosed",
        [](const ProgramFolder& f) { f.Write("save3", "not a folder"); },
        {{kStart + MoveTo(StickerButton(2)) + "click left\nwait 100\nkey Return\nwait 100\n" + MoveTo(kDrop) +
              "click left\nwait 1500\nshot hint.png\nkey Return\nwait 1500\nshot told.png\nkey Return\nwait 300\n"
              "shot after.png\n",
          [](const ProgramFolder& f) {
              EXPECT_LT(DialogDifference(f.Shot("hint.png"), "MoveStkrDialogBkg"), kSame);
              EXPECT_LT(DialogDifference(f.Shot("told.png"), "SaveFailedDialogBkg"), kSame);
              Picture after = f.Shot("after.png");
              EXPECT_GT(DialogDifference(after, "SaveFailedDialogBkg"), kDifferent);
              EXPECT_GT(DialogDifference(after, "MoveStkrDialogBkg"), kDifferent);
              EXPECT_LT(StickerAt(after, 1, kDrop), kSame);
          }}}});

    // A page file that cannot be replaced (a full disk, say): the last good
    // file stays, and a cleared page stays cleared on the screen (once the
    // parent's picture about the failed save is closed).
    table.push_back({"AFailedSaveKeepsTheLastGoodPageFile",
        [](const ProgramFolder& f) {
            AllHintsSeen(f);
            PutPage(f, 1, {Centred(0, {400, 300})});
            f.Write("save3/page01.sav.tmp/blocked", "");
        },
        {{kStart + MoveTo(StickerButton(2)) + "click left\n" + MoveTo(kDrop) + "click left\nwait 100\nkey Return\n"
              "wait 100\nkey C\nwait 300\nshot cleared.png\n",
          [](const ProgramFolder& f) {
              Picture shot = f.Shot("cleared.png");
              EXPECT_GT(DialogDifference(shot, "SaveFailedDialogBkg"), kDifferent);
              EXPECT_GT(StickerAt(shot, 0, {400, 300}), kDifferent);
              EXPECT_GT(StickerAt(shot, 1, kDrop), kDifferent);
              PageFile page = f.Page(1);
              ASSERT_EQ(page.stickers.size(), 1u);
              ExpectRecord(page.stickers[0], Centred(0, {400, 300}), "the last good page");
              EXPECT_TRUE(f.Traced("msgbox ").empty());
          }}}});

    // A page file cut short: what can be read is used.
    table.push_back({"APageFileCutShortLeavesWhatCouldBeRead",
        [](const ProgramFolder& f) {
            AllHintsSeen(f);
            PutPage(f, 1, {Centred(0, {400, 300}), Centred(3, {600, 300})});
            std::string page = f.Read("save3/page01.sav");
            f.Write("save3/page01.sav", page.substr(0, page.size() - 7));
        },
        {{kStart + "shot damaged.png\n" + MoveTo(StickerButton(2)) + "click left\n" + MoveTo(kDrop) +
              "click left\nwait 50\n",
          [](const ProgramFolder& f) {
              Picture shot = f.Shot("damaged.png");
              EXPECT_LT(StickerAt(shot, 0, {400, 300}), kSame) << "the whole record is read";
              EXPECT_GT(StickerAt(shot, 3, {600, 300}), kDifferent) << "the cut one is not";
              PageFile page = f.Page(1);
              ASSERT_EQ(page.stickers.size(), 2u);
              EXPECT_EQ(page.stickers[0].index, 0);
              ExpectRecord(page.stickers[1], Centred(1, kDrop), "the new sticker");
          }}}});

    return table;
}

// Every key of the key table, on a running page with one sticker: the key
// does what its button does.
struct KeyCase {
    const char* name;
    const char* key;
    std::function<void(const ProgramFolder&)> check;
};

std::vector<KeyCase> KeyCases()
{
    auto pageLabel = [](int page) {
        return [page](const ProgramFolder& f) { EXPECT_LT(PageLabel(f.Shot("after.png"), page), kSame); };
    };
    auto cursor = [](const char* name) {
        return [name](const ProgramFolder& f) { EXPECT_NE(IndexOf(f.Traced("cursor "), name), -1); };
    };
    // The flip and remove keys leave their tool button latched pressed.
    auto latched = [](int tool, Spot corner, const char* name) {
        return [tool, corner, name](const ProgramFolder& f) {
            EXPECT_NE(IndexOf(f.Traced("cursor "), name), -1);
            const CellImageDesc& face = ToolButtonTable[tool];
            EXPECT_LT(FaceAt(f.Shot("after.png"), corner, face.m_strFile, face.m_pCells[1]), kSame);
        };
    };
    return {
        {"PageUp", "PageUp", pageLabel(0)},
        {"Up", "Up", pageLabel(0)},
        {"PageDown", "PageDown", pageLabel(2)},
        {"Down", "Down", pageLabel(2)},
        {"C", "C",
         [](const ProgramFolder& f) {
             EXPECT_EQ(CountOf(f.Traced("sound "), "sound ClearWAVE"), 1);
             EXPECT_GT(StickerAt(f.Shot("after.png"), 0, {400, 300}), kDifferent);
             EXPECT_TRUE(f.Page(1).stickers.empty());
         }},
        {"F", "F", latched(3, {481, 15}, "FlipCursor")},
        {"I", "I",
         [](const ProgramFolder& f) { EXPECT_LT(DialogDifference(f.Shot("after.png"), "AboutDialogBkg"), kSame); }},
        // No printer here: the page is saved as a picture, and its dialog says so.
        {"P", "P",
         [](const ProgramFolder& f) {
             EXPECT_LT(DialogDifference(f.Shot("after.png"), "PictureSavedDialogBkg"), kSame);
             EXPECT_TRUE(f.Traced("msgbox ").empty());
         }},
        {"Q", "Q",
         [](const ProgramFolder& f) {
             EXPECT_FALSE(f.Exists("after.png")) << "the program had closed";
             EXPECT_EQ(f.Page(1).stickers.size(), 1u);
         }},
        {"R", "R", latched(4, {546, 15}, "RemoveCursor")},
    };
}

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const KeyCase& key, std::ostream* out)
{
    *out << key.name;
}

class ProgramKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ProgramKey, ActsAsItsButton)
{
    const KeyCase& key = GetParam();
    ProgramFolder folder;
    AllHintsSeen(folder);
    PutPage(folder, 1, {Centred(0, {400, 300})});
    RunResult result =
        folder.Run(kStart + "key " + key.key + "\nwait 300\nshot after.png\nkey Return\nwait 50\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    key.check(folder);
}

INSTANTIATE_TEST_SUITE_P(KeyTable, ProgramKey, ::testing::ValuesIn(KeyCases()),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(ProgramStart, SpaceStartsAsEnterDoes)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    RunResult result = folder.Run("wait 50\nkey Space\nwait 300\nshot main.png\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    Picture main = folder.Shot("main.png");
    EXPECT_LT(PageLabel(main, 1), kSame);
    EXPECT_LT(MeanDifference(main, 0, 0, DataPicture(FrameBarsDesc.m_strFile), 0, 0, 1024, 9), kSame) << "the top bar";
}

// A data file damaged (cut short) of each kind the program reads: one box
// names it, and the program ends before anything runs or is written.
class ProgramDamagedFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ProgramDamagedFile, IsNamedOnceAndNothingStarts)
{
    const std::string file = GetParam();
    ProgramFolder f({file});
    const std::string whole = f.Read(std::string(PLUMWIK_RUN_DIR) + "/data3/" + file);
    ASSERT_GT(whole.size(), 100u);
    f.Write("data3/" + file, whole.substr(0, whole.size() - 5));
    RunResult result = f.Run("shot never.png\n");
    EXPECT_EQ(result.status, 0) << result.errors;
    auto boxes = f.Traced("msgbox ");
    ASSERT_EQ(boxes.size(), 1u);
    const std::string message = "A file (" + f.Root().string() + "/data3/" + file + ") needed for Plumwik is damaged.";
    EXPECT_EQ(boxes[0], "msgbox \"Error\" \"" + message + "\" type 0x30 answer ok");
    EXPECT_FALSE(f.Exists("never.png")) << "no window, no script";
    EXPECT_TRUE(fs::is_empty(f.Root() / "save3"));
    EXPECT_FALSE(f.Exists("options3.dta"));
}

// A sticker, a page picture, a category face, a thumbnail, the title and the
// corner sheet.
INSTANTIATE_TEST_SUITE_P(Kinds, ProgramDamagedFile,
                         ::testing::Values("s0102.dat", "p0002.dat", "b0004.dat", "b0103.dat", "m0005.dat", "m0002.dat"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 5);
                         });

// ---------------------------------------------------------------- saving

// A page file as the held run sees it (through its own root: the run may
// have a save folder of its own mounted).
PageFile PageSeenBy(const PausedRun& run, const ProgramFolder& f, int page)
{
    return ReadPageFile("/proc/" + std::to_string(run.Pid()) + "/root" +
                        f.Path("save3/page0" + std::to_string(page) + ".sav"));
}

// Every change is on the disk within a second, at most one save a second
// while changes keep coming, none while a sticker is dragged; a run killed
// outright keeps what was saved.
TEST(ProgramSaving, EachChangeIsOnTheDiskWithinASecondAndAKillLosesNothing)
{
    ProgramFolder f;
    AllHintsSeen(f);
    const Spot a{400, 300};
    const Spot b{600, 400};
    const Spot dragged{450, 350};
    PausedRun run(f,
                  kStart + MoveTo(StickerButton(1)) + "click left\n" + MoveTo(a) + "click left\nwait 300\n" +
                      MoveTo(StickerButton(2)) + "click left\n" + MoveTo(b) + "click left\nwait 200\nshot p1.png\n"
                      "wait 700\nshot p2.png\n" + MoveTo(b) + "click right\n" + MoveTo(a) + "press left\n" +
                      MoveTo(dragged) + "wait 1500\nshot p3.png\nrelease left\nwait 1000\nshot p4.png\n",
                  {"p1.png", "p2.png", "p3.png", "p4.png"});

    ASSERT_TRUE(run.Hold(f.Path("p1.png"))) << f.Read("stderr.txt");
    PageFile page = PageSeenBy(run, f, 1);
    ASSERT_EQ(page.stickers.size(), 1u) << "the second sticker waits for the second after the first save";
    ExpectRecord(page.stickers[0], Centred(0, a), "the first sticker, saved at once");
    ASSERT_TRUE(run.Release());

    ASSERT_TRUE(run.Hold(f.Path("p2.png")));
    page = PageSeenBy(run, f, 1);
    ASSERT_EQ(page.stickers.size(), 2u) << "within a second of the change";
    ExpectRecord(page.stickers[1], Centred(1, b), "the second sticker");
    ASSERT_TRUE(run.Release());

    // The flip just before the drag falls due in the middle of it.
    ASSERT_TRUE(run.Hold(f.Path("p3.png")));
    page = PageSeenBy(run, f, 1);
    ASSERT_EQ(page.stickers.size(), 2u);
    ExpectRecord(page.stickers[0], Centred(0, a), "nothing saved in the middle of a drag");
    ExpectRecord(page.stickers[1], Centred(1, b), "not even the flip before it");
    ASSERT_TRUE(run.Release());

    ASSERT_TRUE(run.Hold(f.Path("p4.png")));
    run.Kill();
    page = f.Page(1);
    ASSERT_EQ(page.stickers.size(), 2u);
    Sticker flipped = Centred(1, b);
    flipped.flipped = 1;
    ExpectRecord(page.stickers[0], flipped, "flipped, below the dragged one");
    ExpectRecord(page.stickers[1], Centred(0, dragged), "where its drag ended, on top");
}

// A save folder the disk refuses: the pages stay on the screen as the child
// made them across page turns, the parent's picture shows once, nothing else
// changes; the first change once the disk takes files again saves every page.
struct RefusingDisk {
    const char* name;
    std::function<void(const ProgramFolder&)> prepare;
    std::function<int()> inRun;   // in the run's process; kCannotRefuse when this system cannot make the fault
    std::function<void(const PausedRun&, const ProgramFolder&)> heal;
};

constexpr int kCannotRefuse = 77;
constexpr uid_t kNobody = 65534;

std::vector<RefusingDisk> RefusingDisks()
{
    // The run folder the run's user may write, its save folder not (as root
    // the run goes on as nobody, whom both are given to).
    auto readOnly = [](const ProgramFolder& f) {
        fs::create_directories(f.Path("save3"));
        if (geteuid() == 0 &&
            (chown(f.Root().c_str(), kNobody, kNobody) != 0 || chown(f.Path("save3").c_str(), kNobody, kNobody) != 0))
            ADD_FAILURE() << "chown";
        fs::permissions(f.Path("save3"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    };
    // Root may write anywhere: the run goes on as the user nobody.
    auto asNobody = [] {
        if (geteuid() != 0) return 0;
        return setgid(kNobody) == 0 && setuid(kNobody) == 0 ? 0 : kCannotRefuse;
    };
    auto writable = [](const PausedRun&, const ProgramFolder& f) {
        fs::permissions(f.Path("save3"), fs::perms::owner_write, fs::perm_options::add);
    };
    // A small memory file system over the save folder, full to the last
    // byte, in a mount namespace of the run's own.
    auto mountFull = [](const ProgramFolder& f) { fs::create_directories(f.Path("save3")); };
    auto full = [] {
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "save3", "tmpfs", 0, "size=16k") != 0)
            return kCannotRefuse;
        std::ofstream filler("save3/filler", std::ios::binary);
        while (filler.put('x')) filler.flush();
        return 0;
    };
    auto freeRoom = [](const PausedRun& run, const ProgramFolder& f) {
        fs::remove("/proc/" + std::to_string(run.Pid()) + "/root" + f.Path("save3/filler"));
    };
    return {{"ReadOnly", readOnly, asNobody, writable}, {"Full", mountFull, full, freeRoom}};
}

void PrintTo(const RefusingDisk& disk, std::ostream* out)
{
    *out << disk.name;
}

class ProgramRefusingDisk : public ::testing::TestWithParam<RefusingDisk> {};

TEST_P(ProgramRefusingDisk, ThePagesStayAndTheParentIsToldOnce)
{
    ProgramFolder f;
    AllHintsSeen(f);
    const std::string options = f.Read("options3.dta");
    GetParam().prepare(f);
    const Spot a{400, 300};
    const Spot b{600, 400};
    PausedRun run(f,
                  kStart + MoveTo(StickerButton(1)) + "click left\n" + MoveTo(a) + "click left\nwait 100\n"
                      "shot told.png\nkey Return\nwait 100\nkey PageDown\nwait 200\n" + MoveTo(StickerButton(2)) +
                      "click left\n" + MoveTo(b) + "click left\nwait 1100\nshot page2.png\nkey PageUp\nwait 200\n"
                      "shot back.png\nshot hold.png\n" + MoveTo(a) + "click right\nwait 1100\nshot saved.png\n",
                  {"hold.png", "saved.png"}, GetParam().inRun);
    if (!run.Hold(f.Path("hold.png"))) {
        if (run.Wait() == kCannotRefuse) GTEST_SKIP() << "this system cannot make the fault";
        FAIL() << "the run did not get to its pause: " << f.Read("stderr.txt");
    }
    EXPECT_FALSE(PageSeenBy(run, f, 1).present);
    EXPECT_FALSE(PageSeenBy(run, f, 2).present);
    GetParam().heal(run, f);
    ASSERT_TRUE(run.Release());

    ASSERT_TRUE(run.Hold(f.Path("saved.png")));
    PageFile page1 = PageSeenBy(run, f, 1);
    PageFile page2 = PageSeenBy(run, f, 2);
    ASSERT_TRUE(run.Release());
    EXPECT_EQ(run.Wait(), 0) << f.Read("stderr.txt");

    ASSERT_EQ(page1.stickers.size(), 1u);
    Sticker flipped = Centred(0, a);
    flipped.flipped = 1;
    ExpectRecord(page1.stickers[0], flipped, "the change that found the disk writable");
    ASSERT_EQ(page2.stickers.size(), 1u);
    ExpectRecord(page2.stickers[0], Centred(1, b), "the page memory held");

    EXPECT_LT(DialogDifference(f.Shot("told.png"), "SaveFailedDialogBkg"), kSame) << "told at the first failure";
    Picture page2Shot = f.Shot("page2.png");
    EXPECT_GT(DialogDifference(page2Shot, "SaveFailedDialogBkg"), kDifferent) << "told once";
    EXPECT_LT(PageLabel(page2Shot, 2), kSame);
    EXPECT_LT(StickerAt(page2Shot, 1, b), kSame);
    Picture back = f.Shot("back.png");
    EXPECT_GT(DialogDifference(back, "SaveFailedDialogBkg"), kDifferent);
    EXPECT_LT(PageLabel(back, 1), kSame);
    EXPECT_LT(StickerAt(back, 0, a), kSame) << "the page as the child left it";
    EXPECT_TRUE(f.Traced("msgbox ").empty());
    EXPECT_EQ(f.Read("options3.dta"), options);
}

// Pages only memory holds are tried once more when the program ends: with
// the disk writable again by then, the end writes them, the page left behind
// as well as the page on show.
TEST(ProgramSaving, TheEndTriesOnceMoreForPagesOnlyMemoryHolds)
{
    const RefusingDisk readOnly = RefusingDisks()[0];
    ProgramFolder f;
    AllHintsSeen(f);
    readOnly.prepare(f);
    PausedRun run(f,
                  kStart + MoveTo(StickerButton(3)) + "click left\n" + MoveTo(kDrop) +
                      "click left\nwait 100\nkey Return\nwait 100\nkey PageDown\nwait 300\nshot hold.png\n",
                  {"hold.png"}, readOnly.inRun);
    if (!run.Hold(f.Path("hold.png"))) {
        if (run.Wait() == kCannotRefuse) GTEST_SKIP() << "this system cannot make the fault";
        FAIL() << "the run did not get to its pause: " << f.Read("stderr.txt");
    }
    EXPECT_FALSE(f.Page(1).present);
    readOnly.heal(run, f);
    ASSERT_TRUE(run.Release());
    EXPECT_EQ(run.Wait(), 0) << f.Read("stderr.txt");
    PageFile page = f.Page(1);
    ASSERT_EQ(page.stickers.size(), 1u);
    ExpectRecord(page.stickers[0], Centred(2, kDrop), "the page left, written from memory as the program ended");
    EXPECT_TRUE(f.Page(2).valid) << "the page on show";
}

INSTANTIATE_TEST_SUITE_P(Disks, ProgramRefusingDisk, ::testing::ValuesIn(RefusingDisks()),
                         [](const ::testing::TestParamInfo<RefusingDisk>& info) { return std::string(info.param.name); });

void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class ProgramScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(ProgramScenario, Runs)
{
    const Scenario& scenario = GetParam();
    ProgramFolder folder(scenario.leaveOut);
    if (scenario.prepare) scenario.prepare(folder);
    int number = 0;
    for (const ScenarioRun& run : scenario.runs) {
        SCOPED_TRACE("run " + std::to_string(++number));
        RunResult result = folder.Run(run.script);
        ASSERT_EQ(result.status, 0) << result.errors;
        if (run.check) run.check(folder);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ProgramScenario, ::testing::ValuesIn(Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
