#include "platform/sound_mix.h"

#include "platform/msgbox.h"
#include "platform/synth.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {

namespace {

void AddChannel(int16_t* out, size_t n, SoundChannel& channel, int percent = 100)
{
    const size_t count = std::min(n, channel.samples.size() - channel.played);
    const int16_t* from = channel.samples.data() + channel.played;
    const int level = std::clamp(percent, 0, 100);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(std::clamp(out[i] + from[i] * level / 100, -32768, 32767));
    channel.played += count;
}

}  // namespace

void AddEffectAndVoice(int16_t* out, size_t n, SoundChannel& effect, SoundChannel& voice, int effectsPercent)
{
    // The voice begins on the value after the effect's last one, in the same block.
    const bool voiceBegun = voice.played > 0;
    const size_t effectLeft = effect.samples.size() - effect.played;
    AddChannel(out, n, effect, effectsPercent);
    if (voiceBegun) {
        AddChannel(out, n, voice);
    } else if (effectLeft < n) {
        // Whole frames only: the effect's samples are stereo pairs like the voice's.
        AddChannel(out + effectLeft, n - effectLeft, voice);
    }
}

}  // namespace plat

namespace plat::sound {

namespace {

// Beyond a block, how late a device's callback may come before what was
// sent just before it misses its frame (it then sounds at the start of the
// next block rendered).
constexpr int64_t kLatencyMarginNs = 1500000;
// Items stamped on the device's clock that may wait for it to render (a
// rendering device takes them every block).
constexpr size_t kMaxStampedWaiting = 8192;
// The loop's bandwidth: slow enough to smooth a callback's jitter, fast
// enough to follow a device whose rate is off by a per cent.
constexpr double kClockBandwidthHz = 0.5;

double HostNs()
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

Samples Shared(std::vector<int16_t> samples)
{
    return std::make_shared<const std::vector<int16_t>>(std::move(samples));
}

}  // namespace

Samples DecodeWave(const uint8_t* data, size_t size)
{
    if (!data || size < 12 || size > 0x7FFFFFFF) return nullptr;
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!source) return nullptr;
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(source, 1, &spec, &samples, &length)) return nullptr;
    std::vector<int16_t> out;
    SDL_AudioStream* stream = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, kChannels, kRate);
    bool converted = false;
    if (stream) {
        if (SDL_AudioStreamPut(stream, samples, static_cast<int>(length)) == 0 && SDL_AudioStreamFlush(stream) == 0) {
            out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
            const int got =
                out.empty() ? 0 : SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(int16_t)));
            out.resize(got > 0 ? static_cast<size_t>(got) / sizeof(int16_t) : 0);
            converted = true;
        }
        SDL_FreeAudioStream(stream);
    }
    SDL_FreeWAV(samples);
    return converted ? Shared(std::move(out)) : nullptr;
}

Samples BeepTone(UINT type)
{
    const int frames = kRate / 8;
    const double pitch = (type & 0xF0u) == MB_ICONERROR ? 440.0 : 880.0;
    std::vector<int16_t> tone(static_cast<size_t>(frames) * kChannels);
    for (int i = 0; i < frames; ++i) {
        const double edge = std::min(1.0, std::min(i, frames - i) / (kRate * 0.01));
        const double v = 0.25 * edge * std::sin(2.0 * M_PI * pitch * i / kRate);
        tone[2 * i] = tone[2 * i + 1] = static_cast<int16_t>(v * 32767);
    }
    return Shared(std::move(tone));
}

// ---- the resampler

namespace {

constexpr int64_t kIn = 640;    // input frames (64 kHz) ...
constexpr int64_t kOut = 441;   // ... for these output frames (44.1 kHz)
static_assert(kIn * kRate == kOut * synth::kSampleRate, "the resampler's ratio is the two rates'");
constexpr int kTaps = 24;       // input frames on each side of an output frame
static_assert(kTaps % 2 == 0, "the filter is summed four taps at a time");
constexpr double kCutoffHz = 18000;

// One row of 2 * kTaps weights for each of the kOut phases, in the order the
// output frames use them: row k serves output frames k, k + kOut, ..., whose
// position is i + p / kOut with p = k * kIn % kOut; it weighs the inputs
// from i - kTaps + 1 to i + kTaps. Read from start to end, the table streams
// through the caches instead of jumping about them.
const std::vector<float>& Weights()
{
    static const std::vector<float> table = [] {
        std::vector<float> w(size_t(kOut) * 2 * kTaps);
        const double fc = kCutoffHz / synth::kSampleRate;   // cycles per input frame
        for (int k = 0; k < kOut; ++k) {
            const int64_t p = k * kIn % kOut;
            double sum = 0;
            float* row = &w[size_t(k) * 2 * kTaps];
            for (int j = 0; j < 2 * kTaps; ++j) {
                const double d = double(j - kTaps + 1) - double(p) / kOut;
                const double x = 2 * fc * d;
                const double sinc = std::fabs(x) < 1e-12 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
                const double window = 0.42 + 0.5 * std::cos(M_PI * d / kTaps) + 0.08 * std::cos(2 * M_PI * d / kTaps);
                row[j] = float(sinc * window);
                sum += row[j];
            }
            for (int j = 0; j < 2 * kTaps; ++j) row[j] = float(row[j] / sum);   // every phase passes DC at 1
        }
        return w;
    }();
    return table;
}

}  // namespace

Resampler::Resampler()
    : m_left(kTaps - 1, 0.0f), m_right(kTaps - 1, 0.0f), m_inputBase(-(kTaps - 1))
{
}

int64_t Resampler::InputWanted(size_t frames) const
{
    if (frames == 0) return 0;
    const int64_t last = (m_output + int64_t(frames) - 1) * kIn / kOut;
    return std::max<int64_t>(0, last + kTaps + 1 - m_inputEnd);
}

Resampler::Room Resampler::Append(size_t count)
{
    const size_t end = m_left.size();
    m_left.resize(end + count, 0.0f);
    m_right.resize(end + count, 0.0f);
    m_inputEnd += int64_t(count);
    return Room{m_left.data() + end, m_right.data() + end};
}

void Resampler::Get(float* out, size_t frames)
{
    const std::vector<float>& weights = Weights();
    for (size_t k = 0; k < frames; ++k, ++m_output) {
        const float* row = &weights[size_t(m_output % kOut) * 2 * kTaps];
        const size_t first = size_t(m_output * kIn / kOut - kTaps + 1 - m_inputBase);
        const float* l = &m_left[first];
        const float* r = &m_right[first];
        // Four sums side by side: the compiler keeps them in one vector.
        float left[4] = {0, 0, 0, 0}, right[4] = {0, 0, 0, 0};
        for (int j = 0; j < 2 * kTaps; j += 4) {
            for (int q = 0; q < 4; ++q) {
                left[q] += row[j + q] * l[j + q];
                right[q] += row[j + q] * r[j + q];
            }
        }
        out[2 * k] = (left[0] + left[1]) + (left[2] + left[3]);
        out[2 * k + 1] = (right[0] + right[1]) + (right[2] + right[3]);
    }
    // What the next output frame no longer reaches is let go.
    const int64_t keep = m_output * kIn / kOut - kTaps + 1;
    if (keep > m_inputBase + 4096) {
        m_left.erase(m_left.begin(), m_left.begin() + (keep - m_inputBase));
        m_right.erase(m_right.begin(), m_right.begin() + (keep - m_inputBase));
        m_inputBase = keep;
    }
}

// ---- the device's clock

void Mix::DeviceClock::Callback(double hostNs, int64_t frame, int64_t blockFrames)
{
    const double nominal = double(blockFrames) * 1e9 / kRate;
    // A first callback, a new block size, or one far off its time (the
    // device started again, the machine slept): the loop starts afresh.
    if (!running || blockFrames != frames || std::fabs(hostNs - t1) > 4 * nominal) {
        running = true;
        frames = blockFrames;
        periodNs = nominal;
        t0 = hostNs;
        t1 = hostNs + nominal;
        e2 = nominal;
        frame0 = frame;
        return;
    }
    const double w = 2 * M_PI * kClockBandwidthHz * nominal / 1e9;
    const double error = hostNs - t1;
    t0 = t1;
    t1 += std::sqrt(2.0) * w * error + e2;
    e2 += w * w * error;
    frame0 = frame;
}

double Mix::DeviceClock::FrameAt(double hostNs) const
{
    const double period = t1 > t0 ? t1 - t0 : periodNs;
    return double(frame0) + (hostNs - t0) * double(frames) / period;
}

// ---- the mix

Mix::Mix(size_t blockFrames) : m_latencyNs(TimeOfFrame(int64_t(blockFrames)) + kLatencyMarginNs) {}

Mix::~Mix() = default;

int64_t Mix::Stamp()
{
    if (!m_clock.running) return m_lastStamp;
    const double frame = m_clock.FrameAt(HostNs());
    return int64_t(frame * 1e9 / kRate) + m_latencyNs;
}

void Mix::Post(Item item)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A device that never renders (none would open) must not gather a
    // song's messages without end; what a recording is given it keeps.
    if (item.at == kNow && m_midi.size() + m_effects.size() >= kMaxStampedWaiting) return;
    item.at = std::max(item.at == kNow ? Stamp() : item.at, m_lastStamp);
    m_lastStamp = item.at;
    if (item.kind == Kind::EffectStart || item.kind == Kind::EffectStop) {
        m_lastEffect = item.samples;
        m_lastEffectFrame = FrameAt(item.at);
        m_effects.push_back(std::move(item));
    } else if (item.kind == Kind::Voice) {
        m_effects.push_back(std::move(item));   // in order with the effects it may wait for
    } else {
        m_midi.push_back(std::move(item));
    }
}

void Mix::SendMidi(uint32_t message, int64_t at)
{
    Post(Item{at, Kind::Midi, message, nullptr});
}

void Mix::ResetMidi(int64_t at)
{
    Post(Item{at, Kind::Reset, 0, nullptr});
}

void Mix::StartEffect(Samples samples, int64_t at)
{
    if (samples) Post(Item{at, Kind::EffectStart, 0, std::move(samples)});
}

void Mix::StopEffect(int64_t at)
{
    Post(Item{at, Kind::EffectStop, 0, nullptr});
}

void Mix::StartVoice(Samples samples, int64_t at)
{
    if (samples && !samples->empty()) Post(Item{at, Kind::Voice, 0, std::move(samples)});
}

void Mix::SetEffectsLevel(int percent)
{
    m_effectsPercent.store(std::clamp(percent, 0, 100), std::memory_order_relaxed);
}

void Mix::Pause()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_clock.running = false;
    m_lastStamp = std::min(m_lastStamp, TimeOfFrame(m_frame));
}

int64_t Mix::FramesRendered() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_frame;
}

size_t Mix::EffectFramesLeft() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_lastEffect) return 0;
    const int64_t length = int64_t(m_lastEffect->size() / kChannels);
    return size_t(std::clamp<int64_t>(m_lastEffectFrame + length - m_frame, 0, length));
}

bool Mix::Silent() const
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_midi.empty() || !m_effects.empty()) return false;
    }
    return m_midiDue.empty() && m_effectsDue.empty() && !m_effect.Playing() && !m_voice.Playing() &&
           !synth::Sounding();
}

int64_t Mix::LastEffectEnd() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lastEffect ? m_lastEffectFrame + int64_t(m_lastEffect->size() / kChannels) : 0;
}

void Mix::Render(int16_t* out, size_t frames)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_clock.Callback(HostNs(), m_frame, int64_t(frames));
        for (Item& item : m_midi) m_midiDue.push_back(std::move(item));
        for (Item& item : m_effects) m_effectsDue.push_back(std::move(item));
        m_midi.clear();
        m_effects.clear();
    }
    m_music.resize(frames * kChannels);   // the resampler writes every value
    RenderMusic(m_music.data(), frames);
    MixEffect(out, m_music.data(), frames);
    std::lock_guard<std::mutex> guard(m_lock);
    m_frame += int64_t(frames);
}

// The messages due by the start of a synthesizer block. While the soundfont
// loads they wait (and then all play at the next block); a synthesizer that
// will never be ready drops them.
void Mix::PlayMidiDue(int64_t blockStart)
{
    const bool ready = synth::Ready();
    if (!ready && synth::Loading()) return;
    while (!m_midiDue.empty() && m_midiDue.front().at <= blockStart) {
        const Item& item = m_midiDue.front();
        if (ready) {
            if (item.kind == Kind::Reset)
                synth::Silence();
            else
                synth::Play(item.message);
        }
        m_midiDue.pop_front();
    }
}

// Synthesizer blocks from the current one until the first that starts at
// or after the next message's time (at least one: a message that waits for
// the soundfont waits a block at a time).
int64_t Mix::BlocksBeforeNextMidi() const
{
    if (m_midiDue.empty()) return INT64_MAX;
    const int64_t at = m_midiDue.front().at;
    const int64_t first = at <= 0 ? 0 : at / synth::kBlockNs + (at % synth::kBlockNs != 0 ? 1 : 0);
    return std::max<int64_t>(1, first - m_block);
}

// The one place the synthesizer renders: block by block, each block after
// the messages due by its start, until the resampler has what `frames` need.
// The blocks between two messages render in one call, straight into the
// resampler's input.
void Mix::RenderMusic(float* music, size_t frames)
{
    int64_t blocks = (m_resampler.InputWanted(frames) + synth::kBlockFrames - 1) / synth::kBlockFrames;
    while (blocks > 0) {
        PlayMidiDue(m_block * synth::kBlockNs);
        const int64_t run = std::min(blocks, BlocksBeforeNextMidi());
        const size_t runFrames = size_t(run) * synth::kBlockFrames;
        const Resampler::Room room = m_resampler.Append(runFrames);
        if (!synth::RenderBlocks(room.left, room.right, size_t(run))) {
            std::fill(room.left, room.left + runFrames, 0.0f);
            std::fill(room.right, room.right + runFrames, 0.0f);
        }
        m_block += run;
        blocks -= run;
    }
    m_resampler.Get(music, frames);
}

namespace {

int16_t ToSample(float value)
{
    return static_cast<int16_t>(std::lrint(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

// Eight values at a time where the processor can, giving the same values as
// one at a time (rounding to the nearest as lrint does, not a number giving
// 0), whichever way a value goes.
void ToSamples(const float* music, int16_t* out, size_t n)
{
    size_t k = 0;
#if defined(__SSE2__)
    const __m128 low = _mm_set1_ps(-1.0f), high = _mm_set1_ps(1.0f), full = _mm_set1_ps(32767.0f);
    const auto scaled = [&](const float* at) {
        const __m128 v = _mm_loadu_ps(at);
        const __m128 number = _mm_and_ps(v, _mm_cmpord_ps(v, v));
        return _mm_cvtps_epi32(_mm_mul_ps(_mm_min_ps(high, _mm_max_ps(low, number)), full));
    };
    for (; k + 8 <= n; k += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packs_epi32(scaled(music + k), scaled(music + k + 4)));
#endif
    for (; k < n; ++k) out[k] = ToSample(music[k]);
}

// The one place effects and names are mixed over the music: the block in
// pieces between the commands due in it, each at its own frame. A channel's
// samples are copied in here, so the old ones are freed on this thread
// without a lock held by any other.
void Mix::MixEffect(int16_t* out, const float* music, size_t frames)
{
    ToSamples(music, out, frames * kChannels);
    const int effectsPercent = m_effectsPercent.load(std::memory_order_relaxed);
    size_t done = 0;
    while (done < frames) {
        size_t until = frames;
        if (!m_effectsDue.empty()) {
            const int64_t at = FrameAt(m_effectsDue.front().at) - m_frame;
            if (at <= int64_t(done)) {
                Item& item = m_effectsDue.front();
                SoundChannel& channel = item.kind == Kind::Voice ? m_voice : m_effect;
                channel.samples.clear();
                if (item.kind != Kind::EffectStop) channel.samples.assign(item.samples->begin(), item.samples->end());
                channel.played = 0;
                m_effectsDue.pop_front();
                continue;
            }
            until = size_t(std::min<int64_t>(at, int64_t(frames)));
        }
        AddEffectAndVoice(out + done * kChannels, (until - done) * kChannels, m_effect, m_voice, effectsPercent);
        done = until;
    }
}

namespace {

void PutLe(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool WriteWaveFile(const std::string& path, Mix& mix, int64_t frames)
{
    constexpr uint32_t kFrameBytes = kChannels * sizeof(int16_t);
    constexpr int64_t kMaxFrames = (int64_t(0xFFFFFFFFu) - 36) / kFrameBytes;
    frames = std::clamp<int64_t>(frames, 0, kMaxFrames);
    const uint32_t dataBytes = uint32_t(frames) * kFrameBytes;
    std::string header = "RIFF";
    PutLe(header, 36 + dataBytes, 4);
    header += "WAVEfmt ";
    PutLe(header, 16, 4);
    PutLe(header, 1, 2);   // PCM
    PutLe(header, kChannels, 2);
    PutLe(header, kRate, 4);
    PutLe(header, kRate * kFrameBytes, 4);
    PutLe(header, kFrameBytes, 2);
    PutLe(header, 16, 2);
    header += "data";
    PutLe(header, dataBytes, 4);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    std::vector<int16_t> block(4096 * kChannels);
    for (int64_t done = 0; ok && done < frames;) {
        const size_t n = size_t(std::min<int64_t>(4096, frames - done));
        mix.Render(block.data(), n);
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a WAV file holds little-endian samples");
        ok = std::fwrite(block.data(), kFrameBytes, n, file) == n;
        done += int64_t(n);
    }
    return std::fclose(file) == 0 && ok;
}

namespace {

std::mutex g_programLock;   // the program's mix against its end
Mix* g_programMix = nullptr;
void (*g_programWake)() = nullptr;

}  // namespace

void SetProgramMix(Mix* mix, void (*wake)())
{
    std::lock_guard<std::mutex> guard(g_programLock);
    g_programMix = mix;
    g_programWake = wake;
}

// The mix is used under the lock (it may end beside); the output is woken
// after it, so no lock of the output's is ever taken inside this one.
void SendToProgramMix(uint32_t message)
{
    void (*wake)() = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_programLock);
        if (!g_programMix) return;
        g_programMix->SendMidi(message);
        wake = g_programWake;
    }
    if (wake) wake();
}

void ResetProgramMix()
{
    void (*wake)() = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_programLock);
        if (!g_programMix) return;
        g_programMix->ResetMidi();
        wake = g_programWake;
    }
    if (wake) wake();
}

}  // namespace plat::sound
