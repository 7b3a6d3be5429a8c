// The monkey's generator makes repeatable scripts the runner accepts, with
// every kind of input in them; its folder check tells whole files from
// damaged ones.
#include "monkey.h"

#include "document/anim_doc.h"
#include "document/test_pictures.h"
#include "document/catalogue.h"
#include "settings/options.h"

#include "runner/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

using namespace testpics;

namespace {

// Repeatability is what lets a failing run be replayed from its seed and length alone. A different
// seed must change the text, which shows that the seed is really used.
TEST(MonkeyScript, SameSeedSameScriptAndTheRunnerTakesEveryLine)
{
    const monkey::Script first = monkey::MakeScript(7, 5000);
    EXPECT_EQ(monkey::MakeScript(7, 5000).text, first.text);
    EXPECT_NE(monkey::MakeScript(8, 5000).text, first.text);
    std::vector<runner::Command> commands;
    runner::ParseError error;
    ASSERT_TRUE(runner::ParseScript(first.text, &commands, &error)) << error.message;
    // Ties the generator's own count to what the runner parsed, so a line that yields no command
    // or more than one would show up here.
    EXPECT_EQ(static_cast<int>(commands.size()), first.events);
    // The length asked for is exact only when the script does not quit, as a quit may end it
    // early.
    if (!first.quits) EXPECT_EQ(first.events, 5000);
}

// Over many seeds: every command kind and every key, Q included; a script
// that quits ends with its quit.
TEST(MonkeyScript, ReachesEveryInputAndStopsAtAQuit)
{
    std::set<runner::CommandKind> kinds;
    std::set<std::string> keys;
    // Sets of bool: a size of 2 at the end means that both values were seen.
    std::set<bool> answers, activations;
    int quitting = 0;
    // The seeds are fixed, so the totals checked after the loop are the same on each run and do
    // not depend on luck. They do depend on the generator, and a change to its odds can shift
    // them.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        const monkey::Script script = monkey::MakeScript(seed, 3000);
        std::vector<runner::Command> commands;
        runner::ParseError error;
        ASSERT_TRUE(runner::ParseScript(script.text, &commands, &error)) << error.message;
        for (const auto& c : commands) {
            kinds.insert(c.kind);
            if (c.kind == runner::CommandKind::Key) keys.insert(c.key);
            if (c.kind == runner::CommandKind::Answer) answers.insert(c.answerOk);
            if (c.kind == runner::CommandKind::Activate) activations.insert(c.active);
        }
        if (script.quits) {
            ++quitting;
            const auto& last = commands.back();
            EXPECT_TRUE(last.kind == runner::CommandKind::Close ||
                        (last.kind == runner::CommandKind::Key && last.key == "Q"));
        }
    }
    for (auto kind : {runner::CommandKind::Move, runner::CommandKind::Press, runner::CommandKind::Release,
                      runner::CommandKind::Click, runner::CommandKind::Key, runner::CommandKind::Wait,
                      runner::CommandKind::Answer, runner::CommandKind::Activate, runner::CommandKind::Close})
        EXPECT_TRUE(kinds.count(kind)) << static_cast<int>(kind);
    // The count is exact, so a key added to the generator or dropped from it fails here until the
    // number is changed: 3 + 4 + 26 + 4 = 37.
    EXPECT_EQ(keys.size(), 37u) << "Return, Space, Escape, the four page keys, A to Z, Tab, Left, Right and Menu";
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(activations.size(), 2u);
    // The two bounds together ask for both kinds of script among the 40, some that quit and some
    // that run to their full length.
    EXPECT_GT(quitting, 0);
    EXPECT_LT(quitting, 40);
}

// Sets up a folder that passes the check: four pictures, one saved page with three stickers, and
// an options file. The tests then start from a known good state.
class MonkeyFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int k = 0; k < 4; ++k) dir.WritePicture(StickerImageTable[k], Picture(5, 5, 0x00102030u));
        std::filesystem::create_directories(dir.Host("\\save3"));
        CAnimDoc doc;
        for (int k = 0; k < 3; ++k) doc.NewSticker(StickerImageTable[k], k, POINT{10 * k, 5});
        ASSERT_TRUE(doc.WriteSprites(AppDirectory + PageFileTable[1]));
        { CInitialization options(AppDirectory); }
    }
    // The page is written through the program's own style of path, and this is the host's path to
    // that same file, for reading and damaging its bytes directly.
    std::filesystem::path Page() const { return dir.Host(PageFileTable[1]); }

    ScratchDir dir;
};

TEST_F(MonkeyFolder, WholeFilesPass)
{
    const monkey::FolderReport report = monkey::CheckFolder(dir.Path().string());
    // The first problem is printed only if there is one, since indexing an empty list would be
    // undefined.
    EXPECT_TRUE(report.valid) << (report.problems.empty() ? "" : report.problems[0]);
    // The page saved is at index 1 of the table, yet the report holds a single entry, so pages
    // without a file are not listed as having zero stickers.
    EXPECT_EQ(report.stickersPerPage, std::vector<int>{3});
    EXPECT_TRUE(report.optionsFound);
}

TEST_F(MonkeyFolder, DamageOfEveryKindIsFound)
{
    const std::vector<uint8_t> page = ReadBytes(Page());
    // Gives a copy of the good page with one four-byte value replaced, lowest byte first: 769
    // becomes 01 03 00 00. The page itself stays whole, so each case holds one damage only.
    auto withInt = [&](size_t at, int32_t value) {
        std::vector<uint8_t> bytes = page;
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(uint32_t(value) >> (8 * i));
        return bytes;
    };
    // Shows the layout that the offsets below rely on: 12 bytes of signature, the version at 12,
    // then five values of four bytes for each sticker from 16 on. Here each record is complete and
    // its first value stays within 0 to 3, so the number of stickers is what the check has to
    // reject.
    FileBytes full = FileBytes().Str("PLUMWIK3").Int(768);
    for (int k = 0; k < 101; ++k) full.Int(k % 4).Int(k).Int(k).Int(11).Int(0);
    // Taking 3 bytes off the end leaves the last four-byte value incomplete. The index, place and
    // flipped cases alter the first sticker's record, at 16, 24 and 32.
    const std::map<std::string, std::vector<uint8_t>> damaged = {
        {"cut", std::vector<uint8_t>(page.begin(), page.end() - 3)},
        {"signature", withInt(0, 9)},
        {"version", withInt(12, 769)},
        {"index", withInt(16, 999)},
        {"place", withInt(24, 5000)},
        {"flipped", withInt(32, 2)},
        {"101 stickers", full.bytes},
    };
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        WriteBytes(Page(), bytes);
        EXPECT_FALSE(monkey::CheckFolder(dir.Path().string()).valid);
    }
    // Puts the good page back and proves that the folder passes again. Otherwise the failures
    // expected below could come from the last damaged page.
    WriteBytes(Page(), page);
    ASSERT_TRUE(monkey::CheckFolder(dir.Path().string()).valid);

    WriteBytes(dir.Host(std::string(PageFileTable[1]) + ".tmp"), {1});
    EXPECT_FALSE(monkey::CheckFolder(dir.Path().string()).valid) << "a temporary left behind";
    // Removed again so that the options cases below fail for their own reason.
    std::filesystem::remove(dir.Host(std::string(PageFileTable[1]) + ".tmp"));

    const std::vector<uint8_t> options = ReadBytes(dir.Path() / "options3.dta");
    WriteBytes(dir.Path() / "options3.dta", std::vector<uint8_t>(options.begin(), options.end() - 4));
    EXPECT_FALSE(monkey::CheckFolder(dir.Path().string()).valid) << "options cut short";
    // Starts from the intact bytes read earlier, not from the shortened file now on disk, so the
    // flag is the only difference.
    std::vector<uint8_t> oddFlag = options;
    oddFlag[16] = 5;
    WriteBytes(dir.Path() / "options3.dta", oddFlag);
    EXPECT_FALSE(monkey::CheckFolder(dir.Path().string()).valid) << "a flag the program never writes";
    // Deleting the file comes last because nothing restores it afterwards.
    std::filesystem::remove(dir.Path() / "options3.dta");
    EXPECT_FALSE(monkey::CheckFolder(dir.Path().string()).valid) << "options missing";
}

}  // namespace
