// Picture files for the picker's tests, each cell of one plain colour that
// says which file and cell it is, so a test reads from the screen which face
// a button shows. The frame pieces instead carry a colour that is a function
// of the main-window pixel they belong at, so a misplaced piece shows.
#pragma once

#include "document/catalogue.h"
#include "support/q3_files.h"
#include "support/temp_dir.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace pickerart {

inline uint32_t ToolColour(int face, int cell) { return (0x10 + face) | (cell ? 0xC0 : 0x40) << 8 | 0x20 << 16; }
inline uint32_t CategoryColour(int face, int cell) { return (0x30 + face) | (cell ? 0xC0 : 0x40) << 8 | 0x60 << 16; }
inline uint32_t ThumbColour(int index, int cell) { return (index & 0xFF) | (0x10 + 0x30 * cell) << 8 | 0xA0 << 16; }
inline uint32_t StartColour(int cell) { return 0x77 | (cell ? 0xC0 : 0x40) << 8 | 0x11 << 16; }
inline uint32_t LabelColour(int cell) { return 0x55 | (cell * 8) << 8 | 0x33 << 16; }
inline uint32_t TitleColour(int x, int y) { return 0x90 | (x & 0xFF) << 8 | (y & 0xFF) << 16; }
inline uint32_t TileColour(int x, int y) { return (x * 16) | (y * 16) << 8 | 0x05 << 16; }   // 8 by 8
// The frame's colour at main-window pixel (x, y).
inline uint32_t FrameColour(int x, int y) { return (x & 0xFF) | (y & 0xFF) << 8 | (0x40 | (x >> 8) << 2 | (y >> 8)) << 16; }

// A picture whose cell of each file pixel is known from a cell array.
inline void WriteCells(const std::string& path, int width, int height, const CellRect* cells, int count,
                       uint32_t (*colour)(int cell))
{
    testsupport::WriteBytes(path, testsupport::BuildQ3(testsupport::Picture24(width, height, [&](int x, int y) {
        for (int c = 0; c < count; ++c) {
            const CellRect& r = cells[c];
            if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return colour(c);
        }
        return 0x000000u;
    })));
}

// The data folder of the main screen and the title screen under dir.
inline void WriteAll(const std::string& dir)
{
    std::filesystem::create_directories(dir + "/data3");
    auto path = [&](const std::string& name) {
        std::string p = name;
        for (char& c : p)
            if (c == '\\') c = '/';
        return dir + p;
    };
    static int current = 0;
    for (int i = 0; i < kToolButtonCount; ++i) {
        current = i;
        const CellImageDesc& d = ToolButtonTable[i];
        WriteCells(path(d.m_strFile), d.m_pCells[0].width, 2 * d.m_pCells[0].height, d.m_pCells, 2,
                   [](int c) { return ToolColour(current, c); });
    }
    for (int i = 0; i < kCategoryCount; ++i) {
        current = i;
        const CellImageDesc& d = CategoryButtonTable[i];
        WriteCells(path(d.m_strFile), 60, 130, d.m_pCells, 2, [](int c) { return CategoryColour(current, c); });
    }
    for (int k = 0; k < kStickerCount; ++k) {
        current = k;
        WriteCells(path(StickerThumbTable[k]), 240, 60, ThumbnailCells, 4, [](int c) { return ThumbColour(current, c); });
    }
    WriteCells(path(StartButtonDesc.m_strFile), 124, 100, StartFaceCells, 2, StartColour);
    WriteCells(path(PageLabelDesc.m_strFile), 196, 40 * kPageLabelCount, PageLabelCells, kPageLabelCount, LabelColour);
    testsupport::WriteBytes(path(TitlePictureDesc.m_strFile), testsupport::BuildQ3(testsupport::Picture24(460, 468, TitleColour)));
    testsupport::WriteBytes(path(TitleTileDesc.m_strFile), testsupport::BuildQ3(testsupport::Picture24(8, 8, TileColour)));
    // Bars: the top bar above the bottom bar; columns: the left one beside the right one.
    testsupport::WriteBytes(path(FrameBarsDesc.m_strFile),
                            testsupport::BuildQ3(testsupport::Picture24(1024, 180, [](int x, int y) {
                                return y < 90 ? FrameColour(x, y) : FrameColour(x, y - 90 + 678);
                            })));
    testsupport::WriteBytes(path(FrameColumnsDesc.m_strFile),
                            testsupport::BuildQ3(testsupport::Picture24(180, 588, [](int x, int y) {
                                return x < 90 ? FrameColour(x, y + 90) : FrameColour(x - 90 + 934, y + 90);
                            })));
}

}  // namespace pickerart
