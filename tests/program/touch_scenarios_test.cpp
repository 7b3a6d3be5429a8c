// The program on a touch screen through the headless runner: a child taps a
// sticker button and the page, drags the sticker with a finger and holds it
// to mirror it; the page file and the trace show what happened.
#include "program_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace program_test;

std::string Touch(const char* phase, Spot spot)
{
    return std::string("touch ") + phase + " " + std::to_string(spot.x) + " " + std::to_string(spot.y) + "\n";
}

std::string Tap(Spot spot)
{
    return Touch("down", spot) + Touch("up", spot);
}

}  // namespace

TEST(TouchScenario, TapsPlaceAFingerDragsAndAHoldMirrors)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    const Spot placed{500, 400};
    const Spot dragged{620, 440};
    const std::string script = "key Return\nwait 50\n" + Tap(StickerButton(1)) + Tap(placed) +
                               // A finger that wobbles a little while tapping beside the sticker does nothing.
                               Touch("down", {800, 600}) + Touch("move", {805, 603}) + Touch("up", {805, 603}) +
                               Touch("down", placed) + Touch("move", {560, 420}) + Touch("move", dragged) +
                               Touch("up", dragged) + "wait 50\n" +
                               Touch("down", dragged) + "wait 600\n" + Touch("up", dragged) + "wait 50\n";
    RunResult run = folder.Run(script);
    ASSERT_EQ(run.status, 0) << run.errors;

    PageFile page = folder.Page(1);
    ASSERT_EQ(page.stickers.size(), 1u);
    const Sticker want = Centred(0, dragged);
    EXPECT_EQ(page.stickers[0].index, 0);
    EXPECT_EQ(page.stickers[0].x, want.x);
    EXPECT_EQ(page.stickers[0].y, want.y);
    EXPECT_EQ(page.stickers[0].flipped, 1) << "the held finger mirrored it";

    EXPECT_EQ(folder.Traced("sound "),
              (std::vector<std::string>{"sound PeelWAVE", "sound StickWAVE", "sound PeelWAVE", "sound StickWAVE",
                                        "sound FlipWAVE"}));
}

TEST(TouchScenario, AShortPressOnAStickerIsNoHold)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    const Spot spot{500, 400};
    RunResult run = folder.Run("key Return\nwait 50\n" + Tap(StickerButton(1)) + Tap(spot) +
                               Touch("down", spot) + "wait 300\n" + Touch("up", spot) + "wait 50\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    PageFile page = folder.Page(1);
    ASSERT_EQ(page.stickers.size(), 1u);
    EXPECT_EQ(page.stickers[0].flipped, 0);
    EXPECT_EQ(folder.Traced("sound FlipWAVE").size(), 0u);
}
