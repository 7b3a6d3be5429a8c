// The background music's manager: builds the song's path, opens a MIDI output,
// starts the song and follows the application's activation (the music stops
// and the device closes whenever the program loses the foreground; the song
// starts again from its beginning when it comes back).
#pragma once

#include "audio/midi_file.h"
#include "platform/types.h"

// One song of the manager's table: its full path, filled by InitializedMIDI,
// and its file name (the caller keeps the text alive).
struct SONG_ENTRY {
    virtual ~SONG_ENTRY() = default;
    char path[260] = {};
    const char* name = nullptr;
};

class MIDI_MANAGER {
public:
    MIDI_MANAGER() = default;
    MIDI_MANAGER(const MIDI_MANAGER&) = delete;
    MIDI_MANAGER& operator=(const MIDI_MANAGER&) = delete;

    // songNames: the application's table of song file names (one name);
    // window: the main window, the owner of the output.
    void InitializedMIDI(const char* const* songNames, HWND window);
    void PlayMIDI();
    // Every WM_ACTIVATEAPP's wParam.
    void ActivateApp(WPARAM wParam, HWND window);
    void StopMIDI();
    // The M key: the music stops, or starts again from the song's beginning
    // (while the program is active).
    void ToggleMusic(HWND window);

    int BattleMode = 0;
    SONG_ENTRY songs[1];
    int active = 0;
    // Set to 1 by the application right after its first InitializedMIDI; until
    // then an activation starts nothing.
    int enabled = 0;
    // 0 when the parent turned the music off (the setting, or M): no output
    // is opened and nothing plays until it is turned on again.
    int musicOn = 1;

private:
    const char* const* m_songNames = nullptr;
};

extern MIDI_MANAGER MidiManager;
// The one song player the manager drives.
extern MIDI_PLAYER g_midiPlayer;

// Chooses a device and opens it, unless the player has an output already;
// every channel is set to program 0, 10 ms apart.
void OpenOutput(MIDI_PLAYER& player, HWND window);
// Stops playing, closes the output and releases the song.
void CloseOutput(MIDI_PLAYER& player);
