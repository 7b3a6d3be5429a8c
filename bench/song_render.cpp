// What a second of the song costs the sound output, in one run: the song
// rendered through the program's mix as the desktop's device asks for it
// (1024 frames at a time, every message at its time), beside the reference:
// the synthesizer alone, rendering the same messages one 1 ms block at a
// time, with no resampling, no mixing and no conversion; and the resampler
// alone. The song's messages come from
// libsmf's reading of the song and its tempo map, each on the timer's 1 ms
// beat; the song repeats once it has ended.
//
// Each row's time is CPU time of the rendering thread for one second of
// music, so the "share" column is its share of one core while the song plays.
#include "platform/sound_mix.h"
#include "platform/synth.h"

#include <benchmark/benchmark.h>
#include <smf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int64_t kMs = 1000000;
constexpr int64_t kSecondNs = 1000 * kMs;
constexpr size_t kDeviceBlock = 1024;

struct Message {
    int64_t at = 0;   // ns from the song's start, on a 1 ms beat
    uint32_t word = 0;
};

struct Song {
    std::vector<Message> messages;
    int64_t lengthNs = 0;
};

const Song& TheSong()
{
    static const Song song = [] {
        Song s;
        smf_t* smf = smf_load(PLUMWIK_RUN_DIR "/Plumwik3.mid");
        if (!smf) return s;
        while (smf_event_t* e = smf_get_next_event(smf)) {
            if (smf_event_is_metadata(e) || smf_event_is_sysex(e) || e->midi_buffer_length < 2) continue;
            if (e->midi_buffer[0] < 0x80 || e->midi_buffer[0] >= 0xF0) continue;
            uint32_t word = e->midi_buffer[0] | uint32_t(e->midi_buffer[1]) << 8;
            if (e->midi_buffer_length > 2) word |= uint32_t(e->midi_buffer[2]) << 16;
            // The timer sends an event in the first 1 ms tick at or after its time.
            s.messages.push_back({int64_t(std::ceil(e->time_seconds * 1000.0)) * kMs, word});
        }
        s.lengthNs = (int64_t(std::ceil(smf_get_length_seconds(smf) * 1000.0)) + 10) * kMs;
        smf_delete(smf);
        return s;
    }();
    return song;
}

bool SynthReady(benchmark::State& state)
{
    plat::synth::StartSynthesizer();
    if (plat::synth::WaitUntilLoaded() && !TheSong().messages.empty()) return true;
    state.SkipWithError("no soundfont or no song");
    return false;
}

// The song's messages second by second, repeating: Next gives those of the
// next second, with their times on a timeline that goes on over the repeats.
class SongClock {
public:
    template <typename Send>
    void Next(Send send)
    {
        const Song& song = TheSong();
        const int64_t end = m_second + kSecondNs;
        for (;;) {
            if (m_index == song.messages.size()) {
                m_index = 0;
                m_songStart += song.lengthNs;
            }
            const Message& m = song.messages[m_index];
            if (m_songStart + m.at >= end) break;
            send(m_songStart + m.at, m.word);
            ++m_index;
        }
        m_second = end;
    }
    int64_t Second() const { return m_second; }

private:
    size_t m_index = 0;
    int64_t m_songStart = 0;
    int64_t m_second = 0;
};

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// One iteration is one second of music: the thread's CPU seconds for it are
// its share of a core.
void Report(benchmark::State& state, double cpuStart)
{
    if (state.iterations() == 0) return;
    state.counters["share_of_core_%"] = 100.0 * (ThreadSeconds() - cpuStart) / double(state.iterations());
}

// Rendering either flat out (caches warm, a floor) or at the device's pace:
// a block every 23 ms, the thread asleep between them as the sound output's
// is, so each block starts with what the rest of the machine left in the
// caches. The pace costs real time: both render the song's first 8 seconds.
class Pace {
public:
    explicit Pace(const benchmark::State& state) : m_paced(state.range(0) != 0), m_next(std::chrono::steady_clock::now()) {}
    void AfterBlock()
    {
        if (!m_paced) return;
        m_next += std::chrono::microseconds(int64_t(kDeviceBlock) * 1000000 / plat::sound::kRate);
        std::this_thread::sleep_until(m_next);
    }

private:
    bool m_paced;
    std::chrono::steady_clock::time_point m_next;
};

void Paces(benchmark::internal::Benchmark* b)
{
    // The same seconds of the song for both.
    b->ArgName("paced")->Arg(0)->Arg(1)->Iterations(8)->Unit(benchmark::kMillisecond);
}

void BM_TheMix(benchmark::State& state)
{
    if (!SynthReady(state)) return;
    plat::synth::Silence();
    plat::sound::Mix mix(kDeviceBlock);
    SongClock clock;
    std::vector<int16_t> out(kDeviceBlock * plat::sound::kChannels);
    int64_t frame = 0;
    Pace pace(state);
    const double cpuStart = ThreadSeconds();
    for (auto _ : state) {
        clock.Next([&](int64_t at, uint32_t word) { mix.SendMidi(word, at); });
        for (const int64_t end = plat::sound::FrameAt(clock.Second()); frame < end; frame += int64_t(kDeviceBlock)) {
            mix.Render(out.data(), kDeviceBlock);
            benchmark::DoNotOptimize(out.data());
            pace.AfterBlock();
        }
    }
    Report(state, cpuStart);
}
BENCHMARK(BM_TheMix)->Apply(Paces);

// The reference: the synthesizer's own cost for the same music, its
// messages played at the start of their blocks, a device block's worth at a
// time.
void BM_SynthesizerAlone(benchmark::State& state)
{
    if (!SynthReady(state)) return;
    plat::synth::Silence();
    SongClock clock;
    std::vector<Message> due;
    float left[plat::synth::kBlockFrames], right[plat::synth::kBlockFrames];
    int64_t blockStart = 0, frame = 0;
    Pace pace(state);
    const double cpuStart = ThreadSeconds();
    for (auto _ : state) {
        due.clear();
        clock.Next([&](int64_t at, uint32_t word) { due.push_back({at, word}); });
        size_t next = 0;
        for (const int64_t end = plat::sound::FrameAt(clock.Second()); frame < end; frame += int64_t(kDeviceBlock)) {
            for (; blockStart < plat::sound::TimeOfFrame(frame + int64_t(kDeviceBlock)); blockStart += plat::synth::kBlockNs) {
                while (next < due.size() && due[next].at <= blockStart) plat::synth::Play(due[next++].word);
                plat::synth::RenderBlocks(left, right, 1);
                benchmark::DoNotOptimize(left);
                benchmark::DoNotOptimize(right);
            }
            pace.AfterBlock();
        }
    }
    Report(state, cpuStart);
}
BENCHMARK(BM_SynthesizerAlone)->Apply(Paces);

// The resampler alone: a second of 64 kHz input to 44.1 kHz.
void BM_Resampler(benchmark::State& state)
{
    plat::sound::Resampler resampler;
    std::vector<float> out(kDeviceBlock * plat::sound::kChannels);
    const double cpuStart = ThreadSeconds();
    for (auto _ : state) {
        for (int64_t done = 0; done < plat::sound::kRate;) {
            const auto wanted = size_t(resampler.InputWanted(kDeviceBlock));
            const plat::sound::Resampler::Room room = resampler.Append(wanted);
            std::fill(room.left, room.left + wanted, 0.25f);
            std::fill(room.right, room.right + wanted, -0.25f);
            resampler.Get(out.data(), kDeviceBlock);
            done += int64_t(kDeviceBlock);
        }
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, cpuStart);
}
BENCHMARK(BM_Resampler)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
