/*
 * Exercises CFileManager against real files in a temporary directory, which a ScopedAppDirectory
 * makes the root for names such as "\\f.dat". The constructor's flag picks mapped or plain
 * reading: the parameterised fixture runs its tests both ways, while the other tests that build a
 * manager use the mapped mode. Most input comes from Counting, so a byte read back tells which
 * offset it came from. Output variables start with a wrong value, so a call that leaves them
 * untouched is caught.
 */
#include "imaging/file.h"

#include "platform/system.h"
#include "support/app_directory.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

using testsupport::ScopedAppDirectory;
using testsupport::TempDir;

namespace {

// Each byte holds its offset modulo 256, so in files of up to 256 bytes the value is the offset:
// byte 90 reads as 90.
std::vector<uint8_t> Counting(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

class FileManagerBothModes : public testing::TestWithParam<bool> {
protected:
    // Must be declared before app, whose initialiser uses dir.path(); members are also destroyed
    // in reverse, so app goes while dir still exists.
    TempDir dir;
    ScopedAppDirectory app{dir.path()};
};

}  // namespace

TEST(MakePath, PutsTheApplicationDirectoryInFront)
{
    {
        ScopedAppDirectory app("C:\\Pages");
        EXPECT_EQ(CFileManager::MakePath("\\data3\\p0001.dat"), "C:\\Pages\\data3\\p0001.dat");
    }
    // With an empty application directory the name comes back unchanged. In both cases no
    // separator is added, so the leading backslash has to come from the caller.
    ScopedAppDirectory none("");
    EXPECT_EQ(CFileManager::MakePath("\\data3\\p0001.dat"), "\\data3\\p0001.dat");
}

TEST_P(FileManagerBothModes, ReadPastTheEndDeliversWhatIsThere)
{
    testsupport::WriteBytes(dir / "f.dat", Counting(100));
    CFileManager file(GetParam());
    ASSERT_NE(file.OpenRead("\\f.dat"), nullptr);
    EXPECT_EQ(file.GetLength(), 100u);
    // Ten bytes are left from here, so the request for 14 falls short by four and the buffer
    // receives the values 90 to 99.
    ASSERT_TRUE(file.Seek(90, 0));
    uint8_t buffer[14] = {};
    DWORD delivered = 99;
    // A mapped read reports the shortfall; a plain read succeeds as the host's read did.
    EXPECT_EQ(file.Read(buffer, 14, &delivered), !GetParam());
    EXPECT_EQ(delivered, 10u);
    EXPECT_EQ(buffer[0], 90);
    EXPECT_EQ(buffer[9], 99);
    EXPECT_EQ(file.Tell(), 100);
    delivered = 99;
    // At the very end, with nothing to deliver, both modes fail and set the count to 0; the modes
    // differ only while some bytes remain.
    EXPECT_FALSE(file.Read(buffer, 14, &delivered));
    EXPECT_EQ(delivered, 0u);
    EXPECT_TRUE(file.Close());
}

TEST_P(FileManagerBothModes, WholeReadsSucceed)
{
    testsupport::WriteBytes(dir / "f.dat", Counting(100));
    CFileManager file(GetParam());
    ASSERT_NE(file.OpenRead("\\f.dat"), nullptr);
    uint8_t buffer[60];
    DWORD delivered = 0;
    EXPECT_TRUE(file.Read(buffer, 60, &delivered));
    EXPECT_EQ(delivered, 60u);
    // The two reads, 60 and 40, use up the file exactly, which is not a shortfall. The count
    // pointer is left out here, as it is optional, and buffer[39] is file byte 60 + 39 = 99.
    EXPECT_TRUE(file.Read(buffer, 40));
    EXPECT_EQ(buffer[39], 99);
    EXPECT_EQ(file.Tell(), 100);
}

TEST_P(FileManagerBothModes, EmptyFileOpensAndReadsNothing)
{
    // Win32 refuses to map a file of length zero, so the mapped mode needs this case covered:
    // opening must succeed and leave a length of 0.
    testsupport::WriteBytes(dir / "empty.dat", {});
    CFileManager file(GetParam());
    ASSERT_NE(file.OpenRead("\\empty.dat"), nullptr);
    EXPECT_EQ(file.GetLength(), 0u);
    uint8_t buffer[4];
    DWORD delivered = 9;
    EXPECT_FALSE(file.Read(buffer, 4, &delivered));
    EXPECT_EQ(delivered, 0u);
    EXPECT_TRUE(file.Close());
}

INSTANTIATE_TEST_SUITE_P(Mapping, FileManagerBothModes, testing::Values(true, false));

// One Seek call, made from position start in a 100-byte file. Origin 0 counts from the start, 1
// from the current position and 2 backwards from the end, so offset 5 with origin 2 gives 95.
struct SeekCase {
    const char* name;
    LONG start;
    LONG offset;
    int origin;
    bool result;
    LONG position;
};

class FileManagerSeek : public testing::TestWithParam<SeekCase> {};

TEST_P(FileManagerSeek, MovesOrClamps)
{
    TempDir dir;
    ScopedAppDirectory app(dir.path());
    testsupport::WriteBytes(dir / "f.dat", Counting(100));
    CFileManager file(true);
    ASSERT_NE(file.OpenRead("\\f.dat"), nullptr);
    ASSERT_TRUE(file.Seek(GetParam().start, 0));
    // Cleared after the preparing Seek, so the check below sees only what the tested call sets.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(file.Seek(GetParam().offset, GetParam().origin), GetParam().result);
    EXPECT_EQ(file.Tell(), GetParam().position);
    // A target outside the file moves to the nearest end and sets ERROR_INVALID_PARAMETER. An
    // unknown origin fails too, but leaves both position and last error alone.
    const bool clamped = !GetParam().result && GetParam().origin >= 0 && GetParam().origin <= 2;
    EXPECT_EQ(GetLastError(), clamped ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileManagerSeek,
                         testing::Values(SeekCase{"BeforeTheStart", 0, -5, 0, false, 0},
                                         SeekCase{"BackFromTheEnd", 0, 5, 2, true, 95},
                                         SeekCase{"PastTheEnd", 10, 101, 0, false, 100},
                                         SeekCase{"ToTheEnd", 10, 0, 2, true, 100},
                                         SeekCase{"BehindTheStartFromTheEnd", 10, 101, 2, false, 0},
                                         SeekCase{"ForwardFromHere", 10, 15, 1, true, 25},
                                         SeekCase{"BackPastTheStartFromHere", 10, -11, 1, false, 0},
                                         SeekCase{"UnknownOrigin", 10, 1, 3, false, 10}),
                         [](const testing::TestParamInfo<SeekCase>& info) { return info.param.name; });

TEST(FileManager, CloseOfANeverOpenedObjectSucceeds)
{
    CFileManager file(true);
    // A leftover error is planted to show that Close resets it even when there is nothing to
    // close.
    SetLastError(ERROR_DISK_FULL);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_EQ(file.GetLength(), 0u);
    uint8_t b;
    DWORD delivered = 5;
    EXPECT_FALSE(file.Read(&b, 1, &delivered));
    EXPECT_EQ(delivered, 0u);
}

TEST(FileManager, MissingFileFailsToOpen)
{
    TempDir dir;
    ScopedAppDirectory app(dir.path());
    CFileManager file(true);
    // The data3 directory is absent as well as the file. The error is checked before Close, which
    // resets it on an unopened object.
    EXPECT_EQ(file.OpenRead("\\data3\\none.dat"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(file.Close());
}

TEST(FileManager, WritesAFileThatReadsBack)
{
    TempDir dir;
    ScopedAppDirectory app(dir.path());
    std::filesystem::create_directory(dir / "save3");
    CFileManager out(true);
    ASSERT_NE(out.OpenWrite("\\save3\\page01.sav"), nullptr);
    DWORD written = 0;
    EXPECT_TRUE(out.Write("abcdef", 6, &written));
    EXPECT_EQ(written, 6u);
    EXPECT_EQ(out.Tell(), 6);
    // Tell follows the bytes written, but GetLength stays 0 for a file opened for writing.
    EXPECT_EQ(out.GetLength(), 0u);
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(testsupport::ReadText(dir / "save3/page01.sav"), "abcdef");

    CFileManager in(true);
    ASSERT_NE(in.OpenRead("\\save3\\page01.sav"), nullptr);
    char buffer[6];
    EXPECT_TRUE(in.Read(buffer, 6));
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
}

TEST(FileManager, WriteWithoutAnOpenFileFails)
{
    CFileManager file(true);
    DWORD written = 3;
    EXPECT_FALSE(file.Write("x", 1, &written));
    EXPECT_EQ(written, 0u);
}

TEST(FileManager, ReopeningClosesTheFirstFile)
{
    TempDir dir;
    ScopedAppDirectory app(dir.path());
    testsupport::WriteBytes(dir / "a.dat", Counting(10));
    testsupport::WriteBytes(dir / "b.dat", Counting(20));
    CFileManager file(true);
    ASSERT_NE(file.OpenRead("\\a.dat"), nullptr);
    // Opened with no Close in between; the lengths 10 and 20 show which file the object now holds.
    ASSERT_NE(file.OpenRead("\\b.dat"), nullptr);
    EXPECT_EQ(file.GetLength(), 20u);
    EXPECT_EQ(file.Tell(), 0);
}
