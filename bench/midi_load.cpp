// Reading a 1 MB format-1 song: our LoadMidiFile (read whole, one checking
// pass per track, no events decoded) beside libsmf's smf_load of the same
// file (which decodes every event into a list), in one run.
#include "audio/midi_file.h"

#include <benchmark/benchmark.h>
#include <smf.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

void PutQuantity(Bytes& b, uint32_t v)
{
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = v & 0x7F;
        v >>= 7;
    } while (v);
    while (n > 1) b.push_back(groups[--n] | 0x80);
    b.push_back(groups[0]);
}

// Sixteen tracks of notes and controllers, some under running status, with a
// name and a few markers: about 1 MB in all.
Bytes MakeSong()
{
    std::mt19937 random(2024);
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 16, 0x01, 0xE0};
    for (int t = 0; t < 16; ++t) {
        Bytes track = {0x00, 0xFF, 0x03, 0x05, 'T', 'r', 'a', 'c', 'k'};
        if (t == 0) track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
        const uint8_t channel = uint8_t(t);
        while (track.size() < 65000) {
            const uint8_t note = uint8_t(40 + random() % 40);
            PutQuantity(track, random() % 240);
            track.insert(track.end(), {uint8_t(0x90 | channel), note, uint8_t(60 + random() % 60)});
            PutQuantity(track, random() % 480);
            track.insert(track.end(), {note, 0x00});   // running status: a note-on of velocity 0
            if (random() % 16 == 0) {
                PutQuantity(track, 0);
                track.insert(track.end(), {uint8_t(0xB0 | channel), 0x07, uint8_t(random() % 128)});
            }
            if (random() % 256 == 0) {
                PutQuantity(track, 0);
                track.insert(track.end(), {0xFF, 0x06, 0x04, 'b', 'e', 'a', 't'});
            }
        }
        track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        Put32(file, uint32_t(track.size()));
        file.insert(file.end(), track.begin(), track.end());
    }
    return file;
}

// The song written once to a temporary file, removed at the end.
struct SongFile {
    std::string path = "/tmp/plumwik-bench-song-" + std::to_string(getpid()) + ".mid";
    SongFile()
    {
        const Bytes song = MakeSong();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(song.data()), std::streamsize(song.size()));
    }
    ~SongFile() { std::remove(path.c_str()); }
};

const std::string& SongPath()
{
    static const SongFile file;
    return file.path;
}

void BM_LoadMidiFile(benchmark::State& state)
{
    const std::string& path = SongPath();
    for (auto _ : state) {
        MIDI_PLAYER song;
        if (LoadMidiFile(path.c_str(), song)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(song.tracks.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1048576);
}
BENCHMARK(BM_LoadMidiFile)->Unit(benchmark::kMillisecond);

void BM_smf_load(benchmark::State& state)
{
    const std::string& path = SongPath();
    for (auto _ : state) {
        smf_t* smf = smf_load(path.c_str());
        if (!smf) state.SkipWithError("refused");
        benchmark::DoNotOptimize(smf);
        if (smf) smf_delete(smf);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1048576);
}
BENCHMARK(BM_smf_load)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
