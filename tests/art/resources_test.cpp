// The program's own resources as the generated table registers them: every
// entry present, in a valid format, with the sizes the dialogs and the
// cursor set rely on.
#include "imaging/dib.h"
#include "platform/resource_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

// Looks the registered resources up by type and by name or number, and checks their raw bytes:
// bitmaps through their DIB header, cursors and the icon through a four-byte tag and 16-bit
// fields, sounds through their RIFF sizes. The fixture empties the table and registers the
// resources before each test, and empties it again afterwards, so entries are looked up only
// between those two steps. Tests that compare pictures load the bytes into a CDIB with
// AttachBitmap and read single pixels from it. U32 and U16 put little-endian fields together byte
// by byte, so the data needs no alignment.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

class ProgramResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptied first, so that the lookups see what the next call registers and not what was
        // there before.
        plat::ClearResources();
        RegisterProgramResources();
    }
    void TearDown() override { plat::ClearResources(); }
};

// A packed DIB: header, then exactly the rows it announces.
void ExpectBitmap(const char* name, int width, int height)
{
    SCOPED_TRACE(name);
    // A lookup by name passes 0 as the number; the icon test does the reverse, with a null name
    // and the number 100.
    const plat::ResourceEntry* e = plat::FindResourceEntry("BITMAP", name, 0);
    ASSERT_NE(e, nullptr);
    // Must hold before the cast below, which reads a 40-byte header. A failed ASSERT leaves this
    // helper only, and the calling test goes on.
    ASSERT_GE(e->size, 40u);
    const BITMAPINFOHEADER* h = reinterpret_cast<const BITMAPINFOHEADER*>(e->data);
    EXPECT_EQ(h->biSize, 40u);
    EXPECT_EQ(h->biWidth, width);
    // A positive height means that the rows are stored from the bottom up.
    EXPECT_EQ(h->biHeight, height);
    EXPECT_EQ(h->biBitCount, 24);
    EXPECT_EQ(h->biCompression, 0u);
    // For the 128 by 50 button a 24-bit row takes 384 bytes and needs no padding, so the entry
    // must have 40 + 384 * 50 = 19240 bytes.
    EXPECT_EQ(e->size, 40u + size_t(CDIB::StrideFor(width)) * height);
}

// The pixels of a bitmap resource, seen through the image class.
void AttachBitmap(CDIB& dib, const char* name)
{
    const plat::ResourceEntry* e = plat::FindResourceEntry("BITMAP", name, 0);
    ASSERT_NE(e, nullptr);
    BITMAPINFO info{};
    // The header alone is enough: a 24-bit bitmap has no colour table here, so its pixels begin
    // right after these 40 bytes.
    std::memcpy(&info.bmiHeader, e->data, 40);
    // The cast drops const from the resource data, so callers should only read pixels through the
    // image, as the tests here do.
    ASSERT_TRUE(dib.Attach(&info, const_cast<uint8_t*>(e->data + 40)));
}

TEST_F(ProgramResources, DialogPicturesAndOkButtonHaveTheirSizes)
{
    ExpectBitmap("OKButtonUp", 128, 50);
    ExpectBitmap("OKButtonDown", 128, 50);
    for (const char* d : {"NewStkrDialogBkg", "MoveStkrDialogBkg", "FlipStkrDialogBkg", "RemoveStkrDialogBkg",
                          "NoMoreDialogBkg", "AboutDialogBkg", "SaveFailedDialogBkg", "PictureSavedDialogBkg", "PictureNotSavedDialogBkg"})
        ExpectBitmap(d, 360, 360);
}

TEST_F(ProgramResources, DialogPicturesLeaveThePlaceOfTheButtonPlain)
{
    for (const char* d : {"NewStkrDialogBkg", "MoveStkrDialogBkg", "FlipStkrDialogBkg", "RemoveStkrDialogBkg",
                          "NoMoreDialogBkg", "AboutDialogBkg", "SaveFailedDialogBkg", "PictureSavedDialogBkg", "PictureNotSavedDialogBkg"}) {
        SCOPED_TRACE(d);
        CDIB dib(32, 32);
        AttachBitmap(dib, d);
        DWORD first = 0;
        // The top left pixel of the button's place is the reference for both counts below.
        ASSERT_TRUE(dib.GetPixel(114, 296, &first));
        int other = 0;
        // The place is 128 by 50 pixels, the size of the button pictures: columns 114 to 241 and
        // rows 296 to 345.
        for (int y = 296; y < 346; ++y)
            for (int x = 114; x < 242; ++x) {
                DWORD p = 0;
                dib.GetPixel(x, y, &p);
                if (p != first) ++other;
            }
        EXPECT_EQ(other, 0);
        // And the picture says something: plenty of other colours elsewhere.
        int drawn = 0;
        // Every second pixel above the button's place gives 145 * 180 = 26100 samples, of which
        // more than 5000 must differ from the frame colour.
        for (int y = 0; y < 290; y += 2)
            for (int x = 0; x < 360; x += 2) {
                DWORD p = 0;
                dib.GetPixel(x, y, &p);
                if (p != first) ++drawn;
            }
        EXPECT_GT(drawn, 5000);
    }
}

// The button is copied whole over the plain frame: its corners, outside the
// rounded button, must be the frame's own colour or a box shows around it.
TEST_F(ProgramResources, OkButtonCornersMatchThePlainFrameOfEveryDialog)
{
    for (const char* b : {"OKButtonUp", "OKButtonDown"}) {
        CDIB button(32, 32);
        AttachBitmap(button, b);
        for (const char* d : {"NewStkrDialogBkg", "MoveStkrDialogBkg", "FlipStkrDialogBkg", "RemoveStkrDialogBkg",
                              "NoMoreDialogBkg", "AboutDialogBkg", "SaveFailedDialogBkg", "PictureSavedDialogBkg", "PictureNotSavedDialogBkg"}) {
            SCOPED_TRACE(std::string(b) + " on " + d);
            CDIB dialog(32, 32);
            AttachBitmap(dialog, d);
            DWORD frame = 0;
            // One pixel can stand for the whole place, because the test before this one requires
            // all of it to have the same colour.
            ASSERT_TRUE(dialog.GetPixel(114, 296, &frame));
            for (auto [x, y] : {std::pair{0, 0}, std::pair{127, 0}, std::pair{0, 49}, std::pair{127, 49}}) {
                DWORD corner = 0;
                ASSERT_TRUE(button.GetPixel(x, y, &corner));
                EXPECT_EQ(corner, frame) << x << "," << y;
            }
        }
    }
}

TEST_F(ProgramResources, OkButtonLooksPressedWhenDown)
{
    CDIB up(32, 32), down(32, 32);
    AttachBitmap(up, "OKButtonUp");
    AttachBitmap(down, "OKButtonDown");
    int differ = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 128; ++x) {
            DWORD a = 0, b = 0;
            up.GetPixel(x, y, &a);
            down.GetPixel(x, y, &b);
            if (a != b) ++differ;
        }
    // More than a quarter of the 6400 pixels, that is over 1600, must differ between the two
    // states.
    EXPECT_GT(differ, 128 * 50 / 4);
}

// Each cursor as drawn (32 pixels, named as the program loads it) and drawn
// again for larger screens at half steps up to 128 pixels ("Name@48", ...).
TEST_F(ProgramResources, CursorsAreArgbWithTheHotSpotOnTheirDrawing)
{
    for (const char* name : {"ArrowCursor", "HandCursor", "HandCursor2", "HourCursor", "RemoveCursor", "FlipCursor"}) {
        for (int side = 32; side <= 128; side += 16) {
            const std::string c = side == 32 ? std::string(name) : std::string(name) + "@" + std::to_string(side);
            SCOPED_TRACE(c);
            const plat::ResourceEntry* e = plat::FindResourceEntry("CURSOR", c.c_str(), 0);
            ASSERT_NE(e, nullptr);
            ASSERT_GE(e->size, 12u);
            EXPECT_EQ(std::memcmp(e->data, "PWC1", 4), 0);
            const int w = U16(e->data + 4), h = U16(e->data + 6), hx = U16(e->data + 8), hy = U16(e->data + 10);
            EXPECT_EQ(w, side);
            EXPECT_EQ(h, side);
            // At 32 pixels this is 12 + 4 * 1024 = 4108 bytes. It has to be an ASSERT, because the
            // loops below read every pixel up to that end.
            ASSERT_EQ(e->size, 12u + 4u * w * h);
            ASSERT_LT(hx, w);
            ASSERT_LT(hy, h);
            // Pixels are little-endian 32-bit values with alpha in the top byte, in rows without
            // padding.
            auto alpha = [&](int x, int y) { return U32(e->data + 12 + 4 * (y * w + x)) >> 24; };
            int nearHotSpot = 0, opaque = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Pixels less than half opaque do not count as drawn.
                    if (alpha(x, y) < 128) continue;
                    ++opaque;
                    // Two pixels of tolerance each way make a 5 by 5 square around the hot spot,
                    // at every size.
                    if (std::abs(x - hx) <= 2 && std::abs(y - hy) <= 2) ++nearHotSpot;
                }
            // The bound grows with the area: 60 pixels at 32, 135 at 48 and 960 at 128.
            // Multiplying before dividing keeps the integer result exact.
            EXPECT_GT(opaque, 60 * side * side / (32 * 32)) << "drawn at its size, not a small one in a corner";
            EXPECT_GT(nearHotSpot, 0);
        }
    }
}

TEST_F(ProgramResources, IconGroup100IsKnownByNumber)
{
    const plat::ResourceEntry* e = plat::FindResourceEntry("ICON", nullptr, 100);
    ASSERT_NE(e, nullptr);
    ASSERT_GE(e->size, 12u);
    EXPECT_EQ(std::memcmp(e->data, "PWI1", 4), 0);
    const int w = U16(e->data + 4), h = U16(e->data + 6);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    // 12 + 4 * 64 * 64 = 16396 bytes, the same layout of header and pixels as the cursors.
    EXPECT_EQ(e->size, 12u + 4u * w * h);
}

TEST_F(ProgramResources, SoundEffectsAreCompleteWaveFiles)
{
    for (const char* s : {"ClearWAVE", "FlipWAVE", "PeelWAVE", "RemoveWAVE", "StickWAVE", "SelectWAVE"}) {
        SCOPED_TRACE(s);
        const plat::ResourceEntry* e = plat::FindResourceEntry("WAVE", s, 0);
        ASSERT_NE(e, nullptr);
        // 44 bytes is the size of the usual header of a PCM wave file, before any samples.
        ASSERT_GE(e->size, 44u);
        EXPECT_EQ(std::memcmp(e->data, "RIFF", 4), 0);
        EXPECT_EQ(std::memcmp(e->data + 8, "WAVE", 4), 0);
        // The RIFF size leaves out the tag and the size field itself, hence the 8; a file cut
        // short or with extra bytes at its end fails here.
        EXPECT_EQ(U32(e->data + 4) + 8u, e->size);
    }
}

}  // namespace
