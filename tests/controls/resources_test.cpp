/*
 * Registers a small table of in-memory resources and checks that the Windows-style loaders find,
 * decode and release them, and give null or false for missing or damaged ones. The builders write
 * the bytes field by field, SetUp registers good and deliberately broken entries, and the tests
 * look them up by name or number. The table points at bytes the fixture owns, so TearDown clears
 * the registration while they still exist.
 */
#include "support/headless_fixture.h"

#include "platform/gdi.h"
#include "platform/gdi_internal.h"
#include "platform/resource_table.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Low byte first, the order the little-endian formats built here need.
void PutU16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(x & 0xFF);
    v.push_back(x >> 8);
}

void PutU32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i) v.push_back((x >> (8 * i)) & 0xFF);
}

// A 3 by 2 packed DIB: bottom row first, rows padded to 4 bytes; the top-left
// pixel red, the bottom-right blue.
std::vector<uint8_t> MakeBitmap()
{
    std::vector<uint8_t> v;
    PutU32(v, 40);
    PutU32(v, 3);
    PutU32(v, 2);
    PutU16(v, 1);
    PutU16(v, 24);
    // Six zero fields after the first 16 bytes complete the 40-byte header; zero compression means
    // plain RGB.
    for (int i = 0; i < 6; ++i) PutU32(v, 0);
    // Three pixels take 9 bytes, padded to 12. Each is stored blue, green, red, so the 255 at
    // offset 6 is the blue of pixel 2.
    const uint8_t bottom[12] = {0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0};   // (2, 1) blue
    const uint8_t top[12] = {0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0};      // (0, 0) red
    v.insert(v.end(), bottom, bottom + 12);
    v.insert(v.end(), top, top + 12);
    return v;
}

// Writes 4 magic bytes, four 16-bit fields and 4 bytes a pixel, so 12 pixels give 12 + 48 = 60
// bytes. The pixel count is separate from w and h so that a caller can make the data too short.
// Only the first pixel is opaque.
std::vector<uint8_t> MakeCursor(const char* magic, uint16_t w, uint16_t h, uint16_t hx, uint16_t hy, size_t pixels)
{
    std::vector<uint8_t> v(magic, magic + 4);
    PutU16(v, w);
    PutU16(v, h);
    PutU16(v, hx);
    PutU16(v, hy);
    for (size_t i = 0; i < pixels; ++i) PutU32(v, i == 0 ? 0xFF000000u : 0x00000000u);
    return v;
}

const uint8_t kWave[] = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};

class ResourcesTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        m_bitmap = MakeBitmap();
        // 4 by 3 needs 12 pixels, so 11 is one short. A hot spot x of 4 is just outside the
        // columns 0 to 3.
        m_cursor = MakeCursor("PWC1", 4, 3, 1, 2, 12);
        m_shortCursor = MakeCursor("PWC1", 4, 3, 1, 2, 11);
        m_badHotSpot = MakeCursor("PWC1", 4, 3, 4, 0, 12);
        m_icon = MakeCursor("PWI1", 2, 2, 0, 0, 4);
        // Truncated shares the 64-byte bitmap but declares 50 bytes, which ends inside the first
        // pixel row.
        m_table = {
            {"BITMAP", "OKButtonUp", 0, m_bitmap.data(), m_bitmap.size()},
            {"BITMAP", "Truncated", 0, m_bitmap.data(), 50},
            {"CURSOR", "HandCursor", 0, m_cursor.data(), m_cursor.size()},
            {"CURSOR", "ShortCursor", 0, m_shortCursor.data(), m_shortCursor.size()},
            {"CURSOR", "BadHotSpot", 0, m_badHotSpot.data(), m_badHotSpot.size()},
            {"CURSOR", "IconAsCursor", 0, m_icon.data(), m_icon.size()},
            {"ICON", nullptr, 100, m_icon.data(), m_icon.size()},
            {"WAVE", "PeelWAVE", 0, kWave, sizeof kWave},
        };
        plat::ClearResources();
        plat::RegisterResources(m_table.data(), m_table.size());
    }

    void TearDown() override
    {
        plat::ClearResources();
        HeadlessTest::TearDown();
    }

    std::vector<uint8_t> m_bitmap, m_cursor, m_shortCursor, m_badHotSpot, m_icon;
    std::vector<plat::ResourceEntry> m_table;
};

TEST_F(ResourcesTest, TheProgramsInstance)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance, plat::ProgramInstance());
    EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
    // A window created for the instance gives it back.
    HWND window = CreateWindowExA(0, "button", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(reinterpret_cast<HINSTANCE>(GetWindowLongA(window, GWL_HINSTANCE)), instance);
}

TEST_F(ResourcesTest, LoadBitmapGivesABitmapToDrawWith)
{
    for (bool viaLoadImage : {false, true}) {
        HBITMAP bitmap = viaLoadImage ? static_cast<HBITMAP>(LoadImageA(plat::ProgramInstance(), "OKButtonUp",
                                                                        IMAGE_BITMAP, 0, 0, 0))
                                      : LoadBitmapA(plat::ProgramInstance(), "OKButtonUp");
        ASSERT_NE(bitmap, nullptr) << viaLoadImage;
        BITMAP info{};
        ASSERT_GT(GetObjectA(bitmap, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, 3);
        EXPECT_EQ(info.bmHeight, 2);

        // Copy it onto the screen and read it back.
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(memory, bitmap);
        ASSERT_TRUE(BitBlt(screen, 10, 20, 3, 2, memory, 0, 0, SRCCOPY));
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        plat::FlushScreen();
        // Screen (10, 20) is bitmap (0, 0) and (12, 21) is bitmap (2, 1). Red above and blue below
        // show that the rows, stored bottom first, were turned the right way up.
        EXPECT_EQ(plat::headless::Pixel(10, 20), 0x0000FFu);
        EXPECT_EQ(plat::headless::Pixel(12, 21), 0xFF0000u);
        EXPECT_EQ(plat::headless::Pixel(11, 20), 0u);
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}

TEST_F(ResourcesTest, LoadImageCursorIsSetByName)
{
    auto cursor = static_cast<HCURSOR>(LoadImageA(plat::ProgramInstance(), "HandCursor", IMAGE_CURSOR, 0, 0, 0));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->width, 4);
    EXPECT_EQ(cursor->height, 3);
    EXPECT_EQ(cursor->hotX, 1);
    EXPECT_EQ(cursor->hotY, 2);
    ASSERT_EQ(cursor->argb.size(), 12u);
    EXPECT_EQ(cursor->argb[0], 0xFF000000u);
    SetCursor(cursor);
    EXPECT_EQ(plat::headless::CurrentCursorName(), "HandCursor");
    // Takes the cursor out of use before it is destroyed.
    SetCursor(nullptr);
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_FALSE(DestroyCursor(nullptr));
}

TEST_F(ResourcesTest, IconGroupByNumber)
{
    // This entry has a null name and the number 100, so only a match by number can find it.
    HICON icon = LoadIconA(plat::ProgramInstance(), MAKEINTRESOURCEA(100));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 2);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(LoadIconA(plat::ProgramInstance(), MAKEINTRESOURCEA(101)), nullptr);
}

TEST_F(ResourcesTest, MissingAndDamagedResourcesGiveNothing)
{
    HINSTANCE self = plat::ProgramInstance();
    EXPECT_EQ(LoadBitmapA(self, "NoSuchBitmap"), nullptr);
    EXPECT_EQ(LoadBitmapA(self, "Truncated"), nullptr);
    EXPECT_EQ(LoadBitmapA(self, "HandCursor"), nullptr);   // a cursor is not a bitmap
    EXPECT_EQ(LoadImageA(self, "NoSuchCursor", IMAGE_CURSOR, 0, 0, 0), nullptr);
    EXPECT_EQ(LoadImageA(self, "ShortCursor", IMAGE_CURSOR, 0, 0, 0), nullptr);
    EXPECT_EQ(LoadImageA(self, "BadHotSpot", IMAGE_CURSOR, 0, 0, 0), nullptr);
    EXPECT_EQ(LoadImageA(self, "IconAsCursor", IMAGE_CURSOR, 0, 0, 0), nullptr);
    // The name exists, but 77 is no image type, so the type has to be checked as well.
    EXPECT_EQ(LoadImageA(self, "HandCursor", 77, 0, 0, 0), nullptr);
    EXPECT_EQ(LoadBitmapA(self, nullptr), nullptr);
}

TEST_F(ResourcesTest, WaveDataByName)
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(plat::FindWaveResource(plat::ProgramInstance(), "PeelWAVE", &data, &size));
    // Equal pointers show that the wave bytes are handed out in place, not copied, so there is
    // nothing for the caller to free.
    EXPECT_EQ(data, kWave);
    EXPECT_EQ(size, sizeof kWave);
    EXPECT_FALSE(plat::FindWaveResource(plat::ProgramInstance(), "StickWAVE", &data, &size));
}

}  // namespace
