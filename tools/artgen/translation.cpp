// The words of the pictures in other languages: the catalogues msgfmt
// compiles from po/LANG.po, and a per-thread current language that the
// text-drawing path consults, so every picture drawn with words is
// translated without its maker knowing.
#include "art.h"

#include <pango/pangocairo.h>

#include <stdexcept>

namespace art {

namespace {

thread_local const Language* t_language = nullptr;

// Scripts that the picture fonts lack, with the family that draws them.
struct ScriptFont {
    const char* language;
    const char* family;
};
const ScriptFont kScriptFonts[] = {
    {"ar", "KacstOne"},
    {"zh_CN", "WenQuanYi Micro Hei"},
};

}  // namespace

MessageCatalogue ReadCatalogue(const std::string& path)
{
    MessageCatalogue catalogue;
    if (!catalogue.Load(path)) throw std::runtime_error(path + ": not a message catalogue");
    return catalogue;
}

Language::Language(std::string code, MessageCatalogue catalogue) : code_(std::move(code)), catalogue_(std::move(catalogue))
{
    for (const ScriptFont& f : kScriptFonts)
        if (code_ == f.language) family_ = f.family;
}

LanguageScope::LanguageScope(const Language* language) : previous_(t_language) { t_language = language; }
LanguageScope::~LanguageScope() { t_language = previous_; }

std::string TranslatedText(const std::string& text)
{
    return t_language ? t_language->catalogue().Translate(text) : text;
}

std::string CurrentLanguageCode() { return t_language ? t_language->code() : std::string(); }

std::string FontForLanguage(const std::string& font)
{
    if (!t_language || t_language->family().empty()) return font;
    // The picture's font comes first, so a name in Latin letters keeps its
    // look; the script's family draws what that font lacks, in the weight and
    // style the picture asked for.
    PangoFontDescription* fd = pango_font_description_from_string(font.c_str());
    const std::string families = std::string(pango_font_description_get_family(fd)) + "," + t_language->family();
    pango_font_description_set_family(fd, families.c_str());
    char* s = pango_font_description_to_string(fd);
    std::string result = s;
    g_free(s);
    pango_font_description_free(fd);
    return result;
}

}  // namespace art
