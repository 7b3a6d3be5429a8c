#include "imaging/dib_section.h"

#include "diagnostics/log.h"
#include "imaging/file.h"
#include "imaging/picture_header.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// The window system lends window DCs; without it (tools, unit tests) a
// memory DC stands in, which makes no difference to the section made.
HDC GetDC(HWND window) __attribute__((weak));
int ReleaseDC(HWND window, HDC dc) __attribute__((weak));

namespace {

// Gives the borrowed DC back on every path out of ReadSection.
class BorrowedDC {
public:
    explicit BorrowedDC(HWND window) : m_window(window)
    {
        if (GetDC) {
            m_dc = GetDC(window);
        } else {
            m_dc = CreateCompatibleDC(nullptr);
            m_own = true;
        }
    }
    ~BorrowedDC()
    {
        if (!m_dc) return;
        if (m_own) DeleteDC(m_dc);
        else if (ReleaseDC) ReleaseDC(m_window, m_dc);
    }
    HDC get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc = nullptr;
    bool m_own = false;
};

}  // namespace

CDIBSection::~CDIBSection()
{
    CDIBSection::Release();
}

int CDIBSection::Width() const
{
    return m_pInfo ? m_pInfo->bmiHeader.biWidth : 0;
}

int CDIBSection::Height() const
{
    if (!m_pInfo) return 0;
    // A top-down picture stores its height negated. The header may come from
    // a refused file, whose INT_MIN has no positive counterpart: no height.
    const int64_t height = m_pInfo->bmiHeader.biHeight;
    const int64_t magnitude = height < 0 ? -height : height;
    return magnitude > INT32_MAX ? 0 : static_cast<int>(magnitude);
}

void CDIBSection::Release()
{
    if (m_hBitmap) DeleteObject(m_hBitmap);
    std::free(m_pInfo);
    m_hBitmap = nullptr;
    m_pBits = nullptr;
    m_pInfo = nullptr;
    m_nInfoBytes = 0;
    m_nImageBytes = 0;
}

bool CDIBSection::ReadSection(CFile& file, HWND window)
{
    Release();
    BITMAPFILEHEADER fileHeader{};
    DWORD got = 0;
    file.Read(&fileHeader, kFileHeaderBytes, &got);
    if (got < kFileHeaderBytes) {
        WriteLog("CDIBSection::ReadSection: Bad file read.");
        return false;
    }
    if (fileHeader.bfType != kDataFileMark) {
        WriteLog("CDIBSection::ReadSection: Not the correct file type.");
        return false;
    }
    // The info block runs from here to the pixel data; an offset inside the
    // headers, past the end of the file or beyond any colour table is damage.
    const DWORD pixelOffset = fileHeader.bfOffBits;
    if (!IsSectionPixelOffset(pixelOffset, file.GetLength())) {
        WriteLog("CDIBSection::ReadSection: Bad pixel data offset.");
        return false;
    }
    const DWORD infoBytes = pixelOffset - kFileHeaderBytes;
    // Never smaller than a BITMAPINFO, so every reader of the block stays inside it.
    m_pInfo = static_cast<BITMAPINFO*>(std::calloc(1, infoBytes < sizeof(BITMAPINFO) ? sizeof(BITMAPINFO) : infoBytes));
    if (!m_pInfo) return false;
    m_nInfoBytes = infoBytes;
    got = 0;
    file.Read(m_pInfo, infoBytes, &got);
    if (got < infoBytes) {
        WriteLog("CDIBSection::ReadSection: Bad file read.");
        return false;
    }
    BITMAPINFOHEADER& header = m_pInfo->bmiHeader;
    header.biXPelsPerMeter = 0;
    header.biYPelsPerMeter = 0;
    header.biClrUsed = 0;
    header.biClrImportant = 0;
    if (header.biCompression != 0) {
        WriteLog("CDIBSection::ReadSection: Not an uncompressed format.");
        return false;
    }
    if (!ComputeMetrics()) {
        WriteLog("CDIBSection::ReadSection: BITMAPINFOHEADER size problem.");
        return false;
    }
    const LONG position = file.Tell();
    const DWORD remaining = position >= 0 && static_cast<DWORD>(position) <= file.GetLength()
                                ? file.GetLength() - static_cast<DWORD>(position)
                                : 0;
    if (m_nImageBytes > remaining) {   // checked before the section is made, not after
        WriteLog("CDIBSection::ReadSection: Bad bitmap image read.");
        return false;
    }

    BorrowedDC dc(window);
    m_hBitmap = CreateDIBSection(dc.get(), m_pInfo, DIB_RGB_COLORS, &m_pBits, nullptr, 0);
    if (!m_pBits) {
        if (m_hBitmap) DeleteObject(m_hBitmap);
        m_hBitmap = nullptr;
        WriteLog("CDIBSection::ReadSection: CreateDIBSection failed.");
        return false;
    }
    got = 0;
    file.Read(m_pBits, m_nImageBytes, &got);
    if (got < m_nImageBytes) {
        // A half-read picture is not shown: the bitmap goes, the info block stays.
        DeleteObject(m_hBitmap);
        m_hBitmap = nullptr;
        m_pBits = nullptr;
        WriteLog("CDIBSection::ReadSection: Bad bitmap image read.");
        return false;
    }
    return true;
}

bool CDIBSection::ComputeMetrics()
{
    if (!m_pInfo) return false;
    uint64_t imageBytes = 0;
    switch (CheckSectionInfo(m_pInfo->bmiHeader, m_nInfoBytes, &imageBytes)) {
    case SectionFault::InfoSize:
        WriteLog("CDIBSection::ComputeMetrics: Not a valid Windows bitmap -- probably an OS/2 bitmap\n");
        return false;
    case SectionFault::SizeOrDepth:
        WriteLog("CDIBSection::ComputeMetrics: Bad picture size or depth.");
        return false;
    case SectionFault::ColourTable:
        WriteLog("CDIBSection::ComputeMetrics: Colour table missing.");
        return false;
    case SectionFault::None:
        break;
    }
    m_nImageBytes = static_cast<DWORD>(imageBytes);
    return true;
}

bool CDIBSection::Draw(HDC dc, POINT destination, const RECT* source)
{
    if (!m_pInfo || !m_hBitmap || !m_pBits) {
        WriteLog("CDIBSection::Draw: No image to draw.");
        return false;
    }
    // The source area's four fields are origin and size, not edges.
    int x = 0, y = 0, width = Width(), height = Height();
    if (source) {
        x = source->left;
        y = source->top;
        width = source->right;
        height = source->bottom;
    }
    SetStretchBltMode(dc, COLORONCOLOR);
    if (m_bDrawByCopy) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(memory, m_hBitmap);
        // A bitmap that could not be selected (it is in another DC) is not
        // copied: the memory DC would only hold its empty canvas.
        if (previous) {
            BitBlt(dc, destination.x, destination.y, width, height, memory, x, y, SRCCOPY);
            SelectObject(memory, previous);
        }
        DeleteDC(memory);
    } else {
        StretchDIBits(dc, destination.x, destination.y, width, height, x, y, width, height, m_pBits, m_pInfo,
                      DIB_RGB_COLORS, SRCCOPY);
    }
    return true;
}
