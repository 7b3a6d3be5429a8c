// The catalogues of po/: each is clean for msgfmt --check and translates every
// text the sources hold now, and the desktop entry and the metainfo built
// from them carry the translations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

// Runs the gettext tools on the catalogues in the source tree and searches the built desktop entry
// and metainfo as plain text. Languages() reads the list in LINGUAS and supplies the parameter of
// Catalogue, so its tests run once per language. RunCommand hands a test the tool's exit status
// and its printed text, and TranslationOf hands it the words a built file has to contain. Both
// directories are fixed at compile time, and the template and the two packaged files must have
// been built before the tests run.
const std::string kSource = PLUMWIK_SOURCE_DIR;
const std::string kBuild = PLUMWIK_BINARY_DIR;
const std::string kAppId = "org.plumwik.Plumwik";

// A file that cannot be opened gives an empty string and no error, so a missing file shows up
// later as a failed search or an empty list.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Status and everything the command printed.
int RunCommand(const std::string& command, std::string* output)
{
    // Cleared here so that one string can serve several commands in a test.
    output->clear();
    // The pipe carries standard output only, so standard error is joined to it; otherwise the
    // tools' complaints would be missing from the failure message.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
    // pclose returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256. A
    // command ended by a signal gives -1, and a tool that is not installed gives the shell's 127,
    // so neither passes for 0.
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Languages()
{
    std::vector<std::string> languages;
    std::istringstream in(ReadText(kSource + "/po/LINGUAS"));
    for (std::string line; std::getline(in, line);) {
        // A comment counts only when # is the first character of the line.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        // A line may hold several codes: "de fr" gives two entries.
        for (std::string word; words >> word;) languages.push_back(word);
    }
    return languages;
}

// The translation of a short text (msgid and msgstr on one line each) in a
// catalogue; empty when none.
std::string TranslationOf(const std::string& language, const std::string& english)
{
    const std::string po = ReadText(kSource + "/po/" + language + ".po");
    // The key runs up to the opening quote of the translation, so the position after it is the
    // translation's first character. An entry with a context or a wrapped text keeps its msgid in
    // another form or place only if these two lines are not adjacent as written here.
    const std::string key = "msgid \"" + english + "\"\nmsgstr \"";
    size_t at = po.find(key);
    if (at == std::string::npos) return std::string();
    at += key.size();
    // The text ends at the next quote, so this suits texts without quotes of their own. An empty
    // msgstr gives the same empty string as a text that is not there.
    return po.substr(at, po.find('"', at) - at);
}

// The parameter is a language code, used both as the name of the .po file and as the key in the
// built files.
class Catalogue : public ::testing::TestWithParam<std::string> {};

TEST_P(Catalogue, PassesMsgfmtCheck)
{
    std::string output;
    // Only the checks matter, so the compiled catalogue is thrown away.
    EXPECT_EQ(RunCommand("msgfmt --check --check-accelerators -o /dev/null '" + kSource + "/po/" + GetParam() + ".po'", &output),
              0)
        << output;
}

// Against the template made from the sources at build time: a text added to a
// picture, the desktop entry or the metainfo and not yet translated, or an
// entry left fuzzy by a merge, is named here.
TEST_P(Catalogue, TranslatesEveryTextOfTheSources)
{
    std::string output;
    EXPECT_EQ(RunCommand("msgcmp '" + kSource + "/po/" + GetParam() + ".po' '" + kBuild + "/po/plumwik.pot'", &output), 0)
        << output << "run scripts/update-po.sh and translate what it adds";
    EXPECT_EQ(RunCommand("msgattrib --untranslated --only-fuzzy --no-obsolete '" + kSource + "/po/" + GetParam() + ".po'",
                  &output),
              0);
    // msgattrib succeeds whether or not it finds entries, so its printed list has to be empty as
    // well.
    EXPECT_EQ(output, "") << "fuzzy entries";
}

TEST_P(Catalogue, TranslatesTheDesktopEntryAndTheMetainfo)
{
    const std::string& language = GetParam();
    const std::string desktop = ReadText(kBuild + "/packaging/" + kAppId + ".desktop");
    const std::string genericName = TranslationOf(language, "Sticker Book");
    // Stops here on an empty translation, so that the failure points at the catalogue and not at
    // the built file.
    ASSERT_FALSE(genericName.empty());
    EXPECT_NE(desktop.find("\nGenericName[" + language + "]=" + genericName + "\n"), std::string::npos);
    EXPECT_NE(desktop.find("\nComment[" + language + "]="), std::string::npos);
    // The leading newline ties the key to the start of a line; without it "Name[de]=" would also
    // be found inside "GenericName[de]=".
    EXPECT_NE(desktop.find("\nName[" + language + "]=Plumwik\n"), std::string::npos);
    const std::string summary = TranslationOf(language, "A sticker book for small children");
    ASSERT_FALSE(summary.empty());
    const std::string metainfo = ReadText(kBuild + "/packaging/" + kAppId + ".metainfo.xml");
    EXPECT_NE(metainfo.find("<summary xml:lang=\"" + language + "\">" + summary + "</summary>"), std::string::npos);
}

// Names each case by its code. GoogleTest takes only letters, digits and underscores there: zh_CN
// is accepted, a code with a hyphen or an @ is not.
INSTANTIATE_TEST_SUITE_P(Po, Catalogue, ::testing::ValuesIn(Languages()),
                         [](const auto& info) { return info.param; });

// The German words are written out here and not read from the catalogue, so changing them there
// means changing them here too.
TEST(Translations, GermanWordsReachTheDesktopEntryAndTheMetainfo)
{
    const std::string desktop = ReadText(kBuild + "/packaging/" + kAppId + ".desktop");
    EXPECT_NE(desktop.find("\nName[de]=Plumwik\n"), std::string::npos);
    EXPECT_NE(desktop.find("\nComment[de]=Sticker auf Bildseiten kleben, verschieben, spiegeln und die Seite drucken\n"),
              std::string::npos);
    EXPECT_NE(desktop.find("\nComment=Stick stickers on picture pages"), std::string::npos) << "the English stays";
    const std::string metainfo = ReadText(kBuild + "/packaging/" + kAppId + ".metainfo.xml");
    EXPECT_NE(metainfo.find("<summary xml:lang=\"de\">Ein Stickerbuch für kleine Kinder</summary>"), std::string::npos);
    EXPECT_NE(metainfo.find("<summary>A sticker book for small children</summary>"), std::string::npos);
}

// This also notices a list that came out empty, which would leave Catalogue without languages to
// test.
TEST(Translations, AmongTheLanguagesOneIsWrittenRightToLeftAndOneInChinese)
{
    const std::vector<std::string> languages = Languages();
    auto has = [&](const char* code) { return std::find(languages.begin(), languages.end(), code) != languages.end(); };
    EXPECT_TRUE(has("ar"));
    EXPECT_TRUE(has("zh_CN"));
}

TEST(Translations, TheBuiltDesktopEntryAndMetainfoPassTheirValidators)
{
    std::string output;
    EXPECT_EQ(RunCommand("desktop-file-validate '" + kBuild + "/packaging/" + kAppId + ".desktop'", &output), 0) << output;
    EXPECT_EQ(RunCommand("appstreamcli validate --no-net '" + kBuild + "/packaging/" + kAppId + ".metainfo.xml'", &output), 0)
        << output;
}

}  // namespace
