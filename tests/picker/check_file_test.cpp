#include "document/test_pictures.h"
#include "picker/catalogue.h"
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

// A folder holding every data file (empty files: only opening counts). The
// base directory is given as the program gives it, and the checker's paths
// keep their backslashes.
class CheckFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const std::string& name : CheckedNames()) WriteBytes(dir.Host(name), {});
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
        WriteBytes(dir.Host(name), {});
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

TEST(CheckFileSlots, VirtualOperationsKeepTheirOrder)
{
    EXPECT_EQ(VirtualSlot(&CFileCheck::IsPresent), 2);   // after the destructor's two entries
    EXPECT_EQ(VirtualSlot(&CFileCheck::GetPathText), 3);
    EXPECT_EQ(VirtualSlot(&CFileCheck::GetPath), 4);
}

}  // namespace
