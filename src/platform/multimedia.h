// What the multimedia calls (mmsystem.h) keep, for the program's start-up and
// for tests.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Timer periods begun and not yet ended; timer events not yet cancelled or run.
int TimerPeriodsHeld();
size_t TimerEventsPending();
// Called from a periodic event's own callback: the callback is not needed
// for the next periods - 1 periods, and runs next `periods` periods after the
// one running, on the event's beat (its start plus whole periods), so the
// timer thread sleeps through them. False (nothing changes) for another
// thread, another event or 0 periods.
bool SkipTimerPeriods(UINT timerId, UINT periods);
// Timer callbacks run since the program started: the timer thread's turns.
uint64_t TimerCallbacksRun();
// Whether the timer thread asks for a real-time priority (it does unless told
// otherwise before its start), and whether its last start got one.
void AskTimerRealtimePriority(bool ask);
bool TimerHasRealtimePriority();

// The MIDI output devices as midiOutGetNumDevs and midiOutGetDevCapsA show
// them. Tests may replace the list (a device whose capabilities cannot be
// read has readable false); an empty replacement restores the machine's own.
struct MidiDeviceInfo {
    std::string name;
    bool readable = true;
};
void SetMidiDevicesForTesting(const std::vector<MidiDeviceInfo>& devices);
void RestoreMidiDevices();

// The parent's loudness of the music and the effects, 0 to 100 percent each,
// handed to the backend (which may have no way to change it).
void SetSoundLevels(int musicPercent, int effectsPercent);

// Handles open now, and the device number each was opened with (MIDI_MAPPER
// for the mapper), oldest first.
std::vector<uint32_t> OpenMidiOutputs();
// Short messages delivered since the program started.
uint64_t MidiMessagesSent();

}  // namespace plat
