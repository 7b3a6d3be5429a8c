#include "platform/synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace plat::synth {
namespace {

// FluidSynth's default gain leaves the music some 20 dB under the effects;
// this sets it about 10 dB higher, under them but clearly heard.
constexpr double kGain = 0.6;

enum class Stage { Idle, Loading, Ready, Failed };

// The synthesizer itself; the sound output's thread plays the messages into
// it and renders it, so no other thread ever waits for FluidSynth.
struct Synth {
    std::mutex lock;                 // stage
    std::shared_mutex use;           // rendering against the synthesizer's end
    std::condition_variable loaded;
    std::atomic<Stage> stage{Stage::Idle};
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

void PlayOn(fluid_synth_t* synth, uint32_t message)
{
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

// The parent's level, and the one the synthesizer last took (the output
// thread's own).
std::atomic<int> g_levelPercent{100};
int g_renderedLevel = -1;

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
        else
            // At 64 kHz every second costs 45 % more blocks; straight-line
            // interpolation of the samples pays much of it back, some 40 dB
            // under the music's level away from the finer default.
            fluid_synth_set_interp_method(synth, -1, FLUID_INTERP_LINEAR);
    }
    std::lock_guard<std::mutex> guard(s.lock);
    if (problem) {
        std::fprintf(stderr, "plumwik: %s (%s): the music is silent\n", problem, soundfont.c_str());
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
        s.stage = Stage::Failed;
    } else {
        s.settings = settings;
        s.synth = synth;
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

bool Ready()
{
    return S().stage == Stage::Ready;
}

bool Loading()
{
    return S().stage == Stage::Loading;
}

// The sound output's thread renders and plays; StopSynthesizer (the end of
// the program, tests) waits for it through `use`. The synthesizer is read
// only once the stage says it is ready (the loader sets it after it).
namespace {

fluid_synth_t* ReadySynth(Synth& s)
{
    return s.stage == Stage::Ready ? s.synth : nullptr;
}

}  // namespace

void Play(uint32_t message)
{
    Synth& s = S();
    std::shared_lock<std::shared_mutex> use(s.use);
    if (fluid_synth_t* synth = ReadySynth(s)) PlayOn(synth, message);
}

void Silence()
{
    Synth& s = S();
    std::shared_lock<std::shared_mutex> use(s.use);
    if (fluid_synth_t* synth = ReadySynth(s)) Silence(synth);
}

bool Sounding()
{
    Synth& s = S();
    std::shared_lock<std::shared_mutex> use(s.use);
    fluid_synth_t* synth = ReadySynth(s);
    return synth && fluid_synth_get_active_voice_count(synth) > 0;
}

bool RenderBlocks(float* left, float* right, size_t blocks)
{
    Synth& s = S();
    std::shared_lock<std::shared_mutex> use(s.use);
    fluid_synth_t* synth = ReadySynth(s);
    if (!synth) return false;
    const int level = g_levelPercent.load(std::memory_order_relaxed);
    if (level != g_renderedLevel) {
        fluid_synth_set_gain(synth, static_cast<float>(Gain()));
        g_renderedLevel = level;
    }
    // In runs whose frames an int holds.
    constexpr size_t kRun = 4096;
    for (size_t done = 0; done < blocks; done += kRun) {
        const int frames = int(std::min(kRun, blocks - done) * kBlockFrames);
        const size_t at = done * kBlockFrames;
        if (fluid_synth_write_float(synth, frames, left + at, 0, 1, right + at, 0, 1) != FLUID_OK) return false;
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
    s.stage = Stage::Idle;
}

}  // namespace plat::synth
