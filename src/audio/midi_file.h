// The song player's record and the reader that fills it from a Standard MIDI
// File (bare, or inside one RIFF wrapper). Tracks are kept as their raw bytes;
// the sequencer decodes them while it plays. Before a file is accepted every
// event of every track has been walked once, so the sequencer may rely on
// well-formed tracks whose delta times fit in 30 bits.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/types.h"

// The handle of an open MIDI output, as the multimedia layer gives it out.
struct PlatMidiOut;
typedef PlatMidiOut* HMIDIOUT;

struct MIDI_TRACK {
    int32_t length = 0;                  // bytes of track data
    std::unique_ptr<uint8_t[]> data;     // exactly `length` bytes, as stored in the file
    uint32_t cursor = 0;                 // index of the next byte to decode
    uint8_t runningStatus = 0;           // status of the last channel message decoded
    int32_t started = 0;                 // the first delta time has been read
    int32_t ended = 0;                   // End of Track has been played
    // Song ticks until the next event. Double precision: in single precision
    // the rounding of each period's step drifted a long song's tracks by up
    // to 10 ms early (and apart from each other) within one playing.
    double wait = 0.0;
    int32_t totalTicks = 0;              // sum of the delta times, found by the reader's check
};

// A lock that stays with its record: assigning a record (a cleared one, as
// the reader's callers do) leaves the lock as it is.
class PlayerLock {
public:
    PlayerLock() = default;
    PlayerLock(const PlayerLock&) {}
    PlayerLock& operator=(const PlayerLock&) { return *this; }
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

struct MIDI_PLAYER {
    HWND owner = nullptr;
    HMIDIOUT device = nullptr;
    int16_t format = 0;
    int16_t trackCount = 0;
    int16_t division = 0;                // ticks per quarter note
    int32_t tempo = 0;                   // microseconds per quarter note
    std::unique_ptr<MIDI_TRACK[]> tracks;   // `trackCount` tracks in file order
    int32_t timerPeriod = 0;             // milliseconds between two ticks
    int32_t timerRunning = 0;
    UINT timerId = 0;
    int32_t deviceNumber = 0;            // -1 for the system's MIDI mapper
    const char* fileName = nullptr;      // the song's path; the caller keeps the text alive
    // Timer periods the next Tick stands for: the timer sleeps through the
    // periods in which no event falls due.
    int32_t periodsPerTick = 1;

    // Keeps the timer thread's Tick (and the restart it makes at the end of
    // the song) apart from StartSong, StopPlayback and the closing on the
    // user-interface thread; see midi_sequencer.cpp.
    PlayerLock lock;
};

// Reads `fileName` into `song`, which the caller has cleared. Returns null on
// success, else one English sentence saying what is wrong. A sentence that
// carries numbers lives in storage of the calling thread that its next call
// overwrites. On failure no track is left allocated and the file is closed.
const char* LoadMidiFile(const char* fileName, MIDI_PLAYER& song);
// Whether a meta event of this type gives its length as a variable-length
// quantity (else as one byte); playing reads lengths the way the check did.
inline bool IsVariableLengthMeta(uint8_t type)
{
    return type <= 6 || type == 0x7F;
}

// Releases the song's tracks; the record then holds no song.
void ReleaseMidiSong(MIDI_PLAYER& song);
