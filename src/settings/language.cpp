#include "settings/language.h"

#include "diagnostics/log.h"
#include "imaging/file.h"

#include <cctype>
#include <cstdlib>

namespace {

// The first of the locale variables that is set and not empty, as the C
// library takes them for messages.
std::string MessagesLocale(const EnvironmentReader& environment)
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = environment(name);
        if (value && *value) return value;
    }
    return std::string();
}

// language[_territory][.codeset][@modifier], most specific first, without
// the codeset (a folder is named for the language, not its encoding).
void AddVariants(std::string name, std::vector<std::string>& out)
{
    std::string modifier;
    if (size_t at = name.find('@'); at != std::string::npos) {
        modifier = name.substr(at);
        name.erase(at);
    }
    if (size_t dot = name.find('.'); dot != std::string::npos) name.erase(dot);
    std::string language = name, territory;
    if (size_t underscore = name.find('_'); underscore != std::string::npos) {
        language = name.substr(0, underscore);
        territory = name.substr(underscore);
    }
    if (language.empty()) return;
    // Only names of letters and these marks reach the file system as a folder.
    for (char c : name + modifier)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '-')) return;
    auto add = [&](const std::string& variant) {
        for (const std::string& seen : out)
            if (seen == variant) return;
        out.push_back(variant);
    };
    if (!territory.empty() && !modifier.empty()) add(language + territory + modifier);
    if (!territory.empty()) add(language + territory);
    if (!modifier.empty()) add(language + modifier);
    add(language);
}

bool IsCLocale(const std::string& name)
{
    return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

bool IsEnglish(const std::string& variant)
{
    return variant == "en" || variant.rfind("en_", 0) == 0 || variant.rfind("en@", 0) == 0;
}

}  // namespace

std::vector<std::string> LanguagePreferences(const EnvironmentReader& environment)
{
    std::vector<std::string> preferences;
    const std::string locale = MessagesLocale(environment);
    // As with gettext, LANGUAGE counts only when messages are not in the C
    // locale; "C.UTF-8" is that locale in another encoding.
    if (IsCLocale(locale)) return preferences;
    const char* list = environment("LANGUAGE");
    std::string wanted = list && *list ? list : locale;
    size_t start = 0;
    while (start <= wanted.size()) {
        size_t colon = wanted.find(':', start);
        if (colon == std::string::npos) colon = wanted.size();
        const std::string entry = wanted.substr(start, colon - start);
        if (entry.empty()) {
            // "fr::de": nothing between two colons
        } else if (IsCLocale(entry)) {
            preferences.push_back("en");
        } else {
            AddVariants(entry, preferences);
        }
        start = colon + 1;
    }
    return preferences;
}

std::string ChooseLanguage(const EnvironmentReader& environment,
                           const std::function<bool(const std::string&)>& hasLanguage)
{
    for (const std::string& variant : LanguagePreferences(environment)) {
        if (IsEnglish(variant)) return std::string();
        if (hasLanguage(variant)) return variant;
    }
    return std::string();
}

const std::string& PictureLanguage()
{
    static const std::string language = [] {
        std::string chosen = ChooseLanguage([](const char* name) { return std::getenv(name); },
                                            [](const std::string& variant) {
                                                const std::string folder = "\\data3\\" + variant;
                                                return CFileManager::IsDirectory(
                                                           CFileManager::MakePath(folder.c_str()).c_str()) != 0;
                                            });
        WriteLog("PictureLanguage: %s", chosen.empty() ? "en" : chosen.c_str());
        return chosen;
    }();
    return language;
}

std::string TranslatedPictureName(const char* name)
{
    const std::string& language = PictureLanguage();
    if (language.empty() || !name) return std::string();
    return "\\data3\\" + language + "\\" + name + ".dat";
}
