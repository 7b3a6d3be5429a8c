// Until the sequencer and the MIDI output exist, the manager keeps its state
// and writes its log lines but plays nothing.
#include "audio/music_manager.h"

#include "diagnostics/log.h"
#include "platform/files.h"

#include <cstdio>

MIDI_MANAGER MidiManager;

void MIDI_MANAGER::InitializedMIDI(const char* const* songNames, HWND window)
{
    m_songNames = songNames;
    char directory[260] = {};
    GetCurrentDirectoryA(sizeof directory, directory);
    songs[0].name = songNames[0];
    std::snprintf(songs[0].path, sizeof songs[0].path, "%s\\%s", directory, songs[0].name);
    PlayMIDI();
}

void MIDI_MANAGER::PlayMIDI()
{
    WriteLog("PlayMIDI BattleMode %i", BattleMode);
}

void MIDI_MANAGER::ActivateApp(WPARAM wParam, HWND window)
{
    WriteLog("WM_ACTIVATEAPP %i", active);
    active = static_cast<int>(wParam);
    if (wParam == 0) {
        StopMIDI();
        return;
    }
    WriteLog("MIDI_MANAGER::ActivateApp %i", static_cast<int>(wParam));
    if (enabled == 1 && m_songNames) InitializedMIDI(m_songNames, window);
}

void MIDI_MANAGER::StopMIDI()
{
}
