// The music's real-time figures on this machine, in one run of 30 seconds
// (--seconds=N for another length) while the song plays through the
// synthesizer: the multimedia timer's lateness and its drift, beside a
// reference loop that sleeps one period at a time; the synthesizer's share of
// one core, rendering as the sound output does; and the memory it takes.
#include "audio/midi_sequencer.h"
#include "platform/mmsystem.h"
#include "platform/multimedia_testing.h"
#include "platform/sound_mix.h"
#include "platform/synth.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Finds the VmRSS line, which the kernel gives in kB: std::stod skips the padding and stops at the
// unit, so "VmRSS:   20480 kB" gives 20.0. The result is 0 when the file can't be opened or has no
// such line.
double RssMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Stamps from one tick source. The vector is sized before ticks start and isn't resized while they
// arrive; count goes on rising once it is full, so it can exceed times.size().
struct Probe {
    std::vector<Clock::time_point> times;
    std::atomic<size_t> count{0};
};

// Takes the Probe through the user argument. The separate load and store of count lose no ticks
// only while each probe has a single recording thread; the release store comes after the stamp, so
// a reader that acquires the count also sees the slot filled.
void CALLBACK Record(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* probe = reinterpret_cast<Probe*>(user);
    const size_t i = probe->count.load(std::memory_order_relaxed);
    if (i < probe->times.size()) probe->times[i] = Clock::now();
    probe->count.store(i + 1, std::memory_order_release);
}

struct Figures {
    size_t ticks = 0;
    double median = 0, p99 = 0, max = 0, drift = 0;   // ms
};

// Lateness of tick k against start + k periods of 1 ms.
Figures Measure(const Probe& probe, Clock::time_point start)
{
    Figures f;
    f.ticks = std::min(probe.count.load(), probe.times.size());
    if (f.ticks == 0) return f;
    std::vector<double> late(f.ticks);
    // Slot 0 is due one period after start, so a first stamp at 1.2 ms is 0.2 ms late. The due
    // time follows from the index alone: one missed tick makes every later one count as 1 ms
    // later.
    for (size_t k = 0; k < f.ticks; ++k)
        late[k] = std::chrono::duration<double, std::milli>(probe.times[k] - (start + std::chrono::milliseconds(k + 1))).count();
    // Must be read before the sort, while the last element is still the last tick in time;
    // afterwards back() is the largest lateness.
    f.drift = late.back();
    std::sort(late.begin(), late.end());
    f.median = late[late.size() / 2];
    // With 30000 ticks this is index 29700 of the sorted values.
    f.p99 = late[std::min(late.size() - 1, late.size() * 99 / 100)];
    f.max = late.back();
    return f;
}

// Counts CPU time of the calling thread only, so both readings of a difference have to be taken on
// the thread being measured.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    int seconds = 30;
    std::string song = PLUMWIK_RUN_DIR "/Plumwik3.mid";
    for (int i = 1; i < argc; ++i) {
        // Text that isn't a number gives 0 from atoi, which is raised to 1 second.
        if (std::strncmp(argv[i], "--seconds=", 10) == 0) seconds = std::max(1, std::atoi(argv[i] + 10));
        if (std::strncmp(argv[i], "--song=", 7) == 0) song = argv[i] + 7;
        if (std::strcmp(argv[i], "--normal-priority") == 0) plat::AskTimerRealtimePriority(false);
    }
    const double rssBefore = RssMegabytes();
    const auto loadStart = Clock::now();
    plat::synth::StartSynthesizer();
    const bool synthReady = plat::synth::WaitUntilLoaded();
    const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - loadStart).count();

    // The sound output's mix, in the device's blocks; the song's messages go to it.
    constexpr size_t kBlock = 1024;
    plat::sound::Mix mix(kBlock);
    plat::sound::SetProgramMix(&mix, nullptr);
    HMIDIOUT out = nullptr;
    midiOutOpen(&out, 0, 0, 0, CALLBACK_NULL);
    MIDI_PLAYER player;
    player.device = out;
    StartSong(player, song.c_str());
    const bool playing = player.trackCount > 0;

    // The sound output's pace: 1024 frames at 44.1 kHz every 23.2 ms.
    std::atomic<bool> stop{false};
    // A plain double is enough: the render thread writes it as its last act, and main reads it
    // only after join.
    double renderCpu = 0;
    std::thread render([&] {
        std::vector<int16_t> buffer(kBlock * 2);
        const double start = ThreadSeconds();
        auto next = Clock::now();
        while (!stop) {
            mix.Render(buffer.data(), kBlock);
            // Advances from the previous deadline, not from now, so a late wake-up doesn't stretch
            // the pace: 1024 * 1000000 / 44100 gives 23219 µs a block.
            next += std::chrono::microseconds(kBlock * 1000000 / plat::sound::kRate);
            std::this_thread::sleep_until(next);
        }
        renderCpu = ThreadSeconds() - start;
    });

    Probe ours, reference;
    // One second of spare slots: a 30 second run gets 31000.
    ours.times.resize(size_t(seconds) * 1000 + 1000);
    reference.times.resize(ours.times.size());
    const auto start = Clock::now();
    const UINT id = timeSetEvent(1, 0, Record, reinterpret_cast<DWORD_PTR>(&ours), TIME_PERIODIC);
    // Each sleep begins only after the last one has ended, so every overshoot adds to the drift.
    std::thread naive([&] {
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Record(0, 0, reinterpret_cast<DWORD_PTR>(&reference), 0, 0);
        }
    });
    // The extra half period lets the tick due exactly at the end arrive before the timer is
    // killed.
    std::this_thread::sleep_until(start + std::chrono::seconds(seconds) + std::chrono::microseconds(500));
    timeKillEvent(id);
    // Read before stop is set, while the synthesizer is still rendering.
    const double rssPlaying = RssMegabytes();
    stop = true;
    naive.join();
    render.join();
    StopPlayback(player);
    midiOutClose(out);
    // The mix is a local of main, so its registration is withdrawn before it goes out of scope,
    // and after the render thread has ended.
    plat::sound::SetProgramMix(nullptr, nullptr);

    // Only the ticks of the measured span.
    ours.count = std::min<size_t>(ours.count, size_t(seconds) * 1000);
    reference.count = std::min<size_t>(reference.count, size_t(seconds) * 1000);
    const Figures a = Measure(ours, start);
    const Figures b = Measure(reference, start);
    std::printf("Multimedia timer, 1 ms period, %d s, the song %s, %s priority\n", seconds,
                playing ? "playing" : "NOT playing (no song file)",
                plat::TimerHasRealtimePriority() ? "real-time" : "normal");
    std::printf("  %-28s %22s %22s\n", "", "timeSetEvent (ours)", "sleep 1 ms (reference)");
    std::printf("  %-28s %22zu %22zu\n", "ticks", a.ticks, b.ticks);
    std::printf("  %-28s %22.3f %22.3f\n", "lateness median (ms)", a.median, b.median);
    std::printf("  %-28s %22.3f %22.3f\n", "lateness p99 (ms)", a.p99, b.p99);
    std::printf("  %-28s %22.3f %22.3f\n", "lateness max (ms)", a.max, b.max);
    std::printf("  %-28s %22.3f %22.3f\n", "drift after the run (ms)", a.drift, b.drift);
    std::printf("Synthesizer (%s): soundfont loaded in %.1f ms\n", synthReady ? "ready" : "NOT ready", loadMs);
    // For example, 0.6 s of CPU time over a 30 second run prints as 2.00 %.
    std::printf("  share of one core while the song plays: %.2f %% (budget 100 %%)\n", 100.0 * renderCpu / seconds);
    std::printf("  resident memory: %.1f MB before, %.1f MB with it loaded and playing\n", rssBefore, rssPlaying);
    std::fflush(stdout);
    return 0;
}
