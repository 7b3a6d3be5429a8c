// SIGTERM, SIGINT and SIGHUP (the desktop session ends) on the desktop: the
// end request. SDL's own handlers
// would only queue its quit event, which a message box standing at that
// moment never sees (SDL shows the box from a child process and waits for
// it), so the box would stay until someone answers it. Here the signals are
// taken by a handler that only writes to a pipe; a thread of their own reads
// it, queues the quit event and, while a box or the print dialog stands,
// ends its process, so the box counts as cancelled and the program closes in
// order.
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_internal.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace plat::sdl {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kEndSignalCount = sizeof kEndSignals / sizeof kEndSignals[0];

int g_pipe[2] = {-1, -1};
std::atomic<bool> g_installed{false};
std::atomic<bool> g_boxOpen{false};
std::atomic<bool> g_endRequested{false};
std::atomic<bool> g_boxEnded{false};
struct sigaction g_previous[kEndSignalCount];
std::atomic<bool> g_ignoreAfterRemoval{false};

void OnEndSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    ssize_t ignored = write(g_pipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
}

// The parent process id in /proc/PID/stat, the field after the name (which
// may itself hold spaces and parentheses, so the last ')' ends it).
long ParentOf(const char* pid)
{
    std::ifstream in(std::string("/proc/") + pid + "/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t end = stat.rfind(')');
    if (end == std::string::npos || end + 4 > stat.size()) return -1;
    return std::strtol(stat.c_str() + end + 4, nullptr, 10);   // ") S PPID"
}

// The box's or the print dialog's process is a child of ours; the program has
// no other child while one stands (it holds the main thread).
void EndBoxProcesses()
{
    DIR* proc = opendir("/proc");
    if (!proc) return;
    const long self = getpid();
    while (dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        if (ParentOf(entry->d_name) != self) continue;
        // Killed outright: the child carries our handlers and pipe as well.
        kill(static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10)), SIGKILL);
        g_boxEnded = true;
    }
    closedir(proc);
}

void WatchEndSignals()
{
    for (;;) {
        char byte;
        const ssize_t n = read(g_pipe[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        g_endRequested = true;
        PushEndRequest();
        // The box may be on its way up still: keep at it until it is gone.
        while (g_boxOpen) {
            EndBoxProcesses();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

}  // namespace

void InstallEndSignals()
{
    if (g_installed.exchange(true)) return;
    if (g_pipe[0] < 0) {
        if (pipe2(g_pipe, O_CLOEXEC) != 0) {
            g_installed = false;
            return;
        }
        std::thread(WatchEndSignals).detach();
    }
    g_endRequested = false;
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kEndSignalCount; ++i) sigaction(kEndSignals[i], &action, &g_previous[i]);
}

void RemoveEndSignals()
{
    if (!g_installed.exchange(false)) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int i = 0; i < kEndSignalCount; ++i) sigaction(kEndSignals[i], g_ignoreAfterRemoval ? &ignore : &g_previous[i], nullptr);
}

bool EndWasRequested()
{
    return g_endRequested;
}

bool BoxOpening()
{
    g_boxEnded = false;
    g_boxOpen = true;
    if (!g_endRequested) return true;
    g_boxOpen = false;
    return false;
}

bool BoxClosed()
{
    g_boxOpen = false;
    return g_boxEnded.exchange(false) || g_endRequested;
}

}  // namespace plat::sdl

namespace plat {

void IgnoreEndSignalsAfterSdlStop()
{
    sdl::g_ignoreAfterRemoval = true;
}

}  // namespace plat
