// Shared by the printing tests: a page view that paints a known page, a PNG
// reader for the sheets the test printer writes, and pixel helpers.
#pragma once

#include "imaging/offscreen_buffer.h"
#include "platform/gdi_internal.h"
#include "platform/print_internal.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace printtest {

// A sheet as read back: packed red | green << 8 | blue << 16, rows from
// the top.
struct Sheet {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline bool ReadPng(const std::string& path, Sheet* out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return false;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->pixels.resize(static_cast<size_t>(out->width) * out->height);
    for (size_t i = 0; i < out->pixels.size(); ++i)
        out->pixels[i] = rgba[4 * i] | (rgba[4 * i + 1] << 8) | (rgba[4 * i + 2] << 16);
    return true;
}

// Composes a page whose left half is one colour and right half another (and
// a sticker square, when given), and
// records how many printer DCs and settings blocks were alive meanwhile.
class TwoToneView : public COffScreenBufferView {
public:
    TwoToneView(int width, int height, uint32_t left, uint32_t right) : m_left(left), m_right(right)
    {
        m_image.Create(width, height);
        // The view draws into its own picture; no window is involved.
        SetWindowDCSource([](HWND) -> HDC { return nullptr; }, [](HWND, HDC) { return 1; });
        m_created = CreateBuffer(nullptr, &m_image) == 1;
    }
    bool Created() const { return m_created; }

    void Compose(const RECT*) override
    {
        ++composed;
        CDIB* buffer = GetBuffer();
        for (int y = 0; y < buffer->Height(); ++y)
            for (int x = 0; x < buffer->Width(); ++x) {
                uint32_t v = x < buffer->Width() / 2 ? m_left : m_right;
                if (x >= sticker.left && x < sticker.right && y >= sticker.top && y < sticker.bottom) v = stickerColour;
                BYTE* p = buffer->PixelAddress(x, y);
                p[0] = static_cast<BYTE>(v >> 16);
                p[1] = static_cast<BYTE>(v >> 8);
                p[2] = static_cast<BYTE>(v);
            }
        liveDCsWhilePrinting = plat::LivePrinterDCs();
        liveBlocksWhilePrinting = plat::LivePrintBlocks();
    }

    // A square standing in for a placed sticker (none while empty).
    RECT sticker{0, 0, 0, 0};
    uint32_t stickerColour = 0x000000FF;
    int composed = 0;
    int liveDCsWhilePrinting = -1;
    int liveBlocksWhilePrinting = -1;

private:
    CDIB m_image{1, 1};
    uint32_t m_left;
    uint32_t m_right;
    bool m_created = false;
};

inline int Channel(uint32_t v, int shift)
{
    return static_cast<int>((v >> shift) & 0xFF);
}

inline int Distance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift : {0, 8, 16}) {
        const int d = Channel(a, shift) - Channel(b, shift);
        worst = std::max(worst, d < 0 ? -d : d);
    }
    return worst;
}

}  // namespace printtest
