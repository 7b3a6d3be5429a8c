// Reader of the packed dialog template layout. Every read is checked against
// the end of the block: a template with a missing terminator or an item
// count larger than its contents is refused, never read past.
#include "platform/dialogs.h"

#include <cstring>

namespace plat {

namespace {

// Caps what one template may describe; the program's dialogs have one item.
constexpr WORD kMaxItems = 256;
constexpr size_t kMaxStringUnits = 1024;

class TemplateCursor {
public:
    TemplateCursor(const void* data, size_t size) : m_base(static_cast<const uint8_t*>(data)), m_size(size) {}

    bool Read(void* out, size_t bytes)
    {
        if (bytes > m_size - m_pos) return false;
        std::memcpy(out, m_base + m_pos, bytes);
        m_pos += bytes;
        return true;
    }

    bool ReadWord(WORD* out) { return Read(out, sizeof(WORD)); }

    bool Skip(size_t bytes)
    {
        if (bytes > m_size - m_pos) return false;
        m_pos += bytes;
        return true;
    }

    // Items start on 4-byte boundaries of memory, as the writer aligns its
    // write pointer; templates in global blocks start on such a boundary.
    bool AlignTo4()
    {
        auto address = reinterpret_cast<uintptr_t>(m_base) + m_pos;
        size_t padding = static_cast<size_t>((4 - address % 4) % 4);
        if (padding > m_size - m_pos) return false;
        m_pos += padding;
        return true;
    }

    bool ReadWideString(std::u16string* out)
    {
        out->clear();
        for (;;) {
            WORD unit;
            if (!ReadWord(&unit)) return false;
            if (unit == 0) return true;
            if (out->size() >= kMaxStringUnits) return false;
            out->push_back(static_cast<char16_t>(unit));
        }
    }

    // A name field: 0 (none), 0xFFFF followed by an ordinal, or a string.
    bool ReadNameOrOrdinal(std::u16string* name, WORD* ordinal)
    {
        name->clear();
        *ordinal = 0;
        WORD first;
        if (!ReadWord(&first)) return false;
        if (first == 0) return true;
        if (first == 0xFFFF) return ReadWord(ordinal);
        m_pos -= sizeof(WORD);
        return ReadWideString(name);
    }

private:
    const uint8_t* m_base;
    size_t m_size;
    size_t m_pos = 0;
};

bool ReadItem(TemplateCursor& cursor, DialogItemInfo* item)
{
    DLGITEMTEMPLATE raw;
    if (!cursor.AlignTo4() || !cursor.Read(&raw, sizeof raw)) return false;
    item->style = raw.style;
    item->exStyle = raw.dwExtendedStyle;
    item->x = raw.x;
    item->y = raw.y;
    item->cx = raw.cx;
    item->cy = raw.cy;
    item->id = raw.id;
    WORD textOrdinal;
    if (!cursor.ReadNameOrOrdinal(&item->className, &item->classOrdinal)) return false;
    if (!cursor.ReadNameOrOrdinal(&item->text, &textOrdinal)) return false;
    // The creation-data word counts the bytes that follow it.
    WORD extra;
    if (!cursor.ReadWord(&extra)) return false;
    return cursor.Skip(extra);
}

}  // namespace

bool ReadDialogTemplate(const void* data, size_t size, DialogTemplateInfo* out)
{
    if (!data || !out) return false;
    TemplateCursor cursor(data, size);
    DLGTEMPLATE header;
    if (!cursor.Read(&header, sizeof header)) return false;
    if (header.cdit > kMaxItems) return false;
    *out = DialogTemplateInfo{};
    out->style = header.style;
    out->exStyle = header.dwExtendedStyle;
    out->x = header.x;
    out->y = header.y;
    out->cx = header.cx;
    out->cy = header.cy;

    WORD menuOrdinal, classOrdinal;
    if (!cursor.ReadNameOrOrdinal(&out->menu, &menuOrdinal)) return false;
    if (!cursor.ReadNameOrOrdinal(&out->className, &classOrdinal)) return false;
    if (!cursor.ReadWideString(&out->title)) return false;
    if (header.style & DS_SETFONT) {
        if (!cursor.ReadWord(&out->pointSize) || !cursor.ReadWideString(&out->fontName)) return false;
    }
    out->items.resize(header.cdit);
    for (DialogItemInfo& item : out->items) {
        if (!ReadItem(cursor, &item)) return false;
    }
    return true;
}

}  // namespace plat

namespace {
constexpr int kBaseUnitX = 8;
constexpr int kBaseUnitY = 16;
}

LONG GetDialogBaseUnits()
{
    return MAKELONG(kBaseUnitX, kBaseUnitY);
}

namespace plat {

int DialogUnitsToPixelsX(int units)
{
    return units * kBaseUnitX / 4;
}

int DialogUnitsToPixelsY(int units)
{
    return units * kBaseUnitY / 8;
}

}  // namespace plat
