#include "app/page_saving.h"

#include "app/app_globals.h"
#include "app/bitmap_dialog.h"
#include "diagnostics/log.h"
#include "platform/system.h"
#include "platform/user.h"

namespace {

// At most one save a second, and none later than a second after a change.
constexpr DWORD kSaveInterval = 1000;
// How often a save that fell due during a drag looks for the drop.
constexpr DWORD kDragRecheck = 200;

struct SavingState {
    bool changed = false;        // a change is not yet on the disk
    bool timerArmed = false;
    bool saved = false;          // a save has run in this run (lastSave is valid)
    DWORD lastSave = 0;
    bool failureShown = false;   // the parent has been told in this run
    bool dialogOwed = false;     // a failure came while another dialog stood
};

SavingState g_saving;

HWND TimerWindow()
{
    return g_animDoc.GetMainWindow();
}

void ArmTimer(DWORD delay)
{
    HWND window = TimerWindow();
    if (!window) return;
    g_saving.timerArmed = SetTimer(window, kSaveTimerId, delay, nullptr) != 0;
}

void DisarmTimer()
{
    if (!g_saving.timerArmed) return;
    KillTimer(TimerWindow(), kSaveTimerId);
    g_saving.timerArmed = false;
}

// The parent's picture: the pages cannot be kept. Never over another picture
// dialog (they share one picture); then it waits for the next turn of the
// timer.
void TellParentOnce(HWND window)
{
    if (g_saving.failureShown || !window) return;
    if (IsBitmapDialogOpen()) {
        g_saving.dialogOwed = true;
        ArmTimer(kSaveInterval);
        return;
    }
    g_saving.failureShown = true;
    g_saving.dialogOwed = false;
    ShowBitmapDialog(window, 0, OkDialogProc, "SaveFailedDialogBkg");
}

void NoteSaveResult(HWND window, bool saved, bool mayShowDialog)
{
    g_saving.changed = false;
    g_saving.saved = true;
    g_saving.lastSave = timeGetTime();
    if (saved) return;
    WriteLog("SavePageNow: a page could not be written to the disk; memory keeps it");
    if (mayShowDialog) TellParentOnce(window);
}

}  // namespace

void NotePageChanged()
{
    g_saving.changed = true;
    if (g_saving.timerArmed) return;
    DWORD delay = 0;
    if (g_saving.saved) {
        const DWORD since = timeGetTime() - g_saving.lastSave;
        delay = since >= kSaveInterval ? 0 : kSaveInterval - since;
    }
    ArmTimer(delay);
}

bool SavePageNow(HWND window, bool mayShowDialog)
{
    DisarmTimer();
    const bool saved = g_animDoc.SavePage();
    NoteSaveResult(window, saved, mayShowDialog);
    return saved;
}

void TurnPageSaving(HWND window, int direction)
{
    DisarmTimer();
    const bool saved = g_animDoc.TurnPage(direction);
    NoteSaveResult(window, saved, true);
}

// A sticker at the mouse is not saved where it hangs: the save waits for
// the sticker to be let go, which is not always a change of its own (a new
// sticker put back), so the timer looks again shortly.
void OnSaveTimer(HWND window)
{
    DisarmTimer();
    if (g_saving.dialogOwed && !g_saving.changed) {
        TellParentOnce(window);
        return;
    }
    if (!g_saving.changed) return;
    if (g_animView.IsDragging()) {
        ArmTimer(kDragRecheck);
        return;
    }
    SavePageNow(window);
}

void SaveWithoutWindows()
{
    // SavePage logs a page the disk refuses; with the windows gone there is
    // nobody else to tell.
    g_animDoc.SavePage();
}

void ResetPageSaving()
{
    DisarmTimer();
    g_saving = SavingState{};
}
