// What the multimedia calls (mmsystem.h) keep, for tests and benchmarks only:
// the program itself never includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Timer periods begun and not yet ended; timer events not yet cancelled or run.
int TimerPeriodsHeld();
size_t TimerEventsPending();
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

// Handles open now, and the device number each was opened with (MIDI_MAPPER
// for the mapper), oldest first.
std::vector<uint32_t> OpenMidiOutputs();
// Short messages delivered since the program started.
uint64_t MidiMessagesSent();

}  // namespace plat
