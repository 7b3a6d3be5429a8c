/*
 * Checks the Win32-style file, mapping, directory, last-error and clock calls that the platform
 * layer provides on the host. The file tests work in a temporary directory of their own and
 * compare what the calls report with what the host's file system really holds. Where an error code
 * matters it is read straight after the call that set it, since a later call may replace it. The
 * clock tests change state shared by the whole process, so they remove the override or stop the
 * backend before they end.
 */
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/system.h"

#include "support/temp_dir.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using testsupport::ReadText;
using testsupport::TempDir;
using testsupport::WriteText;

TEST(HostPath, TurnsBackslashesIntoSlashes)
{
    EXPECT_EQ(plat::HostPath("\\data3\\s0101.dat"), "/data3/s0101.dat");
    // A host directory joined to a tail with backslashes is the mixed case: the slashes already
    // there stay as they are. Null gives an empty string, so the result can be used without a
    // check.
    EXPECT_EQ(plat::HostPath("/work/run\\save3\\page01.sav"), "/work/run/save3/page01.sav");
    EXPECT_EQ(plat::HostPath("plain"), "plain");
    EXPECT_EQ(plat::HostPath(nullptr), "");
}

TEST(CreateFile, MissingFileFailsWithItsCode)
{
    TempDir dir;
    HANDLE h = CreateFileA((dir / "none.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(CreateFile, DirectoryCannotBeOpenedAsAFile)
{
    TempDir dir;
    HANDLE h = CreateFileA(dir.path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    // A directory gives a different code from a missing file, so a caller can tell the two apart.
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(CreateFile, WriteThenReadBackWithPositionsAndSize)
{
    TempDir dir;
    const std::string name = dir.path() + "\\a.dat";   // the backslash reaches the host as '/'
    HANDLE w = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(w, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(w, "0123456789", 10, &written, nullptr));
    EXPECT_EQ(written, 10u);
    // Moving back to 2 makes the next write replace bytes 2 and 3: 0123456789 becomes 01ab456789,
    // and the size stays 10.
    EXPECT_EQ(SetFilePointer(w, 2, nullptr, FILE_BEGIN), 2u);
    ASSERT_TRUE(WriteFile(w, "ab", 2, &written, nullptr));
    EXPECT_TRUE(FlushFileBuffers(w));
    EXPECT_TRUE(CloseHandle(w));
    EXPECT_EQ(ReadText(dir / "a.dat"), "01ab456789");

    HANDLE r = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(r, INVALID_HANDLE_VALUE);
    // Starts at a value the call would not give, so the zero below proves that the high half of
    // the size was written.
    DWORD high = 99;
    EXPECT_EQ(GetFileSize(r, &high), 10u);
    EXPECT_EQ(high, 0u);
    char buffer[16] = {};
    DWORD got = 0;
    // Four back from the end of ten bytes is position 6, which leaves 6789 to read.
    EXPECT_EQ(SetFilePointer(r, -4, nullptr, FILE_END), 6u);
    EXPECT_TRUE(ReadFile(r, buffer, 16, &got, nullptr));   // fewer bytes at the end is still success
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string(buffer, got), "6789");
    // At the end of the file a read still succeeds. A loop that reads to the end has to stop on
    // the count of zero, not on a false result.
    EXPECT_TRUE(ReadFile(r, buffer, 16, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(WriteFile(r, "x", 1, &written, nullptr));   // opened for reading only
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // A move to before the first byte is refused and reported by the special return value, not by
    // a position.
    EXPECT_EQ(SetFilePointer(r, -20, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_TRUE(CloseHandle(r));
}

TEST(CreateFile, CreatingOverAnExistingFileSaysSo)
{
    TempDir dir;
    WriteText(dir / "a.dat", "old");
    HANDLE h = CreateFileA((dir / "a.dat").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The open succeeded, yet the last error is set, to say that a file was there before. Whether
    // the call failed must therefore be judged by the handle. This has to be read before
    // CloseHandle runs.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(h);
    EXPECT_EQ(ReadText(dir / "a.dat"), "");
    // CREATE_NEW never takes over an existing file, and its error code is not the one that
    // CREATE_ALWAYS leaves on success.
    EXPECT_EQ(CreateFileA((dir / "a.dat").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
}

TEST(CloseHandle, RefusesHandlesThatAreNotOpen)
{
    TempDir dir;
    WriteText(dir / "a.dat", "x");
    HANDLE h = CreateFileA((dir / "a.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CloseHandle(nullptr));
    // The count starts at 7 so that a zero shows the failed read cleared it. A caller that looks
    // at the count alone then sees no data.
    DWORD got = 7;
    char c;
    EXPECT_FALSE(ReadFile(h, &c, 1, &got, nullptr));
    EXPECT_EQ(got, 0u);
}

TEST(FileMapping, ShowsTheFileFromItsFirstByteAndOutlivesTheFileHandle)
{
    TempDir dir;
    WriteText(dir / "a.dat", "mapped bytes");
    HANDLE file = CreateFileA((dir / "a.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    // A length of zero asks for everything from the offset to the end of the file.
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    // The file handle goes first on purpose: the view is read afterwards, so the mapping must not
    // depend on that handle staying open.
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(std::memcmp(view, "mapped bytes", 12), 0);
    EXPECT_TRUE(UnmapViewOfFile(view));
    // Once unmapped, the address no longer belongs to a view, and a second call reports that
    // instead of succeeding.
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(mapping));
}

TEST(FileMapping, EmptyAndWriteOnlyFilesCannotBeMapped)
{
    TempDir dir;
    WriteText(dir / "empty.dat", "");
    HANDLE empty = CreateFileA((dir / "empty.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // A failed mapping is null, unlike a failed CreateFileA, which gives INVALID_HANDLE_VALUE.
    // Testing for the wrong one would let the failure through.
    EXPECT_EQ(CreateFileMappingA(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    CloseHandle(empty);
    HANDLE written = CreateFileA((dir / "w.dat").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // The file gets some bytes first, so that the refusal below comes from the missing read access
    // and not from the file being empty.
    WriteFile(written, "abc", 3, nullptr, nullptr);
    EXPECT_EQ(CreateFileMappingA(written, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(written);
}

// The page file is replaced by a rename, so a crash mid-save keeps the old page.
TEST(MoveFileEx, ReplacesOnlyWhenAskedTo)
{
    TempDir dir;
    WriteText(dir / "page.sav", "old");
    WriteText(dir / "page.tmp", "new");
    // Without the replace flag an existing target stops the move, and the old page keeps its text.
    EXPECT_FALSE(MoveFileExA((dir / "page.tmp").c_str(), (dir / "page.sav").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(ReadText(dir / "page.sav"), "old");
    EXPECT_TRUE(MoveFileExA((dir / "page.tmp").c_str(), (dir / "page.sav").c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(ReadText(dir / "page.sav"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir / "page.tmp"));
    // The move above used up page.tmp, so now the source is what is missing. The replace flag
    // makes no difference to that.
    EXPECT_FALSE(MoveFileExA((dir / "page.tmp").c_str(), (dir / "other").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// A file nobody may write is read-only for every process, root included,
// and is not replaced.
TEST(MoveFileEx, LeavesAReadOnlyTargetAlone)
{
    TempDir dir;
    WriteText(dir / "page.sav", "old");
    WriteText(dir / "page.tmp", "new");
    // This replaces the whole set of permissions, leaving read for the owner and no write bit for
    // anyone.
    std::filesystem::permissions(dir / "page.sav", std::filesystem::perms::owner_read);
    EXPECT_NE(GetFileAttributesA((dir / "page.sav").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(GetFileAttributesA((dir / "page.tmp").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    // A POSIX rename looks at the directory's permissions and not at the target's, so the host
    // would let this through. The refusal has to come from MoveFileExA itself, and both files must
    // be left as they were.
    EXPECT_FALSE(MoveFileExA((dir / "page.tmp").c_str(), (dir / "page.sav").c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadText(dir / "page.sav"), "old");
    EXPECT_EQ(ReadText(dir / "page.tmp"), "new");
}

TEST(HostPath, KeepsTheBackslashesOfAReportedDirectorysOwnName)
{
    TempDir dir;
    // On the host a backslash is an ordinary character in a name, so this is one directory called
    // a\b, not b inside a.
    const std::string folder = dir / "a\\b";
    std::filesystem::create_directories(folder);
    std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    char buffer[4096] = {};
    ASSERT_GT(GetCurrentDirectoryA(sizeof buffer, buffer), 0u);
    // The process leaves the directory before HostPath is asked, so the reported name has to be
    // remembered and not looked up again.
    std::filesystem::current_path(saved);
    const std::string reported = buffer;
    EXPECT_EQ(plat::HostPath((reported + "\\save3\\page01.sav").c_str()), reported + "/save3/page01.sav");
    EXPECT_EQ(plat::HostPath(reported.c_str()), reported);
    // The reported part counts only if it ends at a separator or at the end of the path. Here the
    // path ends in a\bx\y: cutting the last three characters, a\b, off the reported name and
    // adding a/bx/y gives the plain conversion.
    EXPECT_EQ(plat::HostPath((reported + "x\\y").c_str()), reported.substr(0, reported.size() - 3) + "a/bx/y")
        << "a longer name that merely begins like it is not that directory";
}

TEST(DeleteFile, RemovesFilesOnly)
{
    TempDir dir;
    WriteText(dir / "a.dat", "x");
    EXPECT_TRUE(DeleteFileA((dir / "a.dat").c_str()));
    EXPECT_FALSE(DeleteFileA((dir / "a.dat").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(DeleteFileA(dir.path().c_str()));
}

TEST(FileAttributes, TellDirectoriesFromFiles)
{
    TempDir dir;
    WriteText(dir / "a.dat", "x");
    EXPECT_NE(GetFileAttributesA(dir.path().c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    DWORD file = GetFileAttributesA((dir / "a.dat").c_str());
    // INVALID_FILE_ATTRIBUTES has all its bits set, so a failed call would look like a directory.
    // It must be ruled out before a single bit is tested.
    EXPECT_NE(file, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(file & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(GetFileAttributesA((dir / "none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(CreateDirectory, MakesOneLevelWhoseParentExists)
{
    TempDir dir;
    EXPECT_TRUE(CreateDirectoryA((dir.path() + "\\save3").c_str(), nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "save3"));
    EXPECT_FALSE(CreateDirectoryA((dir / "save3").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The directory a does not exist, and the call does not make missing parents.
    EXPECT_FALSE(CreateDirectoryA((dir / "a/b").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(GetCurrentDirectory, AnswersTheLengthWhenTheBufferIsMissingOrShort)
{
    TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    const std::string expected = std::filesystem::current_path().string();
    const DWORD needed = GetCurrentDirectoryA(0, nullptr);
    // The length needed includes the terminating zero, while the length returned on success does
    // not. A six-character path asks for 7 and then answers 6, so a result below the buffer size
    // means success.
    EXPECT_EQ(needed, expected.size() + 1);
    std::vector<char> small(4, 'x');
    EXPECT_EQ(GetCurrentDirectoryA(4, small.data()), needed);
    std::vector<char> buffer(needed, 'x');
    EXPECT_EQ(GetCurrentDirectoryA(needed, buffer.data()), needed - 1);
    EXPECT_EQ(std::string(buffer.data()), expected);
}

TEST(LastError, BelongsToEachThread)
{
    SetLastError(ERROR_INVALID_PARAMETER);
    // Starts at 1 so that the zero seen later must have come from the other thread's own, still
    // untouched error value.
    DWORD seenThere = 1;
    std::thread other([&] {
        seenThere = GetLastError();
        SetLastError(ERROR_DISK_FULL);
    });
    // The join makes seenThere ready to read, and it proves that the other thread's
    // ERROR_DISK_FULL was set before this thread's value is checked.
    other.join();
    EXPECT_EQ(seenThere, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

namespace {
uint32_t FixedClock()
{
    return 123456u;
}
}  // namespace

TEST(Clock, ReadsTheOverrideThenTheHostClock)
{
    plat::SetClockOverride(&FixedClock);
    EXPECT_EQ(timeGetTime(), 123456u);
    // Null removes the override. Left in place, it would freeze the clock for tests that run later
    // in the same process.
    plat::SetClockOverride(nullptr);
    // No backend runs: the host's monotonic clock, which sleeping advances.
    DWORD before = timeGetTime();
    Sleep(5);
    // A sleep may last longer than asked, hence at least 5. The unsigned difference stays right
    // even if the counter wraps between the two readings.
    EXPECT_GE(timeGetTime() - before, 5u);
}

// With a backend running, the clock and sleeping are the backend's: the
// headless one lets Sleep pass its own time at once.
TEST(Clock, FollowsTheRunningBackend)
{
    // Reset comes before the start so that the clock begins at 0. The readings then add up
    // exactly: 10 from Sleep and 90 from Advance make 100.
    plat::headless::Reset();
    ASSERT_NE(plat::StartBackend("headless", 1024, 768), nullptr);
    EXPECT_EQ(timeGetTime(), 0u);
    Sleep(10);
    EXPECT_EQ(timeGetTime(), 10u);
    plat::headless::Advance(90);
    EXPECT_EQ(timeGetTime(), 100u);
    plat::StopBackend();
}
