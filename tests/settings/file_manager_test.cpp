/*
 * Checks where file names end up on disk: that the captured program folder goes in front of
 * backslash data names, and that directories are made one level at a time. The AppDirectory tests
 * change the current directory inside a block, capture it there and look things up after the
 * block, so a lookup that relied on the current directory would miss. AppDirectory is shared by
 * the whole process, so those tests empty it at their end. The directory tests pass the bare name
 * save3 and compare it with the log capture's own folder.
 */
#include "document/binary_stream.h"
#include "document/test_pictures.h"
#include "imaging/file.h"
#include "picker/check_file.h"
#include "imaging/app_directory.h"

#include "support/log_capture.h"

#include <filesystem>
#include <gtest/gtest.h>

using testsupport::LogCapture;

TEST(AppDirectory, IsTheCurrentDirectoryAtCaptureAndStaysSo)
{
    testsupport::TempDir dir;
    std::string expected;
    {
        testsupport::ScopedCwd cwd(dir.path());
        expected = std::filesystem::current_path().string();
        CaptureAppDirectory();
        EXPECT_EQ(AppDirectory, expected);
    }
    EXPECT_EQ(AppDirectory, expected);   // a later change of directory leaves it alone
    EXPECT_EQ(CFileManager::MakePath("\\save3\\page01.sav"), expected + "\\save3\\page01.sav");
    AppDirectory.clear();
}

// A backslash is a legal character in a folder's name here. Only the data
// names' backslashes are separators: once every one was, and the start-up
// check reported a present file missing.
TEST(AppDirectory, BackslashInTheFoldersOwnNameStaysInItsName)
{
    testsupport::TempDir dir;
    const std::string folder = dir / "my\\pages";
    std::filesystem::create_directories(folder + "/data3");
    std::filesystem::create_directories(folder + "/save3");
    const std::vector<uint8_t> picture = testpics::EncodeQ3(testpics::Picture(2, 2, 0));
    testsupport::WriteBytes(folder + "/data3/p0001.dat", picture);
    {
        testsupport::ScopedCwd cwd(folder);
        CaptureAppDirectory();
    }
    EXPECT_EQ(AppDirectory, std::filesystem::path(folder).string());

    // The block has ended, so the data file is reached through the captured folder and not through
    // the current directory.
    CSingleFileCheck check(AppDirectory, "\\data3\\p0001.dat");
    EXPECT_TRUE(check.IsPresent()) << check.GetPath();
    CFileManager file(true);
    EXPECT_NE(file.OpenRead("\\data3\\p0001.dat"), nullptr);
    EXPECT_EQ(file.GetLength(), picture.size());
    file.Close();
    {
        // The stream has to be destroyed before the file is measured below, hence the block; one
        // integer makes four bytes.
        CBinaryOutStream out(CFileManager::MakePath("\\save3\\page01.sav"));
        out.WriteInt(768);
    }
    EXPECT_EQ(testsupport::ReadBytes(folder + "/save3/page01.sav").size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(dir / "my")) << "nothing lands beside the folder";
    AppDirectory.clear();
}

TEST(CheckForAndCreateDirectory, FirstRunCreatesSecondFindsBothLog)
{
    LogCapture log;
    EXPECT_EQ(CFileManager::IsDirectory("save3"), 0);
    CFileManager::CheckForAndCreateDirectory("save3");
    EXPECT_EQ(CFileManager::IsDirectory("save3"), 1);
    CFileManager::CheckForAndCreateDirectory("save3");
    EXPECT_EQ(CFileManager::IsDirectory("save3"), 1);
    // The second call finds the directory present and still logs, so the line tells of the call
    // and not of a creation.
    EXPECT_EQ(log.Text(), LogCapture::Lines({"CFileManager::CheckForAndCreateDirectory save3",
                                             "CFileManager::CheckForAndCreateDirectory save3"}));
}

TEST(CheckForAndCreateDirectory, PlainFileInThePlaceIsLeftAndLogged)
{
    LogCapture log;
    testsupport::WriteText(log.dir() / "save3", "not a directory");
    EXPECT_EQ(CFileManager::IsDirectory("save3"), 0);
    // The name is taken by a plain file, so creation fails with 0 and the file stays.
    EXPECT_EQ(CFileManager::MakeDirectory("save3"), 0);
    CFileManager::CheckForAndCreateDirectory("save3");
    EXPECT_TRUE(std::filesystem::is_regular_file(log.dir() / "save3"));
    EXPECT_EQ(log.Text(), LogCapture::Lines({"CFileManager::CheckForAndCreateDirectory save3"}));
}

TEST(MakeDirectory, NeedsAnExistingParent)
{
    testsupport::TempDir dir;
    // This must come before a is made: with the parent there, creating a/b would succeed.
    EXPECT_EQ(CFileManager::MakeDirectory((dir / "a/b").c_str()), 0);
    EXPECT_NE(CFileManager::MakeDirectory((dir / "a").c_str()), 0);
    EXPECT_EQ(CFileManager::IsDirectory((dir / "a").c_str()), 1);
    EXPECT_EQ(CFileManager::IsDirectory((dir / "missing").c_str()), 0);
}
