// plumwik-headless [--trace FILE] [--print-to DIR] [--audio-out FILE.wav] [--speak]
// [--set KEY=VALUE]... SCRIPT: runs the program on the headless backend,
// driven by a script of input lines (docs/headless-script.md); with
// --print-to it has a test printer whose sheets land in DIR as PNG files;
// with --audio-out everything it sounds is rendered on its own clock into a
// WAV file. It reads the program's settings files, and its --set options
// over them, as the program does; --speak is --set speak=on (the trace shows
// "speak LANG NAME").
#include "app/win_main.h"
#include "audio/sticker_names.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/headless/test_printer.h"
#include "platform/instance_channel.h"
#include "platform/resource_table.h"
#include "platform/resources.h"
#include "runner/script.h"
#include "runner/script_runner.h"
#include "settings/settings.h"

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <pthread.h>

namespace {

constexpr int kExitRunFailed = 1;
constexpr int kExitBadScript = 2;

struct Arguments {
    std::string script;
    std::string trace;   // empty: none from the start
    std::string printTo; // empty: no printer
    std::string audioOut;// empty: no recording of the sound
    std::vector<std::string> options;   // each --set's KEY=VALUE
};

// Where the option's value goes, for the options that take one; null for others.
std::string* OptionValue(Arguments* out, const char* option)
{
    if (std::strcmp(option, "--trace") == 0) return &out->trace;
    if (std::strcmp(option, "--print-to") == 0) return &out->printTo;
    if (std::strcmp(option, "--audio-out") == 0) return &out->audioOut;
    return nullptr;
}

bool IsOption(const char* word)
{
    for (const char* option : {"--trace", "--print-to", "--audio-out", "--set"})
        if (std::strcmp(word, option) == 0) return true;
    return false;
}

bool ParseArguments(int argc, char** argv, Arguments* out)
{
    int i = 1;
    while (i < argc && (IsOption(argv[i]) || std::strcmp(argv[i], "--speak") == 0)) {
        if (std::strcmp(argv[i], "--speak") == 0) {
            out->options.push_back("speak=on");
            ++i;
            continue;
        }
        if (i + 1 >= argc || argv[i + 1][0] == 0) return false;
        if (std::strcmp(argv[i], "--set") == 0)
            out->options.push_back(argv[i + 1]);
        else
            *OptionValue(out, argv[i]) = argv[i + 1];
        i += 2;
    }
    if (i + 1 != argc) return false;
    out->script = argv[i];
    return !out->script.empty();
}

bool ReadWholeFile(const std::string& path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return true;
}

// SIGTERM and SIGINT end the program as the desktop's do: a thread of its own
// waits for them and hands the end request to the backend, which the program
// takes at its next look for input (open dialogs end, the page is saved). A
// second one ends the runner at once, should the program not answer.
void ForwardEndSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // Blocked before any other thread exists, so every thread inherits it and
    // only the waiting thread takes the signals.
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
    std::thread([signals] {
        for (bool asked = false;;) {
            int received = 0;
            if (sigwait(&signals, &received) != 0) continue;
            if (asked) std::_Exit(128 + received);
            asked = true;
            plat::headless::Terminate();
        }
    }).detach();
}

}  // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    if (!ParseArguments(argc, argv, &arguments)) {
        std::fprintf(stderr,
                     "usage: plumwik-headless [--trace FILE] [--print-to DIR] [--audio-out FILE.wav] [--speak] "
                     "[--set KEY=VALUE]... SCRIPT\n");
        return kExitBadScript;
    }
    std::string text;
    if (!ReadWholeFile(arguments.script, &text)) {
        std::fprintf(stderr, "%s: cannot read the script\n", arguments.script.c_str());
        return kExitBadScript;
    }
    std::vector<runner::Command> commands;
    runner::ParseError error;
    if (!runner::ParseScript(text, &commands, &error)) {
        std::fprintf(stderr, "%s:%d: %s\n", arguments.script.c_str(), error.line,
                     error.message.substr(error.message.find(": ") + 2).c_str());
        return kExitBadScript;
    }

    settings::LoadProgramSettings(arguments.options, "plumwik-headless");
    plat::headless::Reset();
    if (!arguments.printTo.empty()) {
        std::error_code folderError;
        std::filesystem::create_directories(arguments.printTo, folderError);
        if (!std::filesystem::is_directory(arguments.printTo, folderError)) {
            std::fprintf(stderr, "%s: cannot make the print folder\n", arguments.printTo.c_str());
            return kExitBadScript;
        }
        plat::headless::SetTestPrinter(arguments.printTo);
    }
    if (!arguments.audioOut.empty()) {
        // Found out before anything runs, as a trace file is.
        std::FILE* probe = std::fopen(arguments.audioOut.c_str(), "wb");
        if (!probe) {
            std::fprintf(stderr, "%s: cannot write the sound\n", arguments.audioOut.c_str());
            return kExitRunFailed;
        }
        std::fclose(probe);
        plat::headless::RecordSound();
    }
    // Each run is a program of its own: copies in other folders (tests in
    // parallel) and a desktop copy are not "another instance".
    std::error_code cwdError;
    plat::SetInstanceScope(std::filesystem::current_path(cwdError).string());
#if PLUMWIK_HAS_PROGRAM_RESOURCES
    RegisterProgramResources();
#endif
    ForwardEndSignals();

    int status = 0;
    {
        runner::ScriptRunner runner(std::move(commands), arguments.script);
        if (!arguments.trace.empty() && !runner.TraceFromStart(arguments.trace)) {
            std::fprintf(stderr, "%s: cannot write the trace\n", arguments.trace.c_str());
            return kExitRunFailed;
        }
        runner.Start();
        SetProgramBackend("headless");
        char commandLine[] = "";
        if (WinMain(plat::ProgramInstance(), nullptr, commandLine, SW_SHOW) == kExitNoDisplay) {
            std::fprintf(stderr, "plumwik-headless: the headless backend is not available\n");
            status = kExitRunFailed;
        }
        if (runner.Failed()) {
            std::fprintf(stderr, "%s\n", runner.Error().c_str());
            status = kExitRunFailed;
        }
    }
    if (!arguments.audioOut.empty() && !plat::headless::WriteSound(arguments.audioOut)) {
        std::fprintf(stderr, "%s: cannot write the sound\n", arguments.audioOut.c_str());
        status = kExitRunFailed;
    }
    plat::StopBackend();
    return status;
}
