/*
 * Drives a CAnimDoc without a view through showing, saving, loading and turning sticker pages, and
 * compares the page files byte by byte. PageTest builds the pictures in a scratch folder; ShowPage
 * puts up background and corners, NewSticker or ReadSprites adds stickers, and WriteSprites stores
 * them through a temporary file beside the page file. A page file is a 16-byte header followed by
 * 20 bytes a sticker, bottom sticker first. The later tests break the save at different steps and
 * check that the previous file survives. TurnPage, SavePage and LoadPage work on the page named by
 * the global g_PageIndex, which SetUp puts back to 1.
 */
#include "document/anim_doc.h"
#include "document/binary_stream.h"
#include "document/test_pictures.h"
#include "support/fixtures.h"
#include "document/catalogue.h"
#include "document/cell_sprite.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

using namespace testpics;

namespace {

// One plain colour a page, so that the pixel at (0, 0) tells which background is showing.
constexpr uint32_t kBackgroundColours[3] = {0x00102030, 0x00405060, 0x00708090};
constexpr uint32_t kStickerColours[4] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00808080};

// The fields stand in the order of a page file record, so one value serves both to build expected
// bytes and to compare what was read.
struct Placed {
    int index;
    int x;
    int y;
    int depth;
    int flipped;
};

// A page folder: three backgrounds, four sticker pictures (indexes 0 to 3),
// the corner sheet, and the save folder.
class PageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int n = 0; n < kPageCount; ++n) dir.WritePicture(PageBackgroundTable[n], Picture(120, 90, kBackgroundColours[n]));
        for (int k = 0; k < 4; ++k) {
            // The one transparent corner makes the picture lopsided, so that a flip can be seen by
            // hit testing.
            Picture sticker(20, 16, kStickerColours[k]);
            sticker.At(0, 0) = kMagenta;
            dir.WritePicture(StickerImageTable[k], sticker);
        }
        // Four cells of 8 x 8 side by side, each with a diagonal in its own colour on a
        // transparent ground.
        Picture sheet(32, 8, kMagenta);
        for (int c = 0; c < 4; ++c)
            for (int y = 0; y < 8; ++y) sheet.At(c * 8 + 7 - y % 8, y) = 0x00000011u * (c + 1);
        dir.WritePicture(PageCornerSheet, sheet);
        std::filesystem::create_directories(dir.Host("\\save3"));
        // The index is global and keeps what the test before left in it.
        g_PageIndex.SetPage(1);
    }

    // Gives the name in the form the document takes; the tests reach the same file on the host
    // through dir.Host.
    std::string PagePath(int page) const { return CFileManagerPath(PageFileTable[page]); }
    static std::string CFileManagerPath(const char* name) { return AppDirectory + name; }

    // Does not touch g_PageIndex. A test that then turns, saves or loads a page other than 1 has
    // to set the index as well.
    void ShowPage(CAnimDoc& doc, int page = 1)
    {
        doc.ShowPage(nullptr, PageBackgroundTable[page], PageCornerTable);
    }

    std::vector<Placed> Stickers(CAnimDoc& doc)   // bottom to top
    {
        std::vector<Placed> out;
        CSpriteList& list = doc.GetSpriteList();
        // First and Next walk from the greatest depth to the smallest, and the smallest is in
        // front. The list keeps the position itself, so nothing else may walk it inside this loop.
        for (CSprite* s = list.First(); s; s = list.Next()) {
            // The corners stand at depths 1 to 4 and fall out here.
            if (s->GetDepth() >= kStickerFrontDepth)
                out.push_back({s->GetCatalogueIndex(), s->GetX(), s->GetY(), s->GetDepth(), s->IsFlipped() ? 1 : 0});
        }
        return out;
    }

    // Str writes a 4-byte length and then the characters, Int four bytes with the lowest first: 4
    // + 8 + 4 = 16 bytes. The defaults make the header ReadSprites accepts; other values serve for
    // refusals.
    static FileBytes Header(const std::string& signature = "PLUMWIK3", int version = 768)
    {
        return FileBytes().Str(signature).Int(version);
    }

    ScratchDir dir;
};

// Adds five integers, 20 bytes, and returns the same buffer so that calls can be chained.
FileBytes& Record(FileBytes& f, const Placed& p)
{
    return f.Int(p.index).Int(p.x).Int(p.y).Int(p.depth).Int(p.flipped);
}

TEST_F(PageTest, ShowPagePutsTheFourCornersAtDepthsOneToFour)
{
    CAnimDoc doc;
    ShowPage(doc);
    CSpriteList& list = doc.GetSpriteList();
    ASSERT_EQ(list.Count(), 4);
    // The list starts at the back, so the corners come as 4, 3, 2, 1, and the corner at depth d is
    // entry d - 1 of the table.
    int expectedDepth = 4;
    for (CSprite* s = list.First(); s; s = list.Next(), --expectedDepth) {
        EXPECT_EQ(s->GetDepth(), expectedDepth);
        auto* cell = dynamic_cast<CCellSprite*>(s);
        ASSERT_NE(cell, nullptr);
        const PageCornerRecord& rec = PageCornerTable[expectedDepth - 1];
        EXPECT_EQ(cell->GetColumn(), rec.m_nColumn);
        EXPECT_EQ(cell->GetX(), rec.m_nX);
        EXPECT_EQ(cell->GetY(), rec.m_nY);
        EXPECT_EQ(cell->GetCellWidth(), 8);
    }
    EXPECT_EQ(PixelOf(*doc.GetBackground(), 0, 0), kBackgroundColours[1]);
    EXPECT_EQ(doc.GetNextId(), 4);
}

TEST_F(PageTest, NewStickersStackAndAMissingPictureUsesUpAnId)
{
    CAnimDoc doc;
    ShowPage(doc);
    CSprite* first = doc.NewSticker(StickerImageTable[0], 0, POINT{30, 30});
    CSprite* second = doc.NewSticker(StickerImageTable[1], 1, POINT{35, 35});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The pictures are 20 x 16: the first covers x 30 to 49 and y 30 to 45, the second starts at
    // (35, 35). Both cover (40, 40), where the newer one wins; (31, 31) lies in the first alone.
    EXPECT_EQ(doc.GetSpriteList().FindAt(40, 40), second);
    EXPECT_EQ(doc.GetSpriteList().FindAt(31, 31), first);

    const int ids = doc.GetNextId();
    // Index 9 is in the table but SetUp wrote no picture for it. The id is taken before the load
    // fails, so ids may have gaps and do not count the sprites.
    EXPECT_EQ(doc.NewSticker(StickerImageTable[9], 9, POINT{0, 0}), nullptr);
    EXPECT_EQ(doc.GetNextId(), ids + 1);
    EXPECT_EQ(doc.GetSpriteList().Count(), 6);
}

TEST_F(PageTest, BackgroundFailuresKeepThePage)
{
    CAnimDoc doc;
    ShowPage(doc);
    doc.NewSticker(StickerImageTable[0], 0, POINT{30, 30});
    // A null picture is refused before anything changes, so the four corners and the sticker stay.
    EXPECT_FALSE(doc.SetBackground(nullptr, nullptr));
    EXPECT_EQ(doc.GetSpriteList().Count(), 5);

    CDIB* before = doc.GetBackground();
    doc.SetBackgroundFromFile(nullptr, "\\data3\\p0009.dat");
    EXPECT_EQ(doc.GetBackground(), before);
    EXPECT_EQ(doc.GetSpriteList().Count(), 5);

    dir.StartLog();
    // FALSE does not mean unchanged here: without a view the call still takes the new picture and
    // empties the sprite list, and then reports that nothing could be redrawn.
    EXPECT_FALSE(doc.SetBackground(nullptr, new CDIB(8, 8))) << "no view";
    EXPECT_EQ(doc.GetSpriteList().Count(), 0);
    EXPECT_EQ(doc.GetBackground()->Width(), 8);
    EXPECT_EQ(dir.LogMessages().back(), "CAnimView not available in CAnimDocBase::SetBackground");
}

// Giving the document its own picture again once freed it and then used it.
TEST_F(PageTest, OwnBackgroundGivenAgainStays)
{
    CAnimDoc doc;
    ShowPage(doc);
    doc.NewSticker(StickerImageTable[0], 0, POINT{30, 30});
    CDIB* own = doc.GetBackground();
    EXPECT_FALSE(doc.SetBackground(nullptr, own)) << "no view";
    EXPECT_EQ(doc.GetBackground(), own);
    EXPECT_EQ(doc.GetSpriteList().Count(), 0) << "the page is emptied as for any new picture";
    // Reads a pixel and not just the pointer, as a freed picture could still have the same
    // address.
    EXPECT_EQ(PixelOf(*doc.GetBackground(), 0, 0), kBackgroundColours[1]);
}

TEST_F(PageTest, InitGivesABlankPageAndAMissingSheetNoCorners)
{
    CAnimDoc doc;
    doc.Init(nullptr);
    ASSERT_NE(doc.GetBackground(), nullptr);
    EXPECT_EQ(doc.GetBackground()->Width(), 320);
    EXPECT_EQ(doc.GetBackground()->Height(), 240);

    // The background does not depend on the sheet, so the page still gets its 120-pixel picture
    // and merely lacks its corners.
    std::filesystem::remove(dir.Host(PageCornerSheet));
    ShowPage(doc);
    EXPECT_EQ(doc.GetSpriteList().Count(), 0);
    EXPECT_EQ(doc.GetNextId(), 4) << "each corner used up an id";
    EXPECT_EQ(doc.GetBackground()->Width(), 120);
}

TEST_F(PageTest, EmptyPageIsSixteenBytes)
{
    CAnimDoc doc;
    ShowPage(doc);
    ASSERT_TRUE(doc.WriteSprites(PagePath(1)));
    // The length 8, the signature, then version 768 (0x300) with the low byte first. The corners
    // on show are not stored.
    const std::vector<uint8_t> expected = {8, 0, 0, 0, 'P', 'L', 'U', 'M', 'W', 'I', 'K', '3', 0, 3, 0, 0};
    EXPECT_EQ(ReadBytes(dir.Host(PageFileTable[1])), expected);
}

TEST_F(PageTest, StickersAreWrittenBottomUpAndReadBackInTheSameOrder)
{
    CAnimDoc doc;
    ShowPage(doc);
    doc.NewSticker(StickerImageTable[0], 0, POINT{10, 11});   // A
    doc.NewSticker(StickerImageTable[1], 1, POINT{20, 21});   // B
    doc.NewSticker(StickerImageTable[2], 2, POINT{-5, 80});   // C, partly off the page
    ASSERT_TRUE(doc.WriteSprites(PagePath(1)));

    // Each new sticker goes to the front at depth 11 and pushes the older ones back by one, so A
    // ends at 13, B at 12 and C at 11. Writing from the back puts A first, and adding the records
    // in that order rebuilds the same stack.
    FileBytes expected = Header();
    Record(expected, {0, 10, 11, 13, 0});
    Record(expected, {1, 20, 21, 12, 0});
    Record(expected, {2, -5, 80, 11, 0});
    EXPECT_EQ(ReadBytes(dir.Host(PageFileTable[1])), expected.bytes);

    CAnimDoc again;
    ShowPage(again);
    ASSERT_TRUE(again.ReadSprites(PagePath(1)));
    const std::vector<Placed> read = Stickers(again);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].index, 0);
    EXPECT_EQ(read[2].index, 2);
    EXPECT_EQ(read[2].depth, 11) << "C on top";
    EXPECT_EQ(read[1].x, 20);
    // Three stickers and the four corners ShowPage had already put there.
    EXPECT_EQ(again.GetSpriteList().Count(), 7);
}

TEST_F(PageTest, StickerBroughtToTheFrontIsWrittenLastAndFlipSurvives)
{
    CAnimDoc doc;
    ShowPage(doc);
    CSprite* a = doc.NewSticker(StickerImageTable[0], 0, POINT{10, 10});
    doc.NewSticker(StickerImageTable[1], 1, POINT{20, 20});
    // A was at 12 behind the newer sticker; in front it is written as 11, and the other one moves
    // back to 12.
    a->SetDepth(kStickerFrontDepth);
    a->ToggleFlip();
    ASSERT_TRUE(doc.WriteSprites(PagePath(1)));

    FileBytes expected = Header();
    Record(expected, {1, 20, 20, 12, 0});
    Record(expected, {0, 10, 10, 11, 1});
    EXPECT_EQ(ReadBytes(dir.Host(PageFileTable[1])), expected.bytes);

    CAnimDoc again;
    ShowPage(again);
    ASSERT_TRUE(again.ReadSprites(PagePath(1)));
    // The other sticker starts at (20, 20), so this point can find only the flipped one.
    CSprite* top = again.GetSpriteList().FindAt(15, 11);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetCatalogueIndex(), 0);
    EXPECT_TRUE(top->IsFlipped());
    // Picture pixel (0, 0) is transparent; mirrored it shows at the right end.
    EXPECT_TRUE(top->HitTest(10, 10));
    // The picture is 20 wide and stands at x = 10, so its last column is 10 + 19 = 29.
    EXPECT_FALSE(top->HitTest(29, 10));
}

// WriteSprites chooses by depth and not by type. The corners are CCellSprites too and are left out
// for their depth, while a cell sprite added in the ordinary way lands at 11 and is stored, here
// with index 0.
TEST_F(PageTest, DeepSpritesOfAnyKindAreStoredCornersNever)
{
    CAnimDoc doc;
    ShowPage(doc);
    auto* cell = new CCellSprite(77);
    ASSERT_TRUE(cell->Load(PageCornerSheet));
    cell->MoveTo(3, 4);
    doc.GetSpriteList().Add(cell);
    ASSERT_TRUE(doc.WriteSprites(PagePath(1)));
    FileBytes expected = Header();
    Record(expected, {0, 3, 4, 11, 0});
    EXPECT_EQ(ReadBytes(dir.Host(PageFileTable[1])), expected.bytes);
}

// Holds the start of a page file; the test adds one good record behind it.
struct RefusedCase {
    const char* name;
    std::vector<uint8_t> bytes;
};

// GoogleTest calls this to print the parameter, so a failure shows the name instead of a dump of
// bytes.
void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedPageFile : public PageTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPageFile, AddsNothingAndLogsOnlyTheStart)
{
    FileBytes body;
    // A good record behind the bad header: a reader that ignored the header would add a sticker
    // and the count would be 5.
    Record(body, {0, 1, 1, 11, 0});
    std::vector<uint8_t> bytes = GetParam().bytes;
    bytes.insert(bytes.end(), body.bytes.begin(), body.bytes.end());
    WriteBytes(dir.Host(PageFileTable[1]), bytes);

    CAnimDoc doc;
    ShowPage(doc);
    dir.StartLog();
    EXPECT_FALSE(doc.ReadSprites(PagePath(1)));
    EXPECT_EQ(doc.GetSpriteList().Count(), 4);
    // The END line is missing because the read stops at the header.
    EXPECT_EQ(dir.LogMessages(), std::vector<std::string>{"CAnimDoc::ReadSprites: ***********Start Here***********"});
}

// Built by hand, as the stored length has to be 9: the right eight characters and a zero. A
// comparison that stopped at the zero would accept it.
std::vector<uint8_t> NineByteSignature()
{
    FileBytes f;
    f.Int(9);
    for (char c : std::string("PLUMWIK3")) f.bytes.push_back(static_cast<uint8_t>(c));
    f.bytes.push_back(0);
    return f.Int(768).bytes;
}

// The last case has no version, so the first integer of the added record, 0, stands in its place
// and is not 768. The names end up in the test names, where GoogleTest takes letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(PageFile, RefusedPageFile, ::testing::Values(
    RefusedCase{"NineByteSignature", NineByteSignature()},
    RefusedCase{"OtherSignature", FileBytes().Str("PLUMWIK2").Int(768).bytes},
    RefusedCase{"Version769", FileBytes().Str("PLUMWIK3").Int(769).bytes},
    RefusedCase{"OptionsFile", FileBytes().Str("STKROPTN").Int(768).bytes},
    RefusedCase{"CutInTheHeader", FileBytes().Str("PLUMWIK3").bytes}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(PageTest, MissingFileIsRefusedQuietly)
{
    CAnimDoc doc;
    ShowPage(doc);
    dir.StartLog();
    // Page 2 has a background in the scratch folder but no page file. The log alone does not tell
    // this from a refused header.
    EXPECT_FALSE(doc.ReadSprites(PagePath(2)));
    EXPECT_EQ(dir.LogMessages(), std::vector<std::string>{"CAnimDoc::ReadSprites: ***********Start Here***********"});
}

TEST_F(PageTest, RecordsCutShortLoseOnlyTheCutRecord)
{
    FileBytes f = Header();
    Record(f, {3, 40, 41, 11, 0});
    Record(f, {2, 50, 51, 11, 0});
    // Keeps the header, the first record and 10 of the 20 bytes of the second.
    f.bytes.resize(16 + 30);
    WriteBytes(dir.Host(PageFileTable[1]), f.bytes);

    CAnimDoc doc;
    ShowPage(doc);
    dir.StartLog();
    // A cut record ends the reading but is no failure: the answer is TRUE, and the half-read
    // sticker is not added.
    EXPECT_TRUE(doc.ReadSprites(PagePath(1)));
    const std::vector<Placed> read = Stickers(doc);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].index, 3);
    EXPECT_EQ(dir.LogMessages(), (std::vector<std::string>{"CAnimDoc::ReadSprites: ***********Start Here***********",
                                                           "unexpected end of file", "CAnimDoc::ReadSprites: END"}));
}

// A bad index costs its own record and no more. The reader still has to consume all five integers
// of it, or the records behind it would be read out of step.
TEST_F(PageTest, RecordsNamingNoPictureArePassedOver)
{
    FileBytes f = Header();
    Record(f, {224, 1, 1, 14, 0});          // past the table
    Record(f, {1, 10, 10, 13, 1});
    Record(f, {-1, 1, 1, 12, 0});           // before the table
    Record(f, {5, 1, 1, 12, 0});            // in the table, picture missing
    Record(f, {0x7FFFFFFF, 1, 1, 12, 0});
    Record(f, {2, 30, 30, 11, 0});
    WriteBytes(dir.Host(PageFileTable[1]), f.bytes);

    CAnimDoc doc;
    ShowPage(doc);
    EXPECT_TRUE(doc.ReadSprites(PagePath(1)));
    const std::vector<Placed> read = Stickers(doc);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].index, 1);
    EXPECT_EQ(read[0].flipped, 1);
    EXPECT_EQ(read[1].index, 2);
}

// The cap once counted the sprites made, so a damaged file of 108 records
// gave the page 104 stickers and 108 sprites.
TEST_F(PageTest, DamagedFileWithMoreStickersThanAPageHoldsIsCut)
{
    const std::vector<uint8_t> fixture = testsupport::FixtureBytes("page_file/108-records.sav");
    // 16 + 108 x 20 = 2176 bytes, so the fixture really holds more records than a page takes.
    ASSERT_EQ(fixture.size(), 16u + 108u * 20u);
    WriteBytes(dir.Host(PageFileTable[1]), fixture);
    CAnimDoc doc;
    ShowPage(doc);
    dir.StartLog();
    EXPECT_TRUE(doc.ReadSprites(PagePath(1)));
    EXPECT_EQ(Stickers(doc).size(), static_cast<size_t>(kMaxPageStickers));
    EXPECT_EQ(doc.GetSpriteList().Count(), kMaxPageSprites);
    // The sticker on top has x = 99, the hundredth counting from 0.
    EXPECT_EQ(Stickers(doc).back().x, kMaxPageStickers - 1) << "the first records are the ones kept";
    const auto log = dir.LogMessages();
    // Guards the index below: with fewer than two lines, size() - 2 would wrap round.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "CAnimDoc::ReadSprites: a page holds at most 100 stickers; the rest is not read");
    EXPECT_EQ(log.back(), "CAnimDoc::ReadSprites: END");
}

// A hundred records are no overflow. The reader goes on to look for another record and meets the
// end of the file, so the line about the cap is not the one logged.
TEST_F(PageTest, FullPageEndsAtTheEndOfTheFile)
{
    FileBytes f = Header();
    for (int k = 0; k < 100; ++k) Record(f, {k % 4, k, k, 11, 0});
    WriteBytes(dir.Host(PageFileTable[1]), f.bytes);
    CAnimDoc doc;
    ShowPage(doc);
    dir.StartLog();
    EXPECT_TRUE(doc.ReadSprites(PagePath(1)));
    EXPECT_EQ(doc.GetSpriteList().Count(), 104);
    const auto log = dir.LogMessages();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "unexpected end of file");
}

// The cap is on stickers, not sprites: a page without its corner sheet gets
// no more stickers from its file than any other page.
TEST_F(PageTest, PageWithoutCornersTakesAtMostAHundredStickersFromItsFile)
{
    std::filesystem::remove(dir.Host(PageCornerSheet));
    CAnimDoc doc;
    ShowPage(doc);
    // By hand a page without corners takes as many stickers as other pages have sprites, 104, and
    // all of them are written. Reading back stops at 100, so the last four, x = 100 to 103, are
    // dropped.
    for (int k = 0; k < kMaxPageSprites; ++k) doc.NewSticker(StickerImageTable[k % 4], k % 4, POINT{k, k});
    ASSERT_EQ(doc.GetSpriteList().Count(), kMaxPageSprites);
    ASSERT_TRUE(doc.WriteSprites(PagePath(1)));

    CAnimDoc again;
    ShowPage(again);
    EXPECT_TRUE(again.ReadSprites(PagePath(1)));
    EXPECT_EQ(again.GetSpriteList().Count(), kMaxPageStickers);
    EXPECT_EQ(Stickers(again).back().x, kMaxPageStickers - 1);
}

// A fuzzer's find: y = 0x7FFFFFFF made the sticker's rectangle and hit test
// overflow. Such a record is passed over like an unknown sticker index.
TEST_F(PageTest, StickerFarOffThePageIsPassedOver)
{
    const std::vector<uint8_t> fixture = testsupport::FixtureBytes("page_file/sticker-y-int-max.sav");
    // A header and a single record, 16 + 20 bytes; the record added below follows it directly.
    ASSERT_EQ(fixture.size(), 36u);
    FileBytes f;
    f.bytes = fixture;
    Record(f, {1, -844, 1176, 11, 0});   // the farthest corner still taken
    WriteBytes(dir.Host(PageFileTable[1]), f.bytes);
    CAnimDoc doc;
    ShowPage(doc);
    dir.StartLog();
    EXPECT_TRUE(doc.ReadSprites(PagePath(1)));
    const std::vector<Placed> read = Stickers(doc);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].index, 1);
    EXPECT_EQ(read[0].x, -844);
    const auto log = dir.LogMessages();
    EXPECT_NE(std::find(log.begin(), log.end(), "CAnimDoc::ReadSprites: no sticker stands at 0, 2147483647"), log.end());
}

// A position and whether IsStickerPlace accepts it.
struct Place {
    int32_t x, y;
    bool taken;
};

class StickerPlaces : public testing::TestWithParam<Place> {};

TEST_P(StickerPlaces, ReachOnePageBeyondEachEdge)
{
    EXPECT_EQ(IsStickerPlace(GetParam().x, GetParam().y), GetParam().taken) << GetParam().x << ", " << GetParam().y;
}

// The page is 844 x 588, and both limits count as inside: x runs from -844 to 2 x 844 = 1688, y
// from -588 to 2 x 588 = 1176. The pairs one step further are refused, and the extreme integers
// must not overflow in the check.
INSTANTIATE_TEST_SUITE_P(PageFile, StickerPlaces, testing::Values(
    Place{0, 0, true}, Place{843, 587, true}, Place{-844, -588, true}, Place{1688, 1176, true},
    Place{-845, 0, false}, Place{1689, 0, false}, Place{0, -589, false}, Place{0, 1177, false},
    Place{0, INT32_MAX, false}, Place{INT32_MIN, 0, false}));

// A sticker whose record fails after its first integer: a write error part
// way through the file.
class FailingSticker : public CSprite {
public:
    void Serialize(CBinaryOutStream& out) override
    {
        out.WriteInt(GetCatalogueIndex());
        // Leaves four bytes of a 20-byte record in the stream, so the file written so far is of no
        // use.
        throw StreamError{kStreamWriteFailed};
    }
};

TEST_F(PageTest, FailedSaveKeepsThePreviousPageFile)
{
    CAnimDoc doc;
    ShowPage(doc);
    doc.NewSticker(StickerImageTable[0], 0, POINT{10, 11});
    ASSERT_TRUE(doc.WriteSprites(PagePath(1)));
    const std::vector<uint8_t> saved = ReadBytes(dir.Host(PageFileTable[1]));
    ASSERT_EQ(saved.size(), 36u);

    doc.NewSticker(StickerImageTable[1], 1, POINT{20, 21});
    // Added last and therefore in front, so it is written after two whole records; the failure
    // comes late in the file.
    doc.GetSpriteList().Add(new FailingSticker);
    EXPECT_FALSE(doc.WriteSprites(PagePath(1)));
    // The records went to the temporary file, so the old page file was never opened for writing.
    EXPECT_EQ(ReadBytes(dir.Host(PageFileTable[1])), saved);
    EXPECT_FALSE(std::filesystem::exists(dir.Host(std::string(PageFileTable[1]) + ".tmp")));
}

// A disk that fills up while the file is written: files of this process
// cannot grow past the limit (the write fails with an error instead of the
// signal that would end the process).
class FileSizeLimit {
public:
    // The signal is ignored before the limit is lowered, so no write can meet the limit while the
    // signal still ends the process. Lowering just the soft limit lets the destructor raise it
    // again without special rights.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        m_applied = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    // Undoes the steps in the opposite order: the limit goes first, and then the signal may act
    // again. The limit holds for the whole process, so keep the object's scope small.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    // The test has to ask: without the limit the save would succeed and the test would fail for
    // the wrong reason.
    bool Applied() const { return m_applied; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = SIG_DFL;
    bool m_applied = false;
};

// The stream holds a small file in its buffer, so the disk's refusal shows
// only when the file is closed, after every record was "written".
TEST_F(PageTest, DiskFullWhenTheFileIsClosedKeepsThePreviousPageFile)
{
    CAnimDoc doc;
    ShowPage(doc);
    doc.NewSticker(StickerImageTable[0], 0, POINT{10, 11});
    ASSERT_TRUE(doc.WriteSprites(PagePath(1)));
    const std::vector<uint8_t> saved = ReadBytes(dir.Host(PageFileTable[1]));
    for (int k = 1; k < 4; ++k) doc.NewSticker(StickerImageTable[k], k, POINT{20 * k, 21});
    {
        // 40 lies above the 36 bytes already saved and below the 96 of the new file. The block
        // ends the limit before the last save.
        FileSizeLimit limit(40);   // the new file needs 16 + 4 x 20 bytes
        ASSERT_TRUE(limit.Applied());
        EXPECT_FALSE(doc.WriteSprites(PagePath(1)));
    }
    EXPECT_EQ(ReadBytes(dir.Host(PageFileTable[1])), saved);
    EXPECT_FALSE(std::filesystem::exists(dir.Host(std::string(PageFileTable[1]) + ".tmp")));
    EXPECT_TRUE(doc.WriteSprites(PagePath(1))) << "room again";
    EXPECT_EQ(ReadBytes(dir.Host(PageFileTable[1])).size(), 96u);
}

TEST_F(PageTest, SaveThatCannotStartKeepsThePreviousPageFile)
{
    CAnimDoc doc;
    ShowPage(doc);
    doc.NewSticker(StickerImageTable[0], 0, POINT{10, 11});
    ASSERT_TRUE(doc.WriteSprites(PagePath(1)));
    const std::vector<uint8_t> saved = ReadBytes(dir.Host(PageFileTable[1]));

    // The temporary name is taken by a directory: nothing can be written.
    const auto blocker = dir.Host(std::string(PageFileTable[1]) + ".tmp");
    // The folder inside keeps the directory from being empty, so a plain remove cannot take it
    // away.
    std::filesystem::create_directories(blocker / "inside");
    doc.NewSticker(StickerImageTable[1], 1, POINT{20, 21});
    dir.StartLog();
    EXPECT_FALSE(doc.WriteSprites(PagePath(1)));
    EXPECT_EQ(ReadBytes(dir.Host(PageFileTable[1])), saved);
    EXPECT_EQ(dir.LogMessages(), std::vector<std::string>{PagePath(1)}) << "the log names the page file";
    EXPECT_TRUE(std::filesystem::exists(blocker / "inside")) << "a directory is never removed";
}

// What an interrupted save, or someone else, may have left under the
// temporary's name. The save must remove the name itself, never write
// through it.
enum class StaleTemporary { PlainFile, LinkToAnotherFile, LinkToThePage, DanglingLink, HardLinkToThePage };

// Combines the page folder with one kind of leftover a run.
class StaleTemporaryTest : public PageTest, public testing::WithParamInterface<StaleTemporary> {};

TEST_P(StaleTemporaryTest, IsReplacedNeverFollowed)
{
    CAnimDoc doc;
    ShowPage(doc);
    doc.NewSticker(StickerImageTable[0], 0, POINT{10, 11});
    ASSERT_TRUE(doc.WriteSprites(PagePath(1)));
    const std::filesystem::path page = dir.Host(PageFileTable[1]);
    const std::filesystem::path temporary = dir.Host(std::string(PageFileTable[1]) + ".tmp");
    const std::filesystem::path other = dir.Path() / "other.txt";
    const std::vector<uint8_t> otherBytes = {'k', 'e', 'e', 'p'};
    // Known bytes in a file outside the save folder show whether the save wrote through the link.
    WriteBytes(other, otherBytes);
    switch (GetParam()) {
    case StaleTemporary::PlainFile: WriteBytes(temporary, {1, 2, 3}); break;
    case StaleTemporary::LinkToAnotherFile: std::filesystem::create_symlink(other, temporary); break;
    // Writing through this link would empty the page file itself before the new one is complete.
    case StaleTemporary::LinkToThePage: std::filesystem::create_symlink(page, temporary); break;
    // Opening a dangling link for writing would create its target, which is why "nowhere" must
    // still be missing afterwards.
    case StaleTemporary::DanglingLink: std::filesystem::create_symlink(dir.Path() / "nowhere", temporary); break;
    // Both names share one file here. Writing to the temporary would change the page, and POSIX
    // rename does nothing when both names are the same file, so the old name has to be removed
    // first.
    case StaleTemporary::HardLinkToThePage: std::filesystem::create_hard_link(page, temporary); break;
    }

    doc.NewSticker(StickerImageTable[1], 1, POINT{20, 21});
    EXPECT_TRUE(doc.WriteSprites(PagePath(1)));
    EXPECT_EQ(ReadBytes(other), otherBytes) << "a linked file is never written";
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "nowhere"));
    // symlink_status looks at the name itself; exists on the path alone would follow a dangling
    // link and report nothing there.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
    EXPECT_FALSE(std::filesystem::is_symlink(page));
    // A count of 1 shows that the page is a new file and shares its contents with no other name.
    EXPECT_EQ(std::filesystem::hard_link_count(page), 1u);
    CAnimDoc again;
    ShowPage(again);
    EXPECT_TRUE(again.ReadSprites(PagePath(1)));
    EXPECT_EQ(Stickers(again).size(), 2u) << "the new page is whole";
}

INSTANTIATE_TEST_SUITE_P(PageFile, StaleTemporaryTest,
                         testing::Values(StaleTemporary::PlainFile, StaleTemporary::LinkToAnotherFile,
                                         StaleTemporary::LinkToThePage, StaleTemporary::DanglingLink,
                                         StaleTemporary::HardLinkToThePage));

// A read-only page file is the child's or the parent's choice: it is not
// replaced, and the save says so.
TEST_F(PageTest, ReadOnlyPageFileStaysAsItIs)
{
    CAnimDoc doc;
    ShowPage(doc);
    doc.NewSticker(StickerImageTable[0], 0, POINT{10, 11});
    ASSERT_TRUE(doc.WriteSprites(PagePath(1)));
    const std::filesystem::path page = dir.Host(PageFileTable[1]);
    const std::vector<uint8_t> saved = ReadBytes(page);
    using std::filesystem::perms;
    // On POSIX a rename needs write permission on the folder, not on the file it replaces. The
    // save therefore has to look at the page file's own permissions.
    std::filesystem::permissions(page, perms::owner_read | perms::group_read | perms::others_read);

    doc.NewSticker(StickerImageTable[1], 1, POINT{20, 21});
    EXPECT_FALSE(doc.WriteSprites(PagePath(1)));
    EXPECT_EQ(ReadBytes(page), saved);
    EXPECT_EQ(std::filesystem::status(page).permissions(), perms::owner_read | perms::group_read | perms::others_read);
    EXPECT_FALSE(std::filesystem::exists(dir.Host(std::string(PageFileTable[1]) + ".tmp")));
}

TEST_F(PageTest, ReplacedPageFileKeepsItsPermissions)
{
    CAnimDoc doc;
    ShowPage(doc);
    ASSERT_TRUE(doc.WriteSprites(PagePath(1)));
    const std::filesystem::path page = dir.Host(PageFileTable[1]);
    using std::filesystem::perms;
    // Owner read and write, group read, nothing for others: a file made with the usual defaults
    // would not normally come out like this, so the save has to carry the permissions over.
    const perms chosen = perms::owner_read | perms::owner_write | perms::group_read;
    std::filesystem::permissions(page, chosen);
    doc.NewSticker(StickerImageTable[1], 1, POINT{20, 21});
    EXPECT_TRUE(doc.WriteSprites(PagePath(1)));
    // Grown from 16 to 36 bytes, so the file really was replaced and not left alone.
    EXPECT_EQ(ReadBytes(page).size(), 36u);
    EXPECT_EQ(std::filesystem::status(page).permissions(), chosen);
}

TEST_F(PageTest, SaveThatCannotBePutInPlaceLeavesNoTemporary)
{
    // The page file's name is taken by a directory: the new file is written
    // completely, then cannot replace it.
    std::filesystem::create_directories(dir.Host(PageFileTable[1]) / "keep");
    CAnimDoc doc;
    ShowPage(doc);
    doc.NewSticker(StickerImageTable[0], 0, POINT{10, 11});
    // The failure comes at the last step, after a good write, and the clean-up has to cover that
    // one too.
    EXPECT_FALSE(doc.WriteSprites(PagePath(1)));
    EXPECT_TRUE(std::filesystem::exists(dir.Host(PageFileTable[1]) / "keep"));
    EXPECT_FALSE(std::filesystem::exists(dir.Host(std::string(PageFileTable[1]) + ".tmp")));
}

TEST_F(PageTest, SaveLogsThePageFileAndLeavesNoTemporary)
{
    CAnimDoc doc;
    ShowPage(doc);
    dir.StartLog();
    EXPECT_TRUE(doc.WriteSprites(PagePath(1)));
    // A successful save logs one line, with the name of the page file and not of the temporary.
    EXPECT_EQ(dir.LogMessages(), std::vector<std::string>{PagePath(1)});
    EXPECT_FALSE(std::filesystem::exists(dir.Host(std::string(PageFileTable[1]) + ".tmp")));

    // The save does not make the folder again; it fails.
    std::filesystem::remove_all(dir.Host("\\save3"));
    EXPECT_FALSE(doc.WriteSprites(PagePath(1))) << "no save folder";
}

TEST_F(PageTest, TurnPageSavesWrapsAndLoads)
{
    CAnimDoc doc;
    // The index and the page on show have to agree, as TurnPage saves under the index.
    g_PageIndex.SetPage(2);
    ShowPage(doc, 2);
    doc.NewSticker(StickerImageTable[3], 3, POINT{5, 6});

    // 1 turns forward and wraps from page 2 to page 0; 0 below turns back and wraps from 0 to 2.
    // Page 0 has no file yet and comes up with just its corners.
    doc.TurnPage(1);
    EXPECT_EQ(g_PageIndex.GetPage(), 0);
    EXPECT_EQ(PixelOf(*doc.GetBackground(), 0, 0), kBackgroundColours[0]);
    EXPECT_TRUE(Stickers(doc).empty());
    EXPECT_EQ(doc.GetSpriteList().Count(), 4);
    EXPECT_EQ(ReadBytes(dir.Host(PageFileTable[2])).size(), 36u) << "the page left was saved";

    doc.TurnPage(0);
    EXPECT_EQ(g_PageIndex.GetPage(), 2);
    // Turning away saves an empty page as well, as a bare header.
    EXPECT_EQ(ReadBytes(dir.Host(PageFileTable[0])).size(), 16u);
    ASSERT_EQ(Stickers(doc).size(), 1u);
    EXPECT_EQ(Stickers(doc)[0].index, 3);
    EXPECT_EQ(PixelOf(*doc.GetBackground(), 0, 0), kBackgroundColours[2]);
}

TEST_F(PageTest, TurnPageTwoRebuildsTheSamePage)
{
    CAnimDoc doc;
    ShowPage(doc);
    doc.NewSticker(StickerImageTable[0], 0, POINT{10, 10});
    doc.NewSticker(StickerImageTable[1], 1, POINT{12, 12})->ToggleFlip();
    doc.NewSticker(StickerImageTable[2], 2, POINT{14, 14});
    const std::vector<Placed> before = Stickers(doc);

    // With 2 the index stays the same, but the page is still saved, taken down and loaded again.
    // Order, flips and depths therefore have to survive the trip through the file.
    doc.TurnPage(2);
    EXPECT_EQ(g_PageIndex.GetPage(), 1);
    const std::vector<Placed> after = Stickers(doc);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].index, before[i].index);
        EXPECT_EQ(after[i].x, before[i].x);
        EXPECT_EQ(after[i].depth, before[i].depth);
        EXPECT_EQ(after[i].flipped, before[i].flipped);
    }
    EXPECT_EQ(doc.GetSpriteList().Count(), 7);
}

// A page file that cannot be replaced: a folder stands where the save
// writes its temporary file.
void BlockSave(ScratchDir& dir, int page)
{
    // Creates a directory under the temporary's name with another one inside it, so that the save
    // cannot clear it away as a leftover.
    std::filesystem::create_directories(dir.Host(std::string(PageFileTable[page]) + ".tmp/blocked"));
}

// Has to take the inner folder as well, hence remove_all.
void UnblockSave(ScratchDir& dir, int page)
{
    std::filesystem::remove_all(dir.Host(std::string(PageFileTable[page]) + ".tmp"));
}

// The disk refuses page 1: turning away and back shows it as it was left
// (from memory, not from its old file), every save logs the failure, and the
// first save once the disk takes it again writes every page memory holds.
TEST_F(PageTest, APageTheDiskRefusesStaysInMemoryUntilASaveGetsThrough)
{
    CAnimDoc doc;
    ShowPage(doc);
    doc.NewSticker(StickerImageTable[0], 0, POINT{10, 11});
    ASSERT_TRUE(doc.SavePage());
    // One sticker on disk against two on the page when the disk starts to refuse. The difference
    // later tells a page from memory from one read from the old file.
    const std::vector<uint8_t> lastGood = ReadBytes(dir.Host(PageFileTable[1]));
    doc.NewSticker(StickerImageTable[1], 1, POINT{20, 21})->ToggleFlip();
    const std::vector<Placed> left = Stickers(doc);
    BlockSave(dir, 1);

    dir.StartLog();
    // FALSE reports the failed save, not a failed turn: the document is on page 2 afterwards.
    EXPECT_FALSE(doc.TurnPage(1));
    EXPECT_TRUE(doc.IsPageUnsaved(1));
    const std::string refused = std::string("CAnimDoc::SavePage: ") + PageFileTable[1] +
                                " could not be saved; the page is kept in memory";
    // Counts matching lines over the whole log since StartLog, so the expected numbers add up from
    // turn to turn.
    auto failuresLogged = [&] {
        const std::vector<std::string> lines = dir.LogMessages();
        return std::count(lines.begin(), lines.end(), refused);
    };
    EXPECT_EQ(failuresLogged(), 1);
    // Goes on page 2, which is on show now; its own save is not blocked.
    doc.NewSticker(StickerImageTable[2], 2, POINT{30, 31});
    EXPECT_FALSE(doc.TurnPage(0)) << "page 2 is written, page 1 still refused";
    EXPECT_TRUE(doc.IsPageUnsaved(1));
    EXPECT_FALSE(doc.IsPageUnsaved(2));
    EXPECT_EQ(failuresLogged(), 2) << "each failure";
    EXPECT_EQ(ReadBytes(dir.Host(PageFileTable[1])), lastGood);

    // Two stickers, as left, where the file still holds one.
    const std::vector<Placed> back = Stickers(doc);
    ASSERT_EQ(back.size(), left.size());
    for (size_t i = 0; i < left.size(); ++i) {
        EXPECT_EQ(back[i].index, left[i].index);
        EXPECT_EQ(back[i].x, left[i].x);
        EXPECT_EQ(back[i].y, left[i].y);
        EXPECT_EQ(back[i].flipped, left[i].flipped);
    }

    // Away once more, so the page memory holds is not the one on show.
    EXPECT_FALSE(doc.TurnPage(1));
    UnblockSave(dir, 1);
    // Page 2 is on show, so this one call saves page 2 and also writes page 1 out of memory.
    EXPECT_TRUE(doc.SavePage());
    EXPECT_FALSE(doc.HasUnsavedPages());
    // A new document holds no pages in memory, so LoadPage has to take page 1 from the disk. The
    // index still says 2 and is set first.
    CAnimDoc reader;
    g_PageIndex.SetPage(1);
    ShowPage(reader);
    reader.LoadPage();
    const std::vector<Placed> read = Stickers(reader);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].index, 1);
    EXPECT_EQ(read[1].flipped, 1);
    EXPECT_EQ(read[1].x, 20);
}

// A page picture damaged after the start: the page shows an empty white
// picture, not the picture of the page before.
TEST_F(PageTest, APagePictureThatFailsShowsAnEmptyPage)
{
    CAnimDoc doc;
    ShowPage(doc, 1);
    std::filesystem::remove(dir.Host(PageBackgroundTable[2]));
    ShowPage(doc, 2);
    ASSERT_NE(doc.GetBackground(), nullptr);
    EXPECT_EQ(PixelOf(*doc.GetBackground(), 0, 0), 0x00FFFFFFu);
    EXPECT_EQ(PixelOf(*doc.GetBackground(), 843, 587), 0x00FFFFFFu);
    EXPECT_EQ(doc.GetSpriteList().Count(), 4) << "the corners stay";
}

}  // namespace

namespace {

// Pins the positions in the virtual table, counted from 0. A virtual method declared ahead of
// Clear or Init would shift them. The same slot for both Init methods shows that CAnimDoc
// overrides the one in its base and does not add a second.
TEST(PageDocumentSlots, VirtualOperationsKeepTheirOrder)
{
    // The destructor takes the first two entries.
    EXPECT_EQ(VirtualSlot(&CAnimDocBase::Clear), 2);
    EXPECT_EQ(VirtualSlot(&CAnimDocBase::Init), 3);
    EXPECT_EQ(VirtualSlot(&CAnimDoc::Init), 3);
}

}  // namespace
