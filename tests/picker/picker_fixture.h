// The main screen on the headless backend: the test art in a folder of its
// own, a stand-in for the main window that routes painting and owner-draw
// requests to the current screen as the program's does, and a clean picker
// (selection, faces, sub-classing) for every test.
#pragma once

#include "picker/SubClass.h"
#include "picker/button_panel.h"
#include "picker/screens.h"
#include "picker_art.h"
#include "platform/headless/headless.h"
#include "support/app_directory.h"
#include "support/headless_fixture.h"

#include <memory>
#include <vector>

namespace pickertest {

struct Routed {
    std::vector<int> commands;       // WM_COMMAND ids, in order
    std::vector<int> stickerDraws;   // ids of the sticker buttons asked to draw
};

inline Routed& Seen()
{
    static Routed routed;
    return routed;
}

inline LRESULT StandInMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (g_pCurrentScreen) g_pCurrentScreen->Paint(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (wParam >= 1017) {
            Seen().stickerDraws.push_back(static_cast<int>(wParam));
            SendMessageA(item->hwndItem, WM_DRAWITEM, wParam, lParam);
        } else if (g_pCurrentScreen) {
            g_pCurrentScreen->DrawControl(item, static_cast<int32_t>(wParam));
        }
        return 1;
    }
    case WM_COMMAND:
        // As the main window does, the focus comes back from the button.
        Seen().commands.push_back(LOWORD(wParam));
        SetFocus(window);
        return 1;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

inline std::unique_ptr<testsupport::TempDir>& ArtDir()
{
    static std::unique_ptr<testsupport::TempDir> dir;
    return dir;
}

// Puts the picker back as a fresh start has it.
inline void ResetPicker()
{
    CButtonPanel* panels[] = {&g_startPanel, &g_toolPanel, &g_categoryPanel, &g_stickerPanel};
    for (CButtonPanel* panel : panels) {
        panel->DetachSubClass();
        panel->m_pRecords = nullptr;
        for (int i = 0; i < panel->m_nImages; ++i) {
            panel->m_pImages[i].m_nState = FACE_RESET;
            panel->m_pImages[i].m_nCell = 0;
        }
    }
    CMainScreen& s = g_mainScreen;
    s.m_nCategory = 1009;
    s.m_nFocusCategory = kNoId;
    s.m_bCategoryPress = 0;
    s.m_nSticker = kNoId;
    s.m_nTool = kNoId;
    s.m_nFocusTool = kNoId;
    s.m_bToolPress = 0;
    for (ButtonRecord& r : s.m_ToolButtons) r.m_hWnd = nullptr;
    for (ButtonRecord& r : s.m_CategoryButtons) r.m_hWnd = nullptr;
    for (ButtonRecord& r : s.m_StickerButtons) r.m_hWnd = nullptr;
    g_titleScreen.m_StartButton[0].m_hWnd = nullptr;
    g_pCurrentScreen = nullptr;
    g_pPreviousScreen = nullptr;
    Seen() = Routed{};
}

class PickerScreenTest : public testing_support::HeadlessTest {
protected:
    static void SetUpTestSuite()
    {
        ArtDir() = std::make_unique<testsupport::TempDir>();
        pickerart::WriteAll(ArtDir()->path());
    }
    static void TearDownTestSuite() { ArtDir().reset(); }

    void SetUp() override
    {
        HeadlessTest::SetUp();
        ResetPicker();
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = StandInMainProc;
        wc.lpszClassName = "PickerTestMain";
        RegisterClassExA(&wc);
        main = CreateWindowExA(0, "PickerTestMain", "", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(main, nullptr);
    }

    void TearDown() override
    {
        ResetPicker();
        HeadlessTest::TearDown();
    }

    // The start command's work on the picker: main screen art, faces, buttons, first paint.
    void ShowMainScreen()
    {
        g_mainScreen.PrepareFaces(main);
        SetCurrentScreen(&g_mainScreen);
        g_mainScreen.Load(main);
        g_mainScreen.Create(main);
        Pump();
    }

    // The centre of a button in screen pixels.
    static POINT Centre(const ButtonRecord& r) { return POINT{r.m_nX + r.m_nWidth / 2, r.m_nY + r.m_nHeight / 2}; }
    static uint32_t ShownAt(const ButtonRecord& r) { return plat::headless::Pixel(r.m_nX + 5, r.m_nY + 5); }

    testsupport::ScopedAppDirectory appDirectory{ArtDir()->path()};
    HWND main = nullptr;
};

}  // namespace pickertest
