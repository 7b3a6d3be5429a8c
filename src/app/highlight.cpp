#include "app/highlight.h"

#include "app/app_globals.h"
#include "picker/screens.h"
#include "platform/gdi.h"
#include "view/anim_view.h"

CHighlight g_highlight;

namespace {

// Packed red | green << 8 | blue << 16.
constexpr COLORREF kEdge = 0x00201A1A;
constexpr COLORREF kFocusBand = 0x0000D8FF;   // a warm yellow
constexpr COLORREF kBackBand = 0x00F7C34F;    // a sky blue

COLORREF Band(RingStyle style)
{
    return style == RingStyle::Back ? kBackBand : kFocusBand;
}

// The colour of the ring's d-th line from its outer edge.
COLORREF RingColour(int d, RingStyle style)
{
    return d == 0 || d == kRingWidth - 1 ? kEdge : Band(style);
}

void FillFrame(HDC dc, const RECT& outer, int inset, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT r{outer.left + inset, outer.top + inset, outer.right - inset, outer.bottom - inset};
    const RECT sides[4] = {{r.left, r.top, r.right, r.top + 1},
                           {r.left, r.bottom - 1, r.right, r.bottom},
                           {r.left, r.top, r.left + 1, r.bottom},
                           {r.right - 1, r.top, r.right, r.bottom}};
    for (const RECT& side : sides) FillRect(dc, &side, brush);
    DeleteObject(brush);
}

}  // namespace

void PaintRing(HDC dc, const RECT& outer, RingStyle style)
{
    if (!dc) return;
    for (int d = 0; d < kRingWidth; ++d) FillFrame(dc, outer, d, RingColour(d, style));
}

void CHighlight::OnButton(HWND mainWindow, int id, RingStyle style)
{
    Erase(mainWindow);
    m_where = Where::Button;
    m_id = id;
    m_style = style;
    DrawOnButton(mainWindow);
}

void CHighlight::AroundArea(HWND mainWindow, const RECT& screen, RingStyle style)
{
    Erase(mainWindow);
    m_where = Where::Area;
    m_rect = screen;
    m_style = style;
    HDC dc = GetDC(mainWindow);
    PaintRing(dc, m_rect, m_style);
    if (dc) ReleaseDC(mainWindow, dc);
}

void CHighlight::OnPage(HWND mainWindow, const RECT& page, RingStyle style)
{
    Erase(mainWindow);
    m_where = Where::Page;
    m_rect = page;
    m_style = style;
    m_pageRingDue = true;
    g_animView.AddDirtyRect(m_rect);
}

void CHighlight::Hide(HWND mainWindow)
{
    Erase(mainWindow);
}

void CHighlight::Reset()
{
    m_where = Where::None;
}

// Each place is given back what it shows without the ring: the button its
// face, the frame its picture (the main window repaints the area), the page
// its composition.
void CHighlight::Erase(HWND mainWindow)
{
    const Where was = m_where;
    m_where = Where::None;
    switch (was) {
    case Where::Button: g_mainScreen.RedrawFace(m_id); break;
    case Where::Area:
        if (mainWindow) {
            InvalidateRect(mainWindow, &m_rect, FALSE);
            UpdateWindow(mainWindow);
        }
        break;
    case Where::Page: g_animView.AddDirtyRect(m_rect); break;
    case Where::None: break;
    }
}

void CHighlight::DrawOnButton(HWND) const
{
    HWND button = g_mainScreen.ButtonWindow(m_id);
    const ButtonRecord* record = g_mainScreen.Record(m_id);
    if (!button || !record) return;
    HDC dc = GetDC(button);
    PaintRing(dc, RECT{0, 0, record->m_nWidth, record->m_nHeight}, m_style);
    if (dc) ReleaseDC(button, dc);
}

void CHighlight::AfterButtonDrawn(const DRAWITEMSTRUCT* item) const
{
    if (!item || m_where != Where::Button || static_cast<int>(item->CtlID) != m_id) return;
    const ButtonRecord* record = g_mainScreen.Record(m_id);
    if (record) PaintRing(item->hDC, RECT{0, 0, record->m_nWidth, record->m_nHeight}, m_style);
}

void CHighlight::AfterMainPainted(HDC dc) const
{
    if (m_where == Where::Area) PaintRing(dc, m_rect, m_style);
}

// Drawn again only where a redraw may have covered it: the page window is
// not touched on idle turns that change nothing.
void CHighlight::AfterPageRedrawn(HWND pageWindow, bool redrew)
{
    if (m_where != Where::Page || !pageWindow || !(redrew || m_pageRingDue)) return;
    m_pageRingDue = false;
    HDC dc = GetDC(pageWindow);
    PaintRing(dc, m_rect, m_style);
    if (dc) ReleaseDC(pageWindow, dc);
}
