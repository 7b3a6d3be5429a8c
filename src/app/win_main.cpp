// The program's entry: one copy at a time, the application and its window,
// the first page, the music, the main loop and the way out.
#include "app/win_main.h"

#include "app/app_globals.h"
#include "app/application.h"
#include "app/main_loop.h"
#include "app/highlight.h"
#include "app/keyboard_play.h"
#include "app/switch_scan.h"
#include "app/main_window.h"
#include "app/page_saving.h"
#include "app/page_view_host.h"
#include "app/quit_guard.h"
#include "app/single_instance.h"
#include "audio/music_manager.h"
#include "audio/sticker_names.h"
#include "diagnostics/log.h"
#include "document/catalogue.h"
#include "picker/commands.h"
#include "platform/backend.h"
#include "platform/multimedia.h"
#include "printing/printer.h"
#include "settings/settings.h"

#include <cstring>

CAnimDoc g_animDoc;

namespace {

const char* g_backendName = "sdl";

constexpr const char* kMainClassName = "PlumwikClass3";
constexpr const char* kMainTitle = "Plumwik 3";
constexpr const char* kInstanceId = "S-7c1e0a94-5b3d-4f2a-8e61-2d9b7a0c4e35";
constexpr int kIconGroup = 100;

const char* const kSongNames[] = {"Plumwik3.mid"};

// A caller that has started the backend already (the runner, tests) keeps it.
bool StartProgramBackend()
{
    const plat::BackendOps* current = plat::CurrentBackend();
    if (current && std::strcmp(current->name, g_backendName) == 0) return true;
    return plat::StartBackend(g_backendName, g_nScreenWidth, g_nScreenHeight) != nullptr;
}

// The idle turn while the page is shown: its stale rectangles, and a quit
// held for long enough (a hold and one-switch scanning wake the program by
// window timers of their own in between).
bool RedrawPage(HWND pageWindow)
{
    const bool redrew = g_animView.RedrawIfStale(pageWindow);
    // Scanning's ring on the page lies over what was just brought up to date.
    g_highlight.AfterPageRedrawn(pageWindow, redrew);
    if (!g_pApplication) return redrew;
    g_quitGuard.Poll(g_pApplication->getHWnd());
    g_keyboardPlay.Poll(g_pApplication->getHWnd());
    g_switchScan.Poll(g_pApplication->getHWnd());
    return redrew;
}

// The title with its start button is painted before the first page is read
// and the music opens its output (which pauses 160 ms for its program
// changes), so the child sees it at once: the screen shows what was painted
// whenever the program pauses.
void PaintTitleAtOnce(HWND mainWindow)
{
    MSG msg;
    if (PeekMessageA(&msg, mainWindow, UM_CREATE_SCREEN, UM_CREATE_SCREEN, PM_REMOVE)) DispatchMessageA(&msg);
    UpdateWindow(mainWindow);
}

void ConnectDocumentAndView(HWND mainWindow)
{
    g_animView.SetDocument(&g_animDoc);
    g_animView.SetHost(ProgramPageViewHost());
    g_animDoc.SetView(&g_animView);
    // Every change of a sprite on the page reaches the view as stale rectangles.
    g_animDoc.GetSpriteList().Observer().SetView(&g_animView);
    g_animDoc.SetMainWindow(mainWindow);
    // Every change of the page goes to the disk within a second.
    g_animDoc.SetChangeObserver(NotePageChanged);
    // The print command prints the page as the view composes it.
    SetPrintedPageView(&g_animView);
    SetIdleRedraw(RedrawPage);
    // The ring and the scanning start afresh with every run.
    g_highlight.Reset();
    g_keyboardPlay.Reset();
    g_switchScan.Configure();
    // The session may end by taking the display away: the page as it is
    // goes to the disk first.
    ResetPageSaving();
    plat::SetDisplayLostHandler(SaveWithoutWindows);
}

void ShowFirstPage(HWND mainWindow)
{
    g_animDoc.ShowPage(mainWindow, PageBackgroundTable[g_PageIndex.GetPage()], PageCornerTable);
    g_animDoc.LoadPage();
}

// The parent's levels reach the backend only when they are not the full
// level every backend starts with.
void SetSoundLevels()
{
    const int music = settings::Current().Number("music-volume");
    const int effects = settings::Current().Number("effects-volume");
    if (music != 100 || effects != 100) plat::SetSoundLevels(music, effects);
}

void StartMusic(HWND mainWindow)
{
    SetSoundLevels();
    MidiManager.musicOn = settings::Current().IsOn("music") ? 1 : 0;
    g_bSpeakNames = settings::Current().IsOn("speak");
    MidiManager.InitializedMIDI(kSongNames, mainWindow);
    MidiManager.enabled = 1;   // from now on a reactivation starts the music again
    WriteLog("MidiManager.InitializedMIDI() ******;");
}

void LogBanner(const char* text)
{
    WriteLog("%s", "");
    WriteLog("%s", text);
    WriteLog("%s", "");
}

}  // namespace

void SetProgramBackend(const char* backendName)
{
    if (backendName) g_backendName = backendName;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand)
{
    // Before any backend starts: a later copy opens no display at all.
    if (!g_singleInstance.CheckFirstInstance(kMainClassName, kInstanceId)) return 0;
    if (!StartProgramBackend()) return kExitNoDisplay;

    g_pApplication = new CApplication(MainWndProc, kMainClassName, kMainTitle, instance, showCommand, kIconGroup,
                                      kIconGroup, g_nScreenWidth, g_nScreenHeight, WS_POPUP);
    HWND mainWindow = g_pApplication->getHWnd();
    if (!mainWindow) {
        WriteLog("No handle was created.");
        delete g_pApplication;
        g_pApplication = nullptr;
        return 0;
    }
    g_sharedMainWindow = mainWindow;
    WriteLog("hGlobal %i  CApplication->getHWnd() %i",
             static_cast<int>(reinterpret_cast<intptr_t>(static_cast<HWND>(g_sharedMainWindow))),
             static_cast<int>(reinterpret_cast<intptr_t>(mainWindow)));

    PaintTitleAtOnce(mainWindow);
    ConnectDocumentAndView(mainWindow);
    ShowFirstPage(mainWindow);
    StartMusic(mainWindow);

    LogBanner("------------------Beginning of Message Loop------------------");
    int exitCode = RunMainLoop();
    LogBanner("------------------End of Message Loop------------------");

    plat::SetDisplayLostHandler(nullptr);
    delete g_pApplication;   // gives the display back
    g_pApplication = nullptr;
    return exitCode;
}
