// The parent's settings: plain "key = value" files and --set options, read
// into one read-only object the rest of the program asks.
//
// Three layers, each later one winning: the system-wide file (a school's
// settings; /etc/plumwik.conf, or the file PLUMWIK_SYSTEM_CONFIG names), the
// user's file ($XDG_CONFIG_HOME/plumwik/plumwik.conf) and the command line's
// --set KEY=VALUE. The system file may hold "lock = key1, key2": those keys
// keep the system's value whatever the later layers say.
//
// Every key is one entry of the table in settings_keys.cpp (its name, what
// it takes, its default and its help text); nothing else needs to change for
// a new key to be read, checked, listed by --help and asked for.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace settings {

enum class ValueKind {
    Choice,   // one of the words in `choices`, separated by '|'
    Number,   // a whole number from `low` to `high`
    Folder,   // a folder's path; empty for none
};

struct KeySpec {
    const char* name;
    ValueKind kind;
    const char* choices;   // Choice: "yes|hold|no"
    int low, high;         // Number: the range, both ends allowed
    const char* fallback;  // the default, as it would be written in a file
    const char* help;      // one line for --help and the manual
};

// Every key, in the order --help lists them.
const std::vector<KeySpec>& Keys();
// The key of that name; null for none.
const KeySpec* FindKey(const std::string& name);

// The values in force: every key of the table has one. Read-only for the
// program; made by a SettingsReader.
class Settings {
public:
    Settings();   // every key at its default

    // The value as text ("hold", "50", "/srv/pages"). Asking for a key the
    // table does not have is a programming error: it answers "".
    const std::string& Text(const std::string& key) const;
    // A Number key's value; 0 for any other.
    int Number(const std::string& key) const;
    // True when a Choice key is "yes" or "on".
    bool IsOn(const std::string& key) const;
    bool Is(const std::string& key, const std::string& value) const { return Text(key) == value; }

private:
    friend class SettingsReader;
    std::map<std::string, std::string> m_values;
};

// The reader of the three layers. Distrustful: a file that is a folder, that
// cannot be read, that is binary or too long, a line of any length, an
// unknown key or a bad value each cost at most what they spoil; every
// problem is one line of text ("FILE:LINE: what is wrong") in Problems().
class SettingsReader {
public:
    // At most this much of a file is read; the rest is left unread.
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    // The files' layers: a missing file is no problem (nobody has to have one).
    void ReadSystemFile(const std::string& path);
    void ReadUserFile(const std::string& path);
    // The text of a file (for tests and the fuzzer): as if read from `name`.
    void ReadSystemText(const std::string& name, const std::string& text);
    void ReadUserText(const std::string& name, const std::string& text);
    // One --set option's KEY=VALUE.
    void ReadOption(const std::string& option);

    const Settings& Result() const { return m_settings; }
    const std::vector<std::string>& Problems() const { return m_problems; }

private:
    enum class Layer { System, User, Option };
    void ReadFile(Layer layer, const std::string& path);
    void ReadText(Layer layer, const std::string& name, const std::string& text);
    void ReadLine(Layer layer, const std::string& where, const std::string& line);
    void Apply(Layer layer, const std::string& where, const std::string& key, const std::string& value,
               const std::string& baseFolder);
    void ReadLock(const std::string& where, const std::string& list);
    void Problem(const std::string& where, const std::string& what);

    Settings m_settings;
    std::vector<std::string> m_locked;
    std::string m_systemName;   // who locked
    std::string m_baseFolder;   // the folder of the file being read
    std::vector<std::string> m_problems;
};

// Where the files are: PLUMWIK_SYSTEM_CONFIG or /etc/plumwik.conf; and
// $XDG_CONFIG_HOME/plumwik/plumwik.conf, else ~/.config/plumwik/plumwik.conf
// (empty when neither names a folder).
std::string SystemFilePath();
std::string UserFilePath();

// Reads both files and the options, in that order, into the program's
// settings, and writes each problem on stderr as "PROGRAM: problem".
void LoadProgramSettings(const std::vector<std::string>& options, const char* program);

// The program's settings (every key at its default until they are loaded).
const Settings& Current();
// Puts settings in force (start-up, tests).
void SetCurrent(const Settings& settings);

// The --help text of the keys: one line per key with its default.
std::string KeysHelp();

}  // namespace settings
