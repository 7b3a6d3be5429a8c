/*
 * Finds the folder for saved pictures by reading the desktop's user-dirs text line by line.
 * PicturesFolder takes the home and the configuration folder from the environment, and
 * PicturesFolderFromUserDirs looks for the pictures entry in the text. A missing or unreadable
 * file reads as empty text, so it ends in the same default as a file without a usable entry.
 */
#include "settings/pictures_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The user-dirs file is a few lines; anything longer is not one.
constexpr std::streamsize kMaxUserDirsBytes = 64 * 1024;

// The quoted value with its backslash escapes undone; false when the
// quotes are not there.
bool Unquote(const std::string& value, std::string* out)
{
    if (value.size() < 2 || value.front() != '"') return false;
    out->clear();
    for (size_t i = 1; i < value.size(); ++i) {
        // After the closing quote only blanks may follow: "/a" and a space passes, "/a"b does not.
        if (value[i] == '"') return value.find_first_not_of(" \t\r", i + 1) == std::string::npos;
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        out->push_back(value[i]);
    }
    return false;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string ReadSmallFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text(static_cast<size_t>(kMaxUserDirsBytes), '\0');
    in.read(&text[0], kMaxUserDirsBytes);
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

}  // namespace

std::string PicturesFolderFromUserDirs(const std::string& text, const std::string& home)
{
    const std::string key = "XDG_PICTURES_DIR";
    std::string found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line = Trimmed(line);
        if (line.compare(0, key.size(), key) != 0) continue;
        const std::string rest = Trimmed(line.substr(key.size()));
        // A longer key with the same beginning leaves its extra letters here instead of the equals
        // sign and is skipped.
        if (rest.empty() || rest[0] != '=') continue;
        std::string value;
        if (!Unquote(Trimmed(rest.substr(1)), &value)) continue;
        if (value == "$HOME" || value.compare(0, 6, "$HOME/") == 0) {
            // Dropping five characters removes $HOME but keeps the slash: with home /home/u,
            // $HOME/Bilder gives /home/u/Bilder.
            if (!home.empty()) found = home + value.substr(5);
        } else if (!value.empty() && value[0] == '/') {
            found = value;
        }
        // A later line wins, as with the desktop's own reader.
    }
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    return found;
}

std::string PicturesFolder()
{
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    const std::string homeDir = home;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME counts as unset.
    const std::string configDir = config && config[0] == '/' ? std::string(config) : homeDir + "/.config";
    const std::string named = PicturesFolderFromUserDirs(ReadSmallFile(configDir + "/user-dirs.dirs"), homeDir);
    return named.empty() ? homeDir + "/Pictures" : named;
}
