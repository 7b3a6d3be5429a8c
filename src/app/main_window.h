// The main window: the full-screen pop-up that shows the current screen, owns
// the picker's buttons and the page window, takes every key and carries out
// every command the buttons send.
#pragma once

#include "document/page_history.h"
#include "platform/controls.h"
#include "platform/user.h"

// The main window's handlers. Its only state is the application state
// (AppState, app/main_loop.h).
class CMainWindow {
public:
    // Start-up, activation and close (app/main_window_life.cpp).
    // 0 lets the creation go on, -1 (a data file is missing) makes it fail.
    LRESULT OnCreate(HWND window, const CREATESTRUCTA* create);
    LRESULT OnClose(HWND window);
    LRESULT OnActivateApp(HWND window, WPARAM active);

    void OnPaint(HWND window);
    void OnDrawItem(HWND window, int controlId, const DRAWITEMSTRUCT* item);
    void OnKeyDown(HWND window, WPARAM key);
    void OnKeyUp(HWND window, WPARAM key);
    // 1 for a command carried out, 0 for an id that is not one.
    LRESULT OnCommand(HWND window, int controlId, int notifyCode);
    void OnMouseMove(HWND window);
    void OnLButtonDown(HWND window);
    void OnLButtonUp(HWND window);
    void OnCreatePage(HWND window);
    void OnCreateScreen(HWND window);
    // Undo and redo (Ctrl+Z; Ctrl+Y and Ctrl+Shift+Z) of the page on the
    // screen all come here: a sticker hanging at the mouse goes back first,
    // and then nothing more (a drag with the button down goes on);
    // otherwise the page is shown as the step has it, with a sound. 1 when
    // the page changed.
    LRESULT OnHistoryStep(HWND window, HistoryStep step);
    // Ctrl+S: the page saved as a picture, a sound when it worked; the
    // picture dialog that says where it went (withNotice) or that it could
    // not be written.
    LRESULT OnSavePicture(HWND window, bool withNotice);

private:
    LRESULT OnStart(HWND window);
    LRESULT OnQuit(HWND window);
    LRESULT OnPrint(HWND window);
    LRESULT OnClear(HWND window);
    LRESULT OnTool(HWND window, int toolId);
    LRESULT OnInfo(HWND window);
    LRESULT OnTurnPage(HWND window, int direction);
    LRESULT OnCategory(HWND window, int categoryId);
    LRESULT OnSticker(HWND window, int stickerId);
};

extern CMainWindow g_mainWindow;

// The main window class's window procedure.
LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

