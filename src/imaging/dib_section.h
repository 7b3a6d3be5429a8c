// A picture in a platform DIB section, of any uncompressed depth, drawn
// straight onto a device context. Base of the picker's button faces.
#pragma once

#include "platform/gdi.h"
#include "platform/types.h"

class CFile;

class CDIBSection {
public:
    CDIBSection() = default;
    // Not virtual: the button faces add their own virtual destructor.
    ~CDIBSection();
    CDIBSection(const CDIBSection&) = delete;
    CDIBSection& operator=(const CDIBSection&) = delete;

    // Reads a "Q3" bitmap data file and makes its section; the window lends its DC.
    virtual bool ReadSection(CFile& file, HWND window);
    // Draws the picture, or the source area (x, y, width, height in its four
    // fields), with its top-left corner at the destination point.
    virtual bool Draw(HDC dc, POINT destination, const RECT* source = nullptr);
    // Gives back the bitmap and the info block.
    virtual void Release();

    bool ComputeMetrics();

    const BITMAPINFO* Info() const { return m_pInfo; }
    HBITMAP Bitmap() const { return m_hBitmap; }
    const void* Bits() const { return m_pBits; }
    DWORD ImageBytes() const { return m_nImageBytes; }
    int Width() const;    // 0 without an info block
    int Height() const;

protected:
    HBITMAP m_hBitmap = nullptr;
    void* m_pBits = nullptr;         // belongs to the bitmap
    BITMAPINFO* m_pInfo = nullptr;   // info header and colour table, (pixel offset - 14) bytes, owned
    DWORD m_nImageBytes = 0;
    bool m_bDrawByCopy = false;      // true: BitBlt through a memory DC; false: StretchDIBits
    DWORD m_nInfoBytes = 0;          // size of the info block
};
