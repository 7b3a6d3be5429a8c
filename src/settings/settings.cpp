/*
 * Builds one table of setting texts from the built-in defaults, the system file, the user file and
 * the command-line options. A line or option is split at its equals sign, checked against the
 * key's KeySpec, and stored over the value of the layer before. Locks hold only against what is
 * read after them, so the system file has to be read first. What cannot be used is collected as a
 * problem and leaves the earlier value standing. LoadProgramSettings runs these steps in order and
 * puts the result in the process-wide Settings that Current returns.
 */
#include "settings/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {

namespace {

// What of a bad text goes into a message: enough to find it, never a whole
// line of any length, and no control bytes for the terminal to act on.
constexpr size_t kShownChars = 40;

std::string Shown(const std::string& text)
{
    std::string shown;
    for (size_t i = 0; i < text.size() && i < kShownChars; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        shown += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    if (text.size() > kShownChars) shown += "...";
    return shown;
}

std::string Trim(const std::string& text)
{
    const char* space = " \t\r\f\v";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Changes only ASCII letters, so the result does not depend on the locale and the bytes of UTF-8
// names stay as they are.
std::string Lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Empty parts are kept: "a,,b" gives three parts, and an empty text gives one empty part, so the
// result has at least one element.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// "yes, hold or no" for a message.
std::string ChoicesText(const KeySpec& key)
{
    const std::vector<std::string> words = Split(key.choices, '|');
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) {
        // The last word is joined with "or", the ones between with commas: "a|b|c" becomes "a, b
        // or c".
        if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
        text += words[i];
    }
    return text;
}

// Signs and blanks are refused, both limits are included, and out is written only on success. Nine
// digits give at most 999999999, which fits a 32-bit int.
bool ParseNumber(const std::string& text, int low, int high, int* out)
{
    // Digits only, and few enough that the sum cannot overflow.
    if (text.empty() || text.size() > 9) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return false;
    *out = value;
    return true;
}

// The value as the table keeps it, or false with what is wrong.
bool Normalise(const KeySpec& key, const std::string& value, const std::string& baseFolder, std::string* out,
               std::string* wrong)
{
    switch (key.kind) {
    case ValueKind::Choice: {
        // Only the given value is lowered, so the words in key.choices must be in small letters to
        // match.
        const std::string word = Lower(value);
        for (const std::string& choice : Split(key.choices, '|')) {
            if (word == choice) {
                *out = choice;
                return true;
            }
        }
        *wrong = "'" + Shown(value) + "' is not a value of " + key.name + " (" + ChoicesText(key) + ")";
        return false;
    }
    case ValueKind::Number: {
        int number = 0;
        // Storing the number anew drops leading zeros: "007" is kept as "7" when the range allows
        // it.
        if (ParseNumber(value, key.low, key.high, &number)) {
            *out = std::to_string(number);
            return true;
        }
        *wrong = "'" + Shown(value) + "' is not a value of " + key.name + " (a whole number from " +
                 std::to_string(key.low) + " to " + std::to_string(key.high) + ")";
        return false;
    }
    // Whether the folder exists is not checked. "pics" named in /etc/plumwik.conf becomes
    // /etc/pics.
    case ValueKind::Folder:
        // A relative folder is taken from where the file that names it is.
        if (value.empty() || value[0] == '/' || baseFolder.empty())
            *out = value;
        else
            *out = baseFolder + "/" + value;
        return true;
    }
    return false;
}

// "/etc/plumwik.conf" gives "/etc" and "/x.conf" gives "/". A bare name gives the current
// directory; if that cannot be found the result is empty, and Normalise then keeps a relative
// folder as written.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        std::error_code error;
        return std::filesystem::current_path(error).string();
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Built on the first call with the defaults, so Current can be used before LoadProgramSettings has
// run.
Settings& ProgramSettings()
{
    static Settings settings;
    return settings;
}

}  // namespace

// The match is exact, so text typed by a user must go through Lower first. Null means the key is
// unknown.
const KeySpec* FindKey(const std::string& name)
{
    for (const KeySpec& key : Keys()) {
        if (name == key.name) return &key;
    }
    return nullptr;
}

// Defaults go in without passing Normalise, so each fallback in the table must already have the
// form Normalise would store.
Settings::Settings()
{
    for (const KeySpec& key : Keys()) m_values[key.name] = key.fallback;
}

// An unknown key gets a static empty string, because the returned reference must outlive the call.
const std::string& Settings::Text(const std::string& key) const
{
    static const std::string kNone;
    const auto found = m_values.find(key);
    return found == m_values.end() ? kNone : found->second;
}

// Zero also stands for an unknown key, a key of another kind and a text outside the range, so it
// is not proof that 0 was set.
int Settings::Number(const std::string& key) const
{
    const KeySpec* spec = FindKey(key);
    if (!spec || spec->kind != ValueKind::Number) return 0;
    int value = 0;
    return ParseNumber(Text(key), spec->low, spec->high, &value) ? value : 0;
}

bool Settings::IsOn(const std::string& key) const
{
    const std::string& value = Text(key);
    return value == "yes" || value == "on";
}

// The name is kept even when the file is missing; Apply uses it to say who locked a key.
void SettingsReader::ReadSystemFile(const std::string& path)
{
    m_systemName = path;
    ReadFile(Layer::System, path);
}

void SettingsReader::ReadUserFile(const std::string& path)
{
    ReadFile(Layer::User, path);
}

void SettingsReader::ReadSystemText(const std::string& name, const std::string& text)
{
    m_systemName = name;
    ReadText(Layer::System, name, text);
}

void SettingsReader::ReadUserText(const std::string& name, const std::string& text)
{
    ReadText(Layer::User, name, text);
}

void SettingsReader::ReadOption(const std::string& option)
{
    const std::string where = "--set " + Shown(option);
    const size_t equals = option.find('=');
    if (equals == std::string::npos) {
        Problem(where, "expected KEY=VALUE");
        return;
    }
    std::error_code error;
    const std::string here = std::filesystem::current_path(error).string();
    // Only the first equals sign separates, so the value may contain others. A relative folder
    // counts from the current directory, as no file names it.
    Apply(Layer::Option, where, Trim(option.substr(0, equals)), Trim(option.substr(equals + 1)), here);
}

// The file is opened without waiting (a pipe or a device in its place must
// not hang the start) and read only when it is a plain file.
void SettingsReader::ReadFile(Layer layer, const std::string& path)
{
    if (path.empty()) return;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is the normal case and stays silent; other failures, such as missing
        // permission, are reported.
        if (errno != ENOENT && errno != ENOTDIR) Problem(path, std::string("cannot be read: ") + std::strerror(errno));
        return;
    }
    struct stat st{};
    // The check is made on the open descriptor, so it concerns the very file that is read. When
    // fstat fails, st is still zeroed and the message is "is not a plain file".
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Problem(path, S_ISDIR(st.st_mode) ? "is a folder, not a settings file" : "is not a plain file");
        close(fd);
        return;
    }
    // The one byte beyond the limit lets ReadText notice a file that is too long without the rest
    // being read.
    std::string text(kMaxFileBytes + 1, '\0');
    size_t have = 0;
    while (have < text.size()) {
        const ssize_t got = read(fd, text.data() + have, text.size() - have);
        // A signal may interrupt a read before it delivers anything; that is tried again and not
        // taken as a failure.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            Problem(path, std::string("cannot be read: ") + std::strerror(errno));
            close(fd);
            return;
        }
        if (got == 0) break;
        have += static_cast<size_t>(got);
    }
    close(fd);
    // The unused zero bytes must go, or ReadText would take every shorter file for binary data.
    text.resize(have);
    ReadText(layer, path, text);
}

void SettingsReader::ReadText(Layer layer, const std::string& name, const std::string& given)
{
    if (given.find('\0') != std::string::npos) {
        Problem(name, "holds binary data, not settings: it is not read");
        return;
    }
    // An editor's byte-order mark is no part of the first key.
    const std::string kByteOrderMark = "\xEF\xBB\xBF";
    std::string text = given;
    if (text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) text.erase(0, kByteOrderMark.size());
    if (text.size() > kMaxFileBytes) {
        Problem(name, "is longer than " + std::to_string(kMaxFileBytes) + " bytes: only its first lines are read");
        // The line cut by the limit is not read either: half a value is not the value.
        text.resize(kMaxFileBytes);
        // Without a line end inside the limit nothing is left, and no line is read.
        const size_t lastEnd = text.find_last_of('\n');
        text.resize(lastEnd == std::string::npos ? 0 : lastEnd);
    }
    // Must be set before the first ReadLine, which hands it to Apply for relative folders.
    m_baseFolder = FolderOf(name);
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const size_t stop = end == std::string::npos ? text.size() : end;
        // Blank and comment lines count too, so the number in a message matches the one an editor
        // shows.
        ++number;
        ReadLine(layer, name + ":" + std::to_string(number), text.substr(start, stop - start));
        start = stop + 1;
    }
}

void SettingsReader::ReadLine(Layer layer, const std::string& where, const std::string& raw)
{
    // Trimming also removes the carriage return of a CRLF file. A # begins a comment only at the
    // start of a line; later on it is part of the value.
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') return;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
        Problem(where, "expected 'key = value', got '" + Shown(line) + "'");
        return;
    }
    const std::string key = Trim(line.substr(0, equals));
    const std::string value = Trim(line.substr(equals + 1));
    if (Lower(key) == "lock") {
        if (layer == Layer::System)
            ReadLock(where, value);
        else
            Problem(where, "lock is only taken from the system's settings file");
        return;
    }
    Apply(layer, where, key, value, m_baseFolder);
}

void SettingsReader::Apply(Layer layer, const std::string& where, const std::string& key, const std::string& value,
                           const std::string& baseFolder)
{
    // Keys are written in small letters; "Quit" is the parent's quit too.
    const KeySpec* spec = FindKey(Lower(key));
    if (!spec) {
        Problem(where, "unknown key '" + Shown(key) + "'");
        return;
    }
    // The system layer is exempt, so its file may set a key after the line that locks it.
    if (layer != Layer::System && std::find(m_locked.begin(), m_locked.end(), spec->name) != m_locked.end()) {
        Problem(where, std::string(spec->name) + " is locked by " + m_systemName);
        return;
    }
    std::string normal, wrong;
    if (!Normalise(*spec, value, baseFolder, &normal, &wrong)) {
        Problem(where, wrong);
        return;
    }
    // Stored under the table's spelling, which is what Text looks up. A refused value has returned
    // above, so the earlier layer's value stays.
    m_settings.m_values[spec->name] = normal;
}

void SettingsReader::ReadLock(const std::string& where, const std::string& list)
{
    for (const std::string& part : Split(list, ',')) {
        const std::string key = Lower(Trim(part));
        if (key.empty()) continue;
        if (!FindKey(key)) {
            Problem(where, "unknown key '" + Shown(Trim(part)) + "' in lock");
            continue;
        }
        // A key listed twice is kept once. An unknown name is reported, and the rest of the list
        // still takes effect.
        if (std::find(m_locked.begin(), m_locked.end(), key) == m_locked.end()) m_locked.push_back(key);
    }
}

void SettingsReader::Problem(const std::string& where, const std::string& what)
{
    m_problems.push_back(where + ": " + what);
}

// An empty variable counts as unset.
std::string SystemFilePath()
{
    const char* chosen = std::getenv("PLUMWIK_SYSTEM_CONFIG");
    return chosen && *chosen ? chosen : "/etc/plumwik.conf";
}

std::string UserFilePath()
{
    // A relative XDG_CONFIG_HOME is ignored, as the desktop's rules say.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && configHome[0] == '/') return std::string(configHome) + "/plumwik/plumwik.conf";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/plumwik/plumwik.conf";
    // ReadFile returns at once for an empty path, so having no home is no problem to report.
    return {};
}

void LoadProgramSettings(const std::vector<std::string>& options, const char* program)
{
    SettingsReader reader;
    reader.ReadSystemFile(SystemFilePath());
    reader.ReadUserFile(UserFilePath());
    for (const std::string& option : options) reader.ReadOption(option);
    // Problems are only printed; the settings that were accepted take effect all the same.
    for (const std::string& problem : reader.Problems()) std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
    SetCurrent(reader.Result());
}

const Settings& Current()
{
    return ProgramSettings();
}

// Assigns into the same object, so a reference obtained from Current earlier sees the new values.
void SetCurrent(const Settings& settings)
{
    ProgramSettings() = settings;
}

std::string KeysHelp()
{
    std::string text;
    for (const KeySpec& key : Keys()) {
        std::string values;
        if (key.kind == ValueKind::Choice) values = key.choices;
        if (key.kind == ValueKind::Number) values = std::to_string(key.low) + "-" + std::to_string(key.high);
        if (key.kind == ValueKind::Folder) values = "FOLDER";
        // An empty default would leave a gap in the help text, so it is shown as "(none)".
        const std::string fallback = *key.fallback ? key.fallback : "(none)";
        text += "  " + std::string(key.name) + " = " + values + "  (default " + fallback + ")\n      " + key.help + "\n";
    }
    return text;
}

}  // namespace settings
