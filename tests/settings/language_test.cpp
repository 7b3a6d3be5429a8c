// The language preferences gettext would try for an environment, and the
// choice among the languages the data holds.
#include "settings/language.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

struct PreferenceCase {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<std::string> preferences;
};

// GoogleTest finds this by argument type and prints the case's name in place of a dump of its
// bytes.
void PrintTo(const PreferenceCase& c, std::ostream* os) { *os << c.name; }

// The reader keeps a reference, so the map must outlive it. An unset variable gives null, as
// getenv does, while one set to nothing gives an empty string; the cases need both.
EnvironmentReader Reader(const std::map<std::string, std::string>& environment)
{
    return [&environment](const char* name) -> const char* {
        auto it = environment.find(name);
        return it == environment.end() ? nullptr : it->second.c_str();
    };
}

class LanguagePreference : public ::testing::TestWithParam<PreferenceCase> {};

TEST_P(LanguagePreference, FollowsGettext)
{
    EXPECT_EQ(LanguagePreferences(Reader(GetParam().environment)), GetParam().preferences);
}

// Each locale expands from the most exact name to the plainest, without its codeset:
// sr_RS.UTF-8@latin gives sr_RS@latin, sr_RS, sr@latin, sr. LANGUAGE replaces the locale's own
// names, so fr:de_CH::pt_BR yields nothing for de_DE and skips the empty entry, but a C or POSIX
// locale switches it off.
INSTANTIATE_TEST_SUITE_P(Environments, LanguagePreference,
    ::testing::Values(
        PreferenceCase{"Nothing", {}, {}},
        PreferenceCase{"CLocale", {{"LANG", "C"}, {"LANGUAGE", "de"}}, {}},
        PreferenceCase{"PosixLocale", {{"LC_ALL", "POSIX"}, {"LANG", "de_DE.UTF-8"}}, {}},
        PreferenceCase{"TerritoryAndCodeset", {{"LANG", "de_AT.UTF-8"}}, {"de_AT", "de"}},
        PreferenceCase{"Modifier", {{"LANG", "sr_RS.UTF-8@latin"}}, {"sr_RS@latin", "sr_RS", "sr@latin", "sr"}},
        PreferenceCase{"EmptyVariablesAreUnset", {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "fr_FR"}}, {"fr_FR", "fr"}},
        PreferenceCase{"LcMessagesBeforeLang", {{"LC_MESSAGES", "pl_PL.UTF-8"}, {"LANG", "fr_FR"}}, {"pl_PL", "pl"}},
        PreferenceCase{"LcAllBeforeAll", {{"LC_ALL", "sv_SE"}, {"LC_MESSAGES", "pl_PL"}, {"LANG", "fr_FR"}}, {"sv_SE", "sv"}},
        PreferenceCase{"LanguageList", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:de_CH::pt_BR"}},
                       {"fr", "de_CH", "de", "pt_BR", "pt"}},
        PreferenceCase{"CInTheListIsEnglish", {{"LANG", "de_DE"}, {"LANGUAGE", "C:de"}}, {"en", "de"}},
        PreferenceCase{"NamesThatAreNoFolderAreSkipped", {{"LANG", "de_DE"}, {"LANGUAGE", "../x:d/e:fr"}}, {"fr"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty answer means that no held language was chosen. For zh_TW neither zh_TW nor zh is held,
// and zh_CN is no substitute. For ja:ar:de the search passes ja and takes ar before de. For
// en_GB:de it ends at English, although de is held.
TEST(LanguageChoice, FirstLanguageTheDataHoldsAndEnglishStopsTheSearch)
{
    const std::set<std::string> held = {"de", "zh_CN", "ar"};
    auto has = [&held](const std::string& language) { return held.count(language) > 0; };
    const struct {
        std::map<std::string, std::string> environment;
        std::string chosen;
    } cases[] = {
        {{{"LANG", "de_AT.UTF-8"}}, "de"},
        {{{"LANG", "zh_CN.UTF-8"}}, "zh_CN"},
        {{{"LANG", "zh_TW.UTF-8"}}, ""},
        {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "ja:ar:de"}}, "ar"},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en_GB:de"}}, ""},
        {{{"LANG", "en_US.UTF-8"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(ChooseLanguage(Reader(c.environment), has), c.chosen);
    }
}

}  // namespace
