#include "imaging/offscreen_buffer.h"

#include "diagnostics/log.h"
#include "platform/gdi.h"
#include "platform/user.h"

#include <cstring>
#include <memory>

COffScreenBufferView::COffScreenBufferView() : m_acquireDC(&GetDC), m_releaseDC(&ReleaseDC)
{
    m_stale.reserve(64);
}

COffScreenBufferView::~COffScreenBufferView()
{
    delete m_pBuffer;
    ReleaseSection();
    m_stale.clear();
}

void COffScreenBufferView::GetBufferRect(RECT* out) const
{
    if (!out) return;
    *out = m_pBuffer ? RECT{0, 0, m_pBuffer->Width(), m_pBuffer->Height()} : RECT{0, 0, 0, 0};
}

void COffScreenBufferView::GetFramedRect(RECT* out) const
{
    if (!out) return;
    GetBufferRect(out);
    out->right += 2 * kPrintFrameWidth;
    out->bottom += 2 * kPrintFrameWidth;
}

void COffScreenBufferView::SetWindowDCSource(AcquireDCFunction acquire, ReleaseDCFunction release)
{
    m_acquireDC = acquire ? acquire : &GetDC;
    m_releaseDC = release ? release : &ReleaseDC;
}

void COffScreenBufferView::ReleaseSection()
{
    if (m_hSection) {
        DeleteObject(m_hSection);
        m_hSection = nullptr;
    }
}

int COffScreenBufferView::CreateBuffer(HWND window, const CDIB* background)
{
    delete m_pBuffer;
    m_pBuffer = new CDIB(32, 32);

    HDC dc = m_acquireDC(window);
    ReleaseSection();
    void* pixels = nullptr;
    const BITMAPINFO* info = background ? background->Info() : nullptr;
    if (info) m_hSection = CreateDIBSection(dc, info, DIB_PAL_COLORS, &pixels, nullptr, 0);
    if (!m_pBuffer->Attach(info, pixels)) {
        WriteLog("Failed to create off screen dib");
        delete m_pBuffer;
        m_pBuffer = nullptr;
        m_releaseDC(window, dc);
        return 0;
    }
    m_releaseDC(window, dc);
    return 1;
}

// Only the newest rectangle may absorb a new one: an overlap with an older
// entry makes a new entry, and a grown front entry is not merged again with
// the older ones it now covers. Rectangles that merely touch along an edge
// do not intersect. An area may therefore be composed twice in one redraw,
// which costs a little time and never shows anything wrong.
void COffScreenBufferView::AddDirtyRect(const RECT& rect)
{
    if (!m_stale.empty()) {
        RECT& newest = m_stale.back();
        RECT overlap;
        if (IntersectRect(&overlap, &rect, &newest)) {
            UnionRect(&newest, &newest, &rect);
            return;
        }
    }
    m_stale.push_back(rect);
}

// All composing comes before any copying, so overlapping rectangles show the
// final state of the page.
void COffScreenBufferView::Redraw(HWND window)
{
    if (m_pBuffer) {
        for (auto r = m_stale.rbegin(); r != m_stale.rend(); ++r) Compose(&*r);
        for (auto r = m_stale.rbegin(); r != m_stale.rend(); ++r) CopyToWindow(window, *r);
    }
    m_stale.clear();
}

void COffScreenBufferView::CopyToWindow(HWND window, const RECT& rect)
{
    HDC dc = m_acquireDC(window);
    RECT bufferRect;
    GetBufferRect(&bufferRect);
    RECT d;
    IntersectRect(&d, &rect, &bufferRect);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, m_hSection);
    BitBlt(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, memory, d.left, d.top, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
    m_releaseDC(window, dc);
}

void COffScreenBufferView::PrintPage(HDC printer, const RECT& placement)
{
    if (!m_pBuffer) return;
    RECT whole;
    GetBufferRect(&whole);
    Compose(&whole);
    DrawToPrinter(printer, placement);
}

namespace {

// In rows i and h - 1 - i (from the top) the t[i] leftmost and rightmost
// pixels take the colour. Counts are capped at the image's size, so a tiny
// image is never written outside.
void RoundCorners(CDIB& image, const int* table, int entries, BYTE blue, BYTE green, BYTE red)
{
    const int width = image.Width();
    const int height = image.Height();
    for (int i = 0; i < entries && i < height; ++i) {
        const int count = table[i] < width ? table[i] : width;
        for (int row : {i, height - 1 - i}) {
            for (int k = 0; k < count; ++k) {
                for (int x : {k, width - 1 - k}) {
                    BYTE* pixel = image.PixelAddress(x, row);
                    pixel[0] = blue;
                    pixel[1] = green;
                    pixel[2] = red;
                }
            }
        }
    }
}

// The page in its frame: the page's own corners are rounded in black (in
// the page image itself), then it is put into a black frame whose outer
// corners are rounded in white. Null when the framed image cannot be made.
std::unique_ptr<CDIB> FrameInPlace(CDIB& page)
{
    const int width = page.Width();
    const int height = page.Height();
    auto framed = std::make_unique<CDIB>(32, 32);
    if (!framed->Create(width + 2 * kPrintFrameWidth, height + 2 * kPrintFrameWidth)) return nullptr;
    std::memset(framed->MutableBits(), 0, framed->ByteCount());

    RoundCorners(page, kPageCornerCurve, 7, 0, 0, 0);
    page.PixelsChanged();
    RoundCorners(*framed, kFrameCornerCurve, 6, 255, 255, 255);
    page.Blit(framed.get(), kPrintFrameWidth, kPrintFrameWidth, width, height, 0, 0, NO_KEY);
    return framed;
}

}  // namespace

std::unique_ptr<CDIB> COffScreenBufferView::FramedPicture()
{
    if (!m_pBuffer) return nullptr;
    RECT whole;
    GetBufferRect(&whole);
    Compose(&whole);
    // A copy is framed: the buffer is what the window shows.
    CDIB page(32, 32);
    if (!page.Create(m_pBuffer->Width(), m_pBuffer->Height())) return nullptr;
    m_pBuffer->Blit(&page, 0, 0, m_pBuffer->Width(), m_pBuffer->Height(), 0, 0, NO_KEY);
    return FrameInPlace(page);
}

void COffScreenBufferView::DrawToPrinter(HDC printer, const RECT& placement)
{
    if (!m_pBuffer) return;
    const int width = m_pBuffer->Width();
    const int height = m_pBuffer->Height();
    WriteLog("rcDIB.left %i top %i right %i bottom %i", 0, 0, width, height);
    WriteLog("rcDraw->left %i top %i right %i bottom %i", static_cast<int>(placement.left),
             static_cast<int>(placement.top), static_cast<int>(placement.right), static_cast<int>(placement.bottom));
    WriteLog("COffScreenBufferView::DrawToPrinter: Using StretchDIBits to draw");

    std::unique_ptr<CDIB> framed = FrameInPlace(*m_pBuffer);
    if (!framed) return;

    StretchDIBits(printer, placement.left, placement.top, placement.right, placement.bottom, 0, 0,
                  framed->Width(), framed->Height(), framed->Bits(), framed->Info(), DIB_RGB_COLORS, SRCCOPY);
}
