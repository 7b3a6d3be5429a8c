// Message boxes on the desktop: SDL draws them (on X11 from a child process)
// and blocks the caller until a button is chosen, which is the modality the
// program expects. Return answers the default button, Escape the cancel one.
#include "platform/msgbox.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/synth.h"

#include <cstdio>

namespace plat::sdl {

namespace {

Uint32 IconFlags(UINT type)
{
    switch (type & 0xF0u) {
    case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION: return SDL_MESSAGEBOX_WARNING;
    case MB_ICONINFORMATION:
    case MB_ICONQUESTION: return SDL_MESSAGEBOX_INFORMATION;
    default: return 0;
    }
}

bool IsWindowEvent(const SDL_Event* e, Uint8 which)
{
    return e->type == SDL_WINDOWEVENT && e->window.event == which;
}

int DropFocusLossAndClose(void*, SDL_Event* e)
{
    return !IsWindowEvent(e, SDL_WINDOWEVENT_FOCUS_LOST) && !IsWindowEvent(e, SDL_WINDOWEVENT_CLOSE);
}

int DropClose(void*, SDL_Event* e)
{
    return !IsWindowEvent(e, SDL_WINDOWEVENT_CLOSE);
}

// What the box took from the program's window while it stood is dropped from
// the queue, in one look so that nothing slips between two:
// - The box is another client's window on the desktop, so it took the
//   keyboard focus from ours; but it is the program's own box, and the
//   program stays the active one meanwhile, as with the desktop API's boxes.
//   The loss is dropped (the focus has been asked back already), so the
//   program sees no deactivation and its music plays on.
// - A close asked of the window while the box stood was meant for the box in
//   front of it, as Escape is; it must not close the program once the box is
//   answered. (The end request of a signal stays: the program then closes.)
void ForgetWhatTheBoxTook(bool focusLossToo)
{
    SDL_PumpEvents();
    SDL_FilterEvents(focusLossToo ? DropFocusLossAndClose : DropClose, nullptr);
}

}  // namespace

int MessageBox(const char* text, const char* caption, UINT type)
{
    const bool okCancel = (type & 0x0Fu) == MB_OKCANCEL;
    const SDL_MessageBoxButtonData okOnly[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"},
    };
    // SDL lays the buttons out in the order given; OK comes first, as the
    // desktop API's boxes show it.
    const SDL_MessageBoxButtonData withCancel[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"},
    };
    State& state = TheState();
    SDL_MessageBoxData data{};
    data.flags = IconFlags(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    // A hidden window is no parent to show a box over.
    data.window = state.shown ? state.window : nullptr;
    data.title = caption ? caption : "";
    data.message = text ? text : "";
    data.numbuttons = okCancel ? 2 : 1;
    data.buttons = okCancel ? withCancel : okOnly;
    // The pointer must be free to reach the box.
    if (state.window) SDL_SetWindowMouseRect(state.window, nullptr);
    const bool wasActive = state.lastActive == 1;
    // The program is being ended: a box is no longer shown, and one standing
    // goes; either counts as its cancel (or only) button.
    const int cancelAnswer = okCancel ? IDCANCEL : IDOK;
    if (!BoxOpening()) return cancelAnswer;
    // SDL shows the box from a fork of this process. A fork taken while the
    // soundfont's loader thread is inside the allocator hands the box's
    // process a heap in mid-change (a sanitizer's allocator, which takes no
    // care of forks, then hangs there or gives out memory in use); the loader
    // runs only in the first fraction of a second, so a box asked at start
    // waits for it.
    if (synth::Loading()) synth::WaitUntilLoaded();
    int chosen = -1;
    const int result = SDL_ShowMessageBox(&data, &chosen);
    const bool ended = BoxClosed();
    if (state.window && state.haveClip) ApplyClip();
    // The box had the keyboard; it goes back to the program's window, which a
    // desktop without window manager would not do.
    if (state.window && state.shown) Focus();
    ForgetWhatTheBoxTook(wasActive);
    if (wasActive && state.window && state.shown) LetTheFocusSettle();
    if (ended) return cancelAnswer;
    if (result != 0) {
        // No box could be shown: say it where someone may read it and take
        // the default answer.
        std::fprintf(stderr, "%s: %s\n", data.title, data.message);
        return IDOK;
    }
    // Closing the box without a button counts as its cancel (or only) button.
    if (chosen != IDOK && chosen != IDCANCEL) return okCancel ? IDCANCEL : IDOK;
    return chosen;
}

}  // namespace plat::sdl
