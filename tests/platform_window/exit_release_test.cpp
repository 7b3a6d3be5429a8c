// Global objects of the program release their platform objects after main
// has returned (the cursor set, the panels, the document and view, the
// single-instance guard): the platform's state is still there then, and each
// release succeeds, on either backend.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/wait.h>

namespace {

struct ProbeRun {
    int status = -1;
    std::string output;
};

ProbeRun RunProbe(const std::string& environment, const char* backend)
{
    const std::string command = environment + " '" EXIT_RELEASE_PROBE "' " + backend + " 2>/dev/null";
    ProbeRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

constexpr const char* kEveryReleaseSucceeded =
    "made\n"
    "DestroyCursor 1\n"
    "CloseHandle 1\n"
    "DeleteDC 1\n"
    "DeleteObject 1\n"
    "GlobalFree 1\n"
    "Release 1\n"
    "WindowGone 1\n"
    "end\n";

TEST(ExitRelease, GlobalsReleaseTheirObjectsAfterMainOnTheHeadlessBackend)
{
    const ProbeRun run = RunProbe("", "headless");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, kEveryReleaseSucceeded);
}

TEST(ExitRelease, GlobalsReleaseTheirObjectsAfterMainOnTheSdlBackend)
{
    // SDL's offscreen driver: the real backend's code without a display.
    const ProbeRun run = RunProbe("SDL_VIDEODRIVER=offscreen", "sdl");
    if (run.output == "no backend\n") GTEST_SKIP() << "SDL has no offscreen video driver here";
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, kEveryReleaseSucceeded);
}

}  // namespace
