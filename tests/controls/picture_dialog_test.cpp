// The picture dialog end to end, the way the program shows its hints: the
// template built in memory, the pictures and the OK button's two faces loaded
// from the resources on every draw, the dialog centred over the main window.
#include "support/headless_fixture.h"
#include "picture_dialog_template.h"

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/resource_table.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::CenterOverParent;

using testing_support::BuildTemplate;
using testing_support::HeaderRecord;
using testing_support::ItemRecord;

constexpr COLORREF kBackground = 0x00A06020;
constexpr COLORREF kUp = 0x0000E0E0;
constexpr COLORREF kDown = 0x000000C0;

// A packed 24-bit DIB of one colour (packed red | green << 8 | blue << 16).
std::vector<uint8_t> SolidDib(int width, int height, COLORREF colour)
{
    std::vector<uint8_t> v(40, 0);
    auto put32 = [&](size_t at, uint32_t x) {
        for (int i = 0; i < 4; ++i) v[at + i] = (x >> (8 * i)) & 0xFF;
    };
    put32(0, 40);
    put32(4, static_cast<uint32_t>(width));
    put32(8, static_cast<uint32_t>(height));
    v[12] = 1;
    v[14] = 24;
    int stride = (3 * width + 3) & ~3;
    std::vector<uint8_t> row(stride, 0);
    for (int x = 0; x < width; ++x) {
        row[3 * x + 0] = (colour >> 16) & 0xFF;
        row[3 * x + 1] = (colour >> 8) & 0xFF;
        row[3 * x + 2] = colour & 0xFF;
    }
    for (int y = 0; y < height; ++y) v.insert(v.end(), row.begin(), row.end());
    return v;
}

HINSTANCE g_appInstance = nullptr;
const char* g_pictureName = nullptr;
std::vector<UINT> g_drawStates;

int DrawBitmapAt(HDC dc, const char* name, int x, int y)
{
    HBITMAP bitmap = LoadBitmapA(g_appInstance, name);
    if (!bitmap) return 0;
    BITMAP info;
    GetObjectA(bitmap, sizeof info, &info);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return 1;
}

int DrawButtonBitmap(const DRAWITEMSTRUCT* item, const char* pressed, const char* released)
{
    g_drawStates.push_back(item->itemState);
    DrawBitmapAt(item->hDC, item->itemState & ODS_SELECTED ? pressed : released, 0, 0);
    return 0;
}

INT_PTR OkDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        g_pictureName = reinterpret_cast<const char*>(lParam);
        CenterOverParent(dialog, 0);
        return 1;
    case WM_ERASEBKGND:
        DrawBitmapAt(reinterpret_cast<HDC>(wParam), g_pictureName, 0, 0);
        return 1;
    case WM_DRAWITEM:
        return DrawButtonBitmap(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), "OKButtonDown", "OKButtonUp");
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        SetTextColor(reinterpret_cast<HDC>(wParam), 0);
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    case WM_COMMAND:
        if (wParam == IDOK) {
            EndDialog(dialog, 1);
            return 1;
        }
        if (wParam == IDCANCEL) {
            EndDialog(dialog, 2);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

INT_PTR ShowBitmapDialog(HWND owner, const char* picture)
{
    static const HeaderRecord header = {WS_POPUP, 0, 0, 180, 180, u"", u"", u"", 0, u""};
    static const ItemRecord items[] = {
        {57, 148, 64, 25, IDOK, WS_VISIBLE | BS_OWNERDRAW, u"BUTTON", u"&OK"},
        {0, 0, 0, 0, 0, 0, nullptr, nullptr},
    };
    HGLOBAL block = BuildTemplate(header, items, WS_CHILD);
    if (!block) return 0;
    auto* dlg = static_cast<LPCDLGTEMPLATEA>(GlobalLock(block));
    INT_PTR result = DialogBoxIndirectParamA(reinterpret_cast<HINSTANCE>(GetWindowLongA(owner, GWL_HINSTANCE)), dlg,
                                             owner, OkDialogProc, reinterpret_cast<LPARAM>(picture));
    GlobalUnlock(block);
    GlobalFree(block);
    return result;
}

LRESULT MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

class PictureDialogTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        g_drawStates.clear();
        m_background = SolidDib(360, 360, kBackground);
        m_up = SolidDib(128, 50, kUp);
        m_down = SolidDib(128, 50, kDown);
        m_table = {
            {"BITMAP", "NewStkrDialogBkg", 0, m_background.data(), m_background.size()},
            {"BITMAP", "OKButtonUp", 0, m_up.data(), m_up.size()},
            {"BITMAP", "OKButtonDown", 0, m_down.data(), m_down.size()},
        };
        plat::RegisterResources(m_table.data(), m_table.size());
        g_appInstance = GetModuleHandleA(nullptr);
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = MainProc;
        wc.hInstance = g_appInstance;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        wc.lpszClassName = "PlumwikClass3";
        ASSERT_NE(RegisterClassExA(&wc), 0);
        m_main = CreateWindowExA(0, "PlumwikClass3", "Plumwik 3", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                                 nullptr, g_appInstance, nullptr);
        ASSERT_NE(m_main, nullptr);
        Pump();
    }

    void TearDown() override
    {
        plat::ClearResources();
        HeadlessTest::TearDown();
    }

    std::vector<uint8_t> m_background, m_up, m_down;
    std::vector<plat::ResourceEntry> m_table;
    HWND m_main = nullptr;
};

TEST_F(PictureDialogTest, ShowsThePictureAndTheButtonFacesAndClosesWithOk)
{
    const int buttonX = 332 + 114, buttonY = 204 + 296;
    plat::headless::ScheduleAction(10, [&] {
        plat::FlushScreen();
        EXPECT_EQ(plat::headless::Pixel(332, 204), kBackground);
        EXPECT_EQ(plat::headless::Pixel(691, 563), kBackground);
        EXPECT_NE(plat::headless::Pixel(331, 204), kBackground);
        EXPECT_NE(plat::headless::Pixel(692, 563), kBackground);
        EXPECT_EQ(plat::headless::Pixel(buttonX, buttonY), kUp);
        EXPECT_EQ(plat::headless::Pixel(buttonX + 127, buttonY + 49), kUp);
        EXPECT_EQ(plat::headless::Pixel(buttonX + 128, buttonY + 49), kBackground);
        EXPECT_FALSE(IsWindowEnabled(m_main));
        plat::headless::MoveMouse(buttonX + 60, buttonY + 25);
        plat::headless::PressButton();
    });
    plat::headless::ScheduleAction(20, [&] {
        plat::FlushScreen();
        EXPECT_EQ(plat::headless::Pixel(buttonX, buttonY), kDown);
        plat::headless::MoveMouse(100, 100);   // dragged off: released face, no click
    });
    plat::headless::ScheduleAction(30, [&] {
        plat::FlushScreen();
        EXPECT_EQ(plat::headless::Pixel(buttonX, buttonY), kUp);
        plat::headless::MoveMouse(buttonX + 10, buttonY + 10);
        plat::headless::ReleaseButton();
    });
    EXPECT_EQ(ShowBitmapDialog(m_main, "NewStkrDialogBkg"), 1);
    EXPECT_TRUE(IsWindowEnabled(m_main));
    EXPECT_EQ(plat::headless::Now(), 30u);   // it ended at the release, not later
    Pump();
    // The main window shows again where the dialog was.
    EXPECT_NE(plat::headless::Pixel(400, 300), kBackground);
    bool sawPressed = false;
    for (UINT state : g_drawStates) sawPressed |= (state & ODS_SELECTED) != 0;
    EXPECT_TRUE(sawPressed);
}

TEST_F(PictureDialogTest, EnterGivesOneAndEscapeTwo)
{
    struct Case {
        int vk;
        INT_PTR result;
    };
    for (const Case& c : {Case{VK_RETURN, 1}, Case{VK_ESCAPE, 2}}) {
        plat::headless::ScheduleAction(plat::headless::Now() + 10, [&] { plat::headless::Key(c.vk); });
        EXPECT_EQ(ShowBitmapDialog(m_main, "NewStkrDialogBkg"), c.result) << c.vk;
        EXPECT_TRUE(IsWindowEnabled(m_main));
    }
}

}  // namespace
