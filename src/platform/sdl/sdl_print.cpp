// Printing on the desktop: the print system's queues, chosen in the
// desktop's print dialog. The dialog is a program of its own
// (platform/sdl/print_dialog_protocol.h), started for each print: the program
// links no toolkit and never holds one. It stands over the full-screen window
// as its transient, and is ended as a message box is when the program is
// asked to end.
#include "platform/print_internal.h"
#include "platform/sdl/print_dialog_protocol.h"
#include "platform/sdl/sdl_internal.h"

#include <SDL2/SDL_syswm.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace plat::sdl {
namespace {

namespace dialog = print_dialog;

std::string ProgramFolder()
{
    std::vector<char> path(4096);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return "";
    std::string full(path.data(), static_cast<size_t>(n));
    const size_t slash = full.rfind('/');
    return slash == std::string::npos ? "" : full.substr(0, slash);
}

// A program that runs from its build tree (the program, the runner, the
// test probes) takes the dialog program the build left in <build>/modules;
// the build tree is the nearest folder above the program that holds
// CMakeCache.txt. Found, not compiled in, so the packaged program names no
// folder of the machine that built it.
std::string BuildTreeDialog(const std::string& folder)
{
    std::string dir = folder;
    for (;;) {
        if (access((dir + "/CMakeCache.txt").c_str(), R_OK) == 0) return dir + "/modules/" + dialog::kProgramName;
        const size_t slash = dir.rfind('/');
        if (slash == std::string::npos || slash == 0) return "";
        dir.erase(slash);
    }
}

// Where the install puts it (<prefix>/lib/plumwik beside <prefix>/bin, or
// the package's <prefix>/lib/<multiarch>/plumwik beside <prefix>/games),
// beside the program, and where a build put it, the last only when no
// installed one is there: an installed program never runs code from a build
// folder while its own dialog is present.
std::string FindDialog()
{
    static bool looked = false;
    static std::string found;
    if (looked) return found;
    looked = true;
    std::vector<std::string> candidates;
    const std::string folder = ProgramFolder();
    if (!folder.empty()) {
        candidates.push_back(folder + "/../lib/plumwik/" + dialog::kProgramName);
#ifdef PLUMWIK_LIBRARY_ARCHITECTURE
        candidates.push_back(folder + "/../lib/" PLUMWIK_LIBRARY_ARCHITECTURE "/plumwik/" + dialog::kProgramName);
#endif
        candidates.push_back(folder + "/" + dialog::kProgramName);
        candidates.push_back(BuildTreeDialog(folder));
    }
    for (const std::string& path : candidates) {
        if (!path.empty() && access(path.c_str(), X_OK) == 0) {
            found = path;
            break;
        }
    }
    if (found.empty()) std::fprintf(stderr, "print dialog: %s not found; nothing can be printed\n", dialog::kProgramName);
    return found;
}

// Starts the dialog program with the request as its arguments and reads its
// answer until it ends. Its standard output is the only descriptor it gets
// from us besides standard error: the program's own files, sockets and the
// single-instance lock stay ours. False when it could not be started.
bool RunDialog(const std::string& program, const std::vector<std::string>& arguments, std::string* answer)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    // The dialog starts with no signal blocked and the end signals at their
    // defaults, whatever this thread has set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, ends;
    sigemptyset(&none);
    sigemptyset(&ends);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&ends, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &ends);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    const int started = posix_spawn(&child, program.c_str(), &files, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    close(out[1]);
    if (started != 0) {
        close(out[0]);
        std::fprintf(stderr, "print dialog: %s could not be started: %s\n", program.c_str(), std::strerror(started));
        return false;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Read to the end either way, so the dialog never waits on a full pipe.
        if (answer->size() <= dialog::kMostAnswerBytes) answer->append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

unsigned long NativeWindow()
{
    State& state = TheState();
    if (!state.window) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(state.window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

dialog::Choice ChoiceFrom(const PrintDialogRequest& request)
{
    dialog::Choice c;
    c.title = "Print";
    c.parentWindow = NativeWindow();
    c.hidePrintToFile = (request.flags & PD_HIDEPRINTTOFILE) != 0;
    c.printer = request.settings.name;
    c.landscape = request.settings.orientation == DMORIENT_LANDSCAPE;
    if (pwg_media_t* media = pwgMediaForSize(request.settings.paper.width, request.settings.paper.height))
        c.paperName = media->pwg;
    c.paperWidth = request.settings.paper.width;
    c.paperHeight = request.settings.paper.height;
    c.copies = request.settings.copies > 0 ? request.settings.copies : 1;
    return c;
}

void TakeChoice(const dialog::Choice& c, PrintDialogRequest* request)
{
    PrinterSettings& s = request->settings;
    if (!c.printer.empty() && s.name != c.printer) {
        // Another printer brings its own paper (PrintDlgA looks it up).
        s.name = c.printer;
    } else if (c.paperWidth > 0 && c.paperHeight > 0) {
        s.paper.width = c.paperWidth;
        s.paper.height = c.paperHeight;
    }
    s.orientation = c.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (c.copies > 0) s.copies = c.copies;
}

int DropFocusLoss(void*, SDL_Event* e)
{
    return !(e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_FOCUS_LOST);
}

bool PrintDialog(PrintDialogRequest* request)
{
    const std::string program = FindDialog();
    if (program.empty()) return false;
    State& state = TheState();
    dialog::Choice choice = ChoiceFrom(*request);
    // The program is being ended: no dialog is shown, and one standing is
    // ended as a message box's process is.
    if (!BoxOpening()) return false;
    // The pointer must be free to reach the dialog.
    if (state.window) SDL_SetWindowMouseRect(state.window, nullptr);
    const bool wasActive = state.lastActive == 1;
    std::string text;
    const bool ran = RunDialog(program, dialog::RequestArguments(choice), &text);
    const bool ended = BoxClosed();
    const dialog::Answer answer = ran ? dialog::ReadAnswer(text, &choice) : dialog::Answer::Unavailable;
    if (state.window && state.haveClip) ApplyClip();
    if (state.window && state.shown) Focus();
    if (wasActive) {
        SDL_PumpEvents();
        SDL_FilterEvents(DropFocusLoss, nullptr);
    }
    // Where the dialog stood the window shows the page again.
    Redraw();
    if (ended) return false;
    if (answer == dialog::Answer::Unavailable)
        std::fprintf(stderr, "print dialog: the desktop's print dialog could not be shown\n");
    if (answer != dialog::Answer::Chosen) return false;
    TakeChoice(choice, request);
    return true;
}

}  // namespace

PrintHost* Printers()
{
    return CupsPrintHost(&PrintDialog);
}

}  // namespace plat::sdl
