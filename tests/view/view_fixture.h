// The page view in its window on the headless backend: a main window, the
// page window with its real procedure, a page of two stickers, the six
// cursors and the six sounds as small resources of their own, so a test can
// see which cursor is set and which sound is played.
#pragma once

#include "support/headless_fixture.h"

#include "app/app_globals.h"
#include "app/main_loop.h"
#include "app/page_view_host.h"
#include "app/page_window.h"
#include "audio/sound_effect.h"
#include "document/anim_doc.h"
#include "document/test_pictures.h"
#include "document/catalogue.h"
#include "picker/commands.h"
#include "picker/screens.h"
#include "platform/dialogs.h"
#include "platform/resource_table.h"
#include "platform/resources.h"
#include "settings/options.h"
#include "view/anim_view.h"
#include "view/cursor_set.h"
#include "view/page_wnd_proc.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace viewtest {

// These colours use the 0x00BBGGRR order, so kRed fills the lowest byte and kBackground is red
// 0x80, green 0x60 and blue 0x40.
constexpr uint32_t kBackground = 0x00406080;
constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kBlue = 0x00FF0000;
constexpr uint32_t kGreen = 0x0000FF00;

// Where the stickers of the test page lie (page pixels).
constexpr RECT kRedAt = {100, 100, 140, 140};     // "A": 40 by 40, opaque
constexpr RECT kBlueAt = {300, 300, 340, 340};    // "B": 40 by 40, opaque
// Lies right of both stickers, whose right edges are at 140 and 340, so a click here meets
// neither.
constexpr POINT kEmptySpot = {600, 100};
constexpr int kNewSize = 21;                      // the new sticker: green, its centre pixel transparent

inline void PutU16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(x & 0xFF);
    v.push_back(x >> 8);
}

// A 4 by 4 cursor with its hot spot at (0, 0): the 4-byte mark, four 16-bit fields and 16 opaque
// black pixels, stored blue, green, red, alpha, make 76 bytes.
inline std::vector<uint8_t> CursorResource()
{
    std::vector<uint8_t> v{'P', 'W', 'C', '1'};
    PutU16(v, 4);
    PutU16(v, 4);
    PutU16(v, 0);
    PutU16(v, 0);
    for (int i = 0; i < 16; ++i) v.insert(v.end(), {0, 0, 0, 0xFF});
    return v;
}

// A wave image per effect, told apart by the address the backend is given.
inline std::vector<uint8_t> WaveResource(int effect)
{
    std::vector<uint8_t> v{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    v.push_back(static_cast<uint8_t>(effect));
    return v;
}

// ShowCursor reports its counter only after changing it, so the count is raised and lowered again:
// from 0 it goes to 1, then back to 0, and 0 is returned.
inline int DisplayCount()
{
    ShowCursor(TRUE);
    return ShowCursor(FALSE);
}

// Wires the program's global view, cursor set and page window pointer to objects the fixture owns.
// SetUp registers the resources before the cursors are loaded and writes the pictures before the
// page and stickers name them. TearDown detaches the globals again, since they outlive the
// fixture.
class PageViewTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        RegisterTestResources();
        m_instance = GetModuleHandleA(nullptr);
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &DefWindowProcA;
        wc.hInstance = m_instance;
        wc.lpszClassName = "PageViewTestMain";
        ASSERT_NE(RegisterClassExA(&wc), 0);
        m_main = CreateWindowExA(0, "PageViewTestMain", "Plumwik 3", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                                 nullptr, m_instance, nullptr);
        ASSERT_NE(m_main, nullptr);
        m_pageWindow = std::make_unique<CPageWindow>(&PageWndProc, "ChildWindowTemplateClass", m_instance, 0, 0, 0, 0,
                                                     m_main);
        m_page = m_pageWindow->getHWnd();
        ASSERT_NE(m_page, nullptr);
        g_pPageWindow = m_pageWindow.get();
        SetFocus(m_main);

        ASSERT_EQ(g_cursorSet.Load(m_instance), kCursorCount);
        m_startCount = DisplayCount();

        g_animView.SetDocument(&m_doc);
        g_animView.SetHost(ProgramPageViewHost());
        m_doc.SetView(&g_animView);
        m_doc.GetSpriteList().Observer().SetView(&g_animView);
        m_doc.SetMainWindow(m_main);
        g_strOptionsPath = m_dir.Path().string() + "\\options3.dta";
        bShowMoveStkr = 0;
        g_mainScreen.m_nSticker = kNoId;
        g_mainScreen.m_nTool = kNoId;

        m_dir.WritePicture(PageBackgroundTable[0], testpics::Picture(kPageWidth, kPageHeight, kBackground));
        m_dir.WritePicture(StickerImageTable[0], testpics::Picture(40, 40, kRed));
        m_dir.WritePicture(StickerImageTable[1], testpics::Picture(40, 40, kBlue));
        // The odd side of 21 gives a true centre pixel, (10, 10). The picture is only written
        // here; StartPlacing makes a sticker of it.
        testpics::Picture fresh(kNewSize, kNewSize, kGreen);
        fresh.At(kNewSize / 2, kNewSize / 2) = testpics::kMagenta;
        m_dir.WritePicture(StickerImageTable[2], fresh);
        m_doc.ShowPage(m_main, PageBackgroundTable[0], nullptr);
        m_red = m_doc.NewSticker(StickerImageTable[0], 0, POINT{kRedAt.left, kRedAt.top});
        m_blue = m_doc.NewSticker(StickerImageTable[1], 1, POINT{kBlueAt.left, kBlueAt.top});
        ASSERT_TRUE(m_red && m_blue);
        Pump();
        // Whatever building the page put into the trace is dropped once the queue has been pumped,
        // so a test sees only what follows from its own input.
        plat::headless::ClearTrace();
    }

    void TearDown() override
    {
        plat::SetDialogStartHook(nullptr);
        // A test may end in the middle of a placement, so that state is undone before the display
        // count is compared with the one from SetUp.
        g_animView.DropHeldSticker(nullptr);
        g_cursorSet.EndPlacement();
        g_cursorSet.SetKind(CURSOR_ARROW);
        EXPECT_EQ(DisplayCount(), m_startCount) << "the cursor is shown again at the end";
        g_cursorSet.Release();
        m_doc.GetSpriteList().Clear();
        // The view is a global while m_doc dies with the fixture, so the pointer must not stay
        // behind.
        g_animView.SetDocument(nullptr);
        g_animView.SetHost(nullptr);
        g_pPageWindow = nullptr;
        m_pageWindow.reset();
        // The entries point into vectors of this fixture, so they are withdrawn while those
        // vectors still exist.
        plat::ClearResources();
        HeadlessTest::TearDown();
    }

    void RegisterTestResources()
    {
        m_cursor = CursorResource();
        // All kinds share one image and differ by name alone. The table holds addresses, not
        // bytes, so m_cursor and m_waves must not be resized once it is filled.
        for (int kind = 0; kind < kCursorCount; ++kind)
            m_table.push_back({"CURSOR", CursorResourceName(kind), 0, m_cursor.data(), m_cursor.size()});
        for (int effect = 0; effect < 6; ++effect) {
            m_waves[effect] = WaveResource(effect);
            m_table.push_back({"WAVE", SoundEffectResource(effect), 0, m_waves[effect].data(), m_waves[effect].size()});
        }
        plat::RegisterResources(m_table.data(), m_table.size());
    }

    // The effects played since the trace was last cleared, by resource name.
    std::vector<std::string> Sounds() const
    {
        std::vector<std::string> names;
        for (const auto& e : plat::headless::Trace()) {
            // Effects are matched by address and listed in playing order; one played twice appears
            // twice, and a wave from elsewhere is left out.
            if (e.kind != plat::headless::TraceKind::PlayWave) continue;
            for (int effect = 0; effect < 6; ++effect)
                if (e.data == m_waves[effect].data()) names.push_back(SoundEffectResource(effect));
        }
        return names;
    }

    // Mouse input at a page point, as the backend delivers it.
    void MoveTo(POINT p)
    {
        plat::headless::MoveMouse(kPageLeft + p.x, kPageTop + p.y);
        Pump();
    }
    void Press(POINT p, int button = plat::kLeftButton)
    {
        plat::headless::MoveMouse(kPageLeft + p.x, kPageTop + p.y);
        plat::headless::PressButton(button);
        Pump();
    }
    void Release(int button = plat::kLeftButton)
    {
        plat::headless::ReleaseButton(button);
        Pump();
    }

    // A new sticker hanging at the mouse at p, as the sticker command hands it over.
    CSprite* StartPlacing(POINT p)
    {
        MoveTo(p);
        // Index 2 serves the command, the picture and the sticker number below; keep the three in
        // step.
        g_mainScreen.m_nSticker = IDM_STICKER_FIRST + 2;
        CSprite* fresh = m_doc.NewSticker(StickerImageTable[2], 2, p);
        EXPECT_NE(fresh, nullptr);
        g_animView.BeginPlacement(m_page, p.x, p.y, fresh);
        Pump();
        return fresh;
    }

    // Compares addresses and never reads through sprite, so a pointer to a removed sticker may be
    // passed; null gives false. The walk uses a position kept by the list itself, so do not call
    // this inside another walk over the same list.
    bool OnPage(const CSprite* sprite)
    {
        CSpriteList& list = m_doc.GetSpriteList();
        bool found = false;
        for (CSprite* s = list.First(); s; s = list.Next()) found |= s == sprite;
        return found;
    }

    testpics::ScratchDir m_dir;
    CAnimDoc m_doc;
    HINSTANCE m_instance = nullptr;
    HWND m_main = nullptr;
    HWND m_page = nullptr;
    std::unique_ptr<CPageWindow> m_pageWindow;
    CSprite* m_red = nullptr;
    CSprite* m_blue = nullptr;
    int m_startCount = 0;
    std::vector<uint8_t> m_cursor;
    std::vector<uint8_t> m_waves[6];
    std::vector<plat::ResourceEntry> m_table;
};

}  // namespace viewtest
