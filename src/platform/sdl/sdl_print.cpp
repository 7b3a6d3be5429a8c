// Printing on the desktop: the print system's queues, chosen in the
// desktop's print dialog. The dialog's module is loaded on the first print
// (the program links no toolkit and starts none until then) and stands over
// the full-screen window; like a message box it is the program's own window,
// so the program stays the active one while it is open.
#include "platform/print_internal.h"
#include "platform/sdl/print_dialog_module.h"
#include "platform/sdl/sdl_internal.h"

#include <SDL2/SDL_syswm.h>
#include <cups/cups.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace plat::sdl {
namespace {

constexpr char kModuleName[] = "libplumwik_gtk_print.so";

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
// test probes) takes the module the build left in <build>/modules; the build
// tree is the nearest folder above the program that holds CMakeCache.txt.
// Found, not compiled in, so the packaged program names no folder of the
// machine that built it.
std::string BuildTreeModule(const std::string& folder)
{
    std::string dir = folder;
    for (;;) {
        if (access((dir + "/CMakeCache.txt").c_str(), R_OK) == 0) return dir + "/modules/" + kModuleName;
        const size_t slash = dir.rfind('/');
        if (slash == std::string::npos || slash == 0) return "";
        dir.erase(slash);
    }
}

// Set while the print dialog stands, so that an end request can cancel it.
PlumwikPrintDialogCancelFunction g_cancelDialog = nullptr;

// Where the install puts it (<prefix>/lib/plumwik beside <prefix>/bin, or
// the package's <prefix>/lib/<multiarch>/plumwik beside <prefix>/games),
// beside the program, and where a build put it, the last only when no
// installed module is there: an installed program never loads code from a
// build folder while its own module is present.
PlumwikPrintDialogFunction LoadDialog()
{
    static bool tried = false;
    static PlumwikPrintDialogFunction function = nullptr;
    if (tried) return function;
    tried = true;
    std::vector<std::string> candidates;
    const std::string folder = ProgramFolder();
    if (!folder.empty()) {
        candidates.push_back(folder + "/../lib/plumwik/" + kModuleName);
#ifdef PLUMWIK_LIBRARY_ARCHITECTURE
        candidates.push_back(folder + "/../lib/" PLUMWIK_LIBRARY_ARCHITECTURE "/plumwik/" + kModuleName);
#endif
        candidates.push_back(folder + "/" + kModuleName);
        candidates.push_back(BuildTreeModule(folder));
    }
    for (const std::string& path : candidates) {
        if (access(path.c_str(), R_OK) != 0) continue;
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            std::fprintf(stderr, "print dialog: %s\n", dlerror());
            continue;
        }
        function = reinterpret_cast<PlumwikPrintDialogFunction>(dlsym(module, PLUMWIK_PRINT_DIALOG_ENTRY));
        g_cancelDialog =
            reinterpret_cast<PlumwikPrintDialogCancelFunction>(dlsym(module, PLUMWIK_PRINT_DIALOG_CANCEL_ENTRY));
        if (function) break;
        dlclose(module);
    }
    if (!function) std::fprintf(stderr, "print dialog: %s not found; nothing can be printed\n", kModuleName);
    return function;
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

void Copy(char* out, size_t size, const std::string& text)
{
    std::strncpy(out, text.c_str(), size - 1);
    out[size - 1] = 0;
}

PlumwikPrintChoice ChoiceFrom(const PrintDialogRequest& request)
{
    PlumwikPrintChoice c{};
    c.version = PLUMWIK_PRINT_DIALOG_VERSION;
    c.title = "Print";
    c.parentWindow = NativeWindow();
    c.hidePrintToFile = (request.flags & PD_HIDEPRINTTOFILE) != 0;
    Copy(c.printer, sizeof c.printer, request.settings.name);
    c.landscape = request.settings.orientation == DMORIENT_LANDSCAPE;
    if (pwg_media_t* media = pwgMediaForSize(request.settings.paper.width, request.settings.paper.height))
        Copy(c.paperName, sizeof c.paperName, media->pwg);
    c.paperWidth = request.settings.paper.width;
    c.paperHeight = request.settings.paper.height;
    c.copies = request.settings.copies;
    return c;
}

void TakeChoice(const PlumwikPrintChoice& c, PrintDialogRequest* request)
{
    PrinterSettings& s = request->settings;
    if (c.printer[0] && s.name != c.printer) {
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
    PlumwikPrintDialogFunction show = LoadDialog();
    if (!show) return false;
    State& state = TheState();
    PlumwikPrintChoice choice = ChoiceFrom(*request);
    // The program is being ended: no dialog is shown, and one standing is
    // cancelled.
    if (!InProcessDialogOpening(g_cancelDialog)) return false;
    // The pointer must be free to reach the dialog.
    if (state.window) SDL_SetWindowMouseRect(state.window, nullptr);
    const bool wasActive = state.lastActive == 1;
    const int answer = show(&choice);
    const bool ended = BoxClosed();
    if (state.window && state.haveClip) ApplyClip();
    if (state.window && state.shown) Focus();
    if (wasActive) {
        SDL_PumpEvents();
        SDL_FilterEvents(DropFocusLoss, nullptr);
    }
    // Where the dialog stood the window shows the page again.
    Redraw();
    if (answer < 0) std::fprintf(stderr, "print dialog: the desktop's print dialog could not be shown\n");
    if (ended || answer != 1) return false;
    TakeChoice(choice, request);
    return true;
}

}  // namespace

PrintHost* Printers()
{
    return CupsPrintHost(&PrintDialog);
}

}  // namespace plat::sdl
