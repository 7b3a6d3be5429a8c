#include "document/test_pictures.h"
#include "document/catalogue.h"
#include "picker/check_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace testpics;

namespace {

// Every name the check tries, in its order.
std::vector<std::string> CheckedNames()
{
    std::vector<std::string> names;
    for (const char* n : StickerImageTable) names.push_back(n);
    for (const char* n : PageBackgroundTable) names.push_back(n);
    for (const CellImageDesc& d : ToolButtonTable) names.push_back(d.m_strFile);
    for (const CellImageDesc& d : CategoryButtonTable) names.push_back(d.m_strFile);
    for (const char* n : StickerThumbTable) names.push_back(n);
    for (const char* n : {"\\data3\\m0006.dat", "\\data3\\m0003.dat", "\\data3\\m0005.dat", "\\data3\\m0001.dat",
                          "\\data3\\b0017.dat", "\\data3\\m0002.dat", "\\data3\\b0013.dat"})
        names.push_back(n);
    return names;
}

// A small whole picture, good for either reader.
const std::vector<uint8_t>& WholePicture()
{
    static const std::vector<uint8_t> bytes = EncodeQ3(Picture(3, 2, 0x00406080));
    return bytes;
}

// A folder holding every data file, each a small whole picture. The base
// directory is given as the program gives it, and the checker's paths keep
// their backslashes.
class CheckFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const std::string& name : CheckedNames()) WriteBytes(dir.Host(name), WholePicture());
    }
    void Remove(const std::string& name) { std::filesystem::remove(dir.Host(name)); }
    std::string Base() const { return dir.Path().string(); }

    ScratchDir dir;
};

TEST_F(CheckFileTest, NamesEveryFileOnce)
{
    const std::vector<std::string> names = CheckedNames();
    EXPECT_EQ(names.size(), 474u);
    CCheckFile check(Base());
    EXPECT_EQ(check.IsFileMissing(), 0);
    EXPECT_EQ(check.GetMissingFile(), "");
}

// Each file of every table, missing alone, is the one reported: no table or
// single file is left out of the check and every list is tried to its end.
TEST_F(CheckFileTest, EveryFileMissingAloneIsReported)
{
    for (const std::string& name : CheckedNames()) {
        Remove(name);
        CCheckFile check(Base());
        EXPECT_EQ(check.IsFileMissing(), 1) << name;
        EXPECT_EQ(check.GetMissingFile(), Base() + name);
        EXPECT_FALSE(check.IsFileDamaged());
        WriteBytes(dir.Host(name), WholePicture());
    }
}

struct MissingCase {
    const char* name;
    std::vector<std::string> removed;
    std::string reported;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingFiles : public CheckFileTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingFiles, TheFirstInCheckOrderIsReported)
{
    for (const std::string& name : GetParam().removed) Remove(name);
    CCheckFile check(Base());
    EXPECT_EQ(check.IsFileMissing(), 1);
    EXPECT_EQ(check.GetMissingFile(), Base() + GetParam().reported);
}

INSTANTIATE_TEST_SUITE_P(CheckFile, MissingFiles, ::testing::Values(
    MissingCase{"FirstSticker", {"\\data3\\s0101.dat"}, "\\data3\\s0101.dat"},
    MissingCase{"LastStep", {"\\data3\\b0013.dat"}, "\\data3\\b0013.dat"},
    MissingCase{"BackgroundBeforeThumbnail", {"\\data3\\b0101.dat", "\\data3\\p0002.dat"}, "\\data3\\p0002.dat"},
    MissingCase{"StickerBeforeCategory", {"\\data3\\b0011.dat", "\\data3\\s0828.dat"}, "\\data3\\s0828.dat"},
    MissingCase{"ToolBeforeCategory", {"\\data3\\b0004.dat", "\\data3\\b0015.dat"}, "\\data3\\b0015.dat"},
    MissingCase{"ToolsInTableOrder", {"\\data3\\b0002.dat", "\\data3\\b0014.dat"}, "\\data3\\b0014.dat"},
    MissingCase{"FrameBarsBeforeColumns", {"\\data3\\m0003.dat", "\\data3\\m0006.dat"}, "\\data3\\m0006.dat"},
    MissingCase{"CornerSheetBeforeStart", {"\\data3\\b0013.dat", "\\data3\\m0002.dat"}, "\\data3\\m0002.dat"},
    MissingCase{"LabelBeforeCorners", {"\\data3\\m0002.dat", "\\data3\\b0017.dat"}, "\\data3\\b0017.dat"}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST_F(CheckFileTest, PageFilesAreNotChecked)
{
    std::filesystem::remove_all(dir.Host("\\save3"));
    EXPECT_EQ(CCheckFile(Base()).IsFileMissing(), 0);
}

TEST_F(CheckFileTest, ADirectoryInPlaceOfAFileCountsAsMissing)
{
    Remove("\\data3\\m0005.dat");
    std::filesystem::create_directories(dir.Host("\\data3\\m0005.dat"));
    CCheckFile check(Base());
    EXPECT_EQ(check.IsFileMissing(), 1);
    EXPECT_EQ(check.GetMissingFile(), Base() + "\\data3\\m0005.dat");
}

TEST_F(CheckFileTest, CheckersKeepTheLastPathTried)
{
    const char* names[] = {"\\data3\\s0101.dat", "\\data3\\s0102.dat", "\\data3\\nothere.dat", "\\data3\\s0103.dat"};
    CFileListCheck stops(Base(), names, 4);
    EXPECT_FALSE(stops.IsPresent());
    EXPECT_EQ(stops.GetPath(), Base() + "\\data3\\nothere.dat");
    EXPECT_STREQ(stops.GetPathText(), (Base() + "\\data3\\nothere.dat").c_str());

    CFileListCheck all(Base(), names, 2);
    EXPECT_TRUE(all.IsPresent());
    EXPECT_EQ(all.GetPath(), Base() + "\\data3\\s0102.dat");

    CSingleFileCheck single("D:\\Kids", "\\data3\\m0002.dat");
    EXPECT_FALSE(single.IsPresent());
    EXPECT_EQ(single.GetPath(), "D:\\Kids\\data3\\m0002.dat") << "plain concatenation";
}

// A damaged data file of each kind is reported like a missing one, as
// damaged: cut anywhere short of its last pixel, emptied, or with a header
// its reader refuses. A sticker, a page picture and the corner sheet are
// read as 24-bit images; a tool face, a thumbnail and the title as DIB
// sections.
struct Damage {
    const char* name;
    std::vector<uint8_t> (*make)(const std::vector<uint8_t>& whole);
};

const Damage kDamages[] = {
    {"Empty", [](const std::vector<uint8_t>&) { return std::vector<uint8_t>{}; }},
    {"MarkOnly", [](const std::vector<uint8_t>& w) { return std::vector<uint8_t>(w.begin(), w.begin() + 2); }},
    {"CutInTheHeader", [](const std::vector<uint8_t>& w) { return std::vector<uint8_t>(w.begin(), w.begin() + 30); }},
    {"HeaderWithoutPixels", [](const std::vector<uint8_t>& w) { return std::vector<uint8_t>(w.begin(), w.begin() + 54); }},
    {"LastByteCut", [](const std::vector<uint8_t>& w) { return std::vector<uint8_t>(w.begin(), w.end() - 1); }},
    {"OrdinaryBitmapMark", [](const std::vector<uint8_t>& w) {
         std::vector<uint8_t> d = w;
         d[0] = 'B';
         d[1] = 'M';
         return d;
     }},
    {"NoWidth", [](const std::vector<uint8_t>& w) {
         std::vector<uint8_t> d = w;
         for (int i = 18; i < 22; ++i) d[i] = 0;
         return d;
     }},
    {"HugeHeight", [](const std::vector<uint8_t>& w) {
         std::vector<uint8_t> d = w;
         d[22] = 0x00;
         d[23] = 0x00;
         d[24] = 0x01;   // 65536 rows in a file of two
         d[25] = 0x00;
         return d;
     }},
    {"Compressed", [](const std::vector<uint8_t>& w) {
         std::vector<uint8_t> d = w;
         d[30] = 1;
         return d;
     }},
};

struct DamagedCase {
    std::string file;
    const Damage* damage;
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.file << " " << c.damage->name; }

class DamagedFiles : public CheckFileTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFiles, AreNamedLikeMissingOnes)
{
    WriteBytes(dir.Host(GetParam().file), GetParam().damage->make(WholePicture()));
    CCheckFile check(Base());
    EXPECT_EQ(check.IsFileMissing(), 1);
    EXPECT_TRUE(check.IsFileDamaged());
    EXPECT_EQ(check.GetMissingFile(), Base() + GetParam().file);
}

std::vector<DamagedCase> DamagedCases()
{
    std::vector<DamagedCase> cases;
    for (const char* file : {"\\data3\\s0101.dat", "\\data3\\p0002.dat", "\\data3\\m0002.dat", "\\data3\\b0002.dat",
                             "\\data3\\b0101.dat", "\\data3\\m0005.dat"})
        for (const Damage& damage : kDamages) cases.push_back({file, &damage});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(CheckFile, DamagedFiles, ::testing::ValuesIn(DamagedCases()),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) {
                             std::string file = info.param.file.substr(7, 5);
                             return file + "_" + info.param.damage->name;
                         });

// A face may be of any depth its reader takes: a whole 8-bit picture with its
// colour table passes, the same without the table's last entry does not; a
// sticker must be 24-bit.
TEST_F(CheckFileTest, EachFileIsJudgedByTheRulesOfItsReader)
{
    std::vector<uint8_t> paletted;
    PutLE(paletted, 'Q' | '3' << 8, 2);
    const uint32_t offset = 54 + 256 * 4;
    PutLE(paletted, offset + 8, 4);
    PutLE(paletted, 0, 4);
    PutLE(paletted, offset, 4);
    for (uint32_t v : {40u, 3u, 2u}) PutLE(paletted, v, 4);
    PutLE(paletted, 1, 2);
    PutLE(paletted, 8, 2);
    for (int i = 0; i < 6; ++i) PutLE(paletted, 0, 4);
    paletted.resize(offset + 8, 0x11);
    WriteBytes(dir.Host("\\data3\\b0002.dat"), paletted);
    EXPECT_EQ(CCheckFile(Base()).IsFileMissing(), 0);

    WriteBytes(dir.Host("\\data3\\s0101.dat"), paletted);
    CCheckFile sticker(Base());
    EXPECT_TRUE(sticker.IsFileDamaged());
    EXPECT_EQ(sticker.GetMissingFile(), Base() + "\\data3\\s0101.dat");

    WriteBytes(dir.Host("\\data3\\s0101.dat"), WholePicture());
    // The pixels said to start one colour entry early: the table is short.
    std::vector<uint8_t> shortTable = paletted;
    const uint32_t early = offset - 4;
    for (int i = 0; i < 4; ++i) shortTable[10 + i] = static_cast<uint8_t>(early >> (8 * i));
    WriteBytes(dir.Host("\\data3\\b0002.dat"), shortTable);
    CCheckFile face(Base());
    EXPECT_TRUE(face.IsFileDamaged());
    EXPECT_EQ(face.GetMissingFile(), Base() + "\\data3\\b0002.dat");
}

TEST(CheckFileSlots, VirtualOperationsKeepTheirOrder)
{
    EXPECT_EQ(VirtualSlot(&CFileCheck::IsPresent), 2);   // after the destructor's two entries
    EXPECT_EQ(VirtualSlot(&CFileCheck::GetPathText), 3);
    EXPECT_EQ(VirtualSlot(&CFileCheck::GetPath), 4);
}

}  // namespace
