// Runs a parsed script against the program on the headless backend.
//
// The script is carried out on the program's own thread, from actions
// scheduled on the headless clock: each line runs when the program next
// waits or sleeps, so an input line's events have been handled by the time
// the next line runs, and `wait MS` lets MS milliseconds of the program's time
// pass. Nothing here blocks; the program's message loop drives everything.
#pragma once

#include "platform/script/script.h"
#include "platform/types.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat::script {

class ScriptRunner {
public:
    // scriptName names the script in error messages ("demo.txt:4: ...").
    ScriptRunner(std::vector<Command> commands, std::string scriptName);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Schedules the first line for when the program first waits (1 ms of its
    // time after the current time of the headless clock).
    // The headless backend must be running. One runner at a time.
    void Start();

    // Every line has run (or one failed) and the close request was sent.
    bool Finished() const { return m_finished; }
    bool Failed() const { return !m_error.empty(); }
    // "NAME:LINE: message" of the line that could not be carried out.
    const std::string& Error() const { return m_error; }

    // Writes what the trace has gathered since the last call; done after
    // every line and when the runner is destroyed.
    void FlushTrace();

    // For the layers the headless backend does not see (the MIDI output):
    // one trace line "TIME text" at the program's current time, when a trace
    // is being written. Any thread may call these.
    static void TraceLine(const std::string& text);
    // "TIME midi 90 3C 7F": a short message, status byte in the low byte.
    static void TraceMidiMessage(uint32_t message);

private:
    void RunNext();
    bool Execute(const Command& command, uint32_t* nextDelay);
    void Finish();
    void Fail(const Command& command, const std::string& message);
    void OnDialogStart();
    static void DialogStartHook(HWND dialog);

    std::vector<Command> m_commands;
    std::string m_name;
    size_t m_next = 0;
    bool m_inputPending = false;     // the last line gave input the program may not have taken yet
    uint32_t m_inputTime = 0;
    bool m_finished = false;
    std::string m_error;

    std::unique_ptr<std::ofstream> m_trace;
    size_t m_traceEntriesSeen = 0;
    size_t m_traceBoxesSeen = 0;
    std::vector<std::pair<uint32_t, std::string>> m_extraLines;   // guarded by s_extraLock

    static std::mutex s_extraLock;
    static ScriptRunner* s_current;
};

// The name of the key for `key NAME` as a virtual-key code; 0 when unknown.
int KeyCode(const std::string& name);

}  // namespace plat::script
