// Sound effects: a RIFF WAVE image is decoded and converted to the output
// format at once and queued on the one output device, replacing whatever was
// still queued, so a new effect cuts the old one off.
//
// Machines without sound hardware have a driver that starts but no device
// that opens; then the device is opened on SDL's silent driver, so the
// program runs on exactly as with sound.
#include "platform/msgbox.h"
#include "platform/sdl/sdl_internal.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace plat::sdl {

namespace {

SDL_AudioDeviceID g_device = 0;
SDL_AudioSpec g_spec{};
bool g_audioTried = false;      // opening failed for good: stay silent without retrying
bool g_startedAudio = false;    // we started SDL's audio subsystem

SDL_AudioDeviceID TryOpen()
{
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device != 0) g_spec = have;
    return device;
}

bool EnsureDevice()
{
    if (g_device != 0) return true;
    if (g_audioTried) return false;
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
        return false;
    }
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

// Converts samples of one format into the device's; empty on failure.
std::vector<uint8_t> Convert(const SDL_AudioSpec& from, const uint8_t* data, Uint32 size)
{
    std::vector<uint8_t> out;
    SDL_AudioStream* stream = SDL_NewAudioStream(from.format, from.channels, from.freq, g_spec.format,
                                                 g_spec.channels, g_spec.freq);
    if (!stream) return out;
    if (SDL_AudioStreamPut(stream, data, static_cast<int>(size)) == 0 && SDL_AudioStreamFlush(stream) == 0) {
        out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
        const int got = out.empty() ? 0 : SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
        out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    SDL_FreeAudioStream(stream);
    return out;
}

void Replace(const std::vector<uint8_t>& samples)
{
    SDL_ClearQueuedAudio(g_device);
    if (!samples.empty()) SDL_QueueAudio(g_device, samples.data(), static_cast<Uint32>(samples.size()));
}

}  // namespace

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
    Replace(Convert(spec, samples, length));
    SDL_FreeWAV(samples);
}

void StopWave()
{
    if (g_device != 0) SDL_ClearQueuedAudio(g_device);
}

void Beep(UINT type)
{
    if (!EnsureDevice()) return;
    // A short tone, lower for errors, with soft edges so it does not click.
    const int rate = 44100;
    const int frames = rate / 8;
    const double pitch = (type & 0xF0u) == MB_ICONERROR ? 440.0 : 880.0;
    std::vector<int16_t> tone(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double edge = std::min(1.0, std::min(i, frames - i) / (rate * 0.01));
        const double v = 0.25 * edge * std::sin(2.0 * M_PI * pitch * i / rate);
        tone[2 * i] = tone[2 * i + 1] = static_cast<int16_t>(v * 32767);
    }
    SDL_AudioSpec from{};
    from.freq = rate;
    from.format = AUDIO_S16SYS;
    from.channels = 2;
    Replace(Convert(from, reinterpret_cast<const uint8_t*>(tone.data()), static_cast<Uint32>(tone.size() * 2)));
}

bool AudioDeviceOpen()
{
    return g_device != 0;
}

uint32_t QueuedAudioBytes()
{
    return g_device != 0 ? SDL_GetQueuedAudioSize(g_device) : 0;
}

void CloseAudio()
{
    if (g_device != 0) SDL_CloseAudioDevice(g_device);
    g_device = 0;
    g_audioTried = false;
    if (g_startedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_startedAudio = false;
}

}  // namespace plat::sdl
