// The program's own software synthesizer (FluidSynth with the system's
// General MIDI soundfont), the MIDI output device 0. It renders into the
// program's one sound output.
//
// Loading the soundfont takes tens of milliseconds, so it starts beside the
// program's start-up (StartSynthesizer, on a thread of its own); messages sent
// before it is ready wait for it and are played the moment it is. Without a
// soundfont (or when the synthesizer cannot start) it stays silent: one line
// on standard error says so, and the program runs on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat::synth {

// The soundfont used: the system's General MIDI alternative, so a better
// installed soundfont takes over by itself.
constexpr const char* kDefaultSoundfont = "/usr/share/sounds/sf2/default-GM.sf2";
constexpr int kSampleRate = 44100;

// Starts loading (once; later calls do nothing). soundfont: null for the default.
void StartSynthesizer(const char* soundfont = nullptr);
// Waits until loading has ended; whether the synthesizer is ready.
bool WaitUntilLoaded();

// One channel message (status in the low byte); any thread. It sounds from
// the start of the next render.
void Send(uint32_t message);
// Every sounding note stops at once (and what was sent before it and not
// played yet never sounds); any thread.
void SilenceAll();

// The music's level, 0 to 100 percent of the program's full gain; any
// thread, before or after the start. Gain(): the synthesizer's gain for it.
void SetLevel(int percent);
double Gain();

// Writes `frames` frames of interleaved 16-bit stereo into `out`; false
// (nothing written) while not ready. The sound output's thread, one at a time.
bool Render(int16_t* out, size_t frames);

// Ends the synthesizer (at the end of the program and for tests).
void StopSynthesizer();

}  // namespace plat::synth
