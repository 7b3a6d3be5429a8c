// The program's one message loop and the three process-wide values that
// decide what its idle time does.
#pragma once

#include "platform/user.h"

class CPageWindow;

// The application state: the title screen, the start command given (until the
// first paint of the main screen), and running.
enum AppStateValue : int { Title = 0, Starting = 1, Running = 2 };

extern int g_appActive;            // 1 while the program is the active application; initially 1
extern int AppState;               // an AppStateValue; initially Title
extern CPageWindow* g_pPageWindow; // the page window object; null until the page exists

// The page view's redraw of its stale rectangles into the page window (and
// the idle turn's other polling); whether anything was stale or the next
// idle turn is wanted soon. The application sets it to the page view's
// RedrawIfStale; while it is null the idle branch only waits.
typedef bool (*IdleRedrawFunction)(HWND pageWindow);
void SetIdleRedraw(IdleRedrawFunction redraw);

// Dispatches messages until WM_QUIT and returns its wParam. When the queue is
// empty: while active and running, redraws what is stale of the page and,
// when something was, sleeps 10 ms (the next change of a drag is usually
// on its way, and the page is refreshed at most about 100 times a second);
// otherwise (nothing stale, not running, inactive) it waits for the next
// message, so an idle program costs no wake-ups. A change always comes with
// a message, so it reaches the screen at the next turn, within 10 ms.
int RunMainLoop();
