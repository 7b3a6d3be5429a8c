// Playing without a mouse and without holding a button, through the headless
// runner: carrying by clicks, the keyboard's focus ring and page pointer, and
// switch scanning. Each scenario checks the page file and the trace.
#include "program_support.h"

#include "picker/catalogue.h"

#include <gtest/gtest.h>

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

TEST(CarryByClick, ARightClickPutsTheCarriedStickerBackWhereItWas)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    PutPage(folder, 1, {Centred(0, {300, 300})});
    const std::string script = kStart + MoveTo({300, 300}) + "click left\nwait 50\n" + MoveTo({600, 450}) +
                               "wait 50\nclick right\nwait 50\n" + MoveTo({700, 500}) + "wait 1500\n";
    ASSERT_EQ(folder.Run(script, "script.txt", "", kCarryByClick).status, 0);
    const PageFile page = folder.Page(1);
    ASSERT_EQ(page.stickers.size(), 1u);
    ExpectAt(page.stickers[0], Centred(0, {300, 300}), "back in its place, not flipped");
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

}  // namespace
