#include "settings/message_catalogue.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr uint32_t kMagic = 0x950412DEu;
constexpr size_t kHeaderBytes = 28;
// Far beyond any catalogue of this program; a larger file is not one.
constexpr size_t kMaxFileBytes = 16u << 20;

uint32_t Get32(const uint8_t* data, size_t at, bool swapped)
{
    uint32_t v = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                 uint32_t(data[at + 3]) << 24;
    return swapped ? __builtin_bswap32(v) : v;
}

// String index of a (length, offset) table; false when it leaves the file.
// msgfmt ends every string with a NUL, which the length does not count.
bool TableString(const uint8_t* data, size_t size, uint32_t table, uint32_t index, bool swapped, std::string* out)
{
    const uint64_t entry = uint64_t(table) + uint64_t(index) * 8;
    if (entry + 8 > size) return false;
    const uint32_t length = Get32(data, size_t(entry), swapped);
    const uint32_t offset = Get32(data, size_t(entry) + 4, swapped);
    if (uint64_t(offset) + length >= size) return false;
    out->assign(reinterpret_cast<const char*>(data) + offset, length);
    return true;
}

}  // namespace

bool MessageCatalogue::Parse(const uint8_t* data, size_t size)
{
    m_texts.clear();
    if (!data || size < kHeaderBytes) return false;
    bool swapped = false;
    if (Get32(data, 0, false) != kMagic) {
        if (Get32(data, 0, true) != kMagic) return false;
        swapped = true;
    }
    const uint32_t count = Get32(data, 8, swapped);
    const uint32_t originals = Get32(data, 12, swapped);
    const uint32_t translations = Get32(data, 16, swapped);
    if (count > size / 16) return false;
    std::map<std::string, std::string> texts;
    for (uint32_t i = 0; i < count; ++i) {
        std::string id, text;
        if (!TableString(data, size, originals, i, swapped, &id) ||
            !TableString(data, size, translations, i, swapped, &text))
            return false;
        // The header (empty id) and plural forms are no words of this program.
        if (id.empty() || id.find('\0') != std::string::npos) continue;
        text = text.substr(0, text.find('\0'));
        if (!text.empty()) texts[id] = text;
    }
    m_texts.swap(texts);
    return true;
}

bool MessageCatalogue::Load(const std::string& path)
{
    m_texts.clear();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff length = in.tellg();
    if (length < 0 || static_cast<uint64_t>(length) > kMaxFileBytes) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return false;
    return Parse(bytes.data(), bytes.size());
}

const std::string& MessageCatalogue::Translate(const std::string& text) const
{
    auto it = m_texts.find(text);
    return it == m_texts.end() ? text : it->second;
}

std::string MessageCatalogue::Translate(const char* context, const std::string& text) const
{
    // msgfmt joins a context and its text with an EOT character.
    auto it = m_texts.find(std::string(context) + '\x04' + text);
    return it == m_texts.end() ? text : it->second;
}
