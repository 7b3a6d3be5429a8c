// Keeping the page on the disk as the child changes it. Every change of the
// page (a sticker stuck, moved, flipped, removed, the page cleared) is saved
// within a second of it, at most once a second while changes keep coming and
// never while a sticker hangs at the mouse or is dragged; page turns and the
// close save at once, as do the commands that leave the page for a while
// (print, about). A page the disk refuses stays in memory (see
// CAnimDoc::SavePage) and the parent is told once per run.
#pragma once

#include "platform/types.h"

// The one call after every change of the current page, whoever made it.
void NotePageChanged();

// Saves the current page now (and retries every page memory holds); a first
// failure in the run shows the picture dialog when allowed. True when every
// page is on the disk.
bool SavePageNow(HWND window, bool mayShowDialog = true);
// Turns the page (1 next, 0 previous, anything else stays), saving the page
// left as SavePageNow does.
void TurnPageSaving(HWND window, int direction);

// The main window's WM_TIMER for the deferred save.
constexpr UINT_PTR kSaveTimerId = 0x5A7E;
void OnSaveTimer(HWND window);

// For the end of the run when the windows are gone already (the display
// connection lost): writes the page as the document holds it, nothing else.
void SaveWithoutWindows();

// Forgets the run's saving state (tests start anew).
void ResetPageSaving();
