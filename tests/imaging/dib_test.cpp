#include "imaging/dib.h"

#include "imaging/file.h"
#include "support/app_directory.h"
#include "support/log_capture.h"
#include "support/q3_files.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>

using testsupport::LogCapture;
using testsupport::Q3Spec;
using testsupport::ScopedAppDirectory;

namespace {

constexpr DWORD kMagenta = 0x00FF00FF;

void SetPixel(CDIB& image, int x, int y, DWORD packed)
{
    BYTE* p = image.PixelAddress(x, y);
    ASSERT_NE(p, nullptr);
    p[0] = static_cast<BYTE>(packed >> 16);
    p[1] = static_cast<BYTE>(packed >> 8);
    p[2] = static_cast<BYTE>(packed);
}

DWORD Pixel(const CDIB& image, int x, int y)
{
    const BYTE* p = image.PixelAddress(x, y);
    if (!p) return 0xDEADBEEF;
    return p[2] | p[1] << 8 | p[0] << 16;
}

void Fill(CDIB& image, const std::function<DWORD(int, int)>& packed)
{
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) SetPixel(image, x, y, packed(x, y));
}

std::vector<DWORD> AllPixels(const CDIB& image)
{
    std::vector<DWORD> out;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) out.push_back(Pixel(image, x, y));
    return out;
}

// The copy as the image's contract states it, pixel by pixel, for comparison
// with the optimised loops (rectangles outside either picture are not copied).
void ReferenceBlit(const CDIB& source, CDIB& target, int tx, int ty, int w, int h, int sx, int sy, DWORD key, bool mirrored)
{
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const int srcX = mirrored ? source.Width() - 1 - (sx + i) : sx + i;
            if (sx + i < 0 || sx + i >= source.Width() || sy + j < 0 || sy + j >= source.Height()) continue;
            if (tx + i < 0 || tx + i >= target.Width() || ty + j < 0 || ty + j >= target.Height()) continue;
            DWORD v = Pixel(source, srcX, sy + j);
            if (v != key) SetPixel(target, tx + i, ty + j, v);
        }
}

}  // namespace

TEST(DIB, StrideRoundsRowsUpToFourBytes)
{
    EXPECT_EQ(CDIB::StrideFor(1), 4);
    EXPECT_EQ(CDIB::StrideFor(4), 12);
    EXPECT_EQ(CDIB::StrideFor(5), 16);
    EXPECT_EQ(CDIB::StrideFor(1024), 3072);
    CDIB image(5, 2);
    EXPECT_EQ(image.ByteCount(), 32u);
    // Pixel (4, 0) is in the top row, which is stored second.
    EXPECT_EQ(image.PixelAddress(4, 0) - image.Bits(), 16 + 12);
    EXPECT_EQ(image.PixelAddress(0, 1) - image.Bits(), 0);
    EXPECT_EQ(image.MirroredPixelAddress(0, 0), image.PixelAddress(4, 0));
}

TEST(DIB, CreateWritesTheInfoBlock)
{
    CDIB image(32, 32);
    ASSERT_TRUE(image.Create(7, 3));
    const BITMAPINFOHEADER& h = image.Info()->bmiHeader;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 7);
    EXPECT_EQ(h.biHeight, 3);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biSizeImage, 0u);
    DWORD colour;
    std::memcpy(&colour, &image.Info()->bmiColors[0], 4);
    EXPECT_EQ(colour, 0x00FF0000u);
    EXPECT_TRUE(image.OwnsPixels());
    RECT r = image.GetRect();
    EXPECT_EQ(r.right, 7);
    EXPECT_EQ(r.bottom, 3);
}

TEST(DIB, CreateWithAnUnusableSizeKeepsThePicture)
{
    CDIB image(4, 4);
    SetPixel(image, 1, 1, 0x123456);
    EXPECT_FALSE(image.Create(0, 5));
    EXPECT_FALSE(image.Create(5, -1));
    EXPECT_FALSE(image.Create(kMaxImageDimension + 1, 1));
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(Pixel(image, 1, 1), 0x123456u);
}

TEST(DIB, GetPixelOutOfRangeGivesZeroAndALogLine)
{
    LogCapture log;
    CDIB image(3, 2);
    SetPixel(image, 2, 1, 0x00FEFF01);
    DWORD value = 77;
    EXPECT_TRUE(image.GetPixel(2, 1, &value));
    EXPECT_EQ(value, 0x00FEFF01u);
    EXPECT_TRUE(image.GetMirroredPixel(0, 1, &value));
    EXPECT_EQ(value, 0x00FEFF01u);
    EXPECT_FALSE(image.GetPixel(3, 0, &value));
    EXPECT_EQ(value, 0u);
    value = 77;
    EXPECT_FALSE(image.GetPixel(-1, 0, &value));
    EXPECT_EQ(value, 0u);
    EXPECT_FALSE(image.GetMirroredPixel(0, 2, &value));
    EXPECT_EQ(image.PixelAddress(0, -1), nullptr);
    EXPECT_EQ(log.Text(), LogCapture::Lines({"Out of range pixel coords", "Out of range pixel coords", "Out of range pixel coords"}));
}

TEST(DIB, AttachBorrowsPixelsAndRefusesMissingArguments)
{
    CDIB source(6, 4);
    CDIB image(32, 32);
    std::vector<BYTE> memory(source.ByteCount(), 0);
    EXPECT_FALSE(image.Attach(nullptr, memory.data()));
    EXPECT_FALSE(image.Attach(source.Info(), nullptr));
    EXPECT_EQ(image.Width(), 32);
    ASSERT_TRUE(image.Attach(source.Info(), memory.data()));
    EXPECT_FALSE(image.OwnsPixels());
    EXPECT_EQ(image.Width(), 6);
    EXPECT_EQ(image.Bits(), memory.data());
    SetPixel(image, 0, 3, 0x0A0B0C);
    EXPECT_EQ(memory[0], 0x0A);   // bottom row first: (0, 3) is the first pixel in memory, blue first
    EXPECT_EQ(memory[2], 0x0C);
}

TEST(DIB, LoadsAPictureByNameTopRowLast)
{
    testsupport::TempDir dir;
    ScopedAppDirectory app(dir.path());
    std::filesystem::create_directory(dir / "data3");
    testsupport::WriteBytes(dir / "data3/s0101.dat", testsupport::BuildQ3(testsupport::Picture24(5, 3, testsupport::Pattern)));
    CDIB image(32, 32);
    ASSERT_TRUE(image.Load("\\data3\\s0101.dat"));
    EXPECT_EQ(image.Width(), 5);
    EXPECT_EQ(image.Height(), 3);
    EXPECT_TRUE(image.OwnsPixels());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(Pixel(image, x, y), testsupport::Pattern(x, y)) << x << "," << y;
    EXPECT_EQ(image.Info()->bmiHeader.biXPelsPerMeter, 2835);   // the header is copied as it stands
}

TEST(DIB, MissingFileLogsThatItCouldNotOpen)
{
    LogCapture log;
    ScopedAppDirectory app(log.dir().path());
    CDIB image(32, 32);
    EXPECT_FALSE(image.Load("\\data3\\none.dat"));
    EXPECT_EQ(log.Text(), LogCapture::Lines({"Failed to open file"}));
}

struct BadPicture {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    const char* cause;   // the reader's own log line
};

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

Q3Spec WithHeader(std::function<void(Q3Spec&)> change)
{
    Q3Spec spec = testsupport::Picture24(4, 4, testsupport::Pattern);
    change(spec);
    return spec;
}

// Every input that a reader must refuse, kept as a named fixture.
const std::vector<BadPicture>& BadPictures()
{
    static const std::vector<BadPicture> cases = {
        {"OrdinaryBitmapMark", [] { return testsupport::BuildQ3(WithHeader([](Q3Spec& s) { s.mark[0] = 'B'; s.mark[1] = 'M'; })); },
         "Not a bitmap file"},
        {"EmptyFile", [] { return std::vector<uint8_t>(); }, "Not a bitmap file"},
        {"FileHeaderCutShort", [] { return Cut(testsupport::BuildQ3(WithHeader([](Q3Spec&) {})), 10); }, "Not a bitmap file"},
        {"InfoHeaderCutShort", [] { return Cut(testsupport::BuildQ3(WithHeader([](Q3Spec&) {})), 30); },
         "CDIB::Load: Bad header read."},
        {"PixelsCutShort", [] { return Cut(testsupport::BuildQ3(WithHeader([](Q3Spec&) {})), 54 + 47); },
         "CDIB::Load: Picture data beyond the end of the file."},
        {"ZeroWidth", [] { return testsupport::BuildQ3(WithHeader([](Q3Spec& s) { s.width = 0; })); },
         "CDIB::Load: Unsupported picture header."},
        {"NegativeHeight", [] { return testsupport::BuildQ3(WithHeader([](Q3Spec& s) { s.height = -4; })); },
         "CDIB::Load: Unsupported picture header."},
        {"HugeWidth", [] { return testsupport::BuildQ3(WithHeader([](Q3Spec& s) { s.width = 0x40000000; })); },
         "CDIB::Load: Unsupported picture header."},
        {"HugeBoth", [] { return testsupport::BuildQ3(WithHeader([](Q3Spec& s) { s.width = s.height = 0x7FFFFFFF; })); },
         "CDIB::Load: Unsupported picture header."},
        {"LargeButAllowedSizeBeyondTheFile", [] { return testsupport::BuildQ3(WithHeader([](Q3Spec& s) { s.width = s.height = 16384; })); },
         "CDIB::Load: Picture data beyond the end of the file."},
        {"Compressed", [] { return testsupport::BuildQ3(WithHeader([](Q3Spec& s) { s.compression = 1; })); },
         "CDIB::Load: Unsupported picture header."},
        {"HeaderSize12", [] { return testsupport::BuildQ3(WithHeader([](Q3Spec& s) { s.infoSize = 12; })); },
         "CDIB::Load: Unsupported picture header."},
        {"HeaderSize124", [] { return testsupport::BuildQ3(WithHeader([](Q3Spec& s) { s.infoSize = 124; })); },
         "CDIB::Load: Unsupported picture header."},
        {"PixelOffsetInsideTheHeader", [] { return testsupport::BuildQ3(WithHeader([](Q3Spec& s) { s.pixelOffset = 20; })); },
         "CDIB::Load: Unsupported picture header."},
        {"EightBitsPerPixel", [] { return testsupport::BuildQ3(WithHeader([](Q3Spec& s) { s.bitCount = 8; })); },
         "CDIB::Load: Unsupported picture header."},
    };
    return cases;
}

class DIBRefuses : public testing::TestWithParam<size_t> {};

TEST_P(DIBRefuses, AndKeepsItsPicture)
{
    const BadPicture& bad = BadPictures()[GetParam()];
    LogCapture log;
    ScopedAppDirectory app(log.dir().path());
    testsupport::WriteBytes(log.dir() / "bad.dat", bad.bytes());
    CDIB image(3, 2);
    SetPixel(image, 2, 1, 0x00ABCDEF);
    EXPECT_FALSE(image.Load("\\bad.dat"));
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.Height(), 2);
    EXPECT_EQ(Pixel(image, 2, 1), 0x00ABCDEFu);
    EXPECT_EQ(log.Text(), LogCapture::Lines({bad.cause, "Failed to load file"}));
}

INSTANTIATE_TEST_SUITE_P(BadFiles, DIBRefuses, testing::Range<size_t>(0, BadPictures().size()),
                         [](const testing::TestParamInfo<size_t>& info) { return BadPictures()[info.param].name; });

TEST(DIB, LoadFromAnOpenFileReadsFromItsPosition)
{
    testsupport::TempDir dir;
    ScopedAppDirectory app(dir.path());
    testsupport::WriteBytes(dir / "pic.dat", testsupport::BuildQ3(testsupport::Picture24(2, 2, testsupport::Pattern)));
    CFileManager file(true);
    ASSERT_NE(file.OpenRead("\\pic.dat"), nullptr);
    CDIB image(32, 32);
    ASSERT_TRUE(image.Load(file));
    EXPECT_EQ(Pixel(image, 1, 0), testsupport::Pattern(1, 0));
    EXPECT_EQ(file.Tell(), static_cast<LONG>(file.GetLength()));
}

// A loaded picture comes with its copy caches made for the sprites' key;
// they must show the loaded pixels, and follow a later change.
TEST(DIB, LoadedPictureCopiesKeyedAndMirroredAndFollowsChanges)
{
    testsupport::TempDir dir;
    ScopedAppDirectory app(dir.path());
    auto picture = [](int x, int y) { return (x + y) % 3 == 0 ? kTransparentKey : testsupport::Pattern(x, y); };
    testsupport::WriteBytes(dir / "s.dat", testsupport::BuildQ3(testsupport::Picture24(7, 3, picture)));
    CDIB sticker(32, 32);
    ASSERT_TRUE(sticker.Load("\\s.dat"));
    CDIB plain(7, 3), mirrored(7, 3);
    Fill(plain, [](int, int) { return 0x010203u; });
    Fill(mirrored, [](int, int) { return 0x010203u; });
    sticker.Blit(&plain, 0, 0, 7, 3, 0, 0, kTransparentKey);
    sticker.BlitMirrored(&mirrored, 0, 0, 7, 3, 0, 0, kTransparentKey);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) {
            const DWORD shown = picture(x, y) == kTransparentKey ? 0x010203u : picture(x, y);
            EXPECT_EQ(Pixel(plain, x, y), shown) << x << "," << y;
            EXPECT_EQ(Pixel(mirrored, 6 - x, y), shown) << x << "," << y;
        }
    SetPixel(sticker, 0, 0, 0x00445566);   // was transparent
    sticker.Blit(&plain, 0, 0, 7, 3, 0, 0, kTransparentKey);
    sticker.BlitMirrored(&mirrored, 0, 0, 7, 3, 0, 0, kTransparentKey);
    EXPECT_EQ(Pixel(plain, 0, 0), 0x00445566u);
    EXPECT_EQ(Pixel(mirrored, 6, 0), 0x00445566u);
}

TEST(DIBBlit, ZeroSizeChangesNothing)
{
    CDIB source(4, 4), target(4, 4);
    Fill(source, [](int, int) { return 0x111111u; });
    Fill(target, [](int, int) { return 0x222222u; });
    source.Blit(&target, 0, 0, 0, 4, 0, 0, NO_KEY);
    source.Blit(&target, 0, 0, 4, 0, 0, 0, NO_KEY);
    source.BlitMirrored(&target, 0, 0, 0, 4, 0, 0, kMagenta);
    source.Blit(nullptr, 0, 0, 4, 4, 0, 0, NO_KEY);
    EXPECT_EQ(AllPixels(target), std::vector<DWORD>(16, 0x222222u));
}

TEST(DIBBlit, KeySkipsExactMagentaOnly)
{
    CDIB source(3, 1), target(3, 1);
    SetPixel(source, 0, 0, kMagenta);     // blue 255, green 0, red 255: transparent
    SetPixel(source, 1, 0, 0x00FE00FF);   // blue 254: copied
    SetPixel(source, 2, 0, 0x000000FF);
    Fill(target, [](int, int) { return 0x00445566u; });
    source.Blit(&target, 0, 0, 3, 1, 0, 0, kMagenta);
    EXPECT_EQ(AllPixels(target), (std::vector<DWORD>{0x00445566, 0x00FE00FF, 0x000000FF}));
    source.Blit(&target, 0, 0, 3, 1, 0, 0, NO_KEY);
    EXPECT_EQ(AllPixels(target), (std::vector<DWORD>{kMagenta, 0x00FE00FF, 0x000000FF}));
}

TEST(DIBBlit, MirroredReadsRowsRightToLeft)
{
    const DWORD A = 0x0000AA, B = 0x00BB00, C = 0xCC0000;
    CDIB source(3, 1), target(3, 1);
    SetPixel(source, 0, 0, A);
    SetPixel(source, 1, 0, B);
    SetPixel(source, 2, 0, C);
    Fill(target, [](int, int) { return 0u; });
    source.BlitMirrored(&target, 0, 0, 3, 1, 0, 0, NO_KEY);
    EXPECT_EQ(AllPixels(target), (std::vector<DWORD>{C, B, A}));
    // Redrawing only the rightmost column of the mirrored sprite shows A there.
    Fill(target, [](int, int) { return 0u; });
    source.BlitMirrored(&target, 2, 0, 1, 1, 2, 0, NO_KEY);
    EXPECT_EQ(AllPixels(target), (std::vector<DWORD>{0, 0, A}));
    Fill(target, [](int, int) { return 0u; });
    source.BlitMirrored(&target, 2, 0, 1, 1, 2, 0, kMagenta);
    EXPECT_EQ(AllPixels(target), (std::vector<DWORD>{0, 0, A}));
}

TEST(DIBBlit, CopiesARectangleBetweenPositions)
{
    CDIB source(6, 5), target(7, 4);
    Fill(source, testsupport::Pattern);
    Fill(target, [](int, int) { return 0x010101u; });
    source.Blit(&target, 3, 1, 3, 2, 2, 2, NO_KEY);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) {
            bool inside = x >= 3 && x < 6 && y >= 1 && y < 3;
            EXPECT_EQ(Pixel(target, x, y), inside ? testsupport::Pattern(x - 1, y + 1) : 0x010101u) << x << "," << y;
        }
}

// The run cache must follow the pixels: a changed pixel shows in the next copy.
TEST(DIBBlit, ChangedPixelsShowInTheNextKeyedCopy)
{
    CDIB source(8, 2), target(8, 2);
    Fill(source, [](int x, int) { return x % 3 == 0 ? kMagenta : 0x000100u * x; });
    Fill(target, [](int, int) { return 0x777777u; });
    source.Blit(&target, 0, 0, 8, 2, 0, 0, kMagenta);
    source.BlitMirrored(&target, 0, 0, 8, 2, 0, 0, kMagenta);
    SetPixel(source, 0, 0, 0x123456);      // was transparent
    SetPixel(source, 1, 1, kMagenta);      // was opaque
    Fill(target, [](int, int) { return 0x777777u; });
    source.Blit(&target, 0, 0, 8, 2, 0, 0, kMagenta);
    EXPECT_EQ(Pixel(target, 0, 0), 0x123456u);
    EXPECT_EQ(Pixel(target, 1, 1), 0x777777u);
    Fill(target, [](int, int) { return 0x777777u; });
    source.BlitMirrored(&target, 0, 0, 8, 2, 0, 0, kMagenta);
    EXPECT_EQ(Pixel(target, 7, 0), 0x123456u);
    EXPECT_EQ(Pixel(target, 6, 1), 0x777777u);
    // A new picture replaces the cache too.
    ASSERT_TRUE(source.Create(8, 2));
    Fill(source, [](int, int) { return 0x00ABCDEFu; });
    source.Blit(&target, 0, 0, 8, 2, 0, 0, kMagenta);
    EXPECT_EQ(AllPixels(target), std::vector<DWORD>(16, 0x00ABCDEFu));
    // Changing the key changes which pixels count as transparent.
    source.Blit(&target, 0, 0, 8, 2, 0, 0, 0x00ABCDEF);
    Fill(target, [](int, int) { return 1u; });
    source.Blit(&target, 0, 0, 8, 2, 0, 0, 0x00ABCDEF);
    EXPECT_EQ(AllPixels(target), std::vector<DWORD>(16, 1u));
}

// Pictures with the same pixels share their copy caches; a change to one of
// them (or a picture gone) must leave the others' copies as they were.
TEST(DIBBlit, PicturesWithTheSamePixelsCopyOnTheirOwnAfterAChange)
{
    auto pattern = [](int x, int y) { return (x + y) % 4 == 0 ? kMagenta : 0x010203u * (x + 1) + y; };
    auto first = std::make_unique<CDIB>(40, 3);
    CDIB second(40, 3), target(40, 3);
    Fill(*first, pattern);
    Fill(second, pattern);
    auto copyBoth = [&](const CDIB& source) {
        Fill(target, [](int, int) { return 0x777777u; });
        source.Blit(&target, 0, 0, 40, 3, 0, 0, kMagenta);
        std::vector<DWORD> straight = AllPixels(target);
        Fill(target, [](int, int) { return 0x777777u; });
        source.BlitMirrored(&target, 0, 0, 40, 3, 0, 0, kMagenta);
        return std::make_pair(straight, AllPixels(target));
    };
    const auto before = copyBoth(second);
    EXPECT_EQ(copyBoth(*first), before);

    SetPixel(*first, 4, 0, 0x123456);   // was transparent
    EXPECT_EQ(copyBoth(second), before);
    EXPECT_EQ(copyBoth(*first).first[4], 0x123456u);
    first.reset();
    EXPECT_EQ(copyBoth(second), before);
    // A third copy of the pattern, made after the first went, copies as the second.
    CDIB third(40, 3);
    Fill(third, pattern);
    EXPECT_EQ(copyBoth(third), before);
}

// A keyed copy of part of each row (a sprite cut by the redrawn area) against
// the pixel-by-pixel rule, plain and mirrored, for cut widths around the copy
// routines' block sizes; then again after pixels changed, which the cached runs must follow.
TEST(DIBBlit, KeyedCopiesOfPartRowsMatchThePixelRule)
{
    constexpr int kW = 45, kH = 5;
    CDIB source(kW, kH);
    auto picture = [](int x, int y) { return (x * 7 + y * 3) % 5 == 0 || (x > 20 && x < 26) ? kMagenta : testsupport::Pattern(x, y); };
    Fill(source, picture);
    struct Cut {
        int sx, width;
    };
    const Cut cuts[] = {{0, 10}, {1, 11}, {3, 12}, {2, 21}, {5, 22}, {4, 33}, {1, 44}, {0, kW}, {34, 11}, {12, 20}};
    auto check = [&](const char* stage) {
        for (const Cut& cut : cuts) {
            for (bool mirrored : {false, true}) {
                CDIB target(kW + 4, kH + 2);
                Fill(target, [](int x, int y) { return 0x010000u * x + y; });
                const int tx = 3, ty = 1;
                if (mirrored)
                    source.BlitMirrored(&target, tx, ty, cut.width, kH - 1, cut.sx, 1, kMagenta);
                else
                    source.Blit(&target, tx, ty, cut.width, kH - 1, cut.sx, 1, kMagenta);
                for (int y = 0; y < kH + 2; ++y)
                    for (int x = 0; x < kW + 4; ++x) {
                        DWORD expected = 0x010000u * x + y;
                        const int i = x - tx, j = y - ty;
                        if (i >= 0 && i < cut.width && j >= 0 && j < kH - 1) {
                            DWORD v = 0;
                            const int column = cut.sx + i;
                            ASSERT_TRUE(mirrored ? source.GetMirroredPixel(column, 1 + j, &v) : source.GetPixel(column, 1 + j, &v));
                            if (v != kMagenta) expected = v;
                        }
                        ASSERT_EQ(Pixel(target, x, y), expected)
                            << stage << " sx " << cut.sx << " width " << cut.width << (mirrored ? " mirrored" : "") << " at " << x << "," << y;
                    }
            }
        }
    };
    check("first");
    for (int x = 0; x < kW; x += 4) SetPixel(source, x, 2, x % 8 ? kMagenta : 0x00123456);
    SetPixel(source, 23, 3, 0x00654321);   // inside the wide transparent band
    check("after a change");
}

// Borrowed pixels (a DIB section) can change without the image knowing: the
// copy must always read them as they are.
TEST(DIBBlit, BorrowedPixelsAreReadAsTheyAre)
{
    CDIB layout(4, 1);
    std::vector<BYTE> memory(layout.ByteCount(), 0x20);
    CDIB source(32, 32), target(4, 1);
    ASSERT_TRUE(source.Attach(layout.Info(), memory.data()));
    Fill(target, [](int, int) { return 0u; });
    source.Blit(&target, 0, 0, 4, 1, 0, 0, kMagenta);
    memory[3] = 0xFF, memory[4] = 0x00, memory[5] = 0xFF;   // pixel 1 becomes magenta behind the image's back
    Fill(target, [](int, int) { return 0u; });
    source.Blit(&target, 0, 0, 4, 1, 0, 0, kMagenta);
    source.BlitMirrored(&target, 0, 0, 1, 1, 2, 0, kMagenta);   // mirrored column 2 is pixel 1: skipped
    EXPECT_EQ(AllPixels(target), (std::vector<DWORD>{0x202020, 0, 0x202020, 0x202020}));
}

// The copies below run once with each set of copy routines this processor
// can run, so the AVX-512, AVX2 and plain loops are all checked here.
class DIBCopyRoutines : public testing::TestWithParam<CopyRoutines> {
protected:
    void SetUp() override
    {
        if (!UseCopyRoutines(GetParam())) GTEST_SKIP() << "this processor cannot run these copy routines";
    }
    void TearDown() override { UseCopyRoutines(CopyRoutines::Best); }
};

INSTANTIATE_TEST_SUITE_P(EachProcessorLevel, DIBCopyRoutines,
                         testing::Values(CopyRoutines::Masked, CopyRoutines::Wide, CopyRoutines::Plain),
                         [](const testing::TestParamInfo<CopyRoutines>& info) {
                             switch (info.param) {
                             case CopyRoutines::Masked: return std::string("Masked");
                             case CopyRoutines::Wide: return std::string("Wide");
                             case CopyRoutines::Plain: return std::string("Plain");
                             default: return std::string("Best");
                             }
                         });

// Optimised copies against the pixel-by-pixel statement of the contract, over
// random pictures, keys, strides and rectangles (also ones reaching outside).
TEST_P(DIBCopyRoutines, MatchesThePixelByPixelCopy)
{
    std::mt19937 random(12345);
    for (int round = 0; round < 400; ++round) {
        const int widest = round % 10 == 0 ? 800 : 40;   // now and then runs long enough for every copy size
        const int sw = 1 + random() % widest, sh = 1 + random() % 12;
        const int tw = 1 + random() % widest, th = 1 + random() % 12;
        CDIB source(sw, sh), target(tw, th), expected(tw, th);
        const int density = random() % 5;   // 0: no key pixels ... 4: mostly key
        Fill(source, [&](int, int) { return static_cast<int>(random() % 4) < density ? kMagenta : (random() & 0xFFFFFFu); });
        Fill(target, [&](int, int) { return random() & 0xFFFFFFu; });
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) SetPixel(expected, x, y, Pixel(target, x, y));
        const bool mirrored = random() % 2;
        const DWORD key = random() % 4 == 0 ? NO_KEY : kMagenta;
        const int w = random() % (sw + 4), h = random() % (sh + 3);
        const int sx = static_cast<int>(random() % (sw + 4)) - 2, sy = static_cast<int>(random() % (sh + 2)) - 1;
        const int tx = static_cast<int>(random() % (tw + 4)) - 2, ty = static_cast<int>(random() % (th + 2)) - 1;
        for (int repeat = 0; repeat < 2; ++repeat) {   // the second copy runs from the cache
            if (mirrored) source.BlitMirrored(&target, tx, ty, w, h, sx, sy, key);
            else source.Blit(&target, tx, ty, w, h, sx, sy, key);
        }
        ReferenceBlit(source, expected, tx, ty, w, h, sx, sy, key, mirrored);
        ASSERT_EQ(AllPixels(target), AllPixels(expected))
            << "round " << round << " mirrored " << mirrored << " " << sw << "x" << sh << " -> " << tw << "x" << th << " rect "
            << tx << "," << ty << " " << w << "x" << h << " from " << sx << "," << sy;
    }
}

// A copy never writes outside the target's pixel rows (row padding included).
TEST_P(DIBCopyRoutines, StaysInsideTheTarget)
{
    CDIB source(10, 10);
    Fill(source, [](int, int) { return 0x00FFFFFFu; });
    CDIB layout(5, 3);
    std::vector<BYTE> memory(layout.ByteCount() + 64, 0);
    CDIB target(32, 32);
    ASSERT_TRUE(target.Attach(layout.Info(), memory.data() + 32));
    source.Blit(&target, -3, -3, 10, 10, 0, 0, NO_KEY);
    source.BlitMirrored(&target, -3, -3, 10, 10, 0, 0, kMagenta);
    for (size_t i = 0; i < 32; ++i) EXPECT_EQ(memory[i], 0) << i;
    for (size_t i = 32 + layout.ByteCount(); i < memory.size(); ++i) EXPECT_EQ(memory[i], 0) << i;
    for (int y = 0; y < 3; ++y)   // padding bytes at the end of every row stay as they were
        for (int pad = 15; pad < 16; ++pad) EXPECT_EQ(memory[32 + y * 16 + pad], 0);
}
