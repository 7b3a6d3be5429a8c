// The headless runner as a process: a script file in, screenshots, a trace
// and an exit status out.
#include "runner_support.h"

#include "platform/script/demo_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/wait.h>

namespace {

using testing_support::LoadShot;
using testing_support::ScratchFolder;

struct ProcessResult {
    int status = -1;
    std::string errors;
};

// Runs the runner in `folder` with the given arguments; standard error is
// collected in a file of the folder.
ProcessResult RunRunner(const ScratchFolder& folder, const std::string& arguments)
{
    std::string command = "cd '" + folder.Root().string() + "' && '" PLUMWIK_HEADLESS_PATH "' " + arguments +
                          " >stdout.txt 2>stderr.txt";
    int raw = std::system(command.c_str());
    ProcessResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.errors = folder.Read("stderr.txt");
    return result;
}

TEST(HeadlessProcess, ClickScriptShowsThePressedFaceAndTheCommandsEffect)
{
    ScratchFolder folder;
    ProcessResult result = RunRunner(folder, "'" PLUMWIK_RUNNER_SCRIPTS "/click_button.txt'");
    ASSERT_EQ(result.status, 0) << result.errors;

    using namespace plat::script;
    plat::RgbImage pressed = LoadShot(folder.Path("pressed.png"));
    EXPECT_EQ(pressed.Pixel(150, 150), kDemoFacePressed);
    EXPECT_EQ(pressed.Pixel(299, 199), kDemoFacePressed);
    EXPECT_EQ(pressed.Pixel(450, 150), kDemoFaceUp);
    EXPECT_EQ(pressed.Pixel(120, 320), kDemoBackground);

    plat::RgbImage clicked = LoadShot(folder.Path("clicked.png"));
    EXPECT_EQ(clicked.Pixel(150, 150), kDemoFaceUp);
    EXPECT_EQ(clicked.Pixel(120, 320), kDemoCountColour);
    EXPECT_EQ(clicked.Pixel(170, 320), kDemoBackground);

    plat::RgbImage answered = LoadShot(folder.Path("answered.png"));
    EXPECT_EQ(answered.Pixel(420, 470), kDemoAnswerCancel);
    EXPECT_EQ(answered.Pixel(620, 470), kDemoAnswerOk);

    std::string trace = folder.Read("trace.txt");
    EXPECT_NE(trace.find("msgbox \"Demo\" \"Keep the square green?\" type 0x1 answer cancel"), std::string::npos)
        << trace;
}

TEST(HeadlessProcess, BadScriptIsReportedWithItsLineBeforeAnythingRuns)
{
    ScratchFolder folder;
    folder.Write("bad.txt", "shot first.png\n\n# fine so far\nmove 10\n");
    ProcessResult result = RunRunner(folder, "bad.txt");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find("bad.txt:4: expected 'move X Y'"), std::string::npos) << result.errors;
    EXPECT_FALSE(std::filesystem::exists(folder.Path("first.png")));
}

TEST(HeadlessProcess, UsageAndUnreadableScripts)
{
    ScratchFolder folder;
    EXPECT_EQ(RunRunner(folder, "").status, 2);
    ProcessResult missing = RunRunner(folder, "missing.txt");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.errors.find("missing.txt"), std::string::npos);
}

TEST(HeadlessProcess, AFailingLineEndsTheRunWithStatusOne)
{
    ScratchFolder folder;
    folder.Write("fail.txt", "wait 10\nshot no_such_folder/x.png\n");
    ProcessResult result = RunRunner(folder, "fail.txt");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("fail.txt:2: cannot write 'no_such_folder/x.png'"), std::string::npos)
        << result.errors;
}

}  // namespace
