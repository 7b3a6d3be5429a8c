// The catalogue: every picture file and page file the program reads or writes,
// named in fixed tables, and how each picture is cut into cells. Nothing is
// found by listing directories. Every name is relative and begins with a
// backslash; the full path is AppDirectory followed by the name.
//
// The order of StickerImageTable is part of the page file format: a page file
// stores the index of each sticker in it.
#pragma once

#include <cstdint>
#include <string>

// A cell of a picture: origin at the picture's top-left pixel.
struct CellRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// How the picker and the screens name a picture. The cell array is never
// owned: it is one of the shared constant arrays below.
struct CellImageDesc {
    int32_t m_nCells;
    const CellRect* m_pCells;
    std::string m_strFile;
};

// One corner piece of a page, drawn as a cell sprite.
struct PageCornerRecord {
    int32_t m_nRows;
    int32_t m_nColumns;
    int32_t m_nRow;
    int32_t m_nColumn;
    int32_t m_nX;
    int32_t m_nY;
    int32_t m_nDepth;
    char m_szFile[64];   // zero-terminated
};

constexpr int kCategoryCount = 8;
constexpr int kItemsPerCategory = 28;
constexpr int kStickerCount = kCategoryCount * kItemsPerCategory;   // 224
constexpr int kToolButtonCount = 8;
constexpr int kPageCount = 3;
constexpr int kPageCornerCount = 4;
constexpr int kPageLabelCount = 26;

// The catalogue index of a sticker: category 1 to 8, item 1 to 28.
constexpr int StickerCatalogueIndex(int category, int item)
{
    return (category - 1) * kItemsPerCategory + (item - 1);
}

// True for the indexes that name a sticker picture (0 to 223). A page file
// read from disk may hold anything; its readers check with this first.
constexpr bool IsStickerIndex(int32_t index)
{
    return index >= 0 && index < kStickerCount;
}

// The shared cell arrays.
extern const CellRect StartFaceCells[2];
extern const CellRect WideToolFaceCells[2];
extern const CellRect ToolFaceCells[2];
extern const CellRect CategoryFaceCells[2];
extern const CellRect ThumbnailCells[4];
extern const CellRect SinglePictureCells[1];
extern const CellRect FrameBarsCells[2];
extern const CellRect FrameColumnsCells[2];
extern const CellRect PageLabelCells[kPageLabelCount];

// Names. These are constant-initialised, so they can be read at any time,
// even from other objects' static constructors.
extern const char* const StickerImageTable[kStickerCount];   // "\data3\s0101.dat" ...
extern const char* const StickerThumbTable[kStickerCount];   // "\data3\b0101.dat" ...
extern const char* const PageBackgroundTable[kPageCount];
extern const char* const PageFileTable[kPageCount];
extern const char* const PageCornerSheet;                    // "\data3\m0002.dat"
extern const PageCornerRecord PageCornerTable[kPageCornerCount];

// Descriptors. They hold std::string and are built during static
// initialisation, so no other static constructor may read them.
extern const CellImageDesc ToolButtonTable[kToolButtonCount];      // commands 1001 to 1008
extern const CellImageDesc CategoryButtonTable[kCategoryCount];    // commands 1009 to 1016
extern const CellImageDesc StartButtonDesc;
extern const CellImageDesc TitlePictureDesc;
extern const CellImageDesc TitleTileDesc;
extern const CellImageDesc FrameBarsDesc;
extern const CellImageDesc FrameColumnsDesc;
extern const CellImageDesc PageLabelDesc;

// The descriptor of sticker thumbnail k (the four thumbnail cells).
CellImageDesc StickerThumbDesc(int index);

// The current page, 0 to 2, wrapping both ways. A fresh start shows page 1.
class CPageIndex {
public:
    int32_t GetPage() const { return m_nPage; }
    void NextPage()
    {
        if (++m_nPage > kPageCount - 1) m_nPage = 0;
    }
    void PreviousPage()
    {
        if (--m_nPage < 0) m_nPage = kPageCount - 1;
    }
    // For start-up and tests; out-of-range values are refused.
    bool SetPage(int32_t page)
    {
        if (page < 0 || page >= kPageCount) return false;
        m_nPage = page;
        return true;
    }

private:
    int32_t m_nPage = 1;
};

extern CPageIndex g_PageIndex;
