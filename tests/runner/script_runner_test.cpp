#include "demo_windows.h"
#include "runner_support.h"
#include "support/headless_fixture.h"

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/resource_table.h"
#include "platform/resources.h"
#include "platform/window_internal.h"
#include "runner/script.h"
#include "runner/script_runner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace {

using namespace runner;
using namespace test_windows;
using testing_support::LoadShot;
using testing_support::ScratchFolder;

class ScriptRunnerTest : public testing_support::HeadlessTest {
protected:
    void TearDown() override
    {
        HeadlessTest::TearDown();
        plat::ClearResources();
    }

    // Runs the script (FILE in it stands for the scratch folder) against the
    // demo window set; returns the runner's error, empty when it ran through.
    // traceFromStart names a file of the scratch folder for the whole run.
    std::string Run(std::string text, DemoOptions options = {}, const char* traceFromStart = nullptr)
    {
        for (size_t at; (at = text.find("FILE/")) != std::string::npos;)
            text.replace(at, 5, m_scratch.Root().string() + "/");
        std::vector<Command> commands;
        ParseError error;
        EXPECT_TRUE(ParseScript(text, &commands, &error)) << error.message;
        ScriptRunner runner(std::move(commands), "test.txt");
        if (traceFromStart) EXPECT_TRUE(runner.TraceFromStart(m_scratch.Path(traceFromStart)));
        runner.Start();
        m_exitCode = RunDemoProgram(plat::ProgramInstance(), options);
        m_finished = runner.Finished();
        return runner.Error();
    }

    runner::RgbImage Shot(const char* name) { return LoadShot(m_scratch.Path(name)); }

    ScratchFolder m_scratch;
    int m_exitCode = -1;
    bool m_finished = false;
};

TEST_F(ScriptRunnerTest, ClickShowsThePressedFaceThenTheCommandsEffect)
{
    // The first line already sees the program's first paint.
    EXPECT_EQ(Run("shot FILE/before.png\n"
                  "move 150 150\n"
                  "press left\n"
                  "shot FILE/pressed.png\n"
                  "move 150 400\n"
                  "shot FILE/dragged_off.png\n"
                  "move 160 160\n"
                  "release left\n"
                  "wait 10\n"
                  "shot FILE/after.png\n"
                  "close\n"),
              "");
    EXPECT_EQ(m_exitCode, 0);
    runner::RgbImage before = Shot("before.png");
    EXPECT_EQ(before.Pixel(150, 150), kDemoFaceUp);
    EXPECT_EQ(before.Pixel(450, 150), kDemoFaceUp);
    EXPECT_EQ(before.Pixel(120, 320), kDemoBackground);
    EXPECT_EQ(before.Pixel(10, 10), kDemoBackground);

    runner::RgbImage pressed = Shot("pressed.png");
    EXPECT_EQ(pressed.Pixel(150, 150), kDemoFacePressed);
    EXPECT_EQ(pressed.Pixel(450, 150), kDemoFaceUp);
    EXPECT_EQ(pressed.Pixel(120, 320), kDemoBackground);   // no command yet

    EXPECT_EQ(Shot("dragged_off.png").Pixel(150, 150), kDemoFaceUp);

    runner::RgbImage after = Shot("after.png");
    EXPECT_EQ(after.Pixel(150, 150), kDemoFaceUp);
    EXPECT_EQ(after.Pixel(120, 320), kDemoCountColour);   // the first square of the count
    EXPECT_EQ(after.Pixel(170, 320), kDemoBackground);
}

TEST_F(ScriptRunnerTest, AProgramThatPollsAndSleepsIsDrivenTheSameWay)
{
    EXPECT_EQ(Run("wait 100\n"
                  "trace FILE/trace.txt\n"
                  "answer cancel\n"
                  "move 150 150\n"
                  "press left\n"
                  "shot FILE/pressed.png\n"
                  "release left\n"
                  "shot FILE/after.png\n"
                  "move 450 150\n"
                  "click left\n"
                  "wait 250\n"
                  "close\n",
                  DemoOptions{DemoLoop::Polling}),
              "");
    EXPECT_EQ(m_exitCode, 0);
    EXPECT_EQ(Shot("pressed.png").Pixel(150, 150), kDemoFacePressed);
    runner::RgbImage after = Shot("after.png");
    EXPECT_EQ(after.Pixel(150, 150), kDemoFaceUp);
    EXPECT_EQ(after.Pixel(120, 320), kDemoCountColour);
    // Each input line waits for the program to take it, which a program that
    // sleeps 10 ms at a time does at its next look: the box came up after the
    // 100 ms wait and at most one sleep per input line later; the close came
    // 250 ms after it.
    std::string trace = m_scratch.Read("trace.txt");
    ASSERT_NE(trace.find(" msgbox "), std::string::npos) << trace;
    long boxTime = std::stol(trace.substr(trace.find_last_of('\n', trace.find(" msgbox ")) + 1));
    EXPECT_GT(boxTime, 100);
    EXPECT_LE(boxTime, 101 + 5 * 10 + 10);
    EXPECT_GE(plat::headless::Now(), static_cast<uint32_t>(boxTime + 250));
}

TEST_F(ScriptRunnerTest, AnswersGoToMessageBoxesAndDialogsInOrder)
{
    EXPECT_EQ(Run("trace FILE/trace.txt\n"
                  "answer cancel\n"
                  "answer ok\n"
                  "move 450 150\n"
                  "click left\n"    // box: cancel
                  "wait 10\n"
                  "shot FILE/box.png\n"
                  "key D\n"         // dialog: ok (Enter)
                  "wait 10\n"
                  "shot FILE/dialog.png\n"
                  "key M\n"         // box with nothing queued: ok
                  "wait 10\n"
                  "shot FILE/box2.png\n"),
              "");
    EXPECT_EQ(Shot("box.png").Pixel(420, 470), kDemoAnswerCancel);
    runner::RgbImage dialog = Shot("dialog.png");
    EXPECT_EQ(dialog.Pixel(620, 470), kDemoAnswerOk);
    EXPECT_EQ(dialog.Pixel(340, 210), kDemoBackground);   // the dialog has gone
    EXPECT_EQ(Shot("box2.png").Pixel(420, 470), kDemoAnswerOk);

    std::istringstream trace(m_scratch.Read("trace.txt"));
    std::vector<std::string> boxes;
    for (std::string line; std::getline(trace, line);) {
        if (line.find(" msgbox ") != std::string::npos) boxes.push_back(line);
    }
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("msgbox \"Demo\" \"Keep the square green?\" type 0x1 answer cancel"), std::string::npos)
        << boxes[0];
    EXPECT_NE(boxes[1].find("answer ok"), std::string::npos) << boxes[1];
    // Each line starts with the program's time, which only goes forward.
    long first = std::stol(boxes[0]);
    long second = std::stol(boxes[1]);
    EXPECT_LT(first, second);
}

TEST_F(ScriptRunnerTest, ADialogWithoutAnAnswerWaitsForTheScript)
{
    EXPECT_EQ(Run("key D\n"
                  "wait 500\n"
                  "shot FILE/open.png\n"
                  "move 100 100\n"
                  "click left\n"        // on the owner: nothing happens
                  "wait 10\n"
                  "shot FILE/still_open.png\n"
                  "key Escape\n"
                  "wait 10\n"
                  "shot FILE/closed.png\n"),
              "");
    runner::RgbImage open = Shot("open.png");
    EXPECT_EQ(open.Pixel(340, 210), kDemoDialogFace);
    EXPECT_EQ(open.Pixel(332 + 150, 204 + 320), kDemoFaceUp);   // its OK button
    runner::RgbImage stillOpen = Shot("still_open.png");
    EXPECT_EQ(stillOpen.Pixel(340, 210), kDemoDialogFace);
    EXPECT_EQ(stillOpen.Pixel(120, 320), kDemoBackground);      // the count button did not click
    runner::RgbImage closed = Shot("closed.png");
    EXPECT_EQ(closed.Pixel(340, 210), kDemoBackground);
    EXPECT_EQ(closed.Pixel(620, 470), kDemoAnswerCancel);
}

TEST_F(ScriptRunnerTest, ActivationAndTheCloseRequest)
{
    EXPECT_EQ(Run("activate 0\n"
                  "wait 10\n"
                  "shot FILE/inactive.png\n"
                  "activate 1\n"
                  "wait 10\n"
                  "shot FILE/active.png\n"
                  "close\n"
                  "wait 10\n"
                  "shot FILE/never.png\n"),
              "");
    EXPECT_EQ(Shot("inactive.png").Pixel(910, 30), kDemoAnswerCancel);
    EXPECT_EQ(Shot("active.png").Pixel(910, 30), kDemoAnswerOk);
    // The program ended at the close request; the lines after it never ran.
    EXPECT_FALSE(std::filesystem::exists(m_scratch.Path("never.png")));
    EXPECT_FALSE(m_finished);
    EXPECT_EQ(m_exitCode, 0);
}

TEST_F(ScriptRunnerTest, TheCloseRequestDuringADialogActsAsEscapeAndTheProgramStays)
{
    EXPECT_EQ(Run("key D\n"
                  "wait 10\n"
                  "close\n"
                  "wait 10\n"
                  "shot FILE/after.png\n"),
              "");
    runner::RgbImage after = Shot("after.png");
    EXPECT_EQ(after.Pixel(340, 210), kDemoBackground);       // the dialog has gone
    EXPECT_EQ(after.Pixel(620, 470), kDemoAnswerCancel);     // as with Escape
    EXPECT_TRUE(m_finished);                                  // the script ran to its end
    EXPECT_EQ(LastDemoRecord().windowAfterDialog, std::vector<bool>{true});
}

TEST_F(ScriptRunnerTest, TheEndRequestDuringADialogEndsItThenClosesTheProgram)
{
    EXPECT_EQ(Run("key D\n"
                  "wait 10\n"
                  "terminate\n"
                  "wait 10\n"
                  "shot FILE/never.png\n"),
              "");
    EXPECT_EQ(m_exitCode, 0);
    EXPECT_EQ(plat::MainWindow(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(m_scratch.Path("never.png")));
    // The handler that opened the dialog ran to its end before the window went.
    EXPECT_EQ(LastDemoRecord().windowAfterDialog, std::vector<bool>{true});
}

// A close that reaches the owner while a dialog runs (posted by another part
// of the program) waits for the dialog and for the handler that opened it.
TEST_F(ScriptRunnerTest, AClosePostedWhileADialogIsOpenWaitsForTheDialogsCaller)
{
    plat::headless::ScheduleAction(10, [] { PostMessageA(plat::MainWindow(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(Run("key D\n"
                  "wait 20\n"
                  "shot FILE/open.png\n"
                  "key Escape\n"
                  "wait 10\n"
                  "shot FILE/never.png\n"),
              "");
    EXPECT_EQ(Shot("open.png").Pixel(340, 210), kDemoDialogFace);   // held back: the dialog stayed
    EXPECT_FALSE(std::filesystem::exists(m_scratch.Path("never.png")));
    EXPECT_EQ(m_exitCode, 0);
    EXPECT_EQ(LastDemoRecord().windowAfterDialog, std::vector<bool>{true});
}

TEST_F(ScriptRunnerTest, AScriptEndingWhileADialogIsOpenStillClosesTheProgram)
{
    EXPECT_EQ(Run("key D\n"
                  "wait 10\n"),
              "");
    EXPECT_TRUE(m_finished);
    EXPECT_EQ(m_exitCode, 0);
    EXPECT_EQ(plat::MainWindow(), nullptr);
    EXPECT_EQ(LastDemoRecord().windowAfterDialog, std::vector<bool>{true});
}

TEST_F(ScriptRunnerTest, TheFirstLineWaitsForTheLoopNotForStartUpsPauses)
{
    DemoOptions options;
    options.startupPauseMs = 160;
    for (DemoLoop loop : {DemoLoop::Blocking, DemoLoop::Polling}) {
        options.loop = loop;
        EXPECT_EQ(Run("key A\n", options), "");
        ASSERT_EQ(LastDemoRecord().keyTimes.size(), 1u);
        EXPECT_GT(LastDemoRecord().keyTimes[0], 160u);
        EXPECT_LE(LastDemoRecord().keyTimes[0], 160u + 1 + 10);
        plat::ResetWindowSystem();
        plat::headless::Reset();
    }
}

// The line after a key runs once the key's press has been taken: a shot then
// shows the pressed face the key holds, and the click it gave after it.
TEST_F(ScriptRunnerTest, AShotRightAfterAKeyShowsTheFaceItHolds)
{
    for (DemoLoop loop : {DemoLoop::Blocking, DemoLoop::Polling}) {
        EXPECT_EQ(Run("key H\n"
                      "shot FILE/held.png\n"
                      "wait 150\n"
                      "shot FILE/after.png\n",
                      DemoOptions{loop}),
                  "");
        runner::RgbImage held = Shot("held.png");
        EXPECT_EQ(held.Pixel(150, 150), kDemoFacePressed);
        EXPECT_EQ(held.Pixel(120, 320), kDemoBackground);   // not counted yet
        runner::RgbImage after = Shot("after.png");
        EXPECT_EQ(after.Pixel(150, 150), kDemoFaceUp);
        EXPECT_EQ(after.Pixel(120, 320), kDemoCountColour);
        plat::ResetWindowSystem();
        plat::headless::Reset();
    }
}

TEST_F(ScriptRunnerTest, AKeyDuringAHeldPressedFaceIsTakenAfterIt)
{
    for (DemoLoop loop : {DemoLoop::Blocking, DemoLoop::Polling}) {
        EXPECT_EQ(Run("key H\n"
                      "key A\n"
                      "move 150 150\n"
                      "click left\n"
                      "wait 10\n"
                      "shot FILE/after.png\n",
                      DemoOptions{loop}),
                  "");
        const std::vector<uint32_t>& keys = LastDemoRecord().keyTimes;
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_GE(keys[1], keys[0] + 125);
        // Both clicks counted: the held one's and the one after it.
        runner::RgbImage after = Shot("after.png");
        EXPECT_EQ(after.Pixel(120, 320), kDemoCountColour);
        EXPECT_EQ(after.Pixel(170, 320), kDemoCountColour);
        EXPECT_EQ(after.Pixel(220, 320), kDemoBackground);
        EXPECT_EQ(after.Pixel(150, 150), kDemoFaceUp);
        plat::ResetWindowSystem();
        plat::headless::Reset();
    }
}

TEST_F(ScriptRunnerTest, ModifiersAreHeldAroundTheirKey)
{
    EXPECT_EQ(Run("key Shift+Ctrl+A\n"
                  "key B\n"),
              "");
    const std::vector<std::string> expected = {
        "down 17", "down 16", "down 65", "up 65", "up 16", "up 17", "down 66", "up 66",
    };
    EXPECT_EQ(LastDemoRecord().keyLog, expected);
}

TEST_F(ScriptRunnerTest, AScriptThatEndsClosesTheProgram)
{
    EXPECT_EQ(Run("wait 10\n"), "");
    EXPECT_TRUE(m_finished);
    EXPECT_EQ(m_exitCode, 0);
    EXPECT_EQ(plat::MainWindow(), nullptr);
}

TEST_F(ScriptRunnerTest, AFailedShotStopsTheScriptWithItsLine)
{
    std::string error = Run("wait 10\n"
                            "shot FILE/no/such/folder/x.png\n"
                            "shot FILE/after.png\n");
    EXPECT_EQ(error.rfind("test.txt:2: cannot write", 0), 0u) << error;
    EXPECT_FALSE(std::filesystem::exists(m_scratch.Path("after.png")));
}

TEST_F(ScriptRunnerTest, TraceNamesCursorChangesWithTheProgramsTime)
{
    // A one-pixel arrow, so that the demo sets a cursor when the pointer moves.
    static const uint8_t kArrow[] = {'P', 'W', 'C', '1', 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
    static const uint8_t kPeel[] = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    static const plat::ResourceEntry kTable[] = {
        {"CURSOR", "ArrowCursor", 0, kArrow, sizeof kArrow},
        {"WAVE", "PeelWAVE", 0, kPeel, sizeof kPeel},
    };
    plat::RegisterResources(kTable, 2);
    // What the sound player and the MIDI output would do at 43 ms; before the
    // trace starts, a note that must not appear.
    plat::headless::ScheduleAction(20, [] { plat::headless::TraceText("midi 90 3C 7F"); });
    plat::headless::ScheduleAction(43, [] {
        plat::CurrentBackend()->audio->PlayWave(kPeel, sizeof kPeel);
        plat::headless::TraceText("midi 90 3C 7F");   // note on, middle C
        std::thread([] { plat::headless::TraceText("midi C1 05"); }).join();   // from the timer's thread
    });
    EXPECT_EQ(Run("wait 40\n"
                  "trace FILE/trace.txt\n"
                  "move 10 10\n"
                  "wait 5\n"),
              "");
    EXPECT_EQ(m_scratch.Read("trace.txt"),
              "41 cursor ArrowCursor\n"   // 1 ms for the start, 40 of waiting
              "43 sound PeelWAVE\n"
              "43 midi 90 3C 7F\n"
              "43 midi C1 05\n"
              "47 cursor none\n");   // the window went at the end of the script
}

TEST_F(ScriptRunnerTest, ATraceFromTheStartSeesStartUpAndEveryLine)
{
    DemoOptions options;
    options.startupBox = true;
    options.startupPauseMs = 160;
    plat::headless::ScheduleAction(100, [] { plat::headless::TraceText("midi C0 05"); });
    plat::headless::ScheduleAction(168, [] { plat::headless::TraceText("midi 80 3C 00"); });
    EXPECT_EQ(Run("wait 5\n"
                  "trace FILE/later.txt\n"
                  "wait 5\n",
                  options, "whole.txt"),
              "");
    EXPECT_EQ(m_scratch.Read("whole.txt"),
              "0 msgbox \"Demo\" \"Starting\" type 0x0 answer ok\n"
              "100 midi C0 05\n");
    // A trace line starts a new file where it stands: 160 ms of start-up, 1 ms to the
    // first line, then 5 ms of waiting.
    EXPECT_EQ(m_scratch.Read("later.txt"), "168 midi 80 3C 00\n");
}

TEST_F(ScriptRunnerTest, ATraceFileThatCannotBeWrittenIsRefused)
{
    std::vector<Command> commands;
    ScriptRunner runner(std::move(commands), "test.txt");
    EXPECT_FALSE(runner.TraceFromStart(m_scratch.Path("no/such/folder/trace.txt")));
}

TEST_F(ScriptRunnerTest, KeyCodes)
{
    EXPECT_EQ(KeyCode("Return"), VK_RETURN);
    EXPECT_EQ(KeyCode("Space"), VK_SPACE);
    EXPECT_EQ(KeyCode("Escape"), VK_ESCAPE);
    EXPECT_EQ(KeyCode("PageUp"), VK_PRIOR);
    EXPECT_EQ(KeyCode("PageDown"), VK_NEXT);
    EXPECT_EQ(KeyCode("Up"), VK_UP);
    EXPECT_EQ(KeyCode("Down"), VK_DOWN);
    EXPECT_EQ(KeyCode("Left"), VK_LEFT);
    EXPECT_EQ(KeyCode("Right"), VK_RIGHT);
    EXPECT_EQ(KeyCode("Tab"), VK_TAB);
    EXPECT_EQ(KeyCode("Menu"), VK_APPS);
    EXPECT_EQ(KeyCode("Q"), 'Q');
    EXPECT_EQ(KeyCode("Backspace"), 0);
}

}  // namespace
