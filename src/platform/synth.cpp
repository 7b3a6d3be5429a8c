#include "platform/synth.h"

#include <fluidsynth.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace plat::synth {
namespace {

// FluidSynth's default gain leaves the music some 20 dB under the effects;
// this sets it about 10 dB higher, under them but clearly heard.
constexpr double kGain = 0.6;
// Messages kept while the soundfont loads (a start-up sends a few dozen).
constexpr size_t kMaxWaiting = 4096;

enum class Stage { Idle, Loading, Ready, Failed };

struct Synth {
    std::mutex lock;                 // stage, waiting; the synthesizer's use against its end
    std::condition_variable loaded;
    std::atomic<Stage> stage{Stage::Idle};
    std::vector<uint32_t> waiting;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    std::thread loader;

    ~Synth()
    {
        if (loader.joinable()) loader.join();
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

Synth& S()
{
    static Synth s;
    return s;
}

void Play(fluid_synth_t* synth, uint32_t message)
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
        fluid_settings_setnum(settings, "synth.gain", kGain);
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
        s.waiting.clear();
        s.stage = Stage::Failed;
    } else {
        s.settings = settings;
        s.synth = synth;
        for (uint32_t message : s.waiting) Play(synth, message);
        s.waiting.clear();
        s.stage = Stage::Ready;
    }
    s.loaded.notify_all();
}

}  // namespace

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

void Send(uint32_t message)
{
    Synth& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.stage == Stage::Ready)
        Play(s.synth, message);
    else if (s.stage == Stage::Loading && s.waiting.size() < kMaxWaiting)
        s.waiting.push_back(message);
}

void SilenceAll()
{
    Synth& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.stage == Stage::Ready) {
        // Voices end at once, without their release; sustain is let go too.
        fluid_synth_all_sounds_off(s.synth, -1);
        for (int channel = 0; channel < 16; ++channel) fluid_synth_cc(s.synth, channel, 64, 0);
    } else {
        s.waiting.clear();   // notes sent before a reset never sound
    }
}

bool Render(int16_t* out, size_t frames)
{
    Synth& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.stage != Stage::Ready || frames > 1u << 20) return false;
    return fluid_synth_write_s16(s.synth, static_cast<int>(frames), out, 0, 2, out, 1, 2) == FLUID_OK;
}

void StopSynthesizer()
{
    Synth& s = S();
    if (s.loader.joinable()) s.loader.join();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.synth) delete_fluid_synth(s.synth);
    if (s.settings) delete_fluid_settings(s.settings);
    s.synth = nullptr;
    s.settings = nullptr;
    s.waiting.clear();
    s.stage = Stage::Idle;
}

}  // namespace plat::synth
