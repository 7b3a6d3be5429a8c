/*
 * Pins the catalogue's tables to their expected contents: sticker pictures and thumbnails, button
 * and screen descriptors, page files, page corners and the page index. Sticker names are checked
 * twice, by samples at the category boundaries and by a loop over the full table that tests form
 * and uniqueness. The other tables are compared with values written out here, so a changed entry
 * has to be changed in both places. The last test steps a page index forwards and backwards
 * through its range.
 */
#include "document/catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

struct StickerNameCase {
    int category;
    int item;
    int index;
    const char* image;
    const char* thumb;
};

// Used by GoogleTest in failure messages, where the struct would otherwise appear as raw bytes.
void PrintTo(const StickerNameCase& c, std::ostream* os)
{
    *os << "category " << c.category << " item " << c.item;
}

class StickerNames : public ::testing::TestWithParam<StickerNameCase> {};

TEST_P(StickerNames, IndexAndNamesFollowTheNamingRule)
{
    const StickerNameCase& c = GetParam();
    // The index is (category - 1) * 28 + (item - 1), so category 5, item 17 gives 4 * 28 + 16 =
    // 128. A mismatch ends the test before the tables are read.
    ASSERT_EQ(StickerCatalogueIndex(c.category, c.item), c.index);
    EXPECT_STREQ(StickerImageTable[c.index], c.image);
    EXPECT_STREQ(StickerThumbTable[c.index], c.thumb);
}

// The samples take the first and last item of a category, the step from 27 to 28 between
// categories, and the final entry, 223. Test names are built from the index because it differs in
// each case.
INSTANTIATE_TEST_SUITE_P(Catalogue, StickerNames, ::testing::Values(
    StickerNameCase{1, 1, 0, "\\data3\\s0101.dat", "\\data3\\b0101.dat"},
    StickerNameCase{1, 9, 8, "\\data3\\s0109.dat", "\\data3\\b0109.dat"},
    StickerNameCase{1, 28, 27, "\\data3\\s0128.dat", "\\data3\\b0128.dat"},
    StickerNameCase{2, 1, 28, "\\data3\\s0201.dat", "\\data3\\b0201.dat"},
    StickerNameCase{5, 17, 128, "\\data3\\s0517.dat", "\\data3\\b0517.dat"},
    StickerNameCase{8, 28, 223, "\\data3\\s0828.dat", "\\data3\\b0828.dat"}),
    [](const ::testing::TestParamInfo<StickerNameCase>& info) { return "Index" + std::to_string(info.param.index); });

TEST(Catalogue, EveryStickerNameIsDistinctAndWellFormed)
{
    std::set<std::string> seen;
    for (int k = 0; k < kStickerCount; ++k) {
        const std::string image = StickerImageTable[k];
        const std::string thumb = StickerThumbTable[k];
        // An escaped backslash is one character, so the prefix takes 8, the digits 4 and the
        // extension 4. The check is fatal because substr(8) below throws on a string shorter than
        // that.
        ASSERT_EQ(image.size(), 16u) << k;
        EXPECT_EQ(image.substr(0, 8), "\\data3\\s") << k;
        EXPECT_EQ(thumb, "\\data3\\b" + image.substr(8)) << k;
        // insert reports false for a duplicate. Thumbnails need no set of their own, since each is
        // the picture name with one letter replaced.
        EXPECT_TRUE(seen.insert(image).second) << image;
    }
    EXPECT_TRUE(IsStickerIndex(0));
    EXPECT_TRUE(IsStickerIndex(223));
    EXPECT_FALSE(IsStickerIndex(224));
    EXPECT_FALSE(IsStickerIndex(-1));
}

TEST(Catalogue, ButtonAndScreenDescriptors)
{
    // Listed by button position; the file numbers follow no sequence, so they cannot be computed
    // like the category names below.
    const char* tools[] = {"\\data3\\b0015.dat", "\\data3\\b0014.dat", "\\data3\\b0001.dat", "\\data3\\b0003.dat",
                           "\\data3\\b0016.dat", "\\data3\\b0012.dat", "\\data3\\b0018.dat", "\\data3\\b0002.dat"};
    for (int i = 0; i < kToolButtonCount; ++i) {
        EXPECT_EQ(ToolButtonTable[i].m_strFile, tools[i]) << i;
        EXPECT_EQ(ToolButtonTable[i].m_nCells, 2);
        // The first tool button has a wider face and therefore its own cell table; the other seven
        // share one.
        EXPECT_EQ(ToolButtonTable[i].m_pCells, i == 0 ? WideToolFaceCells : ToolFaceCells);
    }
    for (int c = 1; c <= kCategoryCount; ++c) {
        char expected[32];
        // Category files start at number 4, so category 1 is b0004 and category 8 is b0011.
        std::snprintf(expected, sizeof expected, "\\data3\\b%04d.dat", c + 3);
        EXPECT_EQ(CategoryButtonTable[c - 1].m_strFile, expected);
        EXPECT_EQ(CategoryButtonTable[c - 1].m_pCells, CategoryFaceCells);
    }
    EXPECT_EQ(StartButtonDesc.m_strFile, "\\data3\\b0013.dat");
    EXPECT_EQ(TitlePictureDesc.m_strFile, "\\data3\\m0005.dat");
    EXPECT_EQ(TitleTileDesc.m_strFile, "\\data3\\m0001.dat");
    EXPECT_EQ(FrameBarsDesc.m_strFile, "\\data3\\m0006.dat");
    EXPECT_EQ(FrameColumnsDesc.m_strFile, "\\data3\\m0003.dat");
    EXPECT_EQ(PageLabelDesc.m_strFile, "\\data3\\b0017.dat");
    EXPECT_EQ(PageLabelDesc.m_nCells, 26);

    const CellImageDesc thumb = StickerThumbDesc(223);
    EXPECT_EQ(thumb.m_strFile, "\\data3\\b0828.dat");
    EXPECT_EQ(thumb.m_nCells, 4);
    // Thumbnail cells lie side by side at 60 pixels each, which puts the fourth at 3 * 60 = 180.
    EXPECT_EQ(thumb.m_pCells[3].x, 180);
}

TEST(Catalogue, PageLabelCellsStackEvery40Pixels)
{
    for (int n = 0; n < kPageLabelCount; ++n) {
        EXPECT_EQ(PageLabelCells[n].x, 0);
        // Labels are stacked downwards, so label 2 occupies rows 80 to 119 of the sheet.
        EXPECT_EQ(PageLabelCells[n].y, 40 * n);
        EXPECT_EQ(PageLabelCells[n].width, 196);
        EXPECT_EQ(PageLabelCells[n].height, 40);
    }
    EXPECT_EQ(PageLabelDesc.m_pCells[2].y, 80);
}

TEST(Catalogue, PagesAndCorners)
{
    EXPECT_STREQ(PageBackgroundTable[0], "\\data3\\p0000.dat");
    EXPECT_STREQ(PageBackgroundTable[2], "\\data3\\p0002.dat");
    EXPECT_STREQ(PageFileTable[0], "\\save3\\buy_me.sav");
    EXPECT_STREQ(PageFileTable[1], "\\save3\\page01.sav");
    EXPECT_STREQ(PageFileTable[2], "\\save3\\page02.sav");

    // The columns follow the order of got below: rows, columns, row, column, x, y, depth. Record n
    // takes column n of a sheet with one row and four columns, and has depth n + 1.
    const int expected[4][7] = {{1, 4, 0, 0, 0, 0, 1}, {1, 4, 0, 1, 836, 0, 2},
                                {1, 4, 0, 2, 0, 580, 3}, {1, 4, 0, 3, 836, 580, 4}};
    for (int r = 0; r < kPageCornerCount; ++r) {
        const PageCornerRecord& rec = PageCornerTable[r];
        const int got[7] = {rec.m_nRows, rec.m_nColumns, rec.m_nRow, rec.m_nColumn, rec.m_nX, rec.m_nY, rec.m_nDepth};
        for (int f = 0; f < 7; ++f) EXPECT_EQ(got[f], expected[r][f]) << r << "," << f;
        EXPECT_STREQ(rec.m_szFile, "\\data3\\m0002.dat");
    }
    // Seven 4-byte integers and a 64-byte name come to 92 bytes; padding or a resized field would
    // stop the build.
    static_assert(sizeof(PageCornerRecord) == 7 * 4 + 64);
}

TEST(PageIndex, StartsAtOneAndWrapsBothWays)
{
    CPageIndex pages;
    EXPECT_EQ(pages.GetPage(), 1);
    pages.NextPage();
    EXPECT_EQ(pages.GetPage(), 2);
    pages.NextPage();
    EXPECT_EQ(pages.GetPage(), 0);
    // The index runs from 0 to 2, so a step back from 0 lands on 2, just as a step forward from 2
    // landed on 0.
    pages.PreviousPage();
    EXPECT_EQ(pages.GetPage(), 2);
    pages.NextPage();
    pages.NextPage();
    pages.NextPage();
    EXPECT_EQ(pages.GetPage(), 2) << "three steps forward come back to the same page";
    // A number past the last page is refused and the current page is kept.
    EXPECT_FALSE(pages.SetPage(3));
    EXPECT_EQ(pages.GetPage(), 2);
}

}  // namespace
