// The words of the pictures in other languages: catalogues compiled by
// msgfmt from po/LANG.po, read here, and a per-thread current language that
// the text-drawing path consults, so every picture drawn with words is
// translated without its maker knowing.
#include "art.h"

#include <pango/pangocairo.h>

#include <cstring>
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

uint32_t Get32(const std::vector<uint8_t>& b, size_t at, bool swapped)
{
    uint32_t v = uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    if (swapped) v = __builtin_bswap32(v);
    return v;
}

// One string of a table: (length, offset) at entry, checked against the file.
std::string TableString(const std::vector<uint8_t>& b, uint32_t table, uint32_t index, bool swapped,
                        const std::string& path)
{
    const uint64_t entry = uint64_t(table) + uint64_t(index) * 8;
    if (entry + 8 > b.size()) throw std::runtime_error(path + ": string table past the end");
    const uint32_t length = Get32(b, size_t(entry), swapped), offset = Get32(b, size_t(entry) + 4, swapped);
    if (uint64_t(offset) + length >= b.size()) throw std::runtime_error(path + ": string past the end");
    return std::string(reinterpret_cast<const char*>(b.data()) + offset, length);
}

}  // namespace

Catalogue Catalogue::Read(const std::string& path)
{
    const std::vector<uint8_t> b = ReadWholeFile(path);
    if (b.size() < 28) throw std::runtime_error(path + ": not a message catalogue");
    bool swapped;
    if (Get32(b, 0, false) == 0x950412DEu)
        swapped = false;
    else if (Get32(b, 0, true) == 0x950412DEu)
        swapped = true;
    else
        throw std::runtime_error(path + ": not a message catalogue");
    const uint32_t count = Get32(b, 8, swapped), originals = Get32(b, 12, swapped),
                   translations = Get32(b, 16, swapped);
    if (count > b.size() / 16) throw std::runtime_error(path + ": more strings than the file holds");
    Catalogue c;
    for (uint32_t i = 0; i < count; ++i) {
        std::string id = TableString(b, originals, i, swapped, path);
        std::string text = TableString(b, translations, i, swapped, path);
        // The header (empty id) and plural forms are not words of a picture.
        if (id.empty() || id.find('\0') != std::string::npos) continue;
        if (!text.empty()) c.texts_[id] = text.substr(0, text.find('\0'));
    }
    return c;
}

const std::string& Catalogue::Translate(const std::string& text) const
{
    auto it = texts_.find(text);
    return it == texts_.end() ? text : it->second;
}

Language::Language(std::string code, Catalogue catalogue) : code_(std::move(code)), catalogue_(std::move(catalogue))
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
