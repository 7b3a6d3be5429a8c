/*
 * Turns a name into sound on a separate thread. Speak hands a request to the one SpeechThread,
 * which holds just the newest; Run takes it, loads espeak-ng when first needed, and SayNow
 * synthesizes it, with Collect gathering the samples, then converts them and passes them to the
 * backend's PlayVoice. A generation number, raised by each accepted request and by Stop, lets work
 * under way notice that it is out of date. Callers and the thread share the request, that number
 * and two flags under m_lock.
 */
#include "platform/speech.h"

#include "platform/backend.h"
#include "platform/sound_mix.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <type_traits>

#include <dlfcn.h>

namespace plat {

namespace {

// The library's name; PLUMWIK_SPEECH_LIBRARY names another (a test hides the
// library by naming one that does not exist).
const char* LibraryName()
{
    const char* name = std::getenv("PLUMWIK_SPEECH_LIBRARY");
    // A variable that is set but empty counts as unset.
    return name && *name ? name : "libespeak-ng.so.1";
}

// The functions used, found in the library when it is loaded.
struct Espeak {
    decltype(&espeak_Initialize) Initialize = nullptr;
    decltype(&espeak_SetSynthCallback) SetSynthCallback = nullptr;
    decltype(&espeak_SetVoiceByName) SetVoiceByName = nullptr;
    decltype(&espeak_Synth) Synth = nullptr;
};

struct Request {
    std::string language, text;
};

class SpeechThread {
public:
    // Joins first: destroying a std::thread that is still joinable ends the program.
    ~SpeechThread() { Stop(); }

    void Say(Request request)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_failed) return;
        // Replaces a request the thread has not taken yet, so of three names sent quickly the
        // middle one may never be said.
        m_pending = std::move(request);
        ++m_generation;
        // Not joinable means never started, or joined by Stop. Stop leaves m_quit true, which
        // would make a new thread leave at once.
        if (!m_thread.joinable()) {
            m_quit = false;
            m_thread = std::thread([this] { Run(); });
        }
        m_wake.notify_one();
    }

    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_quit = true;
            ++m_generation;
            m_wake.notify_one();
        }
        // Joined without the lock: the thread takes m_lock in Run and Superseded on its way out,
        // so holding it here would deadlock.
        if (m_thread.joinable()) m_thread.join();
    }

private:
    void Run()
    {
        for (;;) {
            Request request;
            uint64_t generation;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_wake.wait(lock, [this] { return m_quit || m_pending; });
                // Quitting goes before a waiting request, which is then left unsaid.
                if (m_quit) break;
                request = std::move(*m_pending);
                m_pending.reset();
                // Read under the same lock as the request, so the two belong together: work
                // holding 5 is out of date once another Say or Stop makes it 6.
                generation = m_generation;
            }
            // Loading happens here so that the caller of Say does not wait for it. After a failure
            // m_failed keeps Say from starting another thread.
            if (!m_loaded && !Load()) {
                std::lock_guard<std::mutex> lock(m_lock);
                m_failed = true;
                break;
            }
            SayNow(request, generation);
        }
        // The library stays loaded and initialised for the next thread:
        // espeak_Terminate can hang waiting for espeak-ng's own thread when it
        // comes soon after espeak_Initialize.
    }

    bool Load()
    {
        m_library = dlopen(LibraryName(), RTLD_NOW | RTLD_LOCAL);
        if (!m_library) {
            std::fprintf(stderr, "plumwik: no speech, the names are not said: %s\n", dlerror());
            return false;
        }
        auto find = [this](auto& function, const char* name) {
            // dlsym gives a void*; the cast takes its type from the member being filled, so the
            // pointer keeps the signature declared in espeak-ng's header.
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(m_library, name));
            return function != nullptr;
        };
        const bool found = find(m_espeak.Initialize, "espeak_Initialize") &&
                           find(m_espeak.SetSynthCallback, "espeak_SetSynthCallback") &&
                           find(m_espeak.SetVoiceByName, "espeak_SetVoiceByName") &&
                           find(m_espeak.Synth, "espeak_Synth");
        if (!found) {
            std::fprintf(stderr, "plumwik: no speech, the names are not said: %s lacks espeak_Synth\n", LibraryName());
            return false;
        }
        // Synchronous: the samples come to the callback on this thread.
        m_rate = m_espeak.Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        // Initialize returns the sample rate, or a negative number on failure. With
        // espeakINITIALIZE_DONT_EXIT missing voice data leads to this check instead of ending the
        // program.
        if (m_rate <= 0) {
            std::fprintf(stderr, "plumwik: no speech, the names are not said: espeak-ng found no voices\n");
            return false;
        }
        m_espeak.SetSynthCallback(&SpeechThread::Collect);
        m_loaded = true;
        return true;
    }

    void SayNow(const Request& request, uint64_t generation)
    {
        const std::string voice = VoiceFor(request.language);
        if (voice != m_voice) {
            if (m_espeak.SetVoiceByName(voice.c_str()) != EE_OK) {
                // insert reports whether the voice is new to the set, so the line is printed once
                // for each voice.
                if (m_missingVoices.insert(voice).second)
                    std::fprintf(stderr, "plumwik: no voice for %s, its names are not said\n", voice.c_str());
                // VoiceFor never returns an empty name, so the next request sets its voice again,
                // even the one that worked before.
                m_voice.clear();
                return;
            }
            m_voice = voice;
        }
        // Set before Synth, because Collect runs inside that call and finds its owner, generation
        // and buffer here.
        t_collecting = {this, generation, {}};
        m_espeak.Synth(request.text.c_str(), request.text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                       nullptr);
        std::vector<int16_t> mono = std::move(t_collecting.samples);
        t_collecting = {};
        // Checked once more, since a newer request may have come after the last callback; the
        // finished samples are then dropped.
        if (Superseded(generation) || mono.empty()) return;
        const BackendOps* backend = CurrentBackend();
        std::vector<int16_t> samples = ToOutputFormat(mono, m_rate);
        if (backend && backend->audio && backend->audio->PlayVoice) backend->audio->PlayVoice(samples.data(), samples.size());
    }

    bool Superseded(uint64_t generation)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return generation != m_generation;
    }

    // espeak-ng's callback: gathers the samples; a newer name (or the close)
    // stops the synthesis (a non-zero answer).
    static int Collect(short* wav, int count, espeak_EVENT*)
    {
        Collecting& c = t_collecting;
        if (!c.owner) return 1;
        if (wav && count > 0) c.samples.insert(c.samples.end(), wav, wav + count);
        return c.owner->Superseded(c.generation) ? 1 : 0;
    }

    struct Collecting {
        SpeechThread* owner = nullptr;
        uint64_t generation = 0;
        std::vector<int16_t> samples;
    };
    // Collect is static and has no object of its own, so it reaches the speaking one through this.
    static thread_local Collecting t_collecting;

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::optional<Request> m_pending;   // guarded by m_lock
    uint64_t m_generation = 0;          // guarded by m_lock: one more for every name and the close
    bool m_quit = false;                // guarded by m_lock
    bool m_failed = false;              // guarded by m_lock: said once, silent from then on
    std::thread m_thread;

    // The speech thread's own, kept from one thread to the next (each starts
    // after the one before was joined).
    void* m_library = nullptr;
    Espeak m_espeak;
    bool m_loaded = false;
    int m_rate = 0;
    std::string m_voice;
    std::set<std::string> m_missingVoices;
};

thread_local SpeechThread::Collecting SpeechThread::t_collecting;

SpeechThread& Thread()
{
    static SpeechThread thread;
    return thread;
}

}  // namespace

std::string VoiceFor(const std::string& language)
{
    if (language.empty()) return "en";
    // Tested before the general rule, which would give "zh-CN". Other codes only change their
    // underscores: "pt_BR" becomes "pt-BR".
    if (language == "zh_CN" || language == "zh") return "cmn";
    std::string voice = language;
    for (char& c : voice)
        if (c == '_') c = '-';
    return voice;
}

// Works back from each output frame to a place in the input. With rate at half of sound::kRate,
// 100 samples make 200 frames, or 400 values; frame 3 lies at 1.5, so k is 1, t is 0.5 and the
// value is midway between samples 1 and 2.
std::vector<int16_t> ToOutputFormat(const std::vector<int16_t>& mono, int rate)
{
    std::vector<int16_t> out;
    if (mono.empty() || rate <= 0) return out;
    const size_t frames = static_cast<size_t>(double(mono.size()) * sound::kRate / rate);
    out.reserve(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        // Linear between the two nearest samples of the voice.
        const double at = double(i) * rate / sound::kRate;
        const size_t k = static_cast<size_t>(at);
        const double t = at - double(k);
        // Both indices stop at the last sample: in that example frame 199 lies at 99.5, and a and
        // b are both sample 99.
        const int16_t a = mono[std::min(k, mono.size() - 1)], b = mono[std::min(k + 1, mono.size() - 1)];
        const auto v = static_cast<int16_t>(a + (b - a) * t);
        // Once for the left channel and once for the right.
        out.push_back(v);
        out.push_back(v);
    }
    return out;
}

void Speak(const std::string& language, const std::string& text)
{
    // Returns before Say, so an empty text does not cut short a name being said.
    if (text.empty()) return;
    const BackendOps* backend = CurrentBackend();
    // Runs on the caller's thread before the request is queued, so the backend is told even when
    // speech has failed.
    if (backend && backend->audio && backend->audio->AnnounceSpeech)
        backend->audio->AnnounceSpeech(language.empty() ? "en" : language.c_str(), text.c_str());
    Thread().Say({language, text});
}

void StopSpeech()
{
    // Returns after the thread has ended, so it makes no PlayVoice call afterwards.
    Thread().Stop();
}

}  // namespace plat
