// Copy speed of the picture loops that every page redraw runs through,
// printed side by side with references: memcpy of the same rows for the
// opaque page copy, SDL2's colour-keyed RLE blit for the sticker copies.
#include "imaging/dib.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kPageWidth = 844;
constexpr int kPageHeight = 588;
constexpr int kSticker = 96;
constexpr DWORD kMagenta = 0x00FF00FF;

void SetPixel(CDIB& image, int x, int y, DWORD packed)
{
    BYTE* p = image.PixelAddress(x, y);
    p[0] = static_cast<BYTE>(packed >> 16);
    p[1] = static_cast<BYTE>(packed >> 8);
    p[2] = static_cast<BYTE>(packed);
}

void FillPage(CDIB& page)
{
    std::mt19937 random(1);
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x) SetPixel(page, x, y, random() & 0xFFFFFF);
}

// A round sticker with two eye holes: two or three opaque runs per row.
void FillBlob(CDIB& sticker)
{
    for (int y = 0; y < kSticker; ++y)
        for (int x = 0; x < kSticker; ++x) {
            const int dx = x - 48, dy = y - 48;
            const bool outside = dx * dx + dy * dy > 46 * 46;
            const bool eye = (y >= 30 && y < 40) && ((x >= 28 && x < 38) || (x >= 58 && x < 68));
            SetPixel(sticker, x, y, outside || eye ? kMagenta : (0x203040u + x * 0x10101u + y));
        }
}

// About 40 % of the pixels transparent, at random.
void FillNoisy(CDIB& sticker)
{
    std::mt19937 random(7);
    for (int y = 0; y < kSticker; ++y)
        for (int x = 0; x < kSticker; ++x) SetPixel(sticker, x, y, random() % 100 < 40 ? kMagenta : (random() & 0x7F7F7F));
}

struct Pictures {
    CDIB page{kPageWidth, kPageHeight};
    CDIB buffer{kPageWidth, kPageHeight};
    CDIB blob{kSticker, kSticker};
    CDIB noisy{kSticker, kSticker};
    Pictures()
    {
        FillPage(page);
        FillPage(buffer);
        FillBlob(blob);
        FillNoisy(noisy);
    }
};

Pictures& Shared()
{
    static Pictures pictures;
    return pictures;
}

void NsPerPixel(benchmark::State& state, double pixelsPerIteration)
{
    // Rate of (pixels / 1e9) per second, inverted: nanoseconds per pixel.
    state.counters["ns_per_px"] = benchmark::Counter(pixelsPerIteration * static_cast<double>(state.iterations()) / 1e9,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PageBlit(benchmark::State& state)
{
    Pictures& p = Shared();
    for (auto _ : state) {
        p.page.Blit(&p.buffer, 0, 0, kPageWidth, kPageHeight, 0, 0, NO_KEY);
        benchmark::ClobberMemory();
    }
    NsPerPixel(state, kPageWidth * kPageHeight);
}

void PageMemcpy(benchmark::State& state)
{
    Pictures& p = Shared();
    const size_t stride = static_cast<size_t>(p.page.Stride());
    const BYTE* src = p.page.Bits();
    BYTE* dst = p.buffer.MutableBits();
    for (auto _ : state) {
        for (int row = 0; row < kPageHeight; ++row) std::memcpy(dst + row * stride, src + row * stride, 3 * kPageWidth);
        benchmark::ClobberMemory();
    }
    NsPerPixel(state, kPageWidth * kPageHeight);
}

template <bool Mirrored>
void StickerBlit(benchmark::State& state, CDIB& sticker)
{
    Pictures& p = Shared();
    for (auto _ : state) {
        if (Mirrored) sticker.BlitMirrored(&p.buffer, 300, 200, kSticker, kSticker, 0, 0, kMagenta);
        else sticker.Blit(&p.buffer, 300, 200, kSticker, kSticker, 0, 0, kMagenta);
        benchmark::ClobberMemory();
    }
    NsPerPixel(state, kSticker * kSticker);
}

void BlobBlit(benchmark::State& state) { StickerBlit<false>(state, Shared().blob); }
void BlobBlitMirrored(benchmark::State& state) { StickerBlit<true>(state, Shared().blob); }
void NoisyBlit(benchmark::State& state) { StickerBlit<false>(state, Shared().noisy); }
void NoisyBlitMirrored(benchmark::State& state) { StickerBlit<true>(state, Shared().noisy); }

// The same pixels as SDL surfaces (24-bit blue-green-red rows; the row order
// does not matter for speed), colour key magenta with RLE acceleration.
void SdlBlit(benchmark::State& state, CDIB& sticker)
{
    Pictures& p = Shared();
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<BYTE*>(sticker.Bits()), kSticker, kSticker, 24,
                                                          sticker.Stride(), SDL_PIXELFORMAT_BGR24);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(p.buffer.MutableBits(), kPageWidth, kPageHeight, 24,
                                                          p.buffer.Stride(), SDL_PIXELFORMAT_BGR24);
    if (!src || !dst) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_SetColorKey(src, SDL_TRUE, SDL_MapRGB(src->format, 255, 0, 255));
    SDL_SetSurfaceRLE(src, 1);
    SDL_Rect at{300, 200, kSticker, kSticker};
    SDL_BlitSurface(src, nullptr, dst, &at);   // encodes the RLE form once
    for (auto _ : state) {
        SDL_Rect where = at;
        SDL_BlitSurface(src, nullptr, dst, &where);
        benchmark::ClobberMemory();
    }
    NsPerPixel(state, kSticker * kSticker);
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

void BlobSdlRle(benchmark::State& state) { SdlBlit(state, Shared().blob); }
void NoisySdlRle(benchmark::State& state) { SdlBlit(state, Shared().noisy); }

// Keeps every result's ns per pixel for the comparison table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto found = run.counters.find("ns_per_px");
            if (found == run.counters.end()) continue;
            // Keyed by the function's name, without the repetition settings.
            std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) name += "_" + run.aggregate_name;
            m_nsPerPixel[name] = found->second.value;
        }
    }
    // The median of repetitions when there are any, else the single run.
    double Get(const std::string& name) const
    {
        auto found = m_nsPerPixel.find(name + "_median");
        if (found == m_nsPerPixel.end()) found = m_nsPerPixel.find(name);
        return found == m_nsPerPixel.end() ? 0 : found->second;
    }

private:
    std::map<std::string, double> m_nsPerPixel;
};

void Row(const TableReporter& r, const char* what, const char* ours, const char* reference, const char* goal, double limit)
{
    const double a = r.Get(ours), b = r.Get(reference);
    if (a == 0 || b == 0) return;   // filtered out
    std::printf("%-34s %10.3f %10.3f %8.2fx   %s (%s)\n", what, a, b, a / b, goal, a / b <= limit ? "met" : "NOT met");
}

}  // namespace

// The machine is shared: nine repetitions each, in a random interleaving (set
// in main), so a busy spell falls on both sides of a comparison; the table
// compares medians.
void Repeated(benchmark::internal::Benchmark* b)
{
    b->Repetitions(9)->ReportAggregatesOnly(true)->MinTime(0.2);
}

BENCHMARK(PageBlit)->Apply(Repeated);
BENCHMARK(PageMemcpy)->Apply(Repeated);
BENCHMARK(BlobBlit)->Apply(Repeated);
BENCHMARK(BlobBlitMirrored)->Apply(Repeated);
BENCHMARK(BlobSdlRle)->Apply(Repeated);
BENCHMARK(NoisyBlit)->Apply(Repeated);
BENCHMARK(NoisyBlitMirrored)->Apply(Repeated);
BENCHMARK(NoisySdlRle)->Apply(Repeated);

int main(int argc, char** argv)
{
    // A flag given on the command line comes later and wins.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-34s %10s %10s %9s   %s\n", "ns per pixel", "ours", "reference", "ratio", "goal");
    Row(reporter, "opaque page vs memcpy of its rows", "PageBlit", "PageMemcpy", "within 1.2x", 1.2);
    Row(reporter, "keyed blob sticker vs SDL RLE", "BlobBlit", "BlobSdlRle", "at or below 1.0x", 1.0);
    Row(reporter, "keyed noisy sticker vs SDL RLE", "NoisyBlit", "NoisySdlRle", "within 1.5x", 1.5);
    Row(reporter, "mirrored blob vs unmirrored", "BlobBlitMirrored", "BlobBlit", "within 1.5x", 1.5);
    Row(reporter, "mirrored noisy vs unmirrored", "NoisyBlitMirrored", "NoisyBlit", "within 1.5x", 1.5);
    benchmark::Shutdown();
    return 0;
}
