/*
 * Covers two separate jobs: saving the framed page as a PNG, and finding the pictures folder in
 * the text of a user-dirs file. The saving tests build a TwoToneView, pass it to SavePagePictureIn
 * with a folder inside a TempDir, then read the file back to compare single pixels. File naming
 * and folder lookup are checked as plain functions, with the time or the home folder passed in, so
 * the results do not depend on the clock or the user.
 */
#include "print_support.h"

#include "printing/page_picture.h"
#include "settings/pictures_folder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>


namespace {

namespace fs = std::filesystem;
using printtest::Sheet;
using printtest::TwoToneView;

constexpr uint32_t kLeft = 0x00336699;
constexpr uint32_t kRight = 0x00CC8844;

// Sorted because a directory iterator gives no fixed order. A missing folder makes the iterator
// throw, which fails the test.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PagePicture, NamedByDateAndTimeWithASuffixForAnother)
{
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so 126 and 11 mean December 2026.
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 1;
    when.tm_hour = 7;
    when.tm_min = 5;
    when.tm_sec = 9;
    EXPECT_EQ(PictureFileName(when, 1), "Plumwik 2026-12-01 07-05-09.png");
    EXPECT_EQ(PictureFileName(when, 3), "Plumwik 2026-12-01 07-05-09-3.png");
}

TEST(PagePicture, TheFramedPageAtItsOwnPixelsNeverOverwriting)
{
    testsupport::TempDir dir;
    TwoToneView view(40, 30, kLeft, kRight);
    ASSERT_TRUE(view.Created());
    // The test makes neither level of this path, so saving has to create both.
    const std::string folder = dir / "Pictures/Plumwik";
    std::string first, second;
    ASSERT_TRUE(SavePagePictureIn(&view, folder, &first));
    ASSERT_TRUE(SavePagePictureIn(&view, folder, &second));
    EXPECT_NE(first, second);
    // Only the two pictures: no temporary left behind.
    EXPECT_EQ(Names(folder).size(), 2u);
    Sheet picture;
    ASSERT_TRUE(printtest::ReadPng(first, &picture));
    // The frame adds two pixels on each side: 40 + 4 across and 30 + 4 down.
    EXPECT_EQ(picture.width, 44);
    EXPECT_EQ(picture.height, 34);
    EXPECT_EQ(picture.At(0, 0), 0x00FFFFFFu) << "the frame's outer corner";
    EXPECT_EQ(picture.At(0, 17), 0u) << "the frame";
    // Picture column 10 is page column 8, left of the colour change at 20; column 32 is page
    // column 30, right of it.
    EXPECT_EQ(picture.At(10, 17), kLeft);
    EXPECT_EQ(picture.At(32, 17), kRight);
    // The page on the screen keeps its own corners.
    DWORD corner = 0;
    ASSERT_TRUE(view.GetBuffer()->GetPixel(0, 0, &corner));
    EXPECT_EQ(corner, kLeft);
}

// A file where a folder should be stops even the superuser, as a read-only
// or full disk would.
TEST(PagePicture, AFolderThatCannotBeMadeLeavesNothing)
{
    testsupport::TempDir dir;
    TwoToneView view(20, 20, kLeft, kRight);
    std::ofstream(dir / "Plumwik") << "not a folder";
    std::string written = "unchanged";
    EXPECT_FALSE(SavePagePictureIn(&view, dir / "Plumwik", &written));
    // Here the blocking file is the parent of the wanted folder rather than the folder itself.
    // Both failures must leave the output string untouched.
    EXPECT_FALSE(SavePagePictureIn(&view, dir / "Plumwik/Deeper", &written));
    EXPECT_EQ(written, "unchanged");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"Plumwik"});
}

TEST(PicturesFolder, TheUserDirsFileNamesIt)
{
    struct Case {
        const char* text;
        const char* folder;
    };
    // The last assignment wins, a trailing slash is dropped and escaped quotes are unescaped. A
    // value that is unquoted, unclosed or relative gives an empty string, as does $HOMEX, where
    // $HOME is only the start of a longer name.
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/kid/Pictures"},
        {"# written by the desktop\nXDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/kid/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/photos/\"", "/srv/photos"},
        {"  XDG_PICTURES_DIR = \"$HOME/My \\\"Pics\\\"\"  \r\n", "/home/kid/My \"Pics\""},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/kid"},
        {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/kid/B"},
        {"XDG_PICTURES_DIR=relative/path\n", ""},
        {"XDG_PICTURES_DIR=\"relative/path\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEX/x\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/unclosed\n", ""},
        {"XDG_PICTURES_DIRS=\"/elsewhere\"\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PicturesFolderFromUserDirs(c.text, "/home/kid"), c.folder) << c.text;
}

}  // namespace
