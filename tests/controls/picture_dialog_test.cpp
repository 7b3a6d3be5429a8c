// The picture dialog end to end, the way the program shows its hints: the
// template built in memory, the pictures and the OK button's two faces loaded
// from the resources on every draw, the dialog centred over the main window.
#include "support/headless_fixture.h"

#include "app/bitmap_dialog.h"

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/resource_table.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Three distinct colours, one for each picture, so a single pixel tells which resource was drawn
// there.
constexpr COLORREF kBackground = 0x00A06020;
constexpr COLORREF kUp = 0x0000E0E0;
constexpr COLORREF kDown = 0x000000C0;

// A packed 24-bit DIB of one colour (packed red | green << 8 | blue << 16).
std::vector<uint8_t> SolidDib(int width, int height, COLORREF colour)
{
    // The zeros already say uncompressed and without a palette; only the header size, width,
    // height, planes and bit count are filled in.
    std::vector<uint8_t> v(40, 0);
    auto put32 = [&](size_t at, uint32_t x) {
        for (int i = 0; i < 4; ++i) v[at + i] = (x >> (8 * i)) & 0xFF;
    };
    put32(0, 40);
    put32(4, static_cast<uint32_t>(width));
    put32(8, static_cast<uint32_t>(height));
    v[12] = 1;
    v[14] = 24;
    // Rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and become 12, while 128
    // pixels take 384 and need no padding.
    int stride = (3 * width + 3) & ~3;
    std::vector<uint8_t> row(stride, 0);
    for (int x = 0; x < width; ++x) {
        // DIB pixels are stored blue, green, red, the reverse of COLORREF's byte order.
        row[3 * x + 0] = (colour >> 16) & 0xFF;
        row[3 * x + 1] = (colour >> 8) & 0xFF;
        row[3 * x + 2] = colour & 0xFF;
    }
    // A positive height means bottom row first, which makes no difference here because the rows
    // are all equal.
    for (int y = 0; y < height; ++y) v.insert(v.end(), row.begin(), row.end());
    return v;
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
        // The table entries hold pointers into these vectors, so the vectors must stay unchanged
        // until TearDown has cleared the registered resources.
        m_background = SolidDib(360, 360, kBackground);
        m_up = SolidDib(128, 50, kUp);
        m_down = SolidDib(128, 50, kDown);
        m_table = {
            {"BITMAP", "NewStkrDialogBkg", 0, m_background.data(), m_background.size()},
            {"BITMAP", "OKButtonUp", 0, m_up.data(), m_up.size()},
            {"BITMAP", "OKButtonDown", 0, m_down.data(), m_down.size()},
        };
        plat::RegisterResources(m_table.data(), m_table.size());
        m_instance = GetModuleHandleA(nullptr);
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = MainProc;
        wc.hInstance = m_instance;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        wc.lpszClassName = "PlumwikClass3";
        ASSERT_NE(RegisterClassExA(&wc), 0);
        m_main = CreateWindowExA(0, "PlumwikClass3", "Plumwik 3", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                                 nullptr, m_instance, nullptr);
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
    HINSTANCE m_instance = nullptr;
};

// A dialog that a test's actions failed to end (a failed check inside one
// stops it half way) would wait for ever: long after, its loop is ended, and
// the test fails instead of hanging.
constexpr uint32_t kGiveUpMs = 10000;

INT_PTR Show(HWND owner)
{
    // The give-up action can outlive this call, so it shares the flag instead of referring to a
    // local that is gone. Once the flag is false, a leftover action posts no quit into a later
    // dialog or loop.
    auto standing = std::make_shared<bool>(true);
    const uint32_t start = plat::headless::Now();
    plat::headless::ScheduleAction(start + kGiveUpMs, [standing] {
        if (*standing) PostQuitMessage(0);
    });
    const INT_PTR result = ShowBitmapDialog(owner, DIALOG_PICTURE, OkDialogProc, "NewStkrDialogBkg");
    *standing = false;
    // A quit also makes the dialog call return, so the elapsed headless time is what tells that
    // the give-up action had to step in.
    EXPECT_LT(plat::headless::Now() - start, kGiveUpMs) << "the dialog was still open";
    return result;
}

TEST_F(PictureDialogTest, ShowsThePictureAndTheButtonFacesAndClosesWithOk)
{
    const int buttonX = 332 + 114, buttonY = 204 + 296;
    // The three actions are queued before Show, which blocks. Their times are absolute on the
    // headless clock, which this test expects to start at 0.
    plat::headless::ScheduleAction(10, [&] {
        plat::FlushScreen();
        EXPECT_EQ(plat::headless::Pixel(332, 204), kBackground);
        // 332 + 360 - 1 = 691 and 204 + 360 - 1 = 563 are the picture's last column and row; one
        // pixel beyond either side must show something else.
        EXPECT_EQ(plat::headless::Pixel(691, 563), kBackground);
        EXPECT_NE(plat::headless::Pixel(331, 204), kBackground);
        EXPECT_NE(plat::headless::Pixel(692, 563), kBackground);
        EXPECT_EQ(plat::headless::Pixel(buttonX, buttonY), kUp);
        // The 128 by 50 face ends at offsets 127 and 49, and the picture resumes at offset 128.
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
        // The button keeps the mouse while it is held, so coming back inside before the release
        // still counts as a click.
        plat::headless::MoveMouse(buttonX + 10, buttonY + 10);
        plat::headless::ReleaseButton();
    });
    EXPECT_EQ(Show(m_main), 1);
    EXPECT_TRUE(IsWindowEnabled(m_main));
    EXPECT_EQ(plat::headless::Now(), 30u);   // it ended at the release, not later
    Pump();
    // The main window shows again where the dialog was.
    EXPECT_NE(plat::headless::Pixel(400, 300), kBackground);
}

TEST_F(PictureDialogTest, EnterGivesOneAndEscapeTwo)
{
    struct Case {
        int vk;
        INT_PTR result;
    };
    for (const Case& c : {Case{VK_RETURN, 1}, Case{VK_ESCAPE, 2}}) {
        // Relative to Now, because the first case has already moved the clock on. Show returns
        // within this pass, so the action may refer to c.
        plat::headless::ScheduleAction(plat::headless::Now() + 10, [&] { plat::headless::Key(c.vk); });
        EXPECT_EQ(Show(m_main), c.result) << c.vk;
        EXPECT_TRUE(IsWindowEnabled(m_main));
    }
}

TEST_F(PictureDialogTest, IsCentredOverTheMainWindowAndClicksBesideTheButtonDoNothing)
{
    plat::headless::ScheduleAction(10, [&] {
        HWND button = plat::FindWindowById(IDOK);
        ASSERT_NE(button, nullptr);
        RECT r;
        GetWindowRect(GetParent(button), &r);
        EXPECT_EQ(r.left, 332);
        EXPECT_EQ(r.top, 204);
        EXPECT_EQ(r.right, 332 + 360);
        EXPECT_EQ(r.bottom, 204 + 360);
        plat::headless::Click(340, 210);   // on the picture
        plat::headless::Click(20, 20);     // on the main window behind it
    });
    // By now both clicks have had their turn in the loop; finding the button shows that neither
    // ended the dialog.
    plat::headless::ScheduleAction(20, [&] {
        EXPECT_NE(plat::FindWindowById(IDOK), nullptr) << "still open";
        plat::headless::Key(VK_RETURN);
    });
    EXPECT_EQ(Show(m_main), 1);
    EXPECT_EQ(plat::headless::Now(), 20u);
}

// The owner's right and bottom serve as the parent's size, and the offset
// moves the dialog down.
TEST_F(PictureDialogTest, CenterOverParentUsesTheParentsRightAndBottom)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "CentredBox";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    struct Case {
        int offset;
        int x, y;
    };
    for (const Case& c : {Case{0, 332, 204}, Case{30, 332, 234}, Case{-5, 332, 199}}) {
        // For an owned popup GetParent gives the owner, so the box is centred over m_main: (768 -
        // 360) / 2 = 204, and the offsets 30 and -5 make that 234 and 199.
        HWND box = CreateWindowExA(0, "CentredBox", "", WS_POPUP, 0, 0, 360, 360, m_main, nullptr, nullptr, nullptr);
        ASSERT_NE(box, nullptr);
        CenterOverParent(box, c.offset);
        RECT r;
        GetWindowRect(box, &r);
        EXPECT_EQ(r.left, c.x) << c.offset;
        EXPECT_EQ(r.top, c.y) << c.offset;
        EXPECT_EQ(r.right - r.left, 360);
        DestroyWindow(box);
    }
}

TEST_F(PictureDialogTest, ATemplateThatCannotBeBuiltSaysSoAndGivesZero)
{
    // No action is queued because no dialog should open: 7 is expected to yield no template, so
    // the call reports that in a message box and returns 0.
    EXPECT_EQ(ShowBitmapDialog(m_main, 7, OkDialogProc, "NewStkrDialogBkg"), 0);
    const auto& boxes = plat::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Insufficient memory.");
    EXPECT_EQ(boxes[0].caption, "Dialog Box Error");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
}

TEST_F(PictureDialogTest, OnlyPlainOkAndCancelCommandsEndIt)
{
    plat::headless::ScheduleAction(10, [&] {
        HWND dialog = GetParent(plat::FindWindowById(IDOK));
        // The high word makes wParam 65537, which does not equal IDOK, so the dialog has to stay
        // open.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 1), 0);   // a notification, not a click
    });
    plat::headless::ScheduleAction(20, [&] {
        HWND button = plat::FindWindowById(IDOK);
        ASSERT_NE(button, nullptr) << "still open";
        PostMessageA(GetParent(button), WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(Show(m_main), 2);
    EXPECT_EQ(plat::headless::Now(), 20u);
}

}  // namespace
