// The program's one sound output: opened once, beside start-up, and fed by
// one callback that mixes the synthesizer (the music), the effect playing and
// a spoken name (platform/sound_mix.h). A new effect replaces the one still
// playing, a new name the one being said; the music goes on under them.
//
// Machines without sound hardware have a driver that starts but no device
// that opens; then the device is opened on SDL's silent driver, so the
// program runs on exactly as with sound. A device that fails later is closed
// and opened again at the next activation.
#include "platform/msgbox.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sound_mix.h"
#include "platform/synth.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace plat::sdl {

namespace {

constexpr int kRate = synth::kSampleRate;
constexpr int kChannels = 2;

// Guarded by g_openLock: the opening may run on a thread of its own.
std::mutex g_openLock;
std::condition_variable g_opened;
bool g_opening = false;
std::thread g_opener;
SDL_AudioDeviceID g_device = 0;
bool g_audioTried = false;      // opening failed for good: stay silent without retrying
bool g_startedAudio = false;    // we started SDL's audio subsystem
bool g_deviceLost = false;      // the device failed: silent until the next activation

// The effect playing and the name being said, in the device's format
// (16-bit stereo); the callback reads them with the device locked, and they
// are replaced with the device locked.
SoundChannel g_effect;
SoundChannel g_voice;

// The parent's level of the effects, in percent; read by the callback.
std::atomic<int> g_effectsPercent{100};

void Mix(void*, Uint8* stream, int len)
{
    auto* out = reinterpret_cast<int16_t*>(stream);
    const size_t samples = static_cast<size_t>(len) / sizeof(int16_t);
    if (!synth::Render(out, samples / kChannels)) std::memset(stream, 0, static_cast<size_t>(len));
    AddEffectAndVoice(out, samples, g_effect, g_voice, g_effectsPercent.load(std::memory_order_relaxed));
}

SDL_AudioDeviceID TryOpen()
{
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    // About 6 ms: notes begin at the start of a block, a new sound or a
    // silenced note is heard at once.
    want.samples = 256;
    want.callback = Mix;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

// g_openLock held.
void OpenLocked()
{
    if (g_device != 0 || g_audioTried) return;
    g_audioTried = true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) g_startedAudio = true;
    }
    if (SDL_WasInit(SDL_INIT_AUDIO)) g_device = TryOpen();
    if (g_device == 0) {
        const char* driver = SDL_GetCurrentAudioDriver();
        if (!driver || std::strcmp(driver, "dummy") != 0) {
            if (SDL_AudioInit("dummy") == 0) g_device = TryOpen();
        }
    }
    if (g_device == 0) {
        std::fprintf(stderr, "plumwik: no sound output: %s\n", SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(g_device, 0);
}

bool EnsureDevice()
{
    std::unique_lock<std::mutex> lock(g_openLock);
    g_opened.wait(lock, [] { return !g_opening; });
    OpenLocked();
    return g_device != 0;
}

// Converts samples of one format into the device's; empty on failure.
std::vector<int16_t> Convert(const SDL_AudioSpec& from, const uint8_t* data, Uint32 size)
{
    std::vector<int16_t> out;
    SDL_AudioStream* stream = SDL_NewAudioStream(from.format, from.channels, from.freq, AUDIO_S16SYS, kChannels, kRate);
    if (!stream) return out;
    if (SDL_AudioStreamPut(stream, data, static_cast<int>(size)) == 0 && SDL_AudioStreamFlush(stream) == 0) {
        out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
        const int got = out.empty() ? 0 : SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(int16_t)));
        out.resize(got > 0 ? static_cast<size_t>(got) / sizeof(int16_t) : 0);
    }
    SDL_FreeAudioStream(stream);
    return out;
}

void Replace(SoundChannel& channel, std::vector<int16_t> samples)
{
    SDL_LockAudioDevice(g_device);
    channel.Replace(samples);
    SDL_UnlockAudioDevice(g_device);
    // The old sound is freed here, outside the callback's lock.
}

}  // namespace

void SetSoundLevels(int musicPercent, int effectsPercent)
{
    synth::SetLevel(musicPercent);
    g_effectsPercent.store(std::clamp(effectsPercent, 0, 100), std::memory_order_relaxed);
}

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void StartAudio()
{
    // ALSA's library prints its configuration errors itself (on machines
    // without sound hardware, several lines); what matters is said once below.
    snd_lib_error_set_handler(QuietAlsa);
    std::lock_guard<std::mutex> lock(g_openLock);
    if (g_device != 0 || g_audioTried || g_opening) return;
    g_opening = true;
    synth::StartSynthesizer();
    // Opening a device takes about 100 ms: the title screen does not wait for it.
    g_opener = std::thread([] {
        {
            std::lock_guard<std::mutex> guard(g_openLock);
            OpenLocked();
            g_opening = false;
            g_opened.notify_all();
        }
        // SDL frees what it keeps for a thread (its error text) only for its
        // own threads; this one is ours.
        SDL_TLSCleanup();
    });
}

void PlayWave(const uint8_t* data, size_t size)
{
    if (!data || size < 12 || size > 0x7FFFFFFF || !EnsureDevice()) return;
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!source) return;
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(source, 1, &spec, &samples, &length)) {
        std::fprintf(stderr, "plumwik: unplayable sound: %s\n", SDL_GetError());
        return;
    }
    Replace(g_effect, Convert(spec, samples, length));
    SDL_FreeWAV(samples);
}

void PlayVoice(const int16_t* samples, size_t count)
{
    if (!samples || count == 0 || !EnsureDevice()) return;
    Replace(g_voice, std::vector<int16_t>(samples, samples + count));
}

void StopWave()
{
    std::lock_guard<std::mutex> lock(g_openLock);
    if (g_device != 0) Replace(g_effect, {});
}

void Beep(UINT type)
{
    if (!EnsureDevice()) return;
    // A short tone, lower for errors, with soft edges so it does not click.
    const int frames = kRate / 8;
    const double pitch = (type & 0xF0u) == MB_ICONERROR ? 440.0 : 880.0;
    std::vector<int16_t> tone(static_cast<size_t>(frames) * kChannels);
    for (int i = 0; i < frames; ++i) {
        const double edge = std::min(1.0, std::min(i, frames - i) / (kRate * 0.01));
        const double v = 0.25 * edge * std::sin(2.0 * M_PI * pitch * i / kRate);
        tone[2 * i] = tone[2 * i + 1] = static_cast<int16_t>(v * 32767);
    }
    Replace(g_effect, std::move(tone));
}

bool AudioDeviceOpen()
{
    std::unique_lock<std::mutex> lock(g_openLock);
    g_opened.wait(lock, [] { return !g_opening; });
    return g_device != 0;
}

uint32_t QueuedAudioBytes()
{
    std::lock_guard<std::mutex> lock(g_openLock);
    if (g_device == 0) return 0;
    SDL_LockAudioDevice(g_device);
    const size_t left = g_effect.samples.size() - g_effect.played;
    SDL_UnlockAudioDevice(g_device);
    return static_cast<uint32_t>(left * sizeof(int16_t));
}

void AudioDeviceLost(SDL_AudioDeviceID device)
{
    std::lock_guard<std::mutex> lock(g_openLock);
    if (device == 0 || device != g_device) return;
    // SDL feeds a lost device silence; closing it ends its thread.
    SDL_CloseAudioDevice(g_device);
    g_device = 0;
    g_effect = {};
    g_voice = {};
    g_deviceLost = true;
    std::fprintf(stderr, "plumwik: the sound output was lost; silent until the program is active again\n");
}

void RetryLostAudio()
{
    std::lock_guard<std::mutex> lock(g_openLock);
    if (!g_deviceLost || g_opening) return;
    g_deviceLost = false;
    g_audioTried = false;
    OpenLocked();
}

void CloseAudio()
{
    if (g_opener.joinable()) g_opener.join();
    std::lock_guard<std::mutex> lock(g_openLock);
    if (g_device != 0) SDL_CloseAudioDevice(g_device);
    g_device = 0;
    g_effect = {};
    g_voice = {};
    g_audioTried = false;
    g_deviceLost = false;
    if (g_startedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_startedAudio = false;
}

}  // namespace plat::sdl
