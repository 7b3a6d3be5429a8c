// The program's one sound output: a device fed by one callback that renders
// the program's mix (sound_mix.h: the synthesizer's music, the effect
// playing and a spoken name, each message and sound at the frame of its
// time). A new effect replaces the one still playing, a new name the one
// being said; the music goes on under them.
//
// The device runs only while there is something to hear: after about a
// second of silence (nothing queued, no effect, no voice) it is closed, so a
// quiet or inactive program costs no wake-ups, and the next sound opens it
// again (about a millisecond once SDL's audio has started). One thread of
// its own, the keeper, opens and closes it, so neither the timer thread nor
// the window thread ever waits for the device.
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

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

namespace plat::sdl {

namespace {

// 23 ms a block: some 43 callbacks a second while sound plays. Timing no
// longer depends on the block (every item sounds at its own frame), and an
// effect still starts within 25 ms of its command (a block and a margin).
constexpr int kBlockFrames = 1024;
// About a second of silence stops the device.
constexpr int kIdleBlocks = sound::kRate / kBlockFrames;

// Guarded by g_lock, which nobody holds across SDL's opening or closing (the
// callback takes it to report silence).
std::mutex g_lock;
std::condition_variable g_changed;
std::thread g_keeper;
bool g_keeperRunning = false;
bool g_wanted = false;          // something was sent while the device was stopped
bool g_idle = false;            // the callback found a second of silence
bool g_busy = false;            // the keeper is opening or closing the device
bool g_quit = false;
bool g_failed = false;          // opening failed for good: stay silent without retrying
bool g_startedAudio = false;    // we started SDL's audio subsystem (keeper only)
bool g_heldForFork = false;     // a fork is being taken: the keeper leaves the device as it is
SDL_AudioDeviceID g_device = 0;
bool g_deviceLost = false;      // the device failed: closed, silent until the next activation
std::unique_ptr<sound::Mix> g_mix;   // exists while the keeper runs
int g_effectsPercent = 100;          // the parent's level, kept for a mix made later

// g_lock held: no device is opened after opening failed for good, nor after
// a loss until the program is active again.
bool MayOpen()
{
    return !g_failed && !g_deviceLost;
}

// g_lock held: a second of silence, or the device lost.
bool MustClose()
{
    return g_idle || g_deviceLost;
}

int g_silentBlocks = 0;   // the callback's thread (and the keeper while no device runs)

void Callback(void*, Uint8* stream, int len)
{
    g_mix->Render(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / (sizeof(int16_t) * sound::kChannels));
    if (!g_mix->Silent()) {
        g_silentBlocks = 0;
        return;
    }
    if (++g_silentBlocks != kIdleBlocks) return;
    std::lock_guard<std::mutex> guard(g_lock);
    g_idle = true;
    g_changed.notify_all();
}

SDL_AudioDeviceID TryOpen()
{
    SDL_AudioSpec want{};
    want.freq = sound::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = sound::kChannels;
    want.samples = kBlockFrames;
    want.callback = Callback;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

// The keeper's: the default driver's device, else the silent driver's.
SDL_AudioDeviceID OpenDevice()
{
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) g_startedAudio = true;
    }
    SDL_AudioDeviceID device = SDL_WasInit(SDL_INIT_AUDIO) ? TryOpen() : 0;
    if (device == 0) {
        const char* driver = SDL_GetCurrentAudioDriver();
        if (!driver || std::strcmp(driver, "dummy") != 0) {
            if (SDL_AudioInit("dummy") == 0) device = TryOpen();
        }
    }
    if (device == 0) {
        std::fprintf(stderr, "plumwik: no sound output: %s\n", SDL_GetError());
        return 0;
    }
    g_silentBlocks = 0;
    SDL_PauseAudioDevice(device, 0);
    return device;
}

// g_lock held by `lock`; released while SDL works.
void OpenNow(std::unique_lock<std::mutex>& lock)
{
    g_wanted = false;
    g_busy = true;
    lock.unlock();
    const SDL_AudioDeviceID device = OpenDevice();
    lock.lock();
    g_device = device;
    g_failed = device == 0;
    g_busy = false;
    g_changed.notify_all();
}

void CloseNow(std::unique_lock<std::mutex>& lock)
{
    g_idle = false;
    g_busy = true;
    const SDL_AudioDeviceID device = g_device;
    lock.unlock();
    SDL_CloseAudioDevice(device);
    g_mix->Pause();
    lock.lock();
    g_device = 0;
    g_busy = false;
    // Whatever came while it closed plays at once.
    if (!g_mix->Silent()) g_wanted = true;
    g_changed.notify_all();
}

void Keep()
{
    std::unique_lock<std::mutex> lock(g_lock);
    for (;;) {
        g_changed.wait(lock, [] {
            return g_quit || (!g_heldForFork && ((g_wanted && !g_device && MayOpen()) || (MustClose() && g_device)));
        });
        if (g_quit) break;
        if (MustClose() && g_device)
            CloseNow(lock);
        else
            OpenNow(lock);
    }
    lock.unlock();
    // SDL frees what it keeps for a thread (its error text) only for its own
    // threads; this one is ours.
    SDL_TLSCleanup();
}

// Something was sent: the device runs, or is asked to.
void Wake()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_device != 0 || !MayOpen() || g_wanted) return;
    g_wanted = true;
    g_changed.notify_all();
}

// Sounds sent while the output is lost go nowhere: none is kept to sound
// when the output comes back.
bool OutputLost()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_deviceLost;
}

// SDL shows a message box from a fork of the program. A fork taken while
// the keeper is inside SDL's opening or closing of the device (which loads
// libraries and allocates), or while the callback renders, hands the child
// an allocator and a library loader in mid-change: a sanitizer's allocator,
// which takes no care of forks, then hangs the box's process. So a fork waits
// until the keeper is between two steps and the callback between two blocks,
// and holds both there for the moment the fork takes.
SDL_AudioDeviceID g_deviceHeld = 0;

void HoldStillForFork()
{
    std::unique_lock<std::mutex> lock(g_lock);
    g_changed.wait(lock, [] { return !g_busy; });
    g_heldForFork = true;
    g_deviceHeld = g_device;
    lock.unlock();
    if (g_deviceHeld) SDL_LockAudioDevice(g_deviceHeld);
}

void LetGoAfterFork()
{
    if (g_deviceHeld) SDL_UnlockAudioDevice(g_deviceHeld);
    std::lock_guard<std::mutex> guard(g_lock);
    g_heldForFork = false;
    g_deviceHeld = 0;
    g_changed.notify_all();
}

// The mix and its keeper, once (again after CloseAudio).
void EnsureStarted()
{
    // The box's process never plays, so the child has nothing to let go.
    static const int forkGuard = pthread_atfork(HoldStillForFork, LetGoAfterFork, nullptr);
    (void)forkGuard;
    sound::Mix* mix = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_keeperRunning) return;
        g_mix = std::make_unique<sound::Mix>(kBlockFrames);
        g_mix->SetEffectsLevel(g_effectsPercent);
        mix = g_mix.get();
        g_keeperRunning = true;
        g_keeper = std::thread(Keep);
    }
    sound::SetProgramMix(mix, Wake);
}

}  // namespace

void SetSoundLevels(int musicPercent, int effectsPercent)
{
    synth::SetLevel(musicPercent);
    std::lock_guard<std::mutex> guard(g_lock);
    g_effectsPercent = effectsPercent;
    if (g_mix) g_mix->SetEffectsLevel(effectsPercent);
}

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void StartAudio()
{
    // ALSA's library prints its configuration errors itself (on machines
    // without sound hardware, several lines); what matters is said once.
    snd_lib_error_set_handler(QuietAlsa);
    synth::StartSynthesizer();
    EnsureStarted();
    // Opening a device takes about 100 ms the first time: it opens beside
    // the title screen, so the first sound starts at once.
    Wake();
}

void PlayWave(const uint8_t* data, size_t size)
{
    if (!data || size < 12 || size > 0x7FFFFFFF) return;
    sound::Samples samples = sound::DecodeWave(data, size);
    if (!samples) {
        std::fprintf(stderr, "plumwik: unplayable sound: %s\n", SDL_GetError());
        return;
    }
    EnsureStarted();
    if (OutputLost()) return;
    g_mix->StartEffect(std::move(samples));
    Wake();
}

// The speech thread: the name, already in the output's format.
void PlayVoice(const int16_t* samples, size_t count)
{
    if (!samples || count == 0) return;
    auto voice = std::make_shared<const std::vector<int16_t>>(samples, samples + count);
    EnsureStarted();
    {
        // Under the output's lock: the program may be closing the output beside.
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_mix && !g_deviceLost) g_mix->StartVoice(std::move(voice));
    }
    Wake();
}

void StopWave()
{
    EnsureStarted();
    g_mix->StopEffect();
    Wake();
}

void Beep(UINT type)
{
    EnsureStarted();
    if (OutputLost()) return;
    g_mix->StartEffect(sound::BeepTone(type));
    Wake();
}

bool AudioDeviceOpen()
{
    std::unique_lock<std::mutex> lock(g_lock);
    g_changed.wait(lock, [] { return !g_busy && !(g_wanted && !g_device && MayOpen()) && !(g_deviceLost && g_device); });
    return g_device != 0;
}

uint32_t QueuedAudioBytes()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_mix) return 0;
    return static_cast<uint32_t>(g_mix->EffectFramesLeft() * sound::kChannels * sizeof(int16_t));
}

void AudioDeviceLost(SDL_AudioDeviceID device)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (device == 0 || device != g_device || g_deviceLost) return;
    // SDL feeds a lost device silence; the keeper closes it, which ends its
    // thread, and opens none until the program is active again.
    g_deviceLost = true;
    // The effect that was playing is not kept to sound later.
    if (g_mix) g_mix->StopEffect();
    g_changed.notify_all();
    std::fprintf(stderr, "plumwik: the sound output was lost; silent until the program is active again\n");
}

void RetryLostAudio()
{
    std::lock_guard<std::mutex> guard(g_lock);
    // A device still being closed is tried again at the next activation.
    if (!g_deviceLost || g_device != 0) return;
    g_deviceLost = false;
    g_wanted = true;
    g_changed.notify_all();
}

void CloseAudio()
{
    sound::SetProgramMix(nullptr, nullptr);
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (!g_keeperRunning) return;
        g_quit = true;
        g_changed.notify_all();
    }
    g_keeper.join();
    // The keeper has gone: only the callback may still take the lock.
    if (g_device != 0) SDL_CloseAudioDevice(g_device);
    std::lock_guard<std::mutex> guard(g_lock);
    g_device = 0;
    g_mix.reset();
    g_keeperRunning = false;
    g_quit = g_wanted = g_idle = g_failed = g_deviceLost = false;
    if (g_startedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_startedAudio = false;
}

}  // namespace plat::sdl
