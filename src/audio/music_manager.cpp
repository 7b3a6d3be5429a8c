#include "audio/music_manager.h"

#include "audio/midi_sequencer.h"
#include "diagnostics/log.h"
#include "platform/files.h"
#include "platform/mmsystem.h"
#include "platform/system.h"

#include <cstdio>
#include <cstring>

MIDI_MANAGER MidiManager;
MIDI_PLAYER g_midiPlayer;

namespace {

// The device for the music: the first whose capabilities can be read and
// whose name does not hold "401"; otherwise the mapper.
int ChooseDevice()
{
    const UINT count = midiOutGetNumDevs();
    for (UINT id = 0; id < count; ++id) {
        MIDIOUTCAPSA caps{};
        if (midiOutGetDevCapsA(id, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
        caps.szPname[sizeof caps.szPname - 1] = '\0';
        if (!std::strstr(caps.szPname, "401")) return static_cast<int>(id);
    }
    return -1;
}

}  // namespace

void OpenOutput(MIDI_PLAYER& player, HWND window)
{
    if (player.device) return;
    player.owner = window;
    player.deviceNumber = ChooseDevice();
    HMIDIOUT device = nullptr;
    const UINT id = player.deviceNumber < 0 ? MIDI_MAPPER : static_cast<UINT>(player.deviceNumber);
    if (midiOutOpen(&device, id, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return;
    {
        std::lock_guard<PlayerLock> guard(player.lock);
        player.device = device;
    }
    // Every channel starts on program 0 before the song's own changes come.
    midiOutReset(device);
    for (DWORD channel = 0; channel < 16; ++channel) {
        midiOutShortMsg(device, 0xC0 + channel);
        Sleep(10);
    }
}

void CloseOutput(MIDI_PLAYER& player)
{
    if (!player.device) return;
    StopPlayback(player);
    std::lock_guard<PlayerLock> guard(player.lock);
    midiOutClose(player.device);
    ReleaseMidiSong(player);
    player.device = nullptr;
}

void MIDI_MANAGER::InitializedMIDI(const char* const* songNames, HWND window)
{
    m_songNames = songNames;
    char directory[260] = {};
    const DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
    songs[0].name = songNames[0];
    // A path that does not fit is not cut short (a cut path could name some
    // other file): the song is then left without one and nothing plays.
    const int wanted = std::snprintf(nullptr, 0, "%s\\%s", directory, songs[0].name);
    if (length >= sizeof directory || wanted < 0 || static_cast<size_t>(wanted) >= sizeof songs[0].path) {
        songs[0].path[0] = '\0';
        WriteLog("MIDI_MANAGER::InitializedMIDI: Path too long.");
    } else {
        std::snprintf(songs[0].path, sizeof songs[0].path, "%s\\%s", directory, songs[0].name);
    }
    if (!musicOn) return;
    OpenOutput(g_midiPlayer, window);
    PlayMIDI();
}

void MIDI_MANAGER::PlayMIDI()
{
    WriteLog("PlayMIDI BattleMode %i", BattleMode);
    if (active && songs[BattleMode].path[0]) StartSong(g_midiPlayer, songs[BattleMode].path);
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
    CloseOutput(g_midiPlayer);
}

void MIDI_MANAGER::ToggleMusic(HWND window)
{
    musicOn = !musicOn;
    if (!musicOn) {
        StopMIDI();
        return;
    }
    if (active && m_songNames) InitializedMIDI(m_songNames, window);
}
