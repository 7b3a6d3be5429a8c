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
// Messages kept while the soundfont loads (a start-up sends a few dozen).
constexpr size_t kMaxWaiting = 4096;

enum class Stage { Idle, Loading, Ready, Failed };

// FluidSynth takes notes from any thread while another renders, without
// holding either up. Our own locks keep that: the use of a ready synthesizer
// (sending, rendering) is shared, and only its end excludes it; the lock of
// the loading guards the messages that wait for it. So the timer thread never
// waits for a render that the scheduler has paused.
struct Synth {
    std::mutex lock;                 // the loading: stage changes, waiting
    std::shared_mutex use;           // the synthesizer's use against its end
    std::condition_variable loaded;
    std::atomic<Stage> stage{Stage::Idle};
    std::vector<uint32_t> waiting;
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

namespace {

// Runs `ready` on the synthesizer once it is ready; before that, `loading`
// with the loading's lock held.
template <typename Ready, typename Loading>
void WithSynth(Ready ready, Loading loading)
{
    Synth& s = S();
    if (s.stage == Stage::Ready) {
        std::shared_lock<std::shared_mutex> use(s.use);
        if (s.synth) ready(s.synth);
        return;
    }
    std::shared_lock<std::shared_mutex> use(s.use);
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.stage == Stage::Ready)
        ready(s.synth);
    else if (s.stage == Stage::Loading)
        loading(s.waiting);
}

}  // namespace

void Send(uint32_t message)
{
    WithSynth([&](fluid_synth_t* synth) { Play(synth, message); },
              [&](std::vector<uint32_t>& waiting) {
                  if (waiting.size() < kMaxWaiting) waiting.push_back(message);
              });
}

void SilenceAll()
{
    WithSynth(
        [](fluid_synth_t* synth) {
            // Voices end at once, without their release; sustain is let go too.
            fluid_synth_all_sounds_off(synth, -1);
            for (int channel = 0; channel < 16; ++channel) fluid_synth_cc(synth, channel, 64, 0);
        },
        [](std::vector<uint32_t>& waiting) { waiting.clear(); });   // notes sent before a reset never sound
}

// Rendered in floating point and converted here: FluidSynth's own 16-bit
// output adds dither, so "silent" would never be all zeros.
bool Render(int16_t* out, size_t frames)
{
    Synth& s = S();
    if (s.stage != Stage::Ready) return false;
    std::shared_lock<std::shared_mutex> use(s.use);
    if (!s.synth) return false;
    constexpr size_t kChunk = 256;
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
    s.waiting.clear();
    s.stage = Stage::Idle;
}

}  // namespace plat::synth
