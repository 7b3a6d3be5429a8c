// The main window's start-up, activation and close.
#include "app/main_window.h"

#include "app/app_globals.h"
#include "app/application.h"
#include "app/main_loop.h"
#include "app/page_saving.h"
#include "app/page_window.h"
#include "app/quit_guard.h"
#include "audio/music_manager.h"
#include "diagnostics/log.h"
#include "imaging/file.h"
#include "picker/check_file.h"
#include "picker/commands.h"
#include "picker/screens.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "imaging/app_directory.h"
#include "settings/options.h"
#include "settings/settings.h"
#include "settings/start_pages.h"
#include "view/cursor_set.h"

#include <cstdio>
#include <string>

namespace {

// The missing or damaged file as this host writes paths: the text is for a
// person, who looks for /home/.../data3/b0317.dat, not for a name with
// backslashes.
std::string MissingFileMessage(const std::string& missing, bool damaged)
{
    std::string text = "A file (";
    text += plat::HostPath(missing.c_str());
    text += damaged ? ") needed for Plumwik is damaged." : ") needed for Plumwik is missing.";
    return text;
}

// False (after telling the person which file) when a data file is missing
// or damaged.
bool CheckDataFiles(HWND window, const std::string& base)
{
    WriteLog("CCheckFile CheckMissingFiles.");
    CCheckFile check(base);
    if (!check.IsFileMissing()) return true;
    std::string text = MissingFileMessage(check.GetMissingFile(), check.IsFileDamaged());
    MessageBoxA(window, text.c_str(), "Error", MB_ICONEXCLAMATION);
    return false;
}

// Before the first page is read: a user without pages gets the teacher's.
void CopyTeachersPages()
{
    std::string problem;
    CopyStartPages(settings::Current().Text("start-pages"), "save3", &problem);
    if (!problem.empty()) std::fprintf(stderr, "plumwik: %s\n", problem.c_str());
}

void ShowTitleScreen(HWND window)
{
    SetCurrentScreen(&g_titleScreen);
    g_titleScreen.Load(window);
}

}  // namespace

LRESULT CMainWindow::OnCreate(HWND window, const CREATESTRUCTA* create)
{
    WriteLog("WM_Create");
    CaptureAppDirectory();
    CFileManager::CheckForAndCreateDirectory("save3");
    CopyTeachersPages();
    WriteLog("WM_Create %s", "");
    std::string base = CFileManager::MakePath("");
    WriteLog("WM_Create %s", base.c_str());
    if (!CheckDataFiles(window, base)) return -1;

    CInitialization options(base);
    ShowTitleScreen(window);
    g_mainScreen.PrepareFaces(window);
    PostMessageA(window, UM_CREATE_SCREEN, 0, 0);

    HINSTANCE instance = create ? create->hInstance : nullptr;
    g_cursorSet.Load(instance);
    g_cursorSet.SetKind(CURSOR_ARROW);
    WriteLog("WM_Create END");
    return 0;
}

LRESULT CMainWindow::OnActivateApp(HWND window, WPARAM active)
{
    WriteLog("WM_Activateapp: wParam = %i", static_cast<int>(active));
    // A sticker left hanging at the mouse while the child is in another
    // program would still be glued to the pointer on the way back: it is
    // dropped where it is, as a left press would.
    if (!active && g_pPageWindow) g_animView.DropHeldSticker(g_pPageWindow->getHWnd());
    // Nor is a quit held on to while the program is in the background.
    if (!active) g_quitGuard.Cancel();
    MidiManager.ActivateApp(active, window);
    return 0;
}

LRESULT CMainWindow::OnClose(HWND window)
{
    // A sticker still at the mouse is stuck where it is and saved with the page.
    if (g_pPageWindow) g_animView.DropHeldSticker(g_pPageWindow->getHWnd());
    // One more try for every page not yet on the disk; the program closes
    // whatever it gives (nobody is left to answer a dialog).
    SavePageNow(window, false);
    MidiManager.StopMIDI();
    if (g_pPageWindow) {
        delete g_pPageWindow;
        g_pPageWindow = nullptr;
    }
    DestroyWindow(window);
    return 0;
}
