// The settings reader: the three layers and the lock, and what it makes of
// files a parent, a school or a broken disk may leave.
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using settings::SettingsReader;

// No reader is involved here: a fresh Settings object already carries the defaults that the later
// tests fall back on.
TEST(Settings, EveryKeyStartsAtItsDefault)
{
    const settings::Settings defaults;
    EXPECT_EQ(defaults.Text("quit"), "yes");
    EXPECT_FALSE(defaults.IsOn("keyboard-grab"));
    EXPECT_TRUE(defaults.IsOn("print"));
    EXPECT_EQ(defaults.Number("print-delay"), 0);
    EXPECT_TRUE(defaults.IsOn("music"));
    EXPECT_EQ(defaults.Number("music-volume"), 100);
    EXPECT_EQ(defaults.Number("effects-volume"), 100);
    EXPECT_EQ(defaults.Text("start-pages"), "");
}

// The volume goes from 40 in the system file to 20 in the user's and 70 from the option. Print
// keeps the system's no because no later layer names it. The byte order mark, the carriage return
// and the capitals in Print and OFF make no difference.
TEST(Settings, LaterLayersWinAndCommentsAndSpacesDoNotCount)
{
    SettingsReader reader;
    reader.ReadSystemText("/etc/plumwik.conf", "\xEF\xBB\xBF# the school's\n  quit =  hold \r\nmusic-volume=40\nPrint = no\n");
    reader.ReadUserText("user.conf", "\n# mine\nquit = no\nmusic-volume = 20\n");
    reader.ReadOption("music-volume=70");
    reader.ReadOption(" music = OFF ");
    // The message is evaluated only when the check fails, so the first element is not touched
    // while the list is empty.
    EXPECT_TRUE(reader.Problems().empty()) << reader.Problems()[0];
    const settings::Settings& s = reader.Result();
    EXPECT_EQ(s.Text("quit"), "no");
    EXPECT_EQ(s.Number("music-volume"), 70);
    EXPECT_FALSE(s.IsOn("music"));
    EXPECT_FALSE(s.IsOn("print"));
}

// A lock holds even for a key the system file gives no value, which is why music stays on. The
// unknown name sound costs one problem and does not spoil the names around it in the list.
TEST(Settings, ALockedKeyKeepsTheSystemValue)
{
    SettingsReader reader;
    reader.ReadSystemText("/etc/plumwik.conf", "quit = no\nLock = quit, sound, Music\n");
    reader.ReadUserText("user.conf", "quit = yes\nmusic = off\nprint = no\nlock = print\n");
    reader.ReadOption("quit=hold");
    const settings::Settings& s = reader.Result();
    EXPECT_EQ(s.Text("quit"), "no");
    EXPECT_TRUE(s.IsOn("music"));    // locked at its default
    EXPECT_FALSE(s.IsOn("print"));   // not locked: a lock in the user's file counts for nothing
    // The problems are compared in reading order: system file, user file, then options.
    const std::vector<std::string> expected = {
        "/etc/plumwik.conf:2: unknown key 'sound' in lock",
        "user.conf:1: quit is locked by /etc/plumwik.conf",
        "user.conf:2: music is locked by /etc/plumwik.conf",
        "user.conf:4: lock is only taken from the system's settings file",
        "--set quit=hold: quit is locked by /etc/plumwik.conf",
    };
    EXPECT_EQ(reader.Problems(), expected);
}

// Each bad line costs its own value and one line of problem; the lines
// around it are read.
TEST(Settings, ABadLineIsOneProblemWithItsPlace)
{
    struct Case {
        const char* line;
        const char* problem;
    } cases[] = {
        {"colour = blue", "f:2: unknown key 'colour'"},
        {"quit = maybe", "f:2: 'maybe' is not a value of quit (yes, hold or no)"},
        {"music-volume = 101", "f:2: '101' is not a value of music-volume (a whole number from 0 to 100)"},
        {"music-volume = -1", "f:2: '-1' is not a value of music-volume (a whole number from 0 to 100)"},
        {"print-delay = 99999999999999", "f:2: '99999999999999' is not a value of print-delay (a whole number from 0 to 86400)"},
        {"print-delay = 5s", "f:2: '5s' is not a value of print-delay (a whole number from 0 to 86400)"},
        {"just words", "f:2: expected 'key = value', got 'just words'"},
    };
    for (const Case& c : cases) {
        SettingsReader reader;
        // The bad line stands second between two good ones, so every problem must say f:2, and
        // both neighbours must take effect.
        reader.ReadUserText("f", std::string("print = no\n") + c.line + "\nmusic = off\n");
        ASSERT_EQ(reader.Problems().size(), 1u) << c.line;
        EXPECT_EQ(reader.Problems()[0], c.problem);
        EXPECT_FALSE(reader.Result().IsOn("print")) << c.line;
        EXPECT_FALSE(reader.Result().IsOn("music")) << c.line;
        // Also holds for quit = maybe: a refused value leaves the default in place.
        EXPECT_EQ(reader.Result().Text("quit"), "yes") << c.line;
    }
}

// The second option does have an equals sign, so it passes the form check and fails as a key with
// an empty name.
TEST(Settings, AnOptionWithoutEqualsOrKeyIsAProblem)
{
    SettingsReader reader;
    reader.ReadOption("quit");
    reader.ReadOption("=no");
    ASSERT_EQ(reader.Problems().size(), 2u);
    EXPECT_EQ(reader.Problems()[0], "--set quit: expected KEY=VALUE");
    EXPECT_EQ(reader.Problems()[1], "--set =no: unknown key ''");
}

TEST(Settings, ALineOfAnyLengthIsShownShortAndWithoutControlBytes)
{
    SettingsReader reader;
    reader.ReadUserText("f", "quit = " + std::string(50000, 'x') + "\x1b[2J\nmusic = off\n");
    ASSERT_EQ(reader.Problems().size(), 1u);
    // The 50000 characters must be cut in the message, and the escape byte must not reach a
    // terminal that prints it.
    EXPECT_LT(reader.Problems()[0].size(), 200u);
    EXPECT_EQ(reader.Problems()[0].find('\x1b'), std::string::npos);
    EXPECT_FALSE(reader.Result().IsOn("music"));
}

TEST(Settings, BinaryTextIsNotReadAtAll)
{
    SettingsReader reader;
    // The length is given because the text holds a zero byte, at which a plain C string would end:
    // 12 bytes of a good line and 3 binary ones. Even that good line must not count.
    reader.ReadUserText("f", std::string("music = off\n\0\x01\x02", 15));
    ASSERT_EQ(reader.Problems().size(), 1u);
    EXPECT_EQ(reader.Problems()[0], "f: holds binary data, not settings: it is not read");
    EXPECT_TRUE(reader.Result().IsOn("music"));
}

// Past the limit nothing is read, not even the rest of the line the limit cuts.
TEST(Settings, OnlyTheFirst64KiBAreRead)
{
    std::string text = "music = off\n";
    // One long comment line fills the text to 4 bytes short of the limit: 12 + 65519 + 1 = 65532.
    // The limit then falls right after the word quit in the next line, and the print line lies
    // wholly beyond it.
    text += std::string(SettingsReader::kMaxFileBytes - text.size() - 5, '#') + "\n";
    text += "quit = no\n";   // crosses the limit
    text += "print = no\n";
    SettingsReader reader;
    reader.ReadUserText("f", text);
    ASSERT_EQ(reader.Problems().size(), 1u);
    EXPECT_EQ(reader.Problems()[0], "f: is longer than 65536 bytes: only its first lines are read");
    EXPECT_FALSE(reader.Result().IsOn("music"));
    EXPECT_EQ(reader.Result().Text("quit"), "yes");
    EXPECT_TRUE(reader.Result().IsOn("print"));
}

// Gives each test an empty folder named after the process id, so test processes running side by
// side do not share files. A leftover folder of the same name is removed first.
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("plumwik_settings_" + std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // Most tests make no locked.conf; passing an error code keeps this call from throwing when
        // the file is missing.
        fs::permissions(m_root / "locked.conf", fs::perms::owner_all, ignored);
        fs::remove_all(m_root);
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        // The unnamed stream is destroyed at the end of the statement, so the text is written and
        // the file closed before the path is returned.
        std::ofstream(m_root / name, std::ios::binary) << text;
        return (m_root / name).string();
    }
    fs::path m_root;
};

TEST_F(SettingsFiles, AMissingFileIsNoProblem)
{
    SettingsReader reader;
    reader.ReadSystemFile((m_root / "none.conf").string());
    reader.ReadUserFile((m_root / "no-folder" / "plumwik.conf").string());
    EXPECT_TRUE(reader.Problems().empty());
}

TEST_F(SettingsFiles, AFolderOrAnUnreadableFileIsOneProblemAndTheDefaults)
{
    fs::create_directories(m_root / "folder.conf");
    const std::string locked = Write("locked.conf", "music = off\n");
    chmod(locked.c_str(), 0);
    SettingsReader reader;
    reader.ReadSystemFile((m_root / "folder.conf").string());
    reader.ReadUserFile(locked);
    const bool root = geteuid() == 0;   // root reads any file
    // The folder is refused for everyone and comes first because it is read first. Root gets past
    // mode 0 and reads music = off, so the default is checked only for other users.
    ASSERT_EQ(reader.Problems().size(), root ? 1u : 2u);
    EXPECT_EQ(reader.Problems()[0], (m_root / "folder.conf").string() + ": is a folder, not a settings file");
    if (!root) {
        EXPECT_EQ(reader.Problems()[1], locked + ": cannot be read: Permission denied");
        EXPECT_TRUE(reader.Result().IsOn("music"));
    }
}

// After the first 12 bytes the lines are 10 bytes each, so the limit of 65536 falls 4 bytes into
// one of them. That broken line must not add a second problem.
TEST_F(SettingsFiles, AHugeFileIsReadOnlyToTheLimit)
{
    std::string text = "music = off\n";
    while (text.size() < 3 * SettingsReader::kMaxFileBytes) text += "quit = no\n";
    SettingsReader reader;
    reader.ReadUserFile(Write("huge.conf", text));
    ASSERT_EQ(reader.Problems().size(), 1u);
    EXPECT_FALSE(reader.Result().IsOn("music"));
    EXPECT_EQ(reader.Result().Text("quit"), "no");
}

TEST_F(SettingsFiles, ARelativeFolderIsTakenFromTheFilesFolder)
{
    SettingsReader reader;
    // The folder class/pages is not created, so the full path is expected whether or not it
    // exists.
    reader.ReadSystemFile(Write("system.conf", "start-pages = class/pages\n"));
    EXPECT_EQ(reader.Result().Text("start-pages"), (m_root / "class/pages").string());
}

TEST(Settings, TheFilesAreWhereTheEnvironmentSays)
{
    setenv("PLUMWIK_SYSTEM_CONFIG", "/srv/school.conf", 1);
    setenv("XDG_CONFIG_HOME", "/home/ann/.cfg", 1);
    EXPECT_EQ(settings::SystemFilePath(), "/srv/school.conf");
    EXPECT_EQ(settings::UserFilePath(), "/home/ann/.cfg/plumwik/plumwik.conf");
    unsetenv("PLUMWIK_SYSTEM_CONFIG");
    // The XDG rules have a relative path ignored, so the user file falls back to .config under
    // HOME.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    setenv("HOME", "/home/ann", 1);
    EXPECT_EQ(settings::SystemFilePath(), "/etc/plumwik.conf");
    EXPECT_EQ(settings::UserFilePath(), "/home/ann/.config/plumwik/plumwik.conf");
}

#ifdef PLUMWIK_PROGRAM_PATH
// Runs the program through the shell, which splits the arguments, and gathers its output and error
// text together. The status becomes -1 when a signal ended the program and is left untouched when
// the pipe cannot be opened.
std::string OutputOf(const std::string& arguments, int* status)
{
    std::string output;
    FILE* pipe = popen(("'" PLUMWIK_PROGRAM_PATH "' " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    // Reading goes on to the end of the output before the pipe is closed, since closing early
    // could stop the program in the middle of a write.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int raw = pclose(pipe);
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

TEST(ProgramOptions, HelpListsEveryKeyWithItsDefaultAndVersionTheVersion)
{
    int status = -1;
    const std::string help = OutputOf("--help", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(help.find("--set KEY=VALUE"), std::string::npos) << help;
    for (const settings::KeySpec& key : settings::Keys()) {
        const size_t line = help.find("  " + std::string(key.name) + " = ");
        ASSERT_NE(line, std::string::npos) << key.name;
        const std::string fallback = *key.fallback ? key.fallback : "(none)";
        // The search is confined to the key's own line, so another key's default cannot satisfy
        // it. On a last line without a newline the length overshoots and substr stops at the end
        // of the text.
        EXPECT_NE(help.substr(line, help.find('\n', line) - line).find("(default " + fallback + ")"), std::string::npos)
            << key.name;
    }
    EXPECT_EQ(OutputOf("--version", &status), "plumwik " PLUMWIK_VERSION "\n");
    EXPECT_EQ(status, 0);
    OutputOf("--colour", &status);
    EXPECT_EQ(status, 2);
}
#endif

// A file that cannot be opened gives an empty string, so callers check for that before searching
// in it.
std::string SourceFile(const std::string& name)
{
    std::ifstream in(std::string(PLUMWIK_SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A key added to the table is also one a parent can read about.
TEST(Settings, EveryKeyIsInTheReadmeAndTheManual)
{
    const std::string readme = SourceFile("README.md");
    const std::string manual = SourceFile("packaging/plumwik.6");
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(manual.empty());
    for (const settings::KeySpec& key : settings::Keys()) {
        std::string roff;
        // The manual writes a hyphen with a backslash before it, so print-delay is looked up as
        // print\-delay. The space after the name in the search below keeps music from being
        // satisfied by music\-volume.
        for (const char* c = key.name; *c; ++c) roff += *c == '-' ? std::string("\\-") : std::string(1, *c);
        EXPECT_NE(readme.find("| `" + std::string(key.name) + "` |"), std::string::npos) << key.name;
        EXPECT_NE(manual.find(".BR " + roff + " "), std::string::npos) << key.name;
    }
}

}  // namespace
