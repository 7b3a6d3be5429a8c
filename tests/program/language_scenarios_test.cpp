// The pictures with words in the child's language: the environment chooses
// the language as gettext would, the program shows the picture drawn for it
// in data3/LANG, and English where the data has no such language.
#include "program_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace program_test;

// A picture dialog stands at (332, 204), 360 by 360, its OK button 114
// pixels in and 296 down.
constexpr int kDialogX = 332;
constexpr int kDialogY = 204;
constexpr int kDialogW = 360;
constexpr int kDialogH = 290;
constexpr int kOkX = kDialogX + 114;
constexpr int kOkY = kDialogY + 296;
constexpr double kSame = 3.0;
constexpr double kDifferent = 20.0;

// A generated picture of a language's folder; empty when there is none.
Picture LanguagePicture(const std::string& language, const std::string& name)
{
    CDIB dib(1, 1);
    const std::string path = std::string(PLUMWIK_RUN_DIR) + "/data3/" + language + "/" + name + ".dat";
    if (!dib.Load(path.c_str())) return Picture{};
    return FromDib(dib);
}

using Variables = std::vector<std::pair<const char*, const char*>>;

// Sets the locale variables for the runs of one test and restores them after.
class LocaleEnvironment {
public:
    explicit LocaleEnvironment(const Variables& values)
    {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* old = std::getenv(name);
            m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::unsetenv(name);
        }
        for (const auto& [name, value] : values) ::setenv(name, value, 1);
    }
    ~LocaleEnvironment()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// The first sticker taken shows the new-sticker hint.
Picture FirstHint(const ProgramFolder& folder)
{
    const RunResult run = folder.Run("key Return\nwait 50\nmove 45 139\nclick left\nshot hint.png\n");
    EXPECT_EQ(run.status, 0) << run.errors;
    return folder.Shot("hint.png");
}

struct LanguageCase {
    const char* name;
    Variables environment;
    const char* shown;   // the folder whose picture is shown; empty: English
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class FirstHintLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(FirstHintLanguage, IsTheOneDrawnForTheLanguage)
{
    const LanguageCase& c = GetParam();
    LocaleEnvironment environment(c.environment);
    ProgramFolder folder;
    const Picture shot = FirstHint(folder);
    const double english = MeanDifference(shot, kDialogX, kDialogY, ResourcePicture("NewStkrDialogBkg"), 0, 0,
                                          kDialogW, kDialogH);
    if (std::string(c.shown).empty()) {
        EXPECT_LT(english, kSame);
        return;
    }
    const Picture translated = LanguagePicture(c.shown, "NewStkrDialogBkg");
    ASSERT_GT(translated.width, 0) << "no picture was drawn for " << c.shown;
    EXPECT_LT(MeanDifference(shot, kDialogX, kDialogY, translated, 0, 0, kDialogW, kDialogH), kSame);
    EXPECT_GT(english, kSame) << "the English words are not shown";
    // The other languages' pictures differ from it as plainly.
    for (const char* other : {"de", "fr", "ar"})
        if (std::string(other) != c.shown)
            EXPECT_GT(MeanDifference(shot, kDialogX, kDialogY, LanguagePicture(other, "NewStkrDialogBkg"), 0, 0,
                                     kDialogW, kDialogH),
                      kSame)
                << other;
}

std::vector<LanguageCase> LanguageCases()
{
    return {
        {"German", {{"LANG", "de_DE.UTF-8"}}, "de"},
        {"AustrianFindsGerman", {{"LANG", "de_AT.UTF-8"}}, "de"},
        {"RightToLeft", {{"LANG", "ar_EG.UTF-8"}}, "ar"},
        {"Chinese", {{"LC_ALL", "zh_CN.UTF-8"}}, "zh_CN"},
        {"LanguageListTakesItsFirst", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:de"}}, "fr"},
        {"LcAllBeforeLang", {{"LANG", "fr_FR.UTF-8"}, {"LC_ALL", "de_CH.UTF-8"}}, "de"},
        {"NoCatalogueIsEnglish", {{"LANG", "ja_JP.UTF-8"}}, ""},
        {"NoCatalogueInTheListGoesOn", {{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "ja:de"}}, "de"},
        {"CLocaleIgnoresLanguageList", {{"LANG", "C"}, {"LANGUAGE", "de"}}, ""},
        {"CUtf8LocaleIgnoresLanguageList", {{"LC_ALL", "C.UTF-8"}, {"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de"}}, ""},
        {"Unset", {}, ""},
    };
}

INSTANTIATE_TEST_SUITE_P(Environments, FirstHintLanguage, ::testing::ValuesIn(LanguageCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The right-to-left language's OK button carries its own word; German's "OK"
// is the English picture, which the program then shows.
TEST(LanguageButtons, OkIsTranslatedWhereTheWordDiffers)
{
    const Picture englishOk = ResourcePicture("OKButtonUp");
    {
        LocaleEnvironment environment(Variables{{"LANG", "ar_EG.UTF-8"}});
        ProgramFolder folder;
        const Picture shot = FirstHint(folder);
        EXPECT_LT(MeanDifference(shot, kOkX, kOkY, LanguagePicture("ar", "OKButtonUp"), 0, 0, 128, 50), kSame);
        EXPECT_GT(MeanDifference(shot, kOkX, kOkY, englishOk, 0, 0, 128, 50), kSame);
    }
    {
        LocaleEnvironment environment(Variables{{"LANG", "de_DE.UTF-8"}});
        ProgramFolder folder;
        EXPECT_EQ(LanguagePicture("de", "OKButtonUp").width, 0) << "German's OK is the English picture";
        EXPECT_LT(MeanDifference(FirstHint(folder), kOkX, kOkY, englishOk, 0, 0, 128, 50), kSame);
    }
}

// A damaged translated picture is no reason to show nothing: the English one stands in.
TEST(LanguageButtons, DamagedTranslatedPictureFallsBackToEnglish)
{
    LocaleEnvironment environment(Variables{{"LANG", "de_DE.UTF-8"}});
    ProgramFolder folder;
    fs::remove(folder.Root() / "data3" / "de");
    folder.Write("data3/de/NewStkrDialogBkg.dat", "Q3 not a picture");
    const Picture shot = FirstHint(folder);
    EXPECT_LT(MeanDifference(shot, kDialogX, kDialogY, ResourcePicture("NewStkrDialogBkg"), 0, 0, kDialogW, kDialogH),
              kSame);
}

}  // namespace
