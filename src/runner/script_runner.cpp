#include "runner/script_runner.h"

#include "platform/dialogs.h"
#include "platform/headless/headless.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/user.h"
#include "platform/window_internal.h"
#include "runner/png_file.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace runner {

namespace headless = plat::headless;

ScriptRunner* ScriptRunner::s_current = nullptr;

namespace {

// After the last line the program is asked to end; if it is still running
// this much later (of its own time) it is made to quit.
constexpr uint32_t kCloseGraceMs = 5000;
// What an input line lets pass of the program's time before the next line.
// The next line must not run before the program has handled the input and
// repainted, and the headless clock only moves once the program waits or
// sleeps, that is once it has nothing left to do.
constexpr uint32_t kInputSettleMs = 1;
// A program that sleeps instead of waiting may pass that millisecond before
// it has taken the input (one sleep runs the clock through every line due in
// it): the next line is then put off, a millisecond at a time, until the
// input is taken, but not longer than this.
constexpr uint32_t kMaxInputDelayMs = 1000;

// The sound effects the program plays, so a trace can name them.
const char* const kWaveNames[] = {"ClearWAVE", "FlipWAVE", "PeelWAVE", "RemoveWAVE", "StickWAVE", "SelectWAVE"};

std::string WaveName(const uint8_t* data, int size)
{
    for (const char* name : kWaveNames) {
        const uint8_t* bytes;
        size_t length;
        if (plat::FindWaveResource(nullptr, name, &bytes, &length) && bytes == data) return name;
    }
    return "wave of " + std::to_string(size) + " bytes";
}

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out.push_back(c);
    }
    return out + "\"";
}

std::string AnswerName(int answer)
{
    switch (answer) {
    case IDOK: return "ok";
    case IDCANCEL: return "cancel";
    case IDYES: return "yes";
    case IDNO: return "no";
    default: return std::to_string(answer);
    }
}

// One trace entry as a line's text; empty for entries a trace leaves out.
std::string DescribeTraceEntry(const headless::TraceEntry& entry)
{
    using headless::TraceKind;
    switch (entry.kind) {
    case TraceKind::SetCursor:
        return "cursor " + (entry.text.empty() ? std::string("none") : entry.text);
    case TraceKind::ShowCursor:
        return entry.value ? "cursor shown" : "cursor hidden";
    case TraceKind::PlayWave:
        return "sound " + WaveName(entry.data, entry.value);
    case TraceKind::StopWave:
        return "sound stopped";
    case TraceKind::Beep:
        return "beep " + std::to_string(entry.value);
    case TraceKind::Text:
        return entry.text;
    default:
        return {};
    }
}

bool IsInput(CommandKind kind)
{
    switch (kind) {
    case CommandKind::Move:
    case CommandKind::Press:
    case CommandKind::Release:
    case CommandKind::Click:
    case CommandKind::Key:
    case CommandKind::KeyDown:
    case CommandKind::KeyUp:
    case CommandKind::Activate:
    case CommandKind::Touch:
    case CommandKind::Close:
    case CommandKind::Terminate:
        return true;
    default:
        return false;
    }
}

// One finger, stamped with the program's time: a hold is as long as the
// script's waits between its lines.
void PushFinger(const Command& command)
{
    plat::Event e;
    e.kind = command.touch == TouchPhase::Down ? plat::EventKind::FingerDown
           : command.touch == TouchPhase::Up   ? plat::EventKind::FingerUp
                                               : plat::EventKind::FingerMove;
    e.finger = 1;
    e.x = command.x;
    e.y = command.y;
    e.time = headless::Now();
    headless::PushEvent(e);
}

int ButtonIndex(Button button)
{
    return button == Button::Left ? plat::kLeftButton : plat::kRightButton;
}

}  // namespace

ScriptRunner::ScriptRunner(std::vector<Command> commands, std::string scriptName)
    : m_commands(std::move(commands)), m_name(std::move(scriptName))
{
}

ScriptRunner::~ScriptRunner()
{
    FlushTrace();
    if (s_current == this) {
        s_current = nullptr;
        plat::SetDialogStartHook(nullptr);
    }
}

bool ScriptRunner::TraceFromStart(const std::string& path)
{
    return OpenTrace(path);
}

bool ScriptRunner::OpenTrace(const std::string& path)
{
    FlushTrace();
    m_trace = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (!*m_trace) {
        m_trace.reset();
        return false;
    }
    m_traceEntriesSeen = headless::TraceSize();
    m_traceBoxesSeen = headless::MessageBoxes().size();
    return true;
}

void ScriptRunner::Start()
{
    s_current = this;
    plat::SetDialogStartHook(&ScriptRunner::DialogStartHook);
    // The first line runs once the program has started up and its message
    // loop waits: the pauses of start-up (the music's first messages, say)
    // are over by then, and the first paint is done a moment later.
    headless::WhenFirstIdle([this] { headless::ScheduleAction(headless::Now() + kInputSettleMs, [this] { RunNext(); }); });
}

void ScriptRunner::RunNext()
{
    if (m_inputPending && headless::PendingEvents() > 0 && headless::Now() - m_inputTime < kMaxInputDelayMs) {
        headless::ScheduleAction(headless::Now() + 1, [this] { RunNext(); });
        return;
    }
    m_inputPending = false;
    // The next line does not wait for the release: while a key of the key
    // table holds its button's pressed face, a shot shows that face.
    for (auto vk = m_keysToRelease.rbegin(); vk != m_keysToRelease.rend(); ++vk) headless::KeyUp(*vk);
    m_keysToRelease.clear();
    FlushTrace();
    if (m_next >= m_commands.size()) {
        Finish();
        return;
    }
    const Command& command = m_commands[m_next++];
    uint32_t delay = 0;
    if (!Execute(command, &delay)) {
        Finish();
        return;
    }
    FlushTrace();
    if (m_next >= m_commands.size() && delay == 0) {
        Finish();
        return;
    }
    headless::ScheduleAction(headless::Now() + delay, [this] { RunNext(); });
}

bool ScriptRunner::Execute(const Command& command, uint32_t* nextDelay)
{
    *nextDelay = IsInput(command.kind) ? kInputSettleMs : 0;
    if (IsInput(command.kind)) {
        m_inputPending = true;
        m_inputTime = headless::Now();
    }
    switch (command.kind) {
    case CommandKind::Move:
        headless::MoveMouse(command.x, command.y);
        return true;
    case CommandKind::Press:
        headless::PressButton(ButtonIndex(command.button));
        return true;
    case CommandKind::Release:
        headless::ReleaseButton(ButtonIndex(command.button));
        return true;
    case CommandKind::Click:
        headless::PressButton(ButtonIndex(command.button));
        headless::ReleaseButton(ButtonIndex(command.button));
        return true;
    case CommandKind::Key:
        // The modifiers go down first, as fingers press them, and come up
        // after the key.
        m_keysToRelease = ModifierKeyCodes(command.keyModifiers);
        m_keysToRelease.push_back(KeyCode(command.key));
        for (int vk : m_keysToRelease) headless::KeyDown(vk);
        return true;
    case CommandKind::KeyDown:
        for (int vk : ModifierKeyCodes(command.keyModifiers)) headless::KeyDown(vk);
        headless::KeyDown(KeyCode(command.key));
        return true;
    case CommandKind::KeyUp: {
        headless::KeyUp(KeyCode(command.key));
        const std::vector<int> modifiers = ModifierKeyCodes(command.keyModifiers);
        for (auto vk = modifiers.rbegin(); vk != modifiers.rend(); ++vk) headless::KeyUp(*vk);
        return true;
    }
    case CommandKind::Wait:
        *nextDelay = static_cast<uint32_t>(command.ms);
        return true;
    case CommandKind::Answer:
        headless::QueueMessageBoxAnswer(command.answerOk ? IDOK : IDCANCEL);
        return true;
    case CommandKind::Activate:
        headless::Activate(command.active);
        return true;
    case CommandKind::Touch:
        PushFinger(command);
        return true;
    case CommandKind::Close:
        headless::RequestClose();
        return true;
    case CommandKind::Terminate:
        headless::Terminate();
        return true;
    case CommandKind::Shot:
        plat::FlushScreen();
        if (!WritePng(command.path, headless::Screen())) {
            Fail(command, "cannot write '" + command.path + "'");
            return false;
        }
        return true;
    case CommandKind::Trace:
        if (!OpenTrace(command.path)) {
            Fail(command, "cannot write '" + command.path + "'");
            return false;
        }
        return true;
    }
    return true;
}

void ScriptRunner::Fail(const Command& command, const std::string& message)
{
    m_error = m_name + ":" + std::to_string(command.line) + ": " + message;
}

void ScriptRunner::Finish()
{
    if (m_finished) return;
    m_finished = true;
    FlushTrace();
    // As the system ends a program: an open dialog is ended, then the
    // program closes as it always does (its page saved).
    headless::Terminate();
    headless::ScheduleAction(headless::Now() + kCloseGraceMs, [] { PostQuitMessage(0); });
}

void ScriptRunner::DialogStartHook(HWND)
{
    if (s_current) s_current->OnDialogStart();
}

// A queued answer reaches a picture dialog as the key that gives it; the
// queue is the one message boxes are answered from, so both take their
// answers in the script's order.
void ScriptRunner::OnDialogStart()
{
    int answer;
    if (headless::TakeQueuedAnswer(&answer)) headless::Key(answer == IDOK ? VK_RETURN : VK_ESCAPE);
}

void ScriptRunner::FlushTrace()
{
    if (!m_trace) return;
    // At equal times: the backend's records (in their order), then message boxes.
    std::vector<std::pair<uint32_t, std::string>> lines;
    // The trace may have been cleared by someone else; start over then.
    if (m_traceEntriesSeen > headless::TraceSize()) m_traceEntriesSeen = 0;
    const std::vector<headless::TraceEntry> entries = headless::TraceFrom(m_traceEntriesSeen);
    m_traceEntriesSeen += entries.size();
    for (const headless::TraceEntry& entry : entries) {
        std::string text = DescribeTraceEntry(entry);
        if (!text.empty()) lines.emplace_back(entry.time, std::move(text));
    }
    const auto& boxes = headless::MessageBoxes();
    if (m_traceBoxesSeen > boxes.size()) m_traceBoxesSeen = 0;
    for (size_t i = m_traceBoxesSeen; i < boxes.size(); ++i) {
        const headless::MessageBoxRecord& box = boxes[i];
        char type[16];
        std::snprintf(type, sizeof type, "0x%X", box.type);
        lines.emplace_back(box.time, "msgbox " + Quoted(box.caption) + " " + Quoted(box.text) + " type " + type +
                                         " answer " + AnswerName(box.answer));
    }
    m_traceBoxesSeen = boxes.size();
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& line : lines) *m_trace << line.first << ' ' << line.second << '\n';
    m_trace->flush();
}

}  // namespace runner
