// The generated pictures, read back with the program's own readers: every
// file of the start-up check with its size and cells, the stickers' key and
// die-cut border, and the resources compiled into the program.
#include "imaging/dib.h"
#include "imaging/dib_section.h"
#include "imaging/file.h"
#include "imaging/app_directory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Pure magenta, red 255, green 0, blue 255. The value reads the same with red and blue swapped, so
// comparing with it says nothing about the channel order.
constexpr DWORD kKey = 0x00FF00FF;  // red | green << 8 | blue << 16

// Adds up how far each channel lies from the key and takes a sum under 140 as near. White gives 0
// + 255 + 0 = 255 and is not near; red 230, green 30, blue 220 gives 25 + 30 + 35 = 90 and is. The
// key itself gives 0, so callers must rule it out first.
bool NearMagenta(DWORD packed)
{
    const int r = packed & 255, g = (packed >> 8) & 255, b = (packed >> 16) & 255;
    return (255 - r) + g + (255 - b) < 140;
}

class ArtFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AppDirectory is a global shared by the whole test program, so its value is kept here and
        // put back in TearDown.
        m_savedDirectory = AppDirectory;
        AppDirectory = PLUMWIK_RUN_DIR;
    }
    void TearDown() override { AppDirectory = m_savedDirectory; }

    std::string m_savedDirectory;
};

// A width of 0 marks a file without one fixed size (the stickers), for which only a range is
// checked.
struct Expected {
    std::string name;
    int width, height;
};

std::string Name(const char* prefix, int c, int i)
{
    char buf[32];
    // Prefix "s", c 3 and i 7 give "\data3\s0307.dat": 16 characters and the terminator, well
    // within the buffer.
    std::snprintf(buf, sizeof buf, "\\data3\\%s%02d%02d.dat", prefix, c, i);
    return buf;
}

// Every name of the start-up check with the size its cells need.
std::vector<Expected> FixedSizeFiles()
{
    std::vector<Expected> files;
    for (const char* p : {"\\data3\\p0000.dat", "\\data3\\p0001.dat", "\\data3\\p0002.dat"})
        files.push_back({p, 844, 588});
    files.push_back({"\\data3\\b0015.dat", 128, 100});
    for (const char* t : {"b0014", "b0001", "b0003", "b0016", "b0012", "b0018", "b0002"})
        files.push_back({std::string("\\data3\\") + t + ".dat", 64, 120});
    // The files for c 1 to 8 are b0004 to b0011, hence c + 3. Each holds two faces of 60 by 65,
    // one above the other.
    for (int c = 1; c <= 8; ++c) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "\\data3\\b%04d.dat", c + 3);
        files.push_back({buf, 60, 130});
    }
    // 8 times 28 files, each a row of four 60 by 60 cells.
    for (int c = 1; c <= 8; ++c)
        for (int i = 1; i <= 28; ++i) files.push_back({Name("b", c, i), 240, 60});
    files.push_back({"\\data3\\m0006.dat", 1024, 180});
    files.push_back({"\\data3\\m0003.dat", 180, 588});
    files.push_back({"\\data3\\m0005.dat", 460, 468});
    files.push_back({"\\data3\\m0001.dat", 8, 8});
    files.push_back({"\\data3\\b0017.dat", 196, 1040});
    files.push_back({"\\data3\\m0002.dat", 32, 8});
    files.push_back({"\\data3\\b0013.dat", 124, 100});
    return files;
}

std::vector<std::string> StickerNames()
{
    std::vector<std::string> names;
    for (int c = 1; c <= 8; ++c)
        for (int i = 1; i <= 28; ++i) names.push_back(Name("s", c, i));
    return names;
}

// Pixels of a rectangle that differ between two cells of one picture.
int DifferingPixels(const CDIB& dib, int ax, int ay, int bx, int by, int w, int h)
{
    // Counts exact differences: one step in one channel is enough for a pixel to count.
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            DWORD a = 0, b = 0;
            dib.GetPixel(ax + x, ay + y, &a);
            dib.GetPixel(bx + x, by + y, &b);
            if (a != b) ++n;
        }
    return n;
}

TEST_F(ArtFiles, EveryCheckedFileReadsWithBothReadersAtItsSize)
{
    std::vector<Expected> files = FixedSizeFiles();
    for (const std::string& s : StickerNames()) files.push_back({s, 0, 0});
    // 250 files of fixed size (3 + 1 + 7 + 8 + 224 + 7) and 224 stickers. A changed list must
    // change this number too.
    ASSERT_EQ(files.size(), 474u);
    for (const Expected& e : files) {
        SCOPED_TRACE(e.name);
        CDIB dib(32, 32);
        ASSERT_TRUE(dib.Load(e.name.c_str()));
        CFileManager file(true);
        ASSERT_TRUE(file.OpenRead(e.name.c_str()));
        CDIBSection section;
        ASSERT_TRUE(section.ReadSection(file, nullptr));
        file.Close();
        EXPECT_EQ(section.Info()->bmiHeader.biBitCount, 24);
        EXPECT_EQ(section.Width(), dib.Width());
        EXPECT_EQ(section.Height(), dib.Height());
        if (e.width) {
            EXPECT_EQ(dib.Width(), e.width);
            EXPECT_EQ(dib.Height(), e.height);
        } else {
            // Stickers: about 64 to 128 pixels of drawing plus the border.
            EXPECT_GE(std::max(dib.Width(), dib.Height()), 64);
            // Only the longer side is bounded, so a narrow sticker passes.
            EXPECT_LE(std::max(dib.Width(), dib.Height()), 150);
        }
    }
}

TEST_F(ArtFiles, StickersAreDieCutWithAnExactKeyAroundThem)
{
    for (const std::string& name : StickerNames()) {
        SCOPED_TRACE(name);
        CDIB dib(32, 32);
        ASSERT_TRUE(dib.Load(name.c_str()));
        const int w = dib.Width(), h = dib.Height();
        int opaque = 0, fringe = 0, darkEdge = 0, openEdge = 0;
        // A point outside the picture counts as key, and the tests before the comma keep GetPixel
        // from being asked for it. A drawn pixel on the rim therefore also counts as lying beside
        // the key.
        auto key = [&](int x, int y) {
            DWORD p = 0;
            return x < 0 || y < 0 || x >= w || y >= h || (dib.GetPixel(x, y, &p), p == kKey);
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                DWORD p = 0;
                dib.GetPixel(x, y, &p);
                const bool onRim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                // Key pixels must be skipped before the checks below, since NearMagenta is true
                // for the key itself.
                if (p == kKey) continue;
                ++opaque;
                if (onRim) ++openEdge;
                if (NearMagenta(p)) ++fringe;
                // A pixel beside the key belongs to the light cut line.
                if (key(x - 1, y) || key(x + 1, y) || key(x, y - 1) || key(x, y + 1)) {
                    const int r = p & 255, g = (p >> 8) & 255, b = (p >> 16) & 255;
                    // Light means at least 150 in every channel: 255, 140, 255 counts as dark
                    // because of its green alone.
                    if (r < 150 || g < 150 || b < 150) ++darkEdge;
                }
            }
        // A picture that is nearly all key would pass the edge checks, so more than a quarter must
        // be drawn: over 2000 pixels for 100 by 80.
        EXPECT_GT(opaque, w * h / 4);
        EXPECT_EQ(openEdge, 0) << "the key must surround the sticker";
        EXPECT_EQ(fringe, 0) << "pixels that look like the key";
        EXPECT_EQ(darkEdge, 0) << "drawing that reaches the cut line";
    }
}

TEST_F(ArtFiles, CornerPiecesLetThePageShowThroughTowardsItsMiddle)
{
    CDIB dib(32, 32);
    ASSERT_TRUE(dib.Load("\\data3\\m0002.dat"));
    // Cell k sits at one page corner: its outer corner pixel is frame, the
    // pixel towards the page's middle is key.
    const int outer[4][2] = {{0, 0}, {7, 0}, {0, 7}, {7, 7}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        DWORD o = 0, inner = 0;
        ASSERT_TRUE(dib.GetPixel(8 * k + outer[k][0], outer[k][1], &o));
        // The inner pixel is the outer one mirrored through the cell's middle. For k = 1 the outer
        // is at 8 + 7 = 15, 0 and the inner at 8 + 0 = 8, 7.
        ASSERT_TRUE(dib.GetPixel(8 * k + 7 - outer[k][0], 7 - outer[k][1], &inner));
        EXPECT_NE(o, kKey);
        EXPECT_EQ(inner, kKey);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                DWORD p = 0;
                dib.GetPixel(8 * k + x, y, &p);
                if (p != kKey) EXPECT_FALSE(NearMagenta(p));
            }
    }
}

TEST_F(ArtFiles, ThumbnailStatesAreToldApartAtAGlance)
{
    for (int c = 1; c <= 8; ++c)
        for (int i = 1; i <= 28; ++i) {
            const std::string name = Name("b", c, i);
            SCOPED_TRACE(name);
            CDIB dib(32, 32);
            ASSERT_TRUE(dib.Load(name.c_str()));
            // Each of the six pairs of cells must differ in more than 360 of 3600 pixels, so no
            // two states can share a drawing.
            for (int a = 0; a < 4; ++a)
                for (int b = a + 1; b < 4; ++b)
                    EXPECT_GT(DifferingPixels(dib, 60 * a, 0, 60 * b, 0, 60, 60), 60 * 60 / 10) << a << " vs " << b;
        }
}

TEST_F(ArtFiles, PressedFacesDifferFromNormalOnes)
{
    // The name is a bare pointer, so it must outlive the list; string literals do, a temporary
    // from Name would not. The height is one face's, half the file's.
    struct Face { const char* name; int w, h; };
    std::vector<Face> faces = {{"\\data3\\b0015.dat", 128, 50}, {"\\data3\\b0013.dat", 124, 50}};
    for (const char* t : {"\\data3\\b0014.dat", "\\data3\\b0001.dat", "\\data3\\b0003.dat", "\\data3\\b0016.dat",
                          "\\data3\\b0012.dat", "\\data3\\b0018.dat", "\\data3\\b0002.dat"})
        faces.push_back({t, 64, 60});
    static const char* const categories[8] = {"\\data3\\b0004.dat", "\\data3\\b0005.dat", "\\data3\\b0006.dat",
                                              "\\data3\\b0007.dat", "\\data3\\b0008.dat", "\\data3\\b0009.dat",
                                              "\\data3\\b0010.dat", "\\data3\\b0011.dat"};
    for (const char* c : categories) faces.push_back({c, 60, 65});
    for (const Face& f : faces) {
        SCOPED_TRACE(f.name);
        CDIB dib(32, 32);
        ASSERT_TRUE(dib.Load(f.name));
        // The second face starts at y = f.h, right below the first. For 64 by 60 more than 960 of
        // 3840 pixels must differ.
        EXPECT_GT(DifferingPixels(dib, 0, 0, 0, f.h, f.w, f.h), f.w * f.h / 4);
    }
}

TEST_F(ArtFiles, TheThreePagesHaveLabelsOfTheirOwn)
{
    CDIB dib(32, 32);
    ASSERT_TRUE(dib.Load("\\data3\\b0017.dat"));
    // Label a is the 40-pixel strip starting at y = 40 * a, so the strips compared cover y 0 to
    // 159 of the 1040.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_GT(DifferingPixels(dib, 0, 40 * a, 0, 40 * b, 196, 40), 100) << a << " vs " << b;
}

}  // namespace
