// The catalogue tables, and nothing else. The 448 sticker and thumbnail names
// follow one rule ("\data3\s" or "\data3\b", then the category and the item as
// two digits each, then ".dat"), so the preprocessor spells them out from
// that rule: the names stay string literals, fixed at compile time.
#include "document/catalogue.h"

#define PLUMWIK_ITEMS(name, c)                                                              \
    name(c, 01), name(c, 02), name(c, 03), name(c, 04), name(c, 05), name(c, 06), name(c, 07), \
    name(c, 08), name(c, 09), name(c, 10), name(c, 11), name(c, 12), name(c, 13), name(c, 14), \
    name(c, 15), name(c, 16), name(c, 17), name(c, 18), name(c, 19), name(c, 20), name(c, 21), \
    name(c, 22), name(c, 23), name(c, 24), name(c, 25), name(c, 26), name(c, 27), name(c, 28)
#define PLUMWIK_CATEGORIES(name)                                             \
    PLUMWIK_ITEMS(name, 01), PLUMWIK_ITEMS(name, 02), PLUMWIK_ITEMS(name, 03), \
    PLUMWIK_ITEMS(name, 04), PLUMWIK_ITEMS(name, 05), PLUMWIK_ITEMS(name, 06), \
    PLUMWIK_ITEMS(name, 07), PLUMWIK_ITEMS(name, 08)
#define PLUMWIK_STICKER(c, i) "\\data3\\s" #c #i ".dat"
#define PLUMWIK_THUMB(c, i) "\\data3\\b" #c #i ".dat"

const char* const StickerImageTable[kStickerCount] = {PLUMWIK_CATEGORIES(PLUMWIK_STICKER)};
const char* const StickerThumbTable[kStickerCount] = {PLUMWIK_CATEGORIES(PLUMWIK_THUMB)};

#undef PLUMWIK_THUMB
#undef PLUMWIK_STICKER
#undef PLUMWIK_CATEGORIES
#undef PLUMWIK_ITEMS

const char* const PageBackgroundTable[kPageCount] = {
    "\\data3\\p0000.dat",
    "\\data3\\p0001.dat",
    "\\data3\\p0002.dat",
};

const char* const PageFileTable[kPageCount] = {
    "\\save3\\buy_me.sav",
    "\\save3\\page01.sav",
    "\\save3\\page02.sav",
};

const char* const PageCornerSheet = "\\data3\\m0002.dat";

// One row of four pieces on the sheet; each record shows its own column in
// its own corner of the 844 by 588 page, in front of every sticker.
const PageCornerRecord PageCornerTable[kPageCornerCount] = {
    {1, 4, 0, 0, 0, 0, 1, "\\data3\\m0002.dat"},
    {1, 4, 0, 1, 836, 0, 2, "\\data3\\m0002.dat"},
    {1, 4, 0, 2, 0, 580, 3, "\\data3\\m0002.dat"},
    {1, 4, 0, 3, 836, 580, 4, "\\data3\\m0002.dat"},
};

const CellRect StartFaceCells[2] = {{0, 0, 124, 50}, {0, 50, 124, 50}};
const CellRect WideToolFaceCells[2] = {{0, 0, 128, 50}, {0, 50, 128, 50}};
const CellRect ToolFaceCells[2] = {{0, 0, 64, 60}, {0, 60, 64, 60}};
const CellRect CategoryFaceCells[2] = {{0, 0, 60, 65}, {0, 65, 60, 65}};
const CellRect ThumbnailCells[4] = {{0, 0, 60, 60}, {60, 0, 60, 60}, {120, 0, 60, 60}, {180, 0, 60, 60}};
const CellRect SinglePictureCells[1] = {{0, 0, 460, 468}};
const CellRect FrameBarsCells[2] = {{0, 0, 1024, 90}, {0, 90, 1024, 90}};
const CellRect FrameColumnsCells[2] = {{0, 0, 90, 588}, {90, 0, 90, 588}};

// The page label strip: 26 labels of 196 by 40, one above the other.
#define PLUMWIK_LABEL(n) {0, 40 * (n), 196, 40}
const CellRect PageLabelCells[kPageLabelCount] = {
    PLUMWIK_LABEL(0),  PLUMWIK_LABEL(1),  PLUMWIK_LABEL(2),  PLUMWIK_LABEL(3),  PLUMWIK_LABEL(4),
    PLUMWIK_LABEL(5),  PLUMWIK_LABEL(6),  PLUMWIK_LABEL(7),  PLUMWIK_LABEL(8),  PLUMWIK_LABEL(9),
    PLUMWIK_LABEL(10), PLUMWIK_LABEL(11), PLUMWIK_LABEL(12), PLUMWIK_LABEL(13), PLUMWIK_LABEL(14),
    PLUMWIK_LABEL(15), PLUMWIK_LABEL(16), PLUMWIK_LABEL(17), PLUMWIK_LABEL(18), PLUMWIK_LABEL(19),
    PLUMWIK_LABEL(20), PLUMWIK_LABEL(21), PLUMWIK_LABEL(22), PLUMWIK_LABEL(23), PLUMWIK_LABEL(24),
    PLUMWIK_LABEL(25),
};
#undef PLUMWIK_LABEL

// In the order of the tool buttons' commands, 1001 (quit) to 1008 (next page).
const CellImageDesc ToolButtonTable[kToolButtonCount] = {
    {2, WideToolFaceCells, "\\data3\\b0015.dat"},   // quit
    {2, ToolFaceCells, "\\data3\\b0014.dat"},       // print
    {2, ToolFaceCells, "\\data3\\b0001.dat"},       // clear the page
    {2, ToolFaceCells, "\\data3\\b0003.dat"},       // flip tool
    {2, ToolFaceCells, "\\data3\\b0016.dat"},       // remove tool
    {2, ToolFaceCells, "\\data3\\b0012.dat"},       // information
    {2, ToolFaceCells, "\\data3\\b0018.dat"},       // previous page
    {2, ToolFaceCells, "\\data3\\b0002.dat"},       // next page
};

// Category c shows file number c + 3.
const CellImageDesc CategoryButtonTable[kCategoryCount] = {
    {2, CategoryFaceCells, "\\data3\\b0004.dat"},
    {2, CategoryFaceCells, "\\data3\\b0005.dat"},
    {2, CategoryFaceCells, "\\data3\\b0006.dat"},
    {2, CategoryFaceCells, "\\data3\\b0007.dat"},
    {2, CategoryFaceCells, "\\data3\\b0008.dat"},
    {2, CategoryFaceCells, "\\data3\\b0009.dat"},
    {2, CategoryFaceCells, "\\data3\\b0010.dat"},
    {2, CategoryFaceCells, "\\data3\\b0011.dat"},
};

const CellImageDesc StartButtonDesc = {2, StartFaceCells, "\\data3\\b0013.dat"};
const CellImageDesc TitlePictureDesc = {1, SinglePictureCells, "\\data3\\m0005.dat"};
const CellImageDesc TitleTileDesc = {1, SinglePictureCells, "\\data3\\m0001.dat"};
const CellImageDesc FrameBarsDesc = {2, FrameBarsCells, "\\data3\\m0006.dat"};
const CellImageDesc FrameColumnsDesc = {2, FrameColumnsCells, "\\data3\\m0003.dat"};
const CellImageDesc PageLabelDesc = {kPageLabelCount, PageLabelCells, "\\data3\\b0017.dat"};

CellImageDesc StickerThumbDesc(int index)
{
    if (!IsStickerIndex(index)) return CellImageDesc{4, ThumbnailCells, std::string()};
    return CellImageDesc{4, ThumbnailCells, StickerThumbTable[index]};
}
