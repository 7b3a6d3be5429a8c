// The page as the child sees it, kept in one off-screen image of the size of
// the page background and brought to the window rectangle by rectangle.
// Every change on the page is reported as a stale rectangle; the next Redraw
// recomposes each of them (through the derived view's Compose) and copies
// exactly those to the window. It also makes the printed form of the page:
// the whole page, framed in black with rounded corners, stretched onto a
// printer page.
#pragma once

#include "imaging/dib.h"
#include "platform/types.h"

#include <memory>
#include <vector>

// The corner curves of the print image: rows from the top (and from the
// bottom) lose this many pixels at each end.
constexpr int kPageCornerCurve[7] = {7, 4, 3, 2, 1, 1, 1};
constexpr int kFrameCornerCurve[6] = {6, 4, 3, 2, 1, 1};
// The print frame's width on each side, in buffer pixels.
constexpr int kPrintFrameWidth = 2;

class COffScreenBufferView {
public:
    COffScreenBufferView();
    COffScreenBufferView(const COffScreenBufferView&) = delete;
    COffScreenBufferView& operator=(const COffScreenBufferView&) = delete;

    // Virtual operations in this order. Compose draws the page into the
    // buffer within the area (null: everything).
    virtual void Compose(const RECT* area) = 0;
    virtual ~COffScreenBufferView();
    virtual void GetBufferRect(RECT* out) const;   // {0, 0, width, height}
    virtual void GetFramedRect(RECT* out) const;   // {0, 0, width + 4, height + 4}

    // A new buffer of the background's size and format for drawing into the
    // window; 1 on success, 0 (and no buffer) when the section cannot be made.
    int CreateBuffer(HWND window, const CDIB* background);
    // Only the newest entry is a candidate for merging (see the .cpp).
    void AddDirtyRect(const RECT& rect);
    // Composes every stale rectangle, then copies every one to the window,
    // then forgets them.
    void Redraw(HWND window);
    // Redraw, when anything is stale; whether anything was.
    bool RedrawIfStale(HWND window)
    {
        if (m_stale.empty()) return false;
        Redraw(window);
        return true;
    }
    // placement holds x, y, width and height (not right and bottom) in
    // printer pixels.
    void PrintPage(HDC printer, const RECT& placement);
    void DrawToPrinter(HDC printer, const RECT& placement);
    // The whole page recomposed and framed as it is printed, at the page's
    // own pixels (GetFramedRect's size); the buffer keeps its own corners.
    // Null without a buffer or when the image cannot be made.
    std::unique_ptr<CDIB> FramedPicture();

    // Where the window's device context comes from. The default is the
    // platform's GetDC and ReleaseDC; tests hand in a DC over a memory surface.
    typedef HDC (*AcquireDCFunction)(HWND window);
    typedef int (*ReleaseDCFunction)(HWND window, HDC dc);
    void SetWindowDCSource(AcquireDCFunction acquire, ReleaseDCFunction release);

    CDIB* GetBuffer() const { return m_pBuffer; }
    int StaleCount() const { return static_cast<int>(m_stale.size()); }
    // Entry i of the stale list counted from the front (0 is the newest).
    RECT StaleAt(int i) const { return m_stale[m_stale.size() - 1 - static_cast<size_t>(i)]; }

private:
    void CopyToWindow(HWND window, const RECT& rect);
    void ReleaseSection();

    CDIB* m_pBuffer = nullptr;      // its pixels are the section's memory
    HBITMAP m_hSection = nullptr;
    // The newest rectangle is at the back, so adding and merging never move
    // the others, and emptying keeps the capacity: no allocation per redraw
    // once the list has grown to its usual size.
    std::vector<RECT> m_stale;
    AcquireDCFunction m_acquireDC;
    ReleaseDCFunction m_releaseDC;
};
