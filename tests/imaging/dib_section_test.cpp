#include "imaging/dib_section.h"

#include "imaging/file.h"
#include "platform/gdi_internal.h"
#include "support/app_directory.h"
#include "support/canvas.h"
#include "support/log_capture.h"
#include "support/fixtures.h"
#include "support/q3_files.h"

#include <gtest/gtest.h>

using testsupport::At;
using testsupport::Canvas;
using testsupport::LogCapture;
using testsupport::Q3Spec;

namespace {

// Draws by block copy, as the picker's faces do.
class CopyingSection : public CDIBSection {
public:
    CopyingSection() { m_bDrawByCopy = true; }
};

// Reads a picture file through a mapped file manager, as every caller does.
class SectionFile {
public:
    explicit SectionFile(const std::vector<uint8_t>& bytes) { testsupport::WriteBytes(m_dir / "pic.dat", bytes); }
    bool ReadInto(CDIBSection& section)
    {
        CFileManager file(true);
        if (!file.OpenRead("\\pic.dat")) return false;
        bool ok = section.ReadSection(file, nullptr);
        file.Close();
        return ok;
    }

private:
    testsupport::TempDir m_dir;
    testsupport::ScopedAppDirectory m_app{m_dir.path()};
};

// Rows of a paletted or 16/32-bit picture, bottom row first.
std::vector<uint8_t> PackedRows(int width, int height, int bits, const std::function<uint32_t(int, int)>& value)
{
    const int stride = ((width * bits + 31) / 32) * 4;
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows.data() + static_cast<size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            uint32_t v = value(x, y);
            switch (bits) {
            case 1: row[x / 8] |= static_cast<uint8_t>(v << (7 - x % 8)); break;
            case 4: row[x / 2] |= static_cast<uint8_t>(x % 2 ? v : v << 4); break;
            case 8: row[x] = static_cast<uint8_t>(v); break;
            case 16: row[2 * x] = static_cast<uint8_t>(v), row[2 * x + 1] = static_cast<uint8_t>(v >> 8); break;
            case 32: for (int b = 0; b < 4; ++b) row[4 * x + b] = static_cast<uint8_t>(v >> (8 * b)); break;
            }
        }
    }
    return rows;
}

}  // namespace

TEST(DIBSection, Reads24BitsAndDrawsByStretchAndByCopy)
{
    SectionFile file(testsupport::BuildQ3(testsupport::Picture24(5, 3, testsupport::Pattern)));
    CDIBSection stretching;
    ASSERT_TRUE(file.ReadInto(stretching));
    EXPECT_EQ(stretching.ImageBytes(), 16u * 3);   // ceil(24 * 5 / 32) * 4 * 3
    EXPECT_EQ(stretching.Info()->bmiHeader.biXPelsPerMeter, 0);
    EXPECT_EQ(stretching.Info()->bmiHeader.biClrUsed, 0u);
    Canvas canvas(8, 6);
    EXPECT_TRUE(stretching.Draw(canvas.dc, POINT{1, 2}));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(At(*canvas.surface, x + 1, y + 2), testsupport::Pattern(x, y)) << x << "," << y;
    EXPECT_EQ(At(*canvas.surface, 0, 2), 0u);

    CopyingSection copying;
    ASSERT_TRUE(file.ReadInto(copying));
    Canvas cell(3, 3);
    RECT area{2, 1, 2, 2};   // x, y, width, height
    EXPECT_TRUE(copying.Draw(cell.dc, POINT{1, 0}, &area));
    EXPECT_EQ(At(*cell.surface, 1, 0), testsupport::Pattern(2, 1));
    EXPECT_EQ(At(*cell.surface, 2, 1), testsupport::Pattern(3, 2));
    EXPECT_EQ(At(*cell.surface, 0, 0), 0u);
    EXPECT_EQ(GetStretchBltMode(cell.dc), COLORONCOLOR);
}

struct DepthCase {
    const char* name;
    int bits;
    std::vector<uint32_t> table;
    std::function<uint32_t(int, int)> stored;     // the value stored for each pixel
    std::function<uint32_t(int, int)> expected;   // packed colour drawn
};

class DIBSectionDepth : public testing::TestWithParam<DepthCase> {};

TEST_P(DIBSectionDepth, DrawsOntoA24BitTarget)
{
    const DepthCase& c = GetParam();
    Q3Spec spec;
    spec.width = 9;
    spec.height = 3;
    spec.bitCount = static_cast<uint16_t>(c.bits);
    spec.colourTable = c.table;
    spec.pixels = PackedRows(9, 3, c.bits, c.stored);
    SectionFile file(testsupport::BuildQ3(spec));
    for (bool byCopy : {false, true}) {
        CDIBSection plain;
        CopyingSection copying;
        CDIBSection& section = byCopy ? copying : plain;
        ASSERT_TRUE(file.ReadInto(section));
        Canvas canvas(9, 3);
        ASSERT_TRUE(section.Draw(canvas.dc, POINT{0, 0}));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x) EXPECT_EQ(At(*canvas.surface, x, y), c.expected(x, y)) << x << "," << y << " copy " << byCopy;
    }
}

// Colour tables hold 0x00RRGGBB; packed results are red | green << 8 | blue << 16.
INSTANTIATE_TEST_SUITE_P(
    Depths, DIBSectionDepth,
    testing::Values(
        DepthCase{"OneBit", 1, {0x000000, 0xFF8000}, [](int x, int y) { return (x + y) % 2u; },
                  [](int x, int y) { return (x + y) % 2 ? 0x0080FFu : 0u; }},
        DepthCase{"FourBits", 4, std::vector<uint32_t>(16, 0x102030),
                  [](int x, int) { return x % 16u; }, [](int, int) { return 0x302010u; }},
        DepthCase{"EightBits", 8,
                  [] { std::vector<uint32_t> t(256); for (int i = 0; i < 256; ++i) t[i] = i << 16 | (255 - i); return t; }(),
                  [](int x, int y) { return static_cast<uint32_t>(x * 20 + y); },
                  [](int x, int y) { uint32_t i = x * 20 + y; return i | (255 - i) << 16; }},
        DepthCase{"SixteenBits", 16, {}, [](int, int) { return 31u << 10 | 0u << 5 | 16u; },   // red 31, blue 16
                  [](int, int) { return 0xFFu | 0x84u << 16; }},
        DepthCase{"ThirtyTwoBits", 32, {}, [](int x, int) { return 0xAA000000u | static_cast<uint32_t>(x) << 16 | 0x0203; },
                  [](int x, int) { return static_cast<uint32_t>(x) | 0x02u << 8 | 0x03u << 16; }}),
    [](const testing::TestParamInfo<DepthCase>& info) { return info.param.name; });

struct BadSection {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    std::vector<const char*> lines;
};

namespace {

Q3Spec Small(std::function<void(Q3Spec&)> change)
{
    Q3Spec spec = testsupport::Picture24(4, 4, testsupport::Pattern);
    change(spec);
    return spec;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

const char* const kOs2 = "CDIBSection::ComputeMetrics: Not a valid Windows bitmap -- probably an OS/2 bitmap\r\n";

// Every input that must be refused, kept as a named fixture.
const std::vector<BadSection>& BadSections()
{
    static const std::vector<BadSection> cases = {
        {"EmptyFile", [] { return std::vector<uint8_t>(); }, {"CDIBSection::ReadSection: Bad file read."}},
        {"FileHeaderCutShort", [] { return Cut(testsupport::BuildQ3(Small([](Q3Spec&) {})), 13); },
         {"CDIBSection::ReadSection: Bad file read."}},
        {"OrdinaryBitmapMark", [] { return testsupport::BuildQ3(Small([](Q3Spec& s) { s.mark[0] = 'B'; s.mark[1] = 'M'; })); },
         {"CDIBSection::ReadSection: Not the correct file type."}},
        {"Compressed", [] { return testsupport::BuildQ3(Small([](Q3Spec& s) { s.compression = 1; })); },
         {"CDIBSection::ReadSection: Not an uncompressed format."}},
        {"HeaderSize12", [] { return testsupport::BuildQ3(Small([](Q3Spec& s) { s.infoSize = 12; })); },
         {kOs2, "CDIBSection::ReadSection: BITMAPINFOHEADER size problem."}},
        {"HeaderSize124", [] { return testsupport::BuildQ3(Small([](Q3Spec& s) { s.infoSize = 124; })); },
         {kOs2, "CDIBSection::ReadSection: BITMAPINFOHEADER size problem."}},
        {"PixelOffsetInsideTheHeader", [] { return testsupport::BuildQ3(Small([](Q3Spec& s) { s.pixelOffset = 20; })); },
         {"CDIBSection::ReadSection: Bad pixel data offset."}},
        {"PixelOffsetBelow14", [] { return testsupport::BuildQ3(Small([](Q3Spec& s) { s.pixelOffset = 3; })); },
         {"CDIBSection::ReadSection: Bad pixel data offset."}},
        {"PixelOffsetHuge", [] { return testsupport::BuildQ3(Small([](Q3Spec& s) { s.pixelOffset = 0xFFFFFFF0; })); },
         {"CDIBSection::ReadSection: Bad pixel data offset."}},
        {"PixelOffsetPastTheEnd", [] { return testsupport::BuildQ3(Small([](Q3Spec& s) { s.pixelOffset = 1000; })); },
         {"CDIBSection::ReadSection: Bad pixel data offset."}},
        {"InfoHeaderCutShort", [] { return Cut(testsupport::BuildQ3(Small([](Q3Spec& s) { s.pixels.clear(); })), 40); },
         {"CDIBSection::ReadSection: Bad pixel data offset."}},
        {"PixelsCutShort", [] { return Cut(testsupport::BuildQ3(Small([](Q3Spec&) {})), 54 + 47); },
         {"CDIBSection::ReadSection: Bad bitmap image read."}},
        {"HugeDimensionsInASmallFile", [] { return testsupport::BuildQ3(Small([](Q3Spec& s) { s.width = s.height = 16384; })); },
         {"CDIBSection::ReadSection: Bad bitmap image read."}},
        {"AbsurdWidth", [] { return testsupport::BuildQ3(Small([](Q3Spec& s) { s.width = 0x7FFFFFFF; })); },
         {"CDIBSection::ComputeMetrics: Bad picture size or depth.", "CDIBSection::ReadSection: BITMAPINFOHEADER size problem."}},
        {"ZeroHeight", [] { return testsupport::BuildQ3(Small([](Q3Spec& s) { s.height = 0; })); },
         {"CDIBSection::ComputeMetrics: Bad picture size or depth.", "CDIBSection::ReadSection: BITMAPINFOHEADER size problem."}},
        {"UnknownDepth", [] { return testsupport::BuildQ3(Small([](Q3Spec& s) { s.bitCount = 7; })); },
         {"CDIBSection::ComputeMetrics: Bad picture size or depth.", "CDIBSection::ReadSection: BITMAPINFOHEADER size problem."}},
        {"EightBitsWithoutColourTable", [] { return testsupport::BuildQ3(Small([](Q3Spec& s) { s.bitCount = 8; })); },
         {"CDIBSection::ComputeMetrics: Colour table missing.", "CDIBSection::ReadSection: BITMAPINFOHEADER size problem."}},
    };
    return cases;
}

}  // namespace

class DIBSectionRefuses : public testing::TestWithParam<size_t> {};

TEST_P(DIBSectionRefuses, WithItsLogLineAndNothingToDraw)
{
    const BadSection& bad = BadSections()[GetParam()];
    LogCapture log;
    SectionFile file(bad.bytes());
    CDIBSection section;
    EXPECT_FALSE(file.ReadInto(section));
    EXPECT_EQ(section.Bitmap(), nullptr);
    Canvas canvas(2, 2);
    EXPECT_FALSE(section.Draw(canvas.dc, POINT{0, 0}));
    std::string expected;
    for (const char* line : bad.lines) expected += LogCapture::Lines({line});
    expected += LogCapture::Lines({"CDIBSection::Draw: No image to draw."});
    EXPECT_EQ(log.Text(), expected);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, DIBSectionRefuses, testing::Range<size_t>(0, BadSections().size()),
                         [](const testing::TestParamInfo<size_t>& info) { return BadSections()[info.param].name; });

// A refused header stays in the info block; its height of INT_MIN was once
// negated (undefined behaviour) by every later Height().
TEST(DIBSection, RefusedHeightWithNoPositiveCounterpartIsNoHeight)
{
    const std::vector<uint8_t> fixture = testsupport::FixtureBytes("picture/section-height-int-min.dat");
    ASSERT_EQ(fixture.size(), 54u);
    LogCapture log;
    SectionFile file(fixture);
    CDIBSection section;
    EXPECT_FALSE(file.ReadInto(section));
    ASSERT_NE(section.Info(), nullptr);
    EXPECT_EQ(section.Info()->bmiHeader.biHeight, INT32_MIN);
    EXPECT_EQ(section.Width(), 4);
    EXPECT_EQ(section.Height(), 0);
}

TEST(DIBSection, TopDownHeightIsItsMagnitude)
{
    Q3Spec spec = testsupport::Picture24(3, 2, testsupport::Pattern);
    spec.height = -2;
    SectionFile file(testsupport::BuildQ3(spec));
    CDIBSection section;
    ASSERT_TRUE(file.ReadInto(section));
    EXPECT_EQ(section.Height(), 2);
}

TEST(DIBSection, DrawBeforeAnyPictureLogsAndFails)
{
    LogCapture log;
    CDIBSection section;
    Canvas canvas(2, 2);
    EXPECT_FALSE(section.Draw(canvas.dc, POINT{0, 0}));
    EXPECT_EQ(log.Text(), LogCapture::Lines({"CDIBSection::Draw: No image to draw."}));
}

TEST(DIBSection, ReleaseReturnsToTheStartingState)
{
    SectionFile file(testsupport::BuildQ3(testsupport::Picture24(2, 2, testsupport::Pattern)));
    CDIBSection section;
    ASSERT_TRUE(file.ReadInto(section));
    HBITMAP bitmap = section.Bitmap();
    EXPECT_TRUE(plat::IsLiveGdiObject(bitmap));
    section.Release();
    EXPECT_FALSE(plat::IsLiveGdiObject(bitmap));
    EXPECT_EQ(section.Info(), nullptr);
    EXPECT_EQ(section.Bits(), nullptr);
    EXPECT_EQ(section.ImageBytes(), 0u);
    ASSERT_TRUE(file.ReadInto(section));   // and can read again
    ASSERT_TRUE(file.ReadInto(section));   // replacing what it held
}
