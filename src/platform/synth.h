// The program's own software synthesizer (FluidSynth with the system's
// General MIDI soundfont), the MIDI output device 0. The sound output
// (sound_mix.h) plays the music's messages into it at their times and
// renders it, block by block, into the program's one sound.
//
// Loading the soundfont takes tens of milliseconds, so it starts beside the
// program's start-up (StartSynthesizer, on a thread of its own); messages sent
// before it is ready wait in the sound output and are played the moment it
// is. Without a soundfont (or when the synthesizer cannot start) it stays
// silent: one line on standard error says so, and the program runs on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat::synth {

// The soundfont used: the system's General MIDI alternative, so a better
// installed soundfont takes over by itself.
constexpr const char* kDefaultSoundfont = "/usr/share/sounds/sf2/default-GM.sf2";
// FluidSynth starts a note only at the start of one of its blocks of 64
// frames. At 64 kHz such a block lasts exactly one millisecond, so a message
// sent on the timer's millisecond beat starts at the very first frame of a
// block: every note sounds the same time after its message. The sound output
// resamples to its own rate.
constexpr int kSampleRate = 64000;
constexpr int kBlockFrames = 64;
constexpr int64_t kBlockNs = 1000000;   // one block: 1 ms

// Starts loading (once; later calls do nothing). soundfont: null for the default.
void StartSynthesizer(const char* soundfont = nullptr);
// Waits until loading has ended; whether the synthesizer is ready.
bool WaitUntilLoaded();
// Ready to play; still loading (its messages wait).
bool Ready();
bool Loading();

// The sound output's thread, while Ready: plays one channel message (status
// in the low byte) at once, silences every sounding note at once (no
// release, no sustain), renders the next `blocks` blocks of kBlockFrames
// frames, the channels apart (false, nothing written, while not ready), and
// tells whether any voice still sounds. Blocks rendered in one call cost
// less than one at a time (each call enters the synthesizer's renderer
// afresh), and sound the same.
void Play(uint32_t message);
void Silence();
bool RenderBlocks(float* left, float* right, size_t blocks);
bool Sounding();

// The music's level, 0 to 100 percent of the program's full gain; any
// thread, before or after the start (the next block rendered takes it).
// Gain(): the synthesizer's gain for it.
void SetLevel(int percent);
double Gain();

// Ends the synthesizer (at the end of the program and for tests).
void StopSynthesizer();

}  // namespace plat::synth
