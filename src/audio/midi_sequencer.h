// The sequencer: plays the song of a MIDI_PLAYER on its open MIDI output,
// driven by a periodic multimedia timer at the finest period offered (each
// tick tells the timer how many periods it may sleep until the next event
// falls due, so a sparse song costs few wake-ups), and
// when every track has ended reads the song file again and plays it from the
// start, so the music repeats until it is stopped.
#pragma once

#include "audio/midi_file.h"

// Loads fileName (null: the player's own file name) and plays it from the
// start, replacing the song that plays. A song that cannot be loaded changes
// nothing: what played plays on. User-interface thread.
void StartSong(MIDI_PLAYER& player, const char* fileName);

// Stops the timer and silences the device; the song stays loaded. A second
// call does nothing. User-interface thread.
void StopPlayback(MIDI_PLAYER& player);

// How long the output stays silent between the end of the song and its
// restart, after the reset.
constexpr unsigned kRestartSilenceMs = 10;
