// The parent's settings in the program, through the headless runner: each
// scenario sets keys with --set or the settings files and checks what the
// child can and cannot do, in the trace, the page files and the printed
// sheets.
#include "program_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace program_test;

const std::string kStart = "key Return\nwait 50\n";

// The MIDI messages of the trace, in order, without their times.
std::vector<std::string> MidiMessages(const ProgramFolder& folder)
{
    return folder.Traced("midi ");
}

std::vector<std::string> Sheets(const ProgramFolder& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder.Root() / "prints", error))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(SettingsScenarios, WithTheMusicOffNothingReachesTheMidiOutputUntilMTurnsItOnFromTheSongsBeginning)
{
    ProgramFolder usual;
    AllHintsSeen(usual);
    ASSERT_EQ(usual.Run(kStart + "wait 2000\n").status, 0);
    const std::vector<std::string> fromTheStart = MidiMessages(usual);
    ASSERT_GT(fromTheStart.size(), 40u);

    ProgramFolder folder;
    AllHintsSeen(folder);
    ASSERT_EQ(folder.Run(kStart + "wait 1000\ntrace on.txt\nkey M\nwait 2000\n", "script.txt", "--set music=off").status, 0);
    EXPECT_TRUE(MidiMessages(folder).empty());
    folder.Write("trace.txt", folder.Read("on.txt"));
    const std::vector<std::string> afterM = MidiMessages(folder);
    ASSERT_GE(afterM.size(), 40u);
    EXPECT_TRUE(std::equal(afterM.begin(), afterM.begin() + 40, fromTheStart.begin()));
}

TEST(SettingsScenarios, MTurnsTheMusicOffWhileItPlays)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    ASSERT_EQ(folder.Run(kStart + "wait 1000\nkey M\nwait 100\ntrace off.txt\nwait 2000\n").status, 0);
    EXPECT_FALSE(MidiMessages(folder).empty());
    folder.Write("trace.txt", folder.Read("off.txt"));
    EXPECT_TRUE(MidiMessages(folder).empty());
}

TEST(SettingsScenarios, TheVolumesReachTheSoundOutputOnlyWhenTheyAreNotFull)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    ASSERT_EQ(folder.Run(kStart, "script.txt", "--set music-volume=40 --set effects-volume=0").status, 0);
    EXPECT_EQ(folder.Traced("sound levels"), std::vector<std::string>{"sound levels: music 40, effects 0"});

    ProgramFolder usual;
    AllHintsSeen(usual);
    ASSERT_EQ(usual.Run(kStart).status, 0);
    EXPECT_TRUE(usual.Traced("sound levels").empty());
}

TEST(SettingsScenarios, WithPrintingOffThePrintButtonAndPPrintNothing)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    const std::string script = kStart + "key P\nwait 300\n" + MoveTo(kPrintButton) + "click left\nwait 300\nshot off.png\n";
    ASSERT_EQ(folder.Run(script, "script.txt", "--print-to prints --set print=no").status, 0);
    EXPECT_TRUE(folder.Traced("print").empty());
    EXPECT_TRUE(Sheets(folder).empty());
    // The button shows its disabled face.
    const Picture off = ResourcePicture("PrintOffFace");
    ASSERT_GT(off.width, 0);
    EXPECT_LT(MeanDifference(folder.Shot("off.png"), 885, 15, off, 0, 0, off.width, off.height), 3.0);
}

TEST(SettingsScenarios, APrintWithinTheDelayOnlyBeepsAndOneAfterItPrints)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    const std::string script = kStart + "key P\nwait 300\nkey P\nwait 5000\nkey P\nwait 300\n" + "wait 6000\nkey P\nwait 300\n";
    ASSERT_EQ(folder.Run(script, "script.txt", "--print-to prints --set print-delay=10").status, 0);
    EXPECT_EQ(folder.Traced("print job").size(), 2u);
    EXPECT_EQ(Sheets(folder).size(), 2u);
    EXPECT_EQ(folder.Traced("beep").size(), 2u);
}

}  // namespace
