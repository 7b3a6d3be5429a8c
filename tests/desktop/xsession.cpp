/*
 * Starts and ends the child processes of a desktop test and looks at the screen from outside them.
 * XSession::Start has to come first: it puts the server's display number into DISPLAY, which the
 * shell tools, the window manager and each Probe started later inherit. What the screen shows is
 * read through command line tools or a short X connection of its own, and what the probe did is
 * read by polling its log file. A process id is set to -1 once its process is reaped, so no later
 * call signals or waits for it again.
 */
#include "xsession.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace desktop_test {

namespace {

bool OnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The bound includes all.size() so that an empty last entry counts too: "/bin:" gives "/bin"
    // and then "", which stands for the current folder.
    while (start <= all.size()) {
        const size_t end = all.find(':', start);
        const std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// Returns the child's id, or -1 when fork fails. A program that cannot be executed still gives a
// valid id and shows only later, as exit code 127. Passing 2 as keepFd leaves the child's standard
// error where the test's own goes; other values change nothing.
pid_t Spawn(const std::vector<std::string>& argv, int keepFd = -1)
{
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The child: its own process group, so ending it ends what it started.
    setpgid(0, 0);
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
        dup2(devnull, 0);
        dup2(devnull, 1);
        if (keepFd != 2) dup2(devnull, 2);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // _exit, not exit: the child must not run the test program's exit handlers or flush its copied
    // output buffers.
    _exit(127);
}

// Asks with SIGTERM, looks every 10 ms for about 2 seconds (200 times), then kills. Either way the
// child is reaped, so it leaves no zombie.
void EndProcess(pid_t* pid)
{
    if (*pid <= 0) return;
    kill(*pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(*pid, nullptr, WNOHANG) == *pid) {
            *pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(*pid, SIGKILL);
    waitpid(*pid, nullptr, 0);
    *pid = -1;
}

// Waits (up to ms) for an event of that type on that window; false when none came.
bool WaitForXEvent(Display* display, ::Window window, int type, XEvent* event, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // The queue is checked before polling, since an event Xlib has already read no longer
        // makes the connection readable. Events of other types or windows stay queued.
        if (XCheckTypedWindowEvent(display, window, type, event)) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left.count()));
        // Moves what has arrived into Xlib's queue without blocking, for the check at the top of
        // the loop.
        XEventsQueued(display, QueuedAfterReading);
    }
}

// Asks the window manager for the frame a new window would get (it answers
// by setting the window's _NET_FRAME_EXTENTS).
void AskForFrameExtents(Display* display, ::Window window)
{
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    // Sent to the root window with these two masks, the message reaches the client that selected
    // them there, which is the window manager.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    XFlush(display);
}

// The X server gives its core keyboard the key map of the device that typed
// last, and tells every client the map changed when another device types: the
// first key xdotool types (through the XTEST device) makes the window manager
// drop all its key bindings and grab them again, and a shortcut typed while it
// does reaches the focused window instead. So a Shift is typed through XTEST
// here, before any test types, and then the window manager is asked for the
// frame a new window would get: it answers after handling what came before
// the question, the map change among it, so with its bindings grabbed again.
// While it still starts it may leave a question unanswered, which is then
// asked again.
bool SettleWindowManagerKeys(const std::string& name)
{
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return false;
    int event = 0, error = 0, major = 0, minor = 0;
    bool settled = false;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    if (shift && XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, shift, False, CurrentTime);
        const ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        // Selected before the first question, or the answer could come unnoticed. The window is
        // never mapped; it only carries the property.
        XSelectInput(display, window, PropertyChangeMask);
        const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
        constexpr int kAskEveryMs = 100;
        // Up to 100 questions, each given 100 ms, so about 10 seconds in all.
        for (int waited = 0; !settled && waited < 10000; waited += kAskEveryMs) {
            AskForFrameExtents(display, window);
            XEvent answer;
            // A change of some other property does not count as the answer, and the wait goes on.
            while (!settled && WaitForXEvent(display, window, PropertyNotify, &answer, kAskEveryMs))
                settled = answer.xproperty.atom == extents;
        }
        XDestroyWindow(display, window);
    }
    XCloseDisplay(display);
    return settled;
}

}  // namespace

bool XvfbAvailable()
{
    return OnPath("Xvfb");
}

XSession::~XSession()
{
    // The window manager goes first, while the server it is connected to still runs.
    EndProcess(&m_manager);
    EndProcess(&m_server);
}

void XSession::KillServer()
{
    for (pid_t* pid : {&m_manager, &m_server}) {
        if (*pid <= 0) continue;
        kill(*pid, SIGKILL);
        waitpid(*pid, nullptr, 0);
        *pid = -1;
    }
}

bool XSession::Start(bool windowManager, int width, int height)
{
    m_width = width;
    m_height = height;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    int fds[2];
    if (pipe(fds) != 0) return false;
    // Xvfb chooses a free display number and writes it to the descriptor
    // once it accepts connections.
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        setpgid(0, 0);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        // The number of the pipe's write end stays valid in Xvfb, because a descriptor from pipe()
        // is kept open across exec.
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy closed, an Xvfb that ends early closes the last write end, and the
    // read below sees the end of the pipe at once instead of waiting out the poll.
    close(fds[1]);
    // Stored before the outcome is known, so that the destructor also ends a server whose start
    // failed.
    m_server = pid;
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Reads byte by byte up to the newline: "99\n" becomes display ":99". The 20 seconds apply to
    // each byte.
    while (poll(&p, 1, 20000) == 1) {
        char c;
        if (read(fds[0], &c, 1) != 1) break;
        if (c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) return false;
    m_display = ":" + number;
    setenv("DISPLAY", m_display.c_str(), 1);
    if (windowManager) {
        m_manager = Spawn({"openbox"});
        // Ready once it has claimed the screen's window-manager selection and
        // has its key bindings for the keyboard the tests type on.
        for (int i = 0; i < 500; ++i) {
            if (Run("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0)
                return SettleWindowManagerKeys(m_display);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    return true;
}

int XSession::Run(const std::string& command) const
{
    const int status = std::system(command.c_str());
    // The code is the shell's, so a missing command gives 127; -1 means the shell did not exit
    // normally or could not be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns standard output only, with its final newline, which callers have to include when they
// compare. It is empty when the command cannot be started; the exit code is dropped.
std::string XSession::Output(const std::string& command) const
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

bool XSession::KeyboardGrabbedByAClient() const
{
    // A connection of its own makes this a separate client, so a grab held by any other one is
    // answered with AlreadyGrabbed.
    Display* display = XOpenDisplay(m_display.c_str());
    if (!display) return false;
    const int status =
        XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
    XCloseDisplay(display);
    return status == AlreadyGrabbed;
}

bool XSession::Screenshot(std::vector<uint8_t>* rgb) const
{
    char name[] = "/tmp/plumwik-shot-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return false;
    close(fd);
    // import overwrites the empty file mkstemp made; the "rgb:" prefix asks for bare pixel bytes
    // without a header.
    const bool ok = Run(std::string("import -window root -depth 8 rgb:") + name + " 2>/dev/null") == 0;
    std::ifstream in(name, std::ios::binary);
    rgb->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    unlink(name);
    // At 1280 by 1024 this is 3932160 bytes; a shorter or longer file counts as a failure, though
    // rgb then holds what was read.
    return ok && rgb->size() == static_cast<size_t>(m_width) * m_height * 3u;
}

uint32_t XSession::PixelAt(const std::vector<uint8_t>& rgb, int x, int y) const
{
    const size_t at = (static_cast<size_t>(y) * m_width + x) * 3;
    // 0xFFFFFFFF cannot be mistaken for a pixel, whose top byte is 0. At width 1280, pixel (600,
    // 500) starts at byte (500 * 1280 + 600) * 3 = 1921800.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || at + 2 >= rgb.size()) return 0xFFFFFFFF;
    return (rgb[at] << 16) | (rgb[at + 1] << 8) | rgb[at + 2];
}

unsigned long XSession::FindWindow(const std::string& name) const
{
    const std::string tree = Output("xwininfo -root -tree 2>/dev/null");
    // With its quotes in the search, "ProbeBox" does not match a longer name such as "ProbeBox2".
    const std::string quoted = "\"" + name + "\"";
    size_t pos = 0;
    while ((pos = tree.find(quoted, pos)) != std::string::npos) {
        // The id stands at the start of the line, before the name. On the first line rfind gives
        // npos, and npos + 1 wraps to 0, the start of the text.
        const size_t lineStart = tree.rfind('\n', pos) + 1;
        const std::string id = tree.substr(lineStart, pos - lineStart);
        const unsigned long value = std::strtoul(id.c_str(), nullptr, 16);
        // A line that does not begin with a hexadecimal number gives 0 and is passed over.
        if (value) return value;
        pos += quoted.size();
    }
    return 0;
}

unsigned long XSession::FindShownWindow(const std::string& name) const
{
    const std::string tree = Output("xwininfo -root -tree 2>/dev/null");
    const std::string quoted = "\"" + name + "\"";
    for (size_t pos = 0; (pos = tree.find(quoted, pos)) != std::string::npos; pos += quoted.size()) {
        const size_t lineStart = tree.rfind('\n', pos) + 1;
        const unsigned long value = std::strtoul(tree.substr(lineStart, pos - lineStart).c_str(), nullptr, 16);
        // Each candidate costs another xwininfo call. IsViewable means that the window and all its
        // ancestors are mapped.
        if (value && Output("xwininfo -id " + std::to_string(value) + " 2>/dev/null").find("IsViewable") !=
                         std::string::npos)
            return value;
    }
    return 0;
}

Probe::Probe(const std::string& logPath, const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{DESKTOP_PROBE, "--log", logPath};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    m_pid = Spawn(argv, 2);
}

Probe::Probe(const std::string& program, const std::string& logPath, const std::string& errorPath)
{
    // The paths are passed as $0, $1 and $2, so spaces or quotes in them need no escaping. exec
    // puts the program in the shell's place, so m_pid is the program itself for signals and its
    // exit code.
    m_pid = Spawn({"/bin/sh", "-c", "exec \"$0\" --log \"$1\" 2> \"$2\"", program, logPath, errorPath}, 2);
}

Probe::~Probe()
{
    Kill();
}

// Looks at least once, even with ms at 0. On false, *code is left alone; a process already reaped
// gives false too.
bool Probe::WaitForExit(int ms, int* code)
{
    if (m_pid <= 0) return false;
    for (int waited = 0; waited <= ms; waited += 10) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            // An end by signal is reported the shell's way: SIGKILL (9) gives 137.
            if (code) *code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void Probe::Kill()
{
    if (m_pid <= 0) return;
    // The negative id reaches the whole process group, helpers the probe started included. The
    // second kill covers a child that has not yet made its group.
    kill(-m_pid, SIGKILL);
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

void Probe::Signal(int signal)
{
    // Only the probe itself gets the signal, not its group, unlike in Kill.
    if (m_pid > 0) kill(m_pid, signal);
}

// A missing file gives no lines, so a log can be polled before the probe has created it. A last
// line without its newline is returned too.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

bool HasLine(const std::string& path, const std::string& line)
{
    for (const std::string& l : ReadLines(path))
        if (l == line) return true;
    return false;
}

// Reads the whole log anew on each pass, so a line written before the call counts as well. Only
// the 20 ms sleeps are counted against ms.
bool WaitForLine(const std::string& path, const std::string& line, int ms, bool prefix)
{
    for (int waited = 0; waited <= ms; waited += 20) {
        for (const std::string& l : ReadLines(path)) {
            if (l == line || (prefix && l.rfind(line, 0) == 0)) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The heading comes even when the log is empty or missing.
std::string ProbeLogDump(const std::string& logPath)
{
    std::string all = "probe log:\n";
    for (const std::string& line : ReadLines(logPath)) all += "  " + line + "\n";
    return all;
}

std::string ProgramErrorDump(const std::string& folder)
{
    // A file that cannot be opened leaves just the heading.
    std::ifstream in(folder + "/stderr.txt");
    return "program's standard error:\n" + std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace desktop_test
