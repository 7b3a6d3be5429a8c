// The language of the pictures with words. It is chosen once, as gettext
// chooses a catalogue: from LANGUAGE (a colon-separated list of preferences),
// LC_ALL, LC_MESSAGES and LANG, each preference tried as written and then
// with its territory and modifier dropped ("de_AT.UTF-8" finds "de"). The
// first one the data holds a folder for (data3\LANG) wins; English, the
// pictures built into the program, when none does.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The names of the environment variable's value, or null when it is unset.
using EnvironmentReader = std::function<const char*(const char*)>;

// The folder names to try, best first, for the environment; empty means
// English (the locale "C" or "POSIX", or nothing set). "en" stands for the
// English pictures, which are always there.
std::vector<std::string> LanguagePreferences(const EnvironmentReader& environment);

// The first preference for which hasLanguage is true; empty for English.
std::string ChooseLanguage(const EnvironmentReader& environment,
                           const std::function<bool(const std::string&)>& hasLanguage);

// The program's language, from the process environment and the folders of
// data3 under AppDirectory, chosen on the first call; empty for English.
const std::string& PictureLanguage();

// "\data3\LANG\NAME.dat" for the program's language, empty for English.
std::string TranslatedPictureName(const char* name);
