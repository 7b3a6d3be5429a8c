// The headless runner as a process: a script file in, the program run over
// the headless backend, screenshots, a trace and an exit status out.
#include "runner_support.h"

#include "platform/instance_channel.h"
#include "platform/mutex.h"
#include "platform/system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/wait.h>

namespace {

using testing_support::LoadShot;
using testing_support::ScratchFolder;

namespace fs = std::filesystem;

// The single-copy lock's name, as the program forms it.
constexpr const char* kInstanceName = "PlumwikClass3S-7c1e0a94-5b3d-4f2a-8e61-2d9b7a0c4e35";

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

// The generated data, as the program finds it beside itself.
void ProvideData(const ScratchFolder& folder)
{
    fs::create_directory_symlink(fs::path(PLUMWIK_RUN_DIR) / "data3", folder.Root() / "data3");
    fs::create_symlink(fs::path(PLUMWIK_RUN_DIR) / "Plumwik3.mid", folder.Root() / "Plumwik3.mid");
}

int CountPageFiles(const ScratchFolder& folder)
{
    int count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder.Root() / "save3", error))
        count += entry.path().extension() == ".sav";
    return count;
}

TEST(HeadlessProcess, TheProgramStartsEntersItsPageAndIsClosedInOrderAtTheEnd)
{
    ScratchFolder folder;
    ProvideData(folder);
    folder.Write("start.txt",
                 "shot title.png\n"
                 "key Return\n"
                 "wait 200\n"
                 "shot page.png\n");
    ProcessResult result = RunRunner(folder, "--trace trace.txt start.txt");
    ASSERT_EQ(result.status, 0) << result.errors;
    runner::RgbImage title = LoadShot(folder.Path("title.png"));
    runner::RgbImage page = LoadShot(folder.Path("page.png"));
    EXPECT_NE(title.rgb, page.rgb);   // Return left the title screen
    // The end of the script closed the program as the system does: its page
    // was saved on the way out.
    EXPECT_GE(CountPageFiles(folder), 1);
    EXPECT_EQ(folder.Read("trace.txt").find(" msgbox "), std::string::npos) << folder.Read("trace.txt");
}

// The about picture is a picture dialog: the window manager's close takes it
// away as Escape and the program stays; the end request ends it and then
// closes the program in order, its page saved.
TEST(HeadlessProcess, CloseAndEndRequestsDuringAPictureDialog)
{
    ScratchFolder folder;
    ProvideData(folder);
    folder.Write("close.txt",
                 "key Return\n"
                 "wait 200\n"
                 "shot page.png\n"
                 "key I\n"
                 "wait 200\n"
                 "shot about.png\n"
                 "close\n"
                 "wait 50\n"
                 "shot after_close.png\n"
                 "key I\n"
                 "wait 200\n"
                 "terminate\n"
                 "wait 50\n"
                 "shot never.png\n");
    ProcessResult result = RunRunner(folder, "close.txt");
    ASSERT_EQ(result.status, 0) << result.errors;
    runner::RgbImage page = LoadShot(folder.Path("page.png"));
    runner::RgbImage about = LoadShot(folder.Path("about.png"));
    EXPECT_NE(page.rgb, about.rgb);   // the about picture stood over the page
    ASSERT_TRUE(fs::exists(folder.Path("after_close.png")));
    EXPECT_EQ(LoadShot(folder.Path("after_close.png")).rgb, page.rgb);
    EXPECT_FALSE(fs::exists(folder.Path("never.png")));
    EXPECT_GE(CountPageFiles(folder), 1);
}

TEST(HeadlessProcess, TheTraceFromTheStartShowsTheMissingFileMessage)
{
    ScratchFolder folder;   // no data at all
    folder.Write("never.txt", "shot never.png\n");
    ProcessResult result = RunRunner(folder, "--trace trace.txt never.txt");
    EXPECT_EQ(result.status, 0) << result.errors;
    const std::string trace = folder.Read("trace.txt");
    EXPECT_NE(trace.find("msgbox \"Error\" \"A file ("), std::string::npos) << trace;
    EXPECT_NE(trace.find(") needed for Plumwik is missing.\" type 0x30 answer ok"), std::string::npos) << trace;
    // The program ended before its loop: no line ran.
    EXPECT_FALSE(fs::exists(folder.Path("never.png")));
}

TEST(HeadlessProcess, ARunIsNoOtherInstanceOfADesktopCopyOrARunElsewhere)
{
    ScratchFolder folder;
    ProvideData(folder);
    folder.Write("shot.txt", "shot seen.png\n");
    // A desktop copy holds the program's lock, and so does a run in another folder.
    HANDLE desktop = CreateMutexA(nullptr, FALSE, kInstanceName);
    ASSERT_NE(desktop, nullptr);
    plat::SetInstanceScope("/some/other/folder");
    HANDLE elsewhere = CreateMutexA(nullptr, FALSE, kInstanceName);
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_EQ(RunRunner(folder, "shot.txt").status, 0);
    EXPECT_TRUE(fs::exists(folder.Path("seen.png")));

    // A copy in the same folder is another instance: this run ends at once.
    fs::remove(folder.Path("seen.png"));
    plat::SetInstanceScope(fs::canonical(folder.Root()).string());
    HANDLE same = CreateMutexA(nullptr, FALSE, kInstanceName);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(RunRunner(folder, "shot.txt").status, 0);
    EXPECT_FALSE(fs::exists(folder.Path("seen.png")));
    plat::SetInstanceScope("");
    for (HANDLE h : {desktop, elsewhere, same}) CloseHandle(h);
}

TEST(HeadlessProcess, BadScriptIsReportedWithItsLineBeforeAnythingRuns)
{
    ScratchFolder folder;
    folder.Write("bad.txt", "shot first.png\n\n# fine so far\nmove 10\n");
    ProcessResult result = RunRunner(folder, "bad.txt");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find("bad.txt:4: expected 'move X Y'"), std::string::npos) << result.errors;
    EXPECT_FALSE(fs::exists(folder.Path("first.png")));
}

TEST(HeadlessProcess, UsageAndUnreadableScripts)
{
    ScratchFolder folder;
    EXPECT_EQ(RunRunner(folder, "").status, 2);
    EXPECT_EQ(RunRunner(folder, "--trace").status, 2);
    EXPECT_EQ(RunRunner(folder, "--trace t.txt").status, 2);
    EXPECT_EQ(RunRunner(folder, "a.txt b.txt").status, 2);
    ProcessResult missing = RunRunner(folder, "missing.txt");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.errors.find("missing.txt"), std::string::npos);
}

TEST(HeadlessProcess, AFailingLineOrTraceEndsTheRunWithStatusOne)
{
    ScratchFolder folder;
    ProvideData(folder);
    folder.Write("fail.txt", "wait 10\nshot no_such_folder/x.png\n");
    ProcessResult result = RunRunner(folder, "fail.txt");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("fail.txt:2: cannot write 'no_such_folder/x.png'"), std::string::npos)
        << result.errors;

    ProcessResult trace = RunRunner(folder, "--trace no_such_folder/t.txt fail.txt");
    EXPECT_EQ(trace.status, 1);
    EXPECT_NE(trace.errors.find("no_such_folder/t.txt: cannot write the trace"), std::string::npos) << trace.errors;
}

}  // namespace
