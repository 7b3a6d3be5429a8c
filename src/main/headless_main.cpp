// plumwik-headless SCRIPT: runs the program on the headless backend, driven
// by a script of input lines (docs/headless-script.md).
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/resource_table.h"
#include "platform/resources.h"
#include "platform/script/demo_program.h"
#include "platform/script/script.h"
#include "platform/script/script_runner.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int kExitRunFailed = 1;
constexpr int kExitBadScript = 2;

bool ReadWholeFile(const char* path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return true;
}

// The program the script drives. The stand-in demo runs until the real entry
// point is linked here in its place.
int RunProgram(HINSTANCE instance)
{
    return plat::script::RunDemoProgram(instance);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: plumwik-headless SCRIPT\n");
        return kExitBadScript;
    }
    std::string text;
    if (!ReadWholeFile(argv[1], &text)) {
        std::fprintf(stderr, "%s: cannot read the script\n", argv[1]);
        return kExitBadScript;
    }
    std::vector<plat::script::Command> commands;
    plat::script::ParseError error;
    if (!plat::script::ParseScript(text, &commands, &error)) {
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], error.line,
                     error.message.substr(error.message.find(": ") + 2).c_str());
        return kExitBadScript;
    }

    plat::headless::Reset();
    if (!plat::StartBackend("headless", 1024, 768)) {
        std::fprintf(stderr, "plumwik-headless: the headless backend is not available\n");
        return kExitRunFailed;
    }
#if PLUMWIK_HAS_PROGRAM_RESOURCES
    // The generated resources, when they are built; the demo works without.
    RegisterProgramResources();
#endif

    int status = 0;
    {
        plat::script::ScriptRunner runner(std::move(commands), argv[1]);
        runner.Start();
        RunProgram(plat::ProgramInstance());
        if (runner.Failed()) {
            std::fprintf(stderr, "%s\n", runner.Error().c_str());
            status = kExitRunFailed;
        }
    }
    plat::StopBackend();
    return status;
}
