// A private X server (Xvfb, 1280 by 1024, 24 bits) for one test, optionally
// with a window manager, and the tools the desktop tests drive it with:
// starting the probe, xdotool, screenshots, reading the probe's log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

namespace desktop_test {

// Whether an X server can be started here at all.
bool XvfbAvailable();

class XSession {
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts Xvfb on a free display (it picks the number itself) and points
    // DISPLAY at it; with a window manager, openbox too, ready for the
    // shortcuts xdotool types.
    bool Start(bool windowManager = false, int width = 1280, int height = 1024);
    const std::string& display() const { return m_display; }
    // The X server (and the window manager) killed outright, as a crashed
    // session ends: every client's connection breaks.
    void KillServer();

    // Runs a command line (sh -c) on this display; its exit code.
    int Run(const std::string& command) const;
    // Runs a command line and returns what it printed.
    std::string Output(const std::string& command) const;

    // Whether some client holds the keyboard with an active grab: one asked
    // for here is refused then (and one granted is let go at once).
    bool KeyboardGrabbedByAClient() const;

    // The whole screen, 3 bytes (red, green, blue) per pixel, top row first.
    bool Screenshot(std::vector<uint8_t>* rgb) const;
    uint32_t PixelAt(const std::vector<uint8_t>& rgb, int x, int y) const;   // 0xRRGGBB

    // The X window id of the first window with that exact name; 0 when none.
    unsigned long FindWindow(const std::string& name) const;
    // The same, among the windows of that name the one on the screen: while
    // the program sets up, SDL may make and drop hidden windows of its name.
    unsigned long FindShownWindow(const std::string& name) const;

private:
    pid_t m_server = -1;
    pid_t m_manager = -1;
    std::string m_display;
    int m_width = 0;
    int m_height = 0;
};

// The probe program as a child process, with its log in a folder of its own.
class Probe {
public:
    Probe(const std::string& logPath, const std::vector<std::string>& arguments);
    // A copy of a probe at another path, its standard error into errorPath.
    Probe(const std::string& program, const std::string& logPath, const std::string& errorPath);
    ~Probe();
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    bool started() const { return m_pid > 0; }
    // Waits until the process has ended (true, exit code in *code) or ms passed.
    bool WaitForExit(int ms, int* code);
    void Kill();
    void Signal(int signal);

private:
    pid_t m_pid = -1;
};

// The lines of a log file.
std::vector<std::string> ReadLines(const std::string& path);
// Waits until the log has a line equal to line (or starting with it when
// prefix is set); false after ms.
bool WaitForLine(const std::string& path, const std::string& line, int ms, bool prefix = false);
bool HasLine(const std::string& path, const std::string& line);

// What a failed check prints beside itself: the probe's log, a line each.
std::string ProbeLogDump(const std::string& logPath);
// The same for the program: its standard error, kept in its folder.
std::string ProgramErrorDump(const std::string& folder);

}  // namespace desktop_test
