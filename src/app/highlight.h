// The one highlight of the main screen, which keyboard play and switch
// scanning move: a thick ring, bright between two dark edges, that reads on
// every face, frame and page. It stands on a button (drawn into the button
// over its face), around an area of the main window (the page, a group of
// buttons; drawn on the frame, which the buttons and the page cover), or on
// an area of the page (drawn over the page window after each redraw, so
// that neither a print nor a saved picture of the page holds it). A second
// colour marks a scanning "back" step.
#pragma once

#include "platform/types.h"
#include "platform/controls.h"
#include "platform/user.h"
#include "view/page_wnd_proc.h"

enum class RingStyle { Focus, Back };

class CHighlight {
public:
    void OnButton(HWND mainWindow, int id, RingStyle style = RingStyle::Focus);
    // screen: the ring's outer edge, in main-window pixels.
    void AroundArea(HWND mainWindow, const RECT& screen, RingStyle style = RingStyle::Focus);
    // page: the ring's outer edge, in page pixels.
    void OnPage(HWND mainWindow, const RECT& page, RingStyle style = RingStyle::Focus);
    void Hide(HWND mainWindow);

    bool Shown() const { return m_where != Where::None; }
    // The button the ring stands on, or 0.
    int ButtonId() const { return m_where == Where::Button ? m_id : 0; }

    // The hooks where the screen paints: a button's face has just been drawn,
    // the main window has just painted, the page window has been brought up
    // to date (the idle turn).
    void AfterButtonDrawn(const DRAWITEMSTRUCT* item) const;
    void AfterMainPainted(HDC dc) const;
    // redrew: the idle turn copied part of the page to the window.
    void AfterPageRedrawn(HWND pageWindow, bool redrew);

    // Forgets the ring without drawing (a new run, tests).
    void Reset();

private:
    enum class Where { None, Button, Area, Page };
    void Erase(HWND mainWindow);
    void DrawOnButton(HWND mainWindow) const;

    Where m_where = Where::None;
    int m_id = 0;
    RECT m_rect{};
    RingStyle m_style = RingStyle::Focus;
    bool m_pageRingDue = false;   // the page ring is still to be drawn
};

// The ring's width in pixels: a dark edge, the bright band, a dark edge.
constexpr int kRingWidth = 8;

// The page's ring: on the frame, just outside the page.
constexpr RECT kRingAroundPage{kPageLeft - kRingWidth - 1, kPageTop - kRingWidth - 1,
                               kPageLeft + kPageWidth + kRingWidth + 1, kPageTop + kPageHeight + kRingWidth + 1};

// Paints a ring of kRingWidth inside the rectangle.
void PaintRing(HDC dc, const RECT& outer, RingStyle style);

extern CHighlight g_highlight;
