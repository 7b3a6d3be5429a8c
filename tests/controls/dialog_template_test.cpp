#include "app/bitmap_dialog.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Style bits as stand-ins for the templates written by hand here; the
// reader keeps whatever is written.
constexpr DWORD kPopup = 0x80000000u;
constexpr DWORD kChild = 0x40000000u;

WORD* WriteWide(WORD* out, const char16_t* text)
{
    while (text && *text) *out++ = static_cast<WORD>(*text++);
    *out++ = 0;
    return out;
}

WORD* AlignTo4(WORD* p)
{
    return reinterpret_cast<WORD*>((reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t{3});
}

struct BlockGuard {
    HGLOBAL block;
    ~BlockGuard() { GlobalFree(block); }
};

TEST(GlobalMemory, ZeroInitLockUnlockFree)
{
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, 4096);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 4096u);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    for (size_t i = 0; i < 4096; ++i) ASSERT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % 4, 0u);
    EXPECT_EQ(GlobalLock(block), bytes);   // the same payload every lock
    EXPECT_TRUE(GlobalUnlock(block));      // still locked once
    EXPECT_FALSE(GlobalUnlock(block));     // now unlocked
    EXPECT_FALSE(GlobalUnlock(block));     // not locked at all
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, ForeignHandlesAreRefused)
{
    int notABlock = 0;
    EXPECT_EQ(GlobalLock(&notABlock), nullptr);
    EXPECT_EQ(GlobalFree(&notABlock), &notABlock);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_EQ(GlobalSize(nullptr), 0u);
    EXPECT_EQ(GlobalAlloc(0, ~size_t{0}), nullptr);
}

TEST(DialogTemplate, BaseUnitsConvertHalfPixelsExactly)
{
    LONG units = GetDialogBaseUnits();
    EXPECT_EQ(LOWORD(units), 8);
    EXPECT_EQ(HIWORD(units), 16);
    // A stored value h becomes h * 8 / bx dialog units, which is h / 2 pixels.
    EXPECT_EQ(plat::DialogUnitsToPixelsX(180 * 8 / LOWORD(units)), 360);
    EXPECT_EQ(plat::DialogUnitsToPixelsY(180 * 16 / HIWORD(units)), 360);
    EXPECT_EQ(plat::DialogUnitsToPixelsX(57), 114);
    EXPECT_EQ(plat::DialogUnitsToPixelsY(148), 296);
}

TEST(DialogTemplate, ReadsThePictureDialogAsTheProgramWritesIt)
{
    BlockGuard guard{BuildDialogTemplate(DIALOG_PICTURE)};
    ASSERT_NE(guard.block, nullptr);
    const void* data = GlobalLock(guard.block);
    EXPECT_EQ(plat::ReadableTemplateBytes(data), 4096u);

    plat::DialogTemplateInfo info;
    ASSERT_TRUE(plat::ReadDialogTemplate(data, plat::ReadableTemplateBytes(data), &info));
    EXPECT_EQ(info.style, static_cast<DWORD>(WS_POPUP));
    EXPECT_EQ(info.x, 0);
    EXPECT_EQ(info.y, 0);
    EXPECT_EQ(info.cx, 180);
    EXPECT_EQ(info.cy, 180);
    EXPECT_TRUE(info.menu.empty());
    EXPECT_TRUE(info.className.empty());
    EXPECT_TRUE(info.title.empty());
    ASSERT_EQ(info.items.size(), 1u);
    const plat::DialogItemInfo& ok = info.items[0];
    EXPECT_EQ(ok.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW));
    EXPECT_EQ(ok.x, 57);
    EXPECT_EQ(ok.y, 148);
    EXPECT_EQ(ok.cx, 64);
    EXPECT_EQ(ok.cy, 25);
    EXPECT_EQ(ok.id, 1);
    EXPECT_EQ(ok.className, u"BUTTON");
    EXPECT_EQ(ok.text, u"&OK");
    GlobalUnlock(guard.block);
}

// The picture dialog's template byte for byte: the header and its three empty
// strings take 24 bytes, so the one item follows at once on its boundary,
// and nothing is written past the item's creation-data word.
TEST(DialogTemplate, ThePictureDialogsBytes)
{
    BlockGuard guard{BuildDialogTemplate(DIALOG_PICTURE)};
    ASSERT_NE(guard.block, nullptr);
    EXPECT_EQ(GlobalSize(guard.block), 4096u);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(guard.block));
    std::vector<uint8_t> expected;
    auto put16 = [&](uint32_t v) { expected.insert(expected.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    auto put32 = [&](uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
    auto wide = [&](const char* text) {
        for (; *text; ++text) put16(static_cast<uint8_t>(*text));
        put16(0);
    };
    put32(WS_POPUP);
    put32(0);                 // extended style
    put16(1);                 // one item
    put16(0);                 // x, y as stored
    put16(0);
    put16(180);               // 360 by 360 pixels in dialog units
    put16(180);
    put16(0);                 // no menu, the default class, no title
    put16(0);
    put16(0);
    ASSERT_EQ(expected.size(), 24u);
    put32(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW);
    put32(0);
    put16(57);                // (114, 296), 128 by 50 pixels
    put16(148);
    put16(64);
    put16(25);
    put16(IDOK);
    wide("BUTTON");
    wide("&OK");
    put16(0);                 // no creation data
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
    for (size_t i = expected.size(); i < 4096; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
    GlobalUnlock(guard.block);
}

TEST(DialogTemplate, AnUnknownKindHasNoTemplate)
{
    EXPECT_EQ(BuildDialogTemplate(-1), nullptr);
    EXPECT_EQ(BuildDialogTemplate(1), nullptr);
}

TEST(DialogTemplate, ReadsFontPartOrdinalClassesAndCreationData)
{
    // Header with DS_SETFONT and a title, then two items: the first with a
    // class by ordinal and three bytes of creation data, so the second item
    // must be found at the next 4-byte boundary.
    std::vector<uint8_t> bytes(512, 0);
    auto* dlg = reinterpret_cast<DLGTEMPLATE*>(bytes.data());
    dlg->style = kPopup | DS_SETFONT;
    dlg->cdit = 2;
    dlg->cx = 100;
    dlg->cy = 50;
    WORD* p = reinterpret_cast<WORD*>(dlg + 1);
    *p++ = 0;                                   // no menu
    *p++ = 0;                                   // default class
    p = WriteWide(p, u"Hi");   // title
    *p++ = 9;                                   // point size
    p = WriteWide(p, u"Sans");
    p = AlignTo4(p);
    DLGITEMTEMPLATE item{kChild, 0, 1, 2, 3, 4, 7};
    std::memcpy(p, &item, sizeof item);
    p += sizeof item / 2;
    *p++ = 0xFFFF;
    *p++ = 0x0080;                              // the button class by number
    p = WriteWide(p, u"A");
    *p++ = 3;                                   // three bytes of creation data
    p = reinterpret_cast<WORD*>(reinterpret_cast<uint8_t*>(p) + 3);
    p = AlignTo4(p);
    item.id = 8;
    std::memcpy(p, &item, sizeof item);
    p += sizeof item / 2;
    p = WriteWide(p, u"button");
    p = WriteWide(p, u"");
    *p++ = 0;
    size_t used = reinterpret_cast<uint8_t*>(p) - bytes.data();

    plat::DialogTemplateInfo info;
    ASSERT_TRUE(plat::ReadDialogTemplate(bytes.data(), used, &info));
    EXPECT_EQ(info.title, u"Hi");
    EXPECT_EQ(info.pointSize, 9);
    EXPECT_EQ(info.fontName, u"Sans");
    ASSERT_EQ(info.items.size(), 2u);
    EXPECT_EQ(info.items[0].classOrdinal, 0x0080);
    EXPECT_EQ(info.items[0].text, u"A");
    EXPECT_EQ(info.items[0].id, 7);
    EXPECT_EQ(info.items[1].id, 8);
    EXPECT_EQ(info.items[1].className, u"button");

    // Every shorter prefix of the template is refused, never read past.
    for (size_t size = 0; size < used; ++size)
        EXPECT_FALSE(plat::ReadDialogTemplate(bytes.data(), size, &info)) << size;
}

TEST(DialogTemplate, ItemsAreAlignedInMemoryWhereverTheTemplateStarts)
{
    // A template starting 2 bytes past a 4-byte boundary: its first item
    // begins on the next boundary of memory, not 4 bytes from its start.
    alignas(4) uint8_t buffer[256] = {};
    uint8_t* start = buffer + 2;
    DLGTEMPLATE header{kPopup, 0, 1, 0, 0, 10, 10};
    std::memcpy(start, &header, sizeof header);
    WORD words[3] = {0, 0, 0};                      // menu, class, title: 18 + 6 = 24 bytes
    std::memcpy(start + sizeof header, words, sizeof words);
    uint8_t* item = buffer + 28;                    // start + 24 is address 26: padded to 28
    DLGITEMTEMPLATE raw{kChild, 0, 1, 2, 3, 4, 9};
    std::memcpy(item, &raw, sizeof raw);
    const WORD tail[] = {'b', 0, 0, 0};             // class "b", no text, no creation data
    std::memcpy(item + sizeof raw, tail, sizeof tail);

    plat::DialogTemplateInfo info;
    ASSERT_TRUE(plat::ReadDialogTemplate(start, sizeof buffer - 2, &info));
    ASSERT_EQ(info.items.size(), 1u);
    EXPECT_EQ(info.items[0].id, 9);
    EXPECT_EQ(info.items[0].className, u"b");
}

TEST(DialogTemplate, RefusesMoreItemsThanItHolds)
{
    BlockGuard guard{BuildDialogTemplate(DIALOG_PICTURE)};
    auto* dlg = static_cast<DLGTEMPLATE*>(GlobalLock(guard.block));
    plat::DialogTemplateInfo info;
    // The zero-filled rest of the block reads as items without a class, but
    // 60000 of them do not fit in 4096 bytes.
    dlg->cdit = 60000;
    EXPECT_FALSE(plat::ReadDialogTemplate(dlg, 4096, &info));
    GlobalUnlock(guard.block);
}

TEST(DialogTemplate, RefusesAnUnterminatedString)
{
    std::vector<uint8_t> bytes(sizeof(DLGTEMPLATE) + 8, 0);
    WORD* p = reinterpret_cast<WORD*>(bytes.data() + sizeof(DLGTEMPLATE));
    p[0] = 0;       // menu
    p[1] = 0;       // class
    p[2] = 'T';     // a title that runs to the end of the block
    p[3] = 'T';
    plat::DialogTemplateInfo info;
    EXPECT_FALSE(plat::ReadDialogTemplate(bytes.data(), bytes.size(), &info));
}

}  // namespace
