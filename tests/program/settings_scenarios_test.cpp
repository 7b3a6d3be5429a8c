// The parent's settings in the program, through the headless runner: each
// scenario sets keys with --set or the settings files and checks what the
// child can and cannot do, in the trace, the page files and the printed
// sheets.
#include "program_support.h"

#include "document/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace program_test;

// Return leaves the title screen, so a script that begins with this acts on a page. A test of the
// title screen itself must leave it out.
const std::string kStart = "key Return\nwait 50\n";

// The MIDI messages of the trace, in order, without their times.
std::vector<std::string> MidiMessages(const ProgramFolder& folder)
{
    return folder.Traced("midi ");
}

// The quit button's place on the screen against a cell of its face file.
double FaceAtQuit(const Picture& shot, const CellRect& cell)
{
    return MeanDifference(shot, 13, 20, DataPicture(ToolButtonTable[0].m_strFile), cell.x, cell.y, cell.width, cell.height);
}

// The names of the files in the folder that --print-to prints fills. Directory order is
// unspecified, so callers look at how many there are and not at which comes first.
std::vector<std::string> Sheets(const ProgramFolder& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload a missing prints folder gives an end iterator instead of an
    // exception, so a run that printed nothing yields an empty list.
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
    // The reference must hold more than the 40 messages compared at the end, as std::equal with
    // three iterators does not check the length of its second range.
    ASSERT_GT(fromTheStart.size(), 40u);

    ProgramFolder folder;
    AllHintsSeen(folder);
    // The trace command sends what follows to on.txt, so trace.txt holds just the second before M
    // and on.txt what M started.
    ASSERT_EQ(folder.Run(kStart + "wait 1000\ntrace on.txt\nkey M\nwait 2000\n", "script.txt", "", "--set music=off").status, 0);
    EXPECT_TRUE(MidiMessages(folder).empty());
    // MidiMessages reads trace.txt, so the later trace is copied over it. This has to come after
    // the check above, which needs the first trace.
    folder.Write("trace.txt", folder.Read("on.txt"));
    const std::vector<std::string> afterM = MidiMessages(folder);
    ASSERT_GE(afterM.size(), 40u);
    // Comparing with the opening of the usual run shows that M starts the song at its beginning:
    // music that had run on unheard for the first second would give later messages here.
    EXPECT_TRUE(std::equal(afterM.begin(), afterM.begin() + 40, fromTheStart.begin()));
}

TEST(SettingsScenarios, MTurnsTheMusicOffWhileItPlays)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    // Whatever is still sent in the 100 ms after M belongs to the first trace; the two seconds in
    // off.txt must then be free of MIDI messages.
    ASSERT_EQ(folder.Run(kStart + "wait 1000\nkey M\nwait 100\ntrace off.txt\nwait 2000\n").status, 0);
    EXPECT_FALSE(MidiMessages(folder).empty());
    folder.Write("trace.txt", folder.Read("off.txt"));
    EXPECT_TRUE(MidiMessages(folder).empty());
}

TEST(SettingsScenarios, TheVolumesReachTheSoundOutputOnlyWhenTheyAreNotFull)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    // An effects volume of 0 is a value like any other and must be reported. The second run sets
    // no volume and must leave no such line in the trace.
    ASSERT_EQ(folder.Run(kStart, "script.txt", "", "--set music-volume=40 --set effects-volume=0").status, 0);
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
    ASSERT_EQ(folder.Run(script, "script.txt", "", "--print-to prints --set print=no").status, 0);
    EXPECT_TRUE(folder.Traced("print").empty());
    EXPECT_TRUE(Sheets(folder).empty());
    // The button shows its disabled face.
    const Picture off = ResourcePicture("PrintOffFace");
    // Guards the comparison below, which would say nothing if the resource gave an empty picture.
    ASSERT_GT(off.width, 0);
    EXPECT_LT(MeanDifference(folder.Shot("off.png"), 885, 15, off, 0, 0, off.width, off.height), 3.0);
}

TEST(SettingsScenarios, APrintWithinTheDelayOnlyBeepsAndOneAfterItPrints)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    // The presses come at about 0, 0.3, 5.3 and 11.6 seconds, with a delay of 10. The first
    // prints, the next two beep and the last prints. The last comes just 6.3 seconds after a
    // refused press, so a refusal must not start the delay anew.
    const std::string script = kStart + "key P\nwait 300\nkey P\nwait 5000\nkey P\nwait 300\n" + "wait 6000\nkey P\nwait 300\n";
    ASSERT_EQ(folder.Run(script, "script.txt", "", "--print-to prints --set print-delay=10").status, 0);
    EXPECT_EQ(folder.Traced("print job").size(), 2u);
    EXPECT_EQ(Sheets(folder).size(), 2u);
    EXPECT_EQ(folder.Traced("beep").size(), 2u);
}

// A sticker on the page, so that a quit shows whether the page was saved.
const std::string kPlaceSticker = MoveTo(StickerButton(1)) + "click left\n" + MoveTo({500, 400}) + "click left\nwait 50\n";

// Counts over pages 0 to 2, so a test need not know which page the sticker was put on. The total
// is 1 if the quit saved the page once.
size_t StickersSaved(const ProgramFolder& folder)
{
    size_t count = 0;
    for (int page = 0; page < 3; ++page) count += folder.Page(page).stickers.size();
    return count;
}

// A run's later lines run only while the program does: a shot written
// tells that the program was still there.
TEST(SettingsScenarios, WithQuitHoldAQuickQOrDoorClickOrShortHoldDoesNothingAndATwoSecondHoldQuitsWithThePageSaved)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    // The first hold ends at 1500 ms, short of the two seconds. The wait of 1000 after keyup takes
    // the time since keydown to 2500, so let-go.png also shows that releasing Q cancels the hold.
    // The last hold, at 2100 ms, is long enough and must end the program before its shot.
    const std::string script = kStart + kPlaceSticker + "key Q\nwait 300\nshot quick-q.png\n" + MoveTo(kQuitButton) +
                               "click left\nwait 300\nshot door-click.png\n"
                               "keydown Q\nwait 1500\nshot held.png\nkeyup Q\nwait 1000\nshot let-go.png\n"
                               "keydown Q\nwait 2100\nshot after.png\n";
    ASSERT_EQ(folder.Run(script, "script.txt", "", "--set quit=hold").status, 0);
    EXPECT_TRUE(folder.Exists("quick-q.png"));
    EXPECT_TRUE(folder.Exists("door-click.png"));
    EXPECT_TRUE(folder.Exists("let-go.png"));
    EXPECT_FALSE(folder.Exists("after.png"));
    EXPECT_EQ(StickersSaved(folder), 1u);
    // While Q is held the door shows its pressed face.
    const CellRect& pressed = WideToolFaceCells[1];
    EXPECT_LT(FaceAtQuit(folder.Shot("held.png"), pressed), 3.0);
    EXPECT_GT(FaceAtQuit(folder.Shot("let-go.png"), pressed), 3.0);
}

TEST(SettingsScenarios, WithQuitHoldTheDoorHeldForTwoSecondsQuitsAndAKeysRepeatsDoNotStartTheHoldAgain)
{
    ProgramFolder door;
    AllHintsSeen(door);
    // The waits add up to 2100 ms of holding: held.png is taken before the two seconds are over,
    // after.png would be taken past them.
    ASSERT_EQ(door.Run(kStart + MoveTo(kQuitButton) + "press left\nwait 1500\nshot held.png\nwait 600\nshot after.png\n",
                       "script.txt", "", "--set quit=hold").status, 0);
    EXPECT_TRUE(door.Exists("held.png"));
    EXPECT_FALSE(door.Exists("after.png"));

    // A second key-down of Q while it is held is the desktop's repeat.
    ProgramFolder repeats;
    AllHintsSeen(repeats);
    // At the shot 2200 ms have passed since the first keydown but 700 since the second. If the
    // repeat started the hold again, the program would still be running and after.png would be
    // written.
    ASSERT_EQ(repeats.Run(kStart + "keydown Q\nwait 1500\nkeydown Q\nwait 700\nshot after.png\n", "script.txt", "",
                          "--set quit=hold").status, 0);
    EXPECT_FALSE(repeats.Exists("after.png"));
}

TEST(SettingsScenarios, WithQuitNoTheDoorAndQDoNothingAndCtrlAltShiftQQuitsWithThePageSaved)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    // Each way out is tried in turn, quick and then held for 2100 ms, which would be enough under
    // quit=hold. The key combination comes last because it ends the run, and still.png before it
    // proves that the others did not.
    const std::string script = kStart + kPlaceSticker + "key Q\nwait 300\n" + MoveTo(kQuitButton) +
                               "click left\nwait 300\npress left\nwait 2100\nshot pressed.png\nrelease left\n"
                               "keydown Q\nwait 2100\nkeyup Q\nwait 300\nshot still.png\n"
                               "key Ctrl+Alt+Shift+Q\nwait 300\nshot after.png\n";
    ASSERT_EQ(folder.Run(script, "script.txt", "", "--set quit=no").status, 0);
    EXPECT_TRUE(folder.Exists("still.png"));
    EXPECT_FALSE(folder.Exists("after.png"));
    EXPECT_EQ(StickersSaved(folder), 1u);
    // Held down, the door does not even look pressed.
    EXPECT_LT(FaceAtQuit(folder.Shot("pressed.png"), WideToolFaceCells[0]), 3.0);
}

TEST(SettingsScenarios, CtrlAltShiftQQuitsOnTheTitleScreenToo)
{
    // No page is opened here, so the script leaves out kStart and goes straight to the key
    // combination.
    ProgramFolder folder;
    ASSERT_EQ(folder.Run("key Ctrl+Alt+Shift+Q\nwait 300\nshot after.png\n", "script.txt", "", "--set quit=no").status, 0);
    EXPECT_FALSE(folder.Exists("after.png"));
}

TEST(SettingsScenarios, WithQuitNoTheCloseRequestAndTheSystemsEndStillCloseWithThePageSaved)
{
    // The word is both the script command and the label of a failed check, which tells the two
    // runs apart.
    for (const char* end : {"close", "terminate"}) {
        ProgramFolder folder;
        AllHintsSeen(folder);
        ASSERT_EQ(folder.Run(kStart + kPlaceSticker + end + "\nwait 300\nshot after.png\n", "script.txt", "",
                             "--set quit=no").status, 0);
        EXPECT_FALSE(folder.Exists("after.png")) << end;
        EXPECT_EQ(StickersSaved(folder), 1u) << end;
    }
}

TEST(SettingsScenarios, TheUsersFileAndTheCommandLineCannotUndoALockedKey)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    folder.Write("system.conf", "# the school's\nquit = no\nlock = quit\n");
    folder.Write("config/plumwik/plumwik.conf", "quit = yes\nmusic = off\n");
    // A quick Q does nothing under hold either, so still.png rules out the user's yes, while the
    // message about --set checked below shows that hold was refused too.
    const RunResult run = folder.Run(kStart + "key Q\nwait 300\nshot still.png\n", "script.txt", "", "--set quit=hold");
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(folder.Exists("still.png"));
    EXPECT_TRUE(MidiMessages(folder).empty());   // the user's own unlocked key counts
    // The number is the line in the user's file, where quit stands first, and the message also
    // names the file that holds the lock.
    EXPECT_NE(run.errors.find("plumwik.conf:1: quit is locked by " + folder.Path("system.conf")), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("--set quit=hold: quit is locked"), std::string::npos) << run.errors;
}

TEST(SettingsScenarios, ABrokenSettingsFileIsOneLineOnStderrAndTheProgramStarts)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    // The length is given because a plain literal would end at the first NUL and leave a valid
    // "quit = no". The 13 bytes are ten of text, the NUL, 0x7f and the literal's own closing NUL.
    // As Q still quits below, the readable first line must not count either.
    folder.Write("system.conf", std::string("quit = no\n\0\x7f", 13));
    // Two separate complaints from one file: a value that quit does not have, and a length past
    // the 65536 limit.
    folder.Write("config/plumwik/plumwik.conf", "quit = sometimes\n" + std::string(100000, 'x') + "\n");
    const RunResult run = folder.Run(kStart + "key Q\nwait 300\nshot after.png\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_FALSE(folder.Exists("after.png"));   // the defaults: Q quits
    EXPECT_NE(run.errors.find("system.conf: holds binary data"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("plumwik.conf:1: 'sometimes' is not a value of quit"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("plumwik.conf: is longer than 65536 bytes"), std::string::npos) << run.errors;
    // One line for each, none for the long line cut by the limit.
    size_t settingsLines = 0;
    // Counts the messages by their prefix; stepping on by one from each match keeps the search
    // from finding the same one again.
    for (size_t at = run.errors.find("plumwik-headless: "); at != std::string::npos;
         at = run.errors.find("plumwik-headless: ", at + 1))
        ++settingsLines;
    EXPECT_EQ(settingsLines, 3u) << run.errors;
}

TEST(SettingsScenarios, TheTeachersStartPagesAreCopiedOnceAndDamagedOnesNotAtAll)
{
    ProgramFolder folder;
    AllHintsSeen(folder);
    const Sticker teachers = {12, 300, 200, 11, 0};
    fs::create_directories(folder.Root() / "teacher");
    // One page with a sticker and one without: the empty page must be copied as well, which the
    // check for its presence shows.
    WritePageFile(folder.Path("teacher/page01.sav"), {teachers});
    WritePageFile(folder.Path("teacher/page02.sav"), {});
    const std::string options = "--set start-pages=" + folder.Path("teacher");
    // The first page shown is page 1: clearing it is the child's own change.
    ASSERT_EQ(folder.Run(kStart + "wait 100\n", "script.txt", "", options).status, 0);
    ASSERT_EQ(folder.Page(1).stickers.size(), 1u);
    EXPECT_EQ(folder.Page(1).stickers[0].index, teachers.index);
    EXPECT_TRUE(folder.Page(2).present);
    // The second run clears page 1 and the third starts with the same option. If the copying were
    // repeated at each start, the teacher's sticker would be back.
    ASSERT_EQ(folder.Run(kStart + "key C\nwait 300\n", "script.txt", "", options).status, 0);
    ASSERT_EQ(folder.Run(kStart + "wait 100\n", "script.txt", "", options).status, 0);
    // A page that is missing or unreadable could also show no stickers, so the saved file must
    // first prove valid.
    EXPECT_TRUE(folder.Page(1).valid);
    EXPECT_TRUE(folder.Page(1).stickers.empty());

    ProgramFolder damaged;
    AllHintsSeen(damaged);
    fs::create_directories(damaged.Root() / "teacher");
    WritePageFile(damaged.Path("teacher/page01.sav"), {teachers});
    // Page 1 is sound here and page 2 is not. The sticker of page 1 must stay out as well, so one
    // damaged file keeps the whole set from being copied.
    damaged.Write("teacher/page02.sav", "PLUMWIK3 but not a page");
    const RunResult run = damaged.Run(kStart + "wait 100\n", "script.txt", "", "--set start-pages=" + damaged.Path("teacher"));
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.errors.find("page02.sav is not a sound page"), std::string::npos) << run.errors;
    EXPECT_TRUE(damaged.Page(1).stickers.empty());
    EXPECT_TRUE(damaged.Page(2).stickers.empty());
}

}  // namespace
