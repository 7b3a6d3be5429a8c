// Runs a parsed script against the program on the headless backend.
//
// The script is carried out on the program's own thread, from actions
// scheduled on the headless clock: the first line once the program's message
// loop first finds nothing to do (start-up's pauses come before), then each
// line when the program next waits or sleeps, so an input line's events have
// been handled by the time the next line runs, and `wait MS` lets MS
// milliseconds of the program's time pass. Nothing here blocks; the program's
// message loop drives everything.
//
// What the program did (cursors, sounds, MIDI messages, message boxes) is
// read from the headless backend's records and written as trace lines.
#pragma once

#include "runner/script.h"
#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace runner {

class ScriptRunner {
public:
    // scriptName names the script in error messages ("demo.txt:4: ...").
    ScriptRunner(std::vector<Command> commands, std::string scriptName);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Writes the trace to path from the program's first instant (before any
    // line runs: start-up's message boxes and first MIDI messages are in it).
    // Call before Start; false when the file cannot be written.
    bool TraceFromStart(const std::string& path);

    // Arms the first line for when the program's message loop first waits.
    // Call before the program starts (or runs its loop) on the headless
    // backend. One runner at a time.
    void Start();

    // Every line has run (or one failed) and the program was asked to end.
    bool Finished() const { return m_finished; }
    bool Failed() const { return !m_error.empty(); }
    // "NAME:LINE: message" of the line that could not be carried out.
    const std::string& Error() const { return m_error; }

    // Writes what the backend has recorded since the last call; done after
    // every line and when the runner is destroyed.
    void FlushTrace();

private:
    void RunNext();
    bool Execute(const Command& command, uint32_t* nextDelay);
    bool OpenTrace(const std::string& path);
    void Finish();
    void Fail(const Command& command, const std::string& message);
    void OnDialogStart();
    static void DialogStartHook(HWND dialog);

    std::vector<Command> m_commands;
    std::string m_name;
    size_t m_next = 0;
    bool m_inputPending = false;     // the last line gave input the program may not have taken yet
    uint32_t m_inputTime = 0;
    std::vector<int> m_keysToRelease;  // a key line's key and modifiers, released once its press has been taken
    bool m_finished = false;
    std::string m_error;

    std::unique_ptr<std::ofstream> m_trace;
    size_t m_traceEntriesSeen = 0;
    size_t m_traceBoxesSeen = 0;

    static ScriptRunner* s_current;
};

}  // namespace runner
