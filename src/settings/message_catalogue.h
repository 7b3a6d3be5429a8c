// A compiled gettext message catalogue, the file msgfmt writes from a
// po/LANG.po: read whole, checked, and looked up by the English text. The art
// generator draws the pictures' words with it; the program says the
// stickers' names with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class MessageCatalogue {
public:
    // False (and an empty catalogue) when the bytes are not a catalogue or a
    // table points past their end.
    bool Parse(const uint8_t* data, size_t size);
    // The file at a host path; false when it cannot be read or parsed.
    bool Load(const std::string& path);

    // The translation of text (in a context, as msgctxt gives it), or text
    // itself when the catalogue has none.
    const std::string& Translate(const std::string& text) const;
    std::string Translate(const char* context, const std::string& text) const;
    size_t size() const { return m_texts.size(); }

private:
    std::map<std::string, std::string> m_texts;
};
