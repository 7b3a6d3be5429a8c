#include "platform/synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace plat::synth {
namespace {

// FluidSynth's default gain leaves the music some 20 dB under the effects;
// this sets it about 10 dB higher, under them but clearly heard.
constexpr double kGain = 0.6;

// Messages kept until the next render (a start-up sends a few dozen; a
// second of music a few hundred).
constexpr size_t kMaxPending = 8192;
// A reset, in the queue among the messages.
constexpr uint32_t kReset = 0xFFFFFFFFu;
// Frames rendered at a time into the conversion buffer.
constexpr size_t kChunk = 256;

enum class Stage { Idle, Loading, Ready, Failed };

// Messages are queued; the sound output's thread plays them into
// FluidSynth itself at the start of the block it renders next (the output's
// blocks are short: 256 frames, 5.8 ms). The sender (the timer thread) only
// takes a short lock to queue and never waits for FluidSynth or a render;
// the messages sent while the soundfont loads wait in the same queue.
struct Synth {
    std::mutex lock;                 // stage, pending
    std::shared_mutex use;           // rendering against the synthesizer's end
    std::condition_variable loaded;
    std::atomic<Stage> stage{Stage::Idle};
    std::vector<uint32_t> pending;
    std::vector<uint32_t> working;   // the render's own, swapped with pending
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    std::thread loader;
};

// Never destroyed: the sound output's thread may still render while the
// program's globals go at its end.
Synth& S()
{
    static Synth& s = *new Synth;
    return s;
}

void Silence(fluid_synth_t* synth)
{
    // Voices end at once, without their release; sustain is let go too.
    fluid_synth_all_sounds_off(synth, -1);
    for (int channel = 0; channel < 16; ++channel) fluid_synth_cc(synth, channel, 64, 0);
}

void Play(fluid_synth_t* synth, uint32_t message)
{
    if (message == kReset) {
        Silence(synth);
        return;
    }
    const int status = message & 0xFF;
    const int channel = status & 0x0F;
    const int data1 = (message >> 8) & 0x7F;
    const int data2 = (message >> 16) & 0x7F;
    switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(synth, channel, data1); break;
    case 0x90:
        if (data2 == 0)
            fluid_synth_noteoff(synth, channel, data1);
        else
            fluid_synth_noteon(synth, channel, data1, data2);
        break;
    case 0xA0: fluid_synth_key_pressure(synth, channel, data1, data2); break;
    case 0xB0: fluid_synth_cc(synth, channel, data1, data2); break;
    case 0xC0: fluid_synth_program_change(synth, channel, data1); break;
    case 0xD0: fluid_synth_channel_pressure(synth, channel, data1); break;
    case 0xE0: fluid_synth_pitch_bend(synth, channel, data1 | data2 << 7); break;
    default: break;
    }
}

// The parent's level, and the one the synthesizer last took (the render's own).
std::atomic<int> g_levelPercent{100};
int g_renderedLevel = -1;

void Queue(uint32_t message)
{
    Synth& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.stage != Stage::Ready && s.stage != Stage::Loading) return;
    if (message == kReset) s.pending.clear();   // what was not played yet never sounds
    if (s.pending.size() < kMaxPending) s.pending.push_back(message);
}

void Quiet(int, const char*, void*) {}

void Load(std::string soundfont)
{
    Synth& s = S();
    // FluidSynth's own chatter (missing presets and the like) is not ours to show.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, Quiet, nullptr);
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    const char* problem = nullptr;
    if (access(soundfont.c_str(), R_OK) != 0) {
        problem = "no soundfont";
    } else if (!(settings = new_fluid_settings())) {
        problem = "cannot start the synthesizer";
    } else {
        fluid_settings_setnum(settings, "synth.sample-rate", kSampleRate);
        fluid_settings_setnum(settings, "synth.gain", Gain());
        // A reverb tail rings on for a good part of a second after the notes
        // are cut; the music must fall silent at once when the program
        // goes to the background.
        fluid_settings_setint(settings, "synth.reverb.active", 0);
        synth = new_fluid_synth(settings);
        if (!synth)
            problem = "cannot start the synthesizer";
        else if (fluid_synth_sfload(synth, soundfont.c_str(), 1) == FLUID_FAILED)
            problem = "unreadable soundfont";
    }
    std::lock_guard<std::mutex> guard(s.lock);
    if (problem) {
        std::fprintf(stderr, "plumwik: %s (%s): the music is silent\n", problem, soundfont.c_str());
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
        s.pending.clear();
        s.stage = Stage::Failed;
    } else {
        s.settings = settings;
        s.synth = synth;
        s.pending.reserve(kMaxPending);
        s.working.reserve(kMaxPending);
        s.stage = Stage::Ready;
    }
    s.loaded.notify_all();
}

}  // namespace

void SetLevel(int percent)
{
    g_levelPercent.store(std::clamp(percent, 0, 100), std::memory_order_relaxed);
}

double Gain()
{
    return kGain * g_levelPercent.load(std::memory_order_relaxed) / 100.0;
}

void StartSynthesizer(const char* soundfont)
{
    Synth& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.stage != Stage::Idle) return;
    s.stage = Stage::Loading;
    s.loader = std::thread(Load, std::string(soundfont ? soundfont : kDefaultSoundfont));
}

bool WaitUntilLoaded()
{
    Synth& s = S();
    std::unique_lock<std::mutex> guard(s.lock);
    s.loaded.wait(guard, [&] { return s.stage != Stage::Loading; });
    return s.stage == Stage::Ready;
}

void Send(uint32_t message)
{
    Queue(message);
}

void SilenceAll()
{
    Queue(kReset);
}

// Rendered in floating point and converted here: FluidSynth's own 16-bit
// output adds dither, so "silent" would never be all zeros.
bool Render(int16_t* out, size_t frames)
{
    Synth& s = S();
    if (s.stage != Stage::Ready || frames == 0) return false;
    std::shared_lock<std::shared_mutex> use(s.use);
    if (!s.synth) return false;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.working.clear();
        s.working.swap(s.pending);
    }
    for (const uint32_t message : s.working) Play(s.synth, message);
    const int level = g_levelPercent.load(std::memory_order_relaxed);
    if (level != g_renderedLevel) {
        fluid_synth_set_gain(s.synth, static_cast<float>(Gain()));
        g_renderedLevel = level;
    }
    float buffer[2 * kChunk];
    for (size_t done = 0; done < frames;) {
        const size_t n = std::min(kChunk, frames - done);
        if (fluid_synth_write_float(s.synth, static_cast<int>(n), buffer, 0, 2, buffer, 1, 2) != FLUID_OK) return false;
        for (size_t i = 0; i < 2 * n; ++i)
            out[2 * done + i] = static_cast<int16_t>(std::lrint(std::clamp(buffer[i], -1.0f, 1.0f) * 32767.0f));
        done += n;
    }
    return true;
}

void StopSynthesizer()
{
    Synth& s = S();
    if (s.loader.joinable()) s.loader.join();
    std::unique_lock<std::shared_mutex> use(s.use);
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.synth) delete_fluid_synth(s.synth);
    if (s.settings) delete_fluid_settings(s.settings);
    s.synth = nullptr;
    s.settings = nullptr;
    g_renderedLevel = -1;
    s.pending.clear();
    s.stage = Stage::Idle;
}

}  // namespace plat::synth
