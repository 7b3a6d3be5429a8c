// Spoken names end to end: with --speak every sticker taken from its button
// is named after the peel sound, in the program's language; without it the
// program sounds as before; without espeak-ng it runs on in silence and says
// so once.
#include "program_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace program_test;

// The dog and the cat (animals, the first category), each taken from its
// button and stuck on the page.
const std::string kTakeTwo = "key Return\nwait 50\n" + MoveTo(StickerButton(1)) + "click left\n" +
                             MoveTo({500, 400}) + "click left\n" + MoveTo(StickerButton(2)) + "click left\n" +
                             MoveTo({300, 300}) + "click left\nwait 100\n";

// Sets LANG (and nothing else of the locale) for one test.
class Lang {
public:
    explicit Lang(const char* value)
    {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) ::unsetenv(name);
        ::setenv("LANG", value, 1);
    }
    ~Lang()
    {
        ::unsetenv("LANG");
        ::setenv("LC_ALL", "C.UTF-8", 1);
    }
};

std::vector<std::string> SoundsAndNames(const ProgramFolder& folder)
{
    std::vector<std::string> lines;
    for (const std::string& line : folder.Traced(""))
        if (line.rfind("sound ", 0) == 0 || line.rfind("speak ", 0) == 0) lines.push_back(line);
    return lines;
}

struct NameCase {
    const char* lang;
    std::vector<std::string> spoken;
};

class SpokenNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SpokenNames, FollowEachPeelInTheProgramsLanguage)
{
    Lang lang(GetParam().lang);
    ProgramFolder folder;
    AllHintsSeen(folder);
    const RunResult run = folder.Run(kTakeTwo, "script.txt", "", "--speak");
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<std::string> want = {"sound PeelWAVE", GetParam().spoken[0], "sound StickWAVE",
                                           "sound PeelWAVE", GetParam().spoken[1], "sound StickWAVE"};
    EXPECT_EQ(SoundsAndNames(folder), want);
}

INSTANTIATE_TEST_SUITE_P(Languages, SpokenNames,
    ::testing::Values(NameCase{"de_DE.UTF-8", {"speak de Hund", "speak de Katze"}},
                      NameCase{"ar_EG.UTF-8", {"speak ar كلب", "speak ar قطة"}},
                      NameCase{"zh_CN.UTF-8", {"speak zh_CN 小狗", "speak zh_CN 小猫"}},
                      NameCase{"ja_JP.UTF-8", {"speak en dog", "speak en cat"}}),
    [](const auto& info) {
        std::string name = info.param.lang;
        return name.substr(0, name.find('.'));
    });

TEST(SpokenNamesOff, WithoutTheOptionNothingIsSaid)
{
    Lang lang("de_DE.UTF-8");
    ProgramFolder folder;
    AllHintsSeen(folder);
    const RunResult run = folder.Run(kTakeTwo);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(folder.Traced("speak ").empty());
    EXPECT_EQ(folder.Traced("sound PeelWAVE").size(), 2u);
}

TEST(SpokenNamesOff, WithoutTheLibraryTheProgramRunsOnSilentAndSaysSoOnce)
{
    Lang lang("de_DE.UTF-8");
    ::setenv("PLUMWIK_SPEECH_LIBRARY", "libespeak-ng-hidden.so.1", 1);
    ProgramFolder folder;
    AllHintsSeen(folder);
    const RunResult run = folder.Run(kTakeTwo, "script.txt", "", "--speak");
    ::unsetenv("PLUMWIK_SPEECH_LIBRARY");
    ASSERT_EQ(run.status, 0) << run.errors;
    size_t lines = 0;
    for (size_t at = run.errors.find("no speech"); at != std::string::npos; at = run.errors.find("no speech", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << run.errors;
    EXPECT_EQ(folder.Page(1).stickers.size(), 2u) << "the child's page is as always";
}

}  // namespace
