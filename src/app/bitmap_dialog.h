// The picture dialogs: every hint, the full-page notice and the about picture
// are modal dialogs whose whole face is one 360 by 360 bitmap with the text
// painted into it, and whose only control is an owner-drawn OK button. The
// template is built in memory; there are no dialog resources.
#pragma once

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/types.h"

// An index into the template tables; the program uses the picture dialog only.
enum DialogKind : int {
    DIALOG_PICTURE = 0,
};

// A template for the kind in a zero-filled 4096-byte global block; null for
// an unknown kind or when the block cannot be had. The caller frees it.
HGLOBAL BuildDialogTemplate(int kind);

// Runs a modal dialog of the kind over the owner with the picture name as its
// initialisation parameter: 1 when closed with OK or Enter, 2 with Escape, 0
// when the template could not be built (after a message box saying so).
int ShowBitmapDialog(HWND owner, int kind, DLGPROC dialogProc, const char* picture);
// Whether a picture dialog stands now (one never opens over another: they
// share the one picture being shown).
bool IsBitmapDialogOpen();

// The picture dialog's procedure: the picture as the background, the OK
// button from "OKButtonUp" and "OKButtonDown", OK and Enter end it with 1,
// Escape with 2.
INT_PTR OkDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Draws the pressed picture while the item is selected, else the released
// one, at the item's top-left corner and at the bitmap's own size. 0.
int DrawButtonBitmap(const DRAWITEMSTRUCT* item, const char* pressedPicture, const char* releasedPicture);
// Draws the named bitmap resource with its top-left corner at (x, y); 1, or
// 0 when there is no such picture.
int DrawBitmapAt(HDC dc, const char* picture, int x, int y);
// Centres the dialog over its parent, the main window at (0, 0), whose right
// and bottom serve as its width and height; offset moves it down.
void CenterOverParent(HWND dialog, int verticalOffset);
