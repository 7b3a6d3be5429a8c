// The program's one sound as it is heard: the synthesizer's music and the
// effect playing, mixed on one timeline, each message and effect applied at
// the frame of its time.
//
// The timeline is the output's own: nanoseconds from its first frame. Every
// item carries its time on it: given by the caller (the headless recording,
// on the program's clock) or stamped when it is sent (the desktop's device:
// the moment it was sent, mapped onto the frames the device is playing, plus
// one constant latency of a block and a margin). Rendering a block applies
// each item at its frame, rendering the block in pieces around it, so every
// note and every effect sounds the same constant time after it was sent,
// whatever the size of the blocks.
//
// Where things happen, one place each:
// - the synthesizer renders (RenderMusic): its messages are played into it
//   before the first of its 1 ms blocks that starts at or after their time,
//   and its 64 kHz output is resampled to the output's 44.1 kHz (exactly 441
//   frames for every 640, so the music never drifts against the effects);
// - the effect and the spoken name are mixed over the music (MixEffect,
//   through AddEffectAndVoice): a new effect cuts off the one playing at its
//   own first frame, at the parent's level of the effects. A name waits for
//   the effect that is playing when it arrives (so it follows the peel sound
//   instead of talking over it); once begun it plays to its end under any
//   later effect, unless a new name replaces it.
#pragma once

#include "platform/types.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {


// Interleaved 16-bit samples and how far they have been played.
struct SoundChannel {
    std::vector<int16_t> samples;
    size_t played = 0;

    bool Playing() const { return played < samples.size(); }
    // Puts other in place from its start; the old samples are left in other,
    // to be freed outside the output's lock.
    void Replace(std::vector<int16_t>& other)
    {
        samples.swap(other);
        played = 0;
    }
};

// Adds the effect, at the parent's level of the effects (0 to 100 percent),
// and the voice into n interleaved values of out (which hold the music),
// clipped to 16 bits.
void AddEffectAndVoice(int16_t* out, size_t n, SoundChannel& effect, SoundChannel& voice, int effectsPercent = 100);

}  // namespace plat

namespace plat::sound {

constexpr int kRate = 44100;     // output frames a second
constexpr int kChannels = 2;     // 16-bit stereo

// A sound in the output's format, shared by whoever started it and the mix.
using Samples = std::shared_ptr<const std::vector<int16_t>>;

// A RIFF WAVE image in the output's format; null when it cannot be read.
Samples DecodeWave(const uint8_t* data, size_t size);
// The message beep: a short tone with soft edges, lower for errors.
Samples BeepTone(UINT type);

// Output frame of a time on the timeline, to the nearest frame.
inline int64_t FrameAt(int64_t ns) { return (ns * 441 + 5000000) / 10000000; }
inline int64_t TimeOfFrame(int64_t frame) { return frame * 10000000 / 441; }

// The music's values (full scale at 1) in 16 bits: clipped, rounded to the
// nearest (halves to even), a value that is not a number silent.
void ToSamples(const float* music, int16_t* out, size_t n);

// 64 kHz stereo in, 44.1 kHz stereo out, at exactly that ratio: output
// frame k is the input at k * 640 / 441, interpolated by a windowed sinc
// (a low pass under the output's half rate). Deterministic, so a recording
// is the same on every run.
class Resampler {
public:
    Resampler();
    // Input frames still needed before the next `frames` output frames.
    int64_t InputWanted(size_t frames) const;
    // Room for the next `count` input frames, the channels apart, to be
    // written before the next Get (silence until then).
    struct Room {
        float* left;
        float* right;
    };
    Room Append(size_t count);
    void Get(float* out, size_t frames);           // needs InputWanted(frames) == 0

private:
    // The channels apart, from input frame m_inputBase on (silence before
    // the first frame put, so the filter never reaches outside).
    std::vector<float> m_left;
    std::vector<float> m_right;
    int64_t m_inputBase = 0;
    int64_t m_inputEnd = 0;       // frames put so far
    int64_t m_output = 0;         // the next output frame
};

class Mix {
public:
    // blockFrames: the frames the device asks for at a time; it sets the
    // latency of stamped items (a block and a margin for late callbacks).
    explicit Mix(size_t blockFrames);
    ~Mix();
    Mix(const Mix&) = delete;
    Mix& operator=(const Mix&) = delete;

    // Any thread. at: the time on the timeline, or kNow to stamp it (the
    // stamps never go back, so items keep the order in which they came).
    static constexpr int64_t kNow = -1;
    void SendMidi(uint32_t message, int64_t at = kNow);
    // Every sounding note stops at once, at its time.
    void ResetMidi(int64_t at = kNow);
    void StartEffect(Samples samples, int64_t at = kNow);
    void StopEffect(int64_t at = kNow);
    // A spoken name (in the output's format): it replaces the name being
    // said, and begins once no effect sounds.
    void StartVoice(Samples samples, int64_t at = kNow);
    // The parent's level of the effects, 0 to 100 percent; any thread.
    void SetEffectsLevel(int percent);

    // The output's thread: the next `frames` frames, interleaved stereo.
    void Render(int16_t* out, size_t frames);
    // The device stopped (closed while silent): stamps no longer follow its
    // frames; what is sent meanwhile plays at once when it runs again.
    void Pause();

    int64_t FramesRendered() const;
    // The latency of stamped items.
    int64_t LatencyNs() const { return m_latencyNs; }
    // Frames of the effect last started that it still has to play (from its
    // start, which may lie ahead); 0 after a stop.
    size_t EffectFramesLeft() const;
    // Nothing queued, no effect playing, no voice sounding: what follows is
    // silence until something is sent. The output's thread (or any thread
    // while nothing renders).
    bool Silent() const;
    // The frame after the last of the effect last started (0: none).
    int64_t LastEffectEnd() const;

private:
    enum class Kind { Midi, Reset, EffectStart, EffectStop, Voice };
    struct Item {
        int64_t at = 0;
        Kind kind = Kind::Midi;
        uint32_t message = 0;
        Samples samples;
    };
    // The device's frames against the host's clock: a delay-locked loop over
    // the callbacks' times, so the jitter of single callbacks is smoothed
    // and the device's own rate is followed.
    struct DeviceClock {
        bool running = false;
        double periodNs = 0;   // nominal length of a callback's block
        double t0 = 0;         // filtered host time of the last callback
        double t1 = 0;         // predicted host time of the next one
        double e2 = 0;         // filtered period
        int64_t frame0 = 0;    // the frame the last callback started at
        int64_t frames = 0;    // frames per callback
        void Callback(double hostNs, int64_t frame, int64_t blockFrames);
        double FrameAt(double hostNs) const;
    };

    void Post(Item item);
    int64_t Stamp();
    void RenderMusic(float* music, size_t frames);
    void PlayMidiDue(int64_t blockStart);
    int64_t BlocksBeforeNextMidi() const;
    void MixEffect(int16_t* out, const float* music, size_t frames);

    const int64_t m_latencyNs;
    mutable std::mutex m_lock;        // the queues, the clock, the stamps, the last effect
    std::deque<Item> m_midi;
    std::deque<Item> m_effects;
    DeviceClock m_clock;
    int64_t m_lastStamp = 0;
    int64_t m_frame = 0;              // frames rendered (written by the output's thread)
    Samples m_lastEffect;             // the effect last started, and its first frame
    int64_t m_lastEffectFrame = 0;

    // The output's thread only.
    std::deque<Item> m_midiDue;
    std::deque<Item> m_effectsDue;
    int64_t m_block = 0;              // synthesizer blocks rendered
    Resampler m_resampler;
    std::vector<float> m_music;
    SoundChannel m_effect;            // playing
    SoundChannel m_voice;             // being said, or waiting for the effect
    std::atomic<int> m_effectsPercent{100};
};

// Renders `frames` frames of the mix into a new 44.1 kHz 16-bit stereo WAV
// file at path (replacing what was there); a file's 4 GB limit caps the
// frames (about 6.7 hours). False when it cannot be written.
bool WriteWaveFile(const std::string& path, Mix& mix, int64_t frames);

// The desktop's sound output: the mix it plays, where the synthesizer's
// messages (MIDI output device 0) go, stamped as they are sent; `wake` is
// called after each (the output starts its device if it had stopped it).
// Null: the messages go nowhere. Any thread.
void SetProgramMix(Mix* mix, void (*wake)());
void SendToProgramMix(uint32_t message);
void ResetProgramMix();

}  // namespace plat::sound
