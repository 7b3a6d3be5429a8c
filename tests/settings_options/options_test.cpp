/*
 * Checks how the four sticker flags are read from options3.dta, defaulted, repaired and saved.
 * Building a CInitialization with a folder sets g_strOptionsPath and reads the file into global
 * flags, writing it anew if it is absent or damaged. WriteOptions saves the flags to that path, so
 * an object built without a folder depends on an earlier one having set it. The flags and the path
 * outlive each object, which is why the fixture resets the flags before every test.
 */
#include "document/test_pictures.h"
#include "settings/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace testpics;

namespace {

FileBytes OptionsFile(const std::string& signature, int version, std::vector<int> flags)
{
    // Fewer than four flags give a file that stops early: with one flag it is 20 bytes long
    // instead of 32.
    FileBytes f;
    f.Str(signature).Int(version);
    for (int flag : flags) f.Int(flag);
    return f;
}

const std::vector<uint8_t> kDefaultFile = OptionsFile("STKROPTN", 0x300, {1, 1, 1, 1}).bytes;

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No file or expected result here contains 7, so a flag the reader skipped shows up in the
        // comparison.
        bShowFlipStkr = bShowRemoveStkr = bShowNewStkr = bShowMoveStkr = 7;   // the reader must set them
    }
    std::filesystem::path File() const { return dir.Path() / "options3.dta"; }
    // The order is that of the flags in the file, so the result can be compared with the list
    // given to OptionsFile.
    std::vector<int> Flags() const { return {bShowFlipStkr, bShowRemoveStkr, bShowNewStkr, bShowMoveStkr}; }

    ScratchDir dir;
};

TEST_F(OptionsTest, FirstRunCreatesTheDefaultFile)
{
    CInitialization init(dir.Path().string());
    // The stored path has a backslash, yet the file must turn up under the system's own separator,
    // as File() spells it.
    EXPECT_EQ(g_strOptionsPath, dir.Path().string() + "\\options3.dta");
    EXPECT_EQ(Flags(), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(ReadBytes(File()), kDefaultFile);
    EXPECT_EQ(ReadBytes(File()).size(), 32u);
}

TEST_F(OptionsTest, ClearedFlagIsSavedAndReadBack)
{
    { CInitialization init(dir.Path().string()); }
    bShowFlipStkr = 0;
    CInitialization().WriteOptions();
    EXPECT_EQ(ReadBytes(File()), OptionsFile("STKROPTN", 0x300, {0, 1, 1, 1}).bytes);
    // The header takes 16 bytes, so the first flag, bShowFlipStkr, begins at offset 16.
    EXPECT_EQ(ReadBytes(File())[16], 0);

    // Memory now disagrees with the file, so the 0 expected below can only come from reading it.
    bShowFlipStkr = 1;
    CInitialization again(dir.Path().string());
    EXPECT_EQ(Flags(), (std::vector<int>{0, 1, 1, 1}));
}

// The flags serve twice: as the values expected in memory and as the contents of the rewritten
// file.
struct DamagedCase {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<int> flags;          // after reading
    std::vector<std::string> log;    // besides the path line of the rewrite
};

// GoogleTest finds this by its name and prints the case name in place of the raw bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedOptions : public OptionsTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedOptions, AreRewrittenInFull)
{
    WriteBytes(File(), GetParam().bytes);
    dir.StartLog();
    CInitialization init(dir.Path().string());
    EXPECT_EQ(Flags(), GetParam().flags);
    std::vector<std::string> log = GetParam().log;
    // The rewrite logs the path after any complaint from the reader, so it goes last.
    log.push_back(g_strOptionsPath);
    EXPECT_EQ(dir.LogMessages(), log);
    EXPECT_EQ(ReadBytes(File()), OptionsFile("STKROPTN", 0x300, GetParam().flags).bytes);
}

// A wrong signature or version discards all the stored flags, so the zeros become ones. A short
// file keeps each whole flag before the break: 20 bytes give {0, 1, 1, 1}.
INSTANTIATE_TEST_SUITE_P(Options, DamagedOptions, ::testing::Values(
    DamagedCase{"WrongSignature", OptionsFile("PLUMWIK3", 0x300, {0, 0, 0, 0}).bytes, {1, 1, 1, 1},
                {"CInitialization::DeSerialize: file text is wrong"}},
    DamagedCase{"Version301", OptionsFile("STKROPTN", 0x301, {0, 0, 0, 0}).bytes, {1, 1, 1, 1},
                {"CInitialization::DeSerialize: file version number is wrong"}},
    DamagedCase{"TwentyBytes", OptionsFile("STKROPTN", 0x300, {0}).bytes, {0, 1, 1, 1}, {}},
    DamagedCase{"FlagCutShort", [] {
                    auto b = OptionsFile("STKROPTN", 0x300, {0, 0, 0}).bytes;
                    // Two stray bytes make 30 in all: three whole flags are kept, and the half one
                    // falls back to 1.
                    b.resize(b.size() + 2, 0);
                    return b;
                }(), {0, 0, 0, 1}, {}},
    DamagedCase{"Empty", {}, {1, 1, 1, 1}, {}}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, OddFlagValuesStayAsTheyAre)
{
    WriteBytes(File(), OptionsFile("STKROPTN", 0x300, {5, 0, 1, 0}).bytes);
    CInitialization init(dir.Path().string());
    EXPECT_EQ(Flags(), (std::vector<int>{5, 0, 1, 0}));
    EXPECT_EQ(ReadBytes(File()), OptionsFile("STKROPTN", 0x300, {5, 0, 1, 0}).bytes) << "a good file is not rewritten";
}

TEST_F(OptionsTest, UnwritableFileIsSwallowedAndTheOldFileKept)
{
    WriteBytes(File(), OptionsFile("STKROPTN", 0x300, {0, 0, 1, 1}).bytes);
    const std::vector<uint8_t> before = ReadBytes(File());
    { CInitialization init(dir.Path().string()); }
    // The temporary name is taken by a directory: the save cannot be made.
    std::filesystem::create_directories(dir.Path() / "options3.dta.tmp" / "x");
    bShowNewStkr = 0;
    // The directory in the way is not empty, so a rename cannot replace it. The call must still
    // return without throwing.
    CInitialization().WriteOptions();
    EXPECT_EQ(bShowNewStkr, 0) << "the flags work in memory";
    EXPECT_EQ(ReadBytes(File()), before);

    // Setting the global directly sends the save to a folder that does not exist, and saving must
    // not create it.
    g_strOptionsPath = dir.Path().string() + "\\missing\\options3.dta";
    CInitialization().WriteOptions();
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing"));
}

TEST_F(OptionsTest, ReadOnlyFileIsNotReplaced)
{
    WriteBytes(File(), OptionsFile("STKROPTN", 0x300, {0, 0, 1, 1}).bytes);
    const std::vector<uint8_t> before = ReadBytes(File());
    using std::filesystem::perms;
    // Replacing a file by rename needs rights on its folder, not on the file, so this mode alone
    // would not stop such a save.
    std::filesystem::permissions(File(), perms::owner_read);
    { CInitialization init(dir.Path().string()); }
    bShowNewStkr = 0;
    CInitialization().WriteOptions();
    EXPECT_EQ(bShowNewStkr, 0) << "the flags work in memory";
    EXPECT_EQ(ReadBytes(File()), before);
    EXPECT_EQ(std::filesystem::status(File()).permissions(), perms::owner_read);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "options3.dta.tmp"));
}

TEST_F(OptionsTest, RewrittenFileKeepsItsPermissions)
{
    WriteBytes(File(), OptionsFile("STKROPTN", 0x300, {1, 1, 1, 1}).bytes);
    using std::filesystem::perms;
    // Mode 0604 is an unlikely default for a new file, so finding it afterwards shows that it was
    // carried over.
    const perms chosen = perms::owner_read | perms::owner_write | perms::others_read;
    std::filesystem::permissions(File(), chosen);
    { CInitialization init(dir.Path().string()); }
    bShowFlipStkr = 0;
    CInitialization().WriteOptions();
    EXPECT_EQ(ReadBytes(File()), OptionsFile("STKROPTN", 0x300, {0, 1, 1, 1}).bytes);
    EXPECT_EQ(std::filesystem::status(File()).permissions(), chosen);
}

TEST(OptionsSlots, VirtualOperationsKeepTheirOrder)
{
    // Slots count from 0 in order of declaration. The destructor takes 2 and 3, so a virtual
    // method added or moved ahead of these shifts the numbers.
    EXPECT_EQ(VirtualSlot(&CInitialization::Serialize), 0);
    EXPECT_EQ(VirtualSlot(&CInitialization::DeSerialize), 1);
    EXPECT_EQ(VirtualSlot(&CInitialization::WriteOptions), 4);   // after the destructor's two entries
    EXPECT_EQ(VirtualSlot(&CInitialization::ReadOptions), 5);
}

}  // namespace
