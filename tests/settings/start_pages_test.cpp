// A teacher's starting pages: which page files count as sound, and the copy
// that happens once, all or nothing.
#include "settings/start_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gives the four bytes lowest first, whatever the machine's own order: 0x300 becomes 00 03 00 00.
// The braces make a string of exactly four chars, so zero bytes stay in it.
std::string Int(int32_t v)
{
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

std::string Record(int32_t index, int32_t x, int32_t y)
{
    // Five numbers of four bytes make a record of 20 bytes; the last two are the same in each
    // record here.
    return Int(index) + Int(x) + Int(y) + Int(11) + Int(0);
}

std::string Page(const std::string& records, const std::string& signature = "PLUMWIK3", int32_t version = 0x300)
{
    // The signature is preceded by its length, so with the default one the header is 4 + 8 + 4 =
    // 16 bytes. Page("") is that header alone.
    return Int(static_cast<int32_t>(signature.size())) + signature + Int(version) + records;
}

TEST(StartPages, APageIsSoundOnlyWhenThePageReaderWouldTakeAllOfIt)
{
    std::string full;
    // A hundred records is the most a page may hold: this string passes as it stands, and one more
    // record turns the same page down.
    for (int i = 0; i < 100; ++i) full += Record(i, 10, 10);
    // The rows sit on both sides of a limit where they can: sticker 223 passes and 224 does not.
    // The cuts fall inside a field group: 12 bytes leave three of a record's five numbers, and 10
    // bytes leave the length and six letters of the signature.
    struct Case {
        const char* what;
        std::string bytes;
        bool sound;
    } cases[] = {
        {"an empty page", Page(""), true},
        {"two stickers", Page(Record(0, 100, 100) + Record(223, 400, 300)), true},
        {"a full page", Page(full), true},
        {"a sticker too many", Page(full + Record(1, 10, 10)), false},
        {"another signature", Page("", "STKROPTN"), false},
        {"another version", Page("", "PLUMWIK3", 0x200), false},
        {"a record cut short", Page(Record(0, 100, 100).substr(0, 12)), false},
        {"no such sticker", Page(Record(224, 100, 100)), false},
        {"a place no sticker has", Page(Record(0, 1 << 30, 100)), false},
        {"a header cut short", Page("").substr(0, 10), false},
        {"nothing", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSoundPageFile(c.bytes), c.sound) << c.what;
}

class StartPagesCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time apart. An earlier run that
        // died may have left the same name behind, so it is cleared first.
        m_root = fs::temp_directory_path() / ("plumwik_start_pages_" + std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "teacher");
        fs::create_directories(m_root / "save3");
    }
    void TearDown() override { fs::remove_all(m_root); }
    void Put(const std::string& name, const std::string& bytes)
    {
        // The unnamed stream closes at the end of this statement, so the bytes are on disk before
        // Copy looks for them.
        std::ofstream(m_root / name, std::ios::binary) << bytes;
    }
    std::string Get(const std::string& name)
    {
        std::ifstream in(m_root / name, std::ios::binary);
        // A file that is not there reads as an empty string, which never equals a Page, since even
        // an empty page has its header.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    StartPages Copy(std::string* problem = nullptr)
    {
        return CopyStartPages((m_root / "teacher").string(), (m_root / "save3").string(), problem);
    }
    fs::path m_root;
};

TEST_F(StartPagesCopy, TheTeachersPagesAreCopiedOnlyForAUserWithoutPages)
{
    const std::string page = Page(Record(5, 200, 150));
    Put("teacher/page01.sav", page);
    Put("teacher/buy_me.sav", Page(""));
    Put("teacher/notes.txt", "not a page");
    EXPECT_EQ(Copy(), StartPages::Copied);
    EXPECT_EQ(Get("save3/page01.sav"), page);
    EXPECT_EQ(Get("save3/buy_me.sav"), Page(""));
    EXPECT_FALSE(fs::exists(m_root / "save3/page02.sav"));
    EXPECT_FALSE(fs::exists(m_root / "save3/notes.txt"));

    // The child's own page is never replaced by the teacher's again.
    Put("save3/page01.sav", Page(""));
    // The teacher's pages are still there and sound, so only the pages already in save3 can stop
    // this second copy.
    EXPECT_EQ(Copy(), StartPages::NotCopied);
    EXPECT_EQ(Get("save3/page01.sav"), Page(""));
}

TEST_F(StartPagesCopy, OneDamagedPageAndNoneIsCopied)
{
    Put("teacher/page01.sav", Page(Record(5, 200, 150)));
    // Sticker 999 is past the last one, 223. The sound page01.sav must not be left in save3
    // either.
    Put("teacher/page02.sav", Page(Record(999, 200, 150)));
    std::string problem;
    EXPECT_EQ(Copy(&problem), StartPages::Damaged);
    EXPECT_NE(problem.find("page02.sav"), std::string::npos) << problem;
    EXPECT_TRUE(fs::is_empty(m_root / "save3"));
}

TEST_F(StartPagesCopy, AFolderWithoutPagesOrNoFolderCopiesNothing)
{
    std::string problem;
    EXPECT_EQ(Copy(&problem), StartPages::NoPages);
    EXPECT_FALSE(problem.empty());
    // An empty folder name is answered with NotCopied, while a named folder that is empty or gone
    // gives NoPages.
    EXPECT_EQ(CopyStartPages("", (m_root / "save3").string(), nullptr), StartPages::NotCopied);
    fs::remove_all(m_root / "teacher");
    EXPECT_EQ(Copy(), StartPages::NoPages);
    EXPECT_TRUE(fs::is_empty(m_root / "save3"));
}

}  // namespace
