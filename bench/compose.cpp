// Composing the page: the whole page (an 844 by 588 background and 100
// stickers of 96 by 96 cut from 30 pictures, half of them mirrored, some
// partly off the page) and one drag step (a sticker moved a few pixels over
// a crowded spot: its stale rectangles recomposed and copied to the window),
// beside the same work done with SDL2's RLE colour-key blits (flipped
// stickers pre-mirrored for SDL, which cannot mirror while blitting).
//
// The figures are printed side by side at the end, with the reference
// figures of a careful hand-written compose measured elsewhere.
#include "document/anim_doc.h"
#include "document/sprite.h"
#include "platform/gdi_internal.h"
#include "view/anim_view.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kPageWidth = 844;
constexpr int kPageHeight = 588;
constexpr int kStickers = 100;
constexpr int kPictures = 30;
constexpr int kSide = 96;
constexpr uint32_t kMagenta = 0x00FF00FF;
// Where the drag happens: ten stickers lie around this spot.
constexpr int kCrowdX = 380;
constexpr int kCrowdY = 250;

// Fixed pseudo-random numbers, the same in every run.
struct Lcg {
    uint32_t state = 12345;
    uint32_t Next(uint32_t range)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    }
};

// Picture p: a blob (an ellipse with a wavy edge) on magenta, with stripes
// and a hole, so that rows have several opaque runs of different lengths.
std::vector<uint32_t> StickerPixels(int p)
{
    std::vector<uint32_t> pixels(kSide * kSide, kMagenta);
    const double rx = 30 + (p * 7) % 18;
    const double ry = 28 + (p * 11) % 20;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const double dx = (x - 48) / rx;
            const double dy = (y - 48) / ry;
            const double edge = 1.0 + 0.12 * std::sin(std::atan2(dy, dx) * (3 + p % 5));
            const double r = dx * dx + dy * dy;
            if (r > edge * edge) continue;
            if (r < 0.04 * (1 + p % 3)) continue;   // a hole in the middle
            const uint32_t red = (x * 3 + p * 40) & 0xFF;
            const uint32_t green = (y * 2 + p * 13) & 0xFF;
            const uint32_t blue = ((x + y) / 8 % 2) ? 0x30 : 0xC0;
            pixels[y * kSide + x] = red | green << 8 | blue << 16;
        }
    }
    return pixels;
}

void PaintDib(CDIB& image, int w, int h, const std::vector<uint32_t>& pixels)
{
    image.Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = image.PixelAddress(x, y);
            const uint32_t v = pixels[y * w + x];
            p[0] = static_cast<BYTE>(v >> 16);
            p[1] = static_cast<BYTE>(v >> 8);
            p[2] = static_cast<BYTE>(v);
        }
    image.PixelsChanged();
}

std::vector<uint32_t> BackgroundPixels()
{
    std::vector<uint32_t> pixels(kPageWidth * kPageHeight);
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x) pixels[y * kPageWidth + x] = (x & 0xFF) | ((y & 0xFF) << 8) | 0x400000;
    return pixels;
}

struct Placement {
    int picture;
    int x;
    int y;
    bool flipped;
};

// The same page for both compositions. The last ten stickers (the top of
// the stack) crowd around one spot.
std::vector<Placement> Placements()
{
    Lcg lcg;
    std::vector<Placement> out;
    for (int i = 0; i < kStickers; ++i) {
        Placement p;
        p.picture = static_cast<int>(lcg.Next(kPictures));
        if (i < kStickers - 10) {
            p.x = static_cast<int>(lcg.Next(kPageWidth + 60)) - 70;   // some partly off the page
            p.y = static_cast<int>(lcg.Next(kPageHeight + 60)) - 70;
        } else {
            p.x = kCrowdX - 40 + static_cast<int>(lcg.Next(80));
            p.y = kCrowdY - 40 + static_cast<int>(lcg.Next(80));
        }
        p.flipped = (i % 2) == 1;
        out.push_back(p);
    }
    return out;
}

// ---------------------------------------------------------------- ours

plat::Surface* g_windowSurface = nullptr;
HDC AcquireWindowDC(HWND)
{
    return plat::CreateSurfaceDC(g_windowSurface, POINT{0, 0}, {RECT{0, 0, kPageWidth, kPageHeight}}, nullptr);
}
int ReleaseWindowDC(HWND, HDC dc)
{
    plat::DestroySurfaceDC(dc);
    return 1;
}

struct OurPage {
    OurPage()
        : windowBytes(static_cast<size_t>(plat::SurfaceStride(kPageWidth)) * kPageHeight),
          window{kPageWidth, kPageHeight, plat::SurfaceStride(kPageWidth), windowBytes.data()}
    {
        g_windowSurface = &window;
        view.SetWindowDCSource(&AcquireWindowDC, &ReleaseWindowDC);
        view.SetDocument(&doc);
        doc.SetView(&view);
        doc.GetSpriteList().Observer().SetView(&view);
        auto* background = new CDIB(32, 32);
        PaintDib(*background, kPageWidth, kPageHeight, BackgroundPixels());
        doc.SetBackground(nullptr, background);

        std::vector<std::vector<uint32_t>> pictures;
        for (int p = 0; p < kPictures; ++p) pictures.push_back(StickerPixels(p));
        int id = 0;
        for (const Placement& place : Placements()) {
            POINT at{place.x, place.y};
            auto* sprite = new CSprite(id++, place.picture, &at);
            PaintDib(*sprite, kSide, kSide, pictures[place.picture]);
            sprite->SetFlipped(place.flipped);
            doc.GetSpriteList().Add(sprite);
            top = sprite;
        }
        view.Redraw(nullptr);
    }

    CAnimDoc doc;
    CAnimView view;
    std::vector<uint8_t> windowBytes;
    plat::Surface window;
    CSprite* top = nullptr;
};

void BM_OursWholePage(benchmark::State& state)
{
    OurPage page;
    const RECT whole{0, 0, kPageWidth, kPageHeight};
    for (auto _ : state) {
        page.view.Compose(&whole);
        benchmark::DoNotOptimize(page.view.GetBuffer()->Bits());
    }
}
BENCHMARK(BM_OursWholePage)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// One drag step: the top sticker moved a few pixels, the page redrawn.
void StepOurs(OurPage& page, int& step)
{
    const int dx = (step++ & 1) ? -3 : 3;
    page.top->MoveTo(page.top->GetX() + dx, page.top->GetY() + 2 * (dx > 0 ? 1 : -1));
    page.view.Redraw(nullptr);
}

void BM_OursDragStep(benchmark::State& state)
{
    OurPage page;
    int step = 0;
    for (auto _ : state) StepOurs(page, step);
    benchmark::DoNotOptimize(page.windowBytes.data());
}
BENCHMARK(BM_OursDragStep)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// ---------------------------------------------------------------- SDL

struct SdlPage {
    SdlPage()
    {
        page = SDL_CreateRGBSurfaceWithFormat(0, kPageWidth, kPageHeight, 24, SDL_PIXELFORMAT_BGR24);
        window = SDL_CreateRGBSurfaceWithFormat(0, kPageWidth, kPageHeight, 24, SDL_PIXELFORMAT_BGR24);
        background = MakeSurface(kPageWidth, kPageHeight, BackgroundPixels(), false);
        std::vector<std::vector<uint32_t>> pictures;
        for (int p = 0; p < kPictures; ++p) pictures.push_back(StickerPixels(p));
        // One surface per picture and orientation, shared by the stickers,
        // each colour-keyed with RLE acceleration.
        std::map<std::pair<int, bool>, SDL_Surface*> made;
        for (const Placement& place : Placements()) {
            auto key = std::make_pair(place.picture, place.flipped);
            if (!made.count(key)) {
                std::vector<uint32_t> pixels = pictures[place.picture];
                if (place.flipped)
                    for (int y = 0; y < kSide; ++y)
                        for (int x = 0; x < kSide / 2; ++x) std::swap(pixels[y * kSide + x], pixels[y * kSide + kSide - 1 - x]);
                made[key] = MakeSurface(kSide, kSide, pixels, true);
            }
            stickers.push_back({made[key], SDL_Rect{place.x, place.y, kSide, kSide}});
        }
        for (auto& [key, surface] : made) owned.push_back(surface);
        Compose(SDL_Rect{0, 0, kPageWidth, kPageHeight});
    }
    ~SdlPage()
    {
        for (SDL_Surface* s : owned) SDL_FreeSurface(s);
        SDL_FreeSurface(background);
        SDL_FreeSurface(page);
        SDL_FreeSurface(window);
    }

    static SDL_Surface* MakeSurface(int w, int h, const std::vector<uint32_t>& pixels, bool keyed)
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
        SDL_LockSurface(s);
        for (int y = 0; y < h; ++y) {
            auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < w; ++x) {
                const uint32_t v = pixels[y * w + x];
                row[3 * x] = static_cast<uint8_t>(v >> 16);
                row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
                row[3 * x + 2] = static_cast<uint8_t>(v);
            }
        }
        SDL_UnlockSurface(s);
        if (keyed) {
            SDL_SetColorKey(s, SDL_TRUE | SDL_RLEACCEL, SDL_MapRGB(s->format, 255, 0, 255));
            // Encode the runs now, not inside the first measured blit.
            SDL_Surface* scratch = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
            SDL_BlitSurface(s, nullptr, scratch, nullptr);
            SDL_FreeSurface(scratch);
        }
        return s;
    }

    void Compose(const SDL_Rect& area)
    {
        SDL_SetClipRect(page, &area);
        SDL_Rect from = area;
        SDL_Rect to = area;
        SDL_BlitSurface(background, &from, page, &to);
        for (const auto& sticker : stickers) {
            SDL_Rect place = sticker.place;
            SDL_BlitSurface(sticker.surface, nullptr, page, &place);
        }
    }

    struct Sticker {
        SDL_Surface* surface;
        SDL_Rect place;
    };
    SDL_Surface* page = nullptr;
    SDL_Surface* window = nullptr;
    SDL_Surface* background = nullptr;
    std::vector<Sticker> stickers;
    std::vector<SDL_Surface*> owned;
};

void BM_SdlWholePage(benchmark::State& state)
{
    SdlPage page;
    const SDL_Rect whole{0, 0, kPageWidth, kPageHeight};
    for (auto _ : state) {
        page.Compose(whole);
        benchmark::DoNotOptimize(page.page->pixels);
    }
}
BENCHMARK(BM_SdlWholePage)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same step: the moved sticker's old and new rectangles overlap, so they
// form one stale rectangle, recomposed and copied to the window.
void StepSdl(SdlPage& page, int& step)
{
    auto& sticker = page.stickers.back();
    const int dx = (step++ & 1) ? -3 : 3;
    SDL_Rect before = sticker.place;
    sticker.place.x += dx;
    sticker.place.y += 2 * (dx > 0 ? 1 : -1);
    SDL_Rect stale;
    SDL_UnionRect(&before, &sticker.place, &stale);
    SDL_Rect inside;
    const SDL_Rect whole{0, 0, kPageWidth, kPageHeight};
    SDL_IntersectRect(&stale, &whole, &inside);
    page.Compose(inside);
    SDL_SetClipRect(page.page, nullptr);
    SDL_Rect from = inside;
    SDL_Rect to = inside;
    SDL_BlitSurface(page.page, &from, page.window, &to);
}

void BM_SdlDragStep(benchmark::State& state)
{
    SdlPage page;
    int step = 0;
    for (auto _ : state) StepSdl(page, step);
    benchmark::DoNotOptimize(page.window->pixels);
}
BENCHMARK(BM_SdlDragStep)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same work once more, both pages alive and used in alternating blocks
// (a block of drag steps or whole pages with ours, then the same with SDL):
// the ratio of each pair of blocks, and the median of those ratios. A busy
// spell of a shared machine falls on both halves of a pair, so this figure
// moves much less from run to run than the ratio of two separate medians.
struct PairedRatios {
    double dragStep = 0;
    double wholePage = 0;
    int blocks = 0;
};

template <class Work>
double Seconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

PairedRatios MeasurePairs(int blocks)
{
    OurPage ours;
    SdlPage sdl;
    const RECT whole{0, 0, kPageWidth, kPageHeight};
    const SDL_Rect sdlWhole{0, 0, kPageWidth, kPageHeight};
    constexpr int kSteps = 200, kPages = 10;
    std::vector<double> drag, page;
    int ourStep = 0, sdlStep = 0;
    for (int b = 0; b < blocks; ++b) {
        const double oursDrag = Seconds([&] { for (int i = 0; i < kSteps; ++i) StepOurs(ours, ourStep); });
        const double sdlDrag = Seconds([&] { for (int i = 0; i < kSteps; ++i) StepSdl(sdl, sdlStep); });
        const double oursPage = Seconds([&] { for (int i = 0; i < kPages; ++i) ours.view.Compose(&whole); });
        const double sdlPage = Seconds([&] { for (int i = 0; i < kPages; ++i) sdl.Compose(sdlWhole); });
        drag.push_back(oursDrag / sdlDrag);
        page.push_back(oursPage / sdlPage);
    }
    return {Median(drag), Median(page), blocks};
}

// Collects the figures and prints them side by side after the usual table.
class SideBySide : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // The median of the repetitions shrugs off the odd slow one.
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            microseconds[run.run_name.function_name] = run.GetAdjustedRealTime();   // in the run's unit, µs
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        auto at = [&](const char* name) { return microseconds.count(name) ? microseconds[name] : 0.0; };
        const double oursPage = at("BM_OursWholePage");
        const double sdlPage = at("BM_SdlWholePage");
        const double oursDrag = at("BM_OursDragStep");
        const double sdlDrag = at("BM_SdlDragStep");
        std::printf("\n%-22s %10s %10s %8s %14s %14s\n", "median (µs)", "ours", "SDL RLE", "ratio", "ref. hand", "ref. SDL");
        std::printf("%-22s %10.1f %10.1f %7.2fx %14.0f %14.0f\n", "whole page", oursPage, sdlPage,
                    sdlPage > 0 ? oursPage / sdlPage : 0.0, 200.0, 168.0);
        std::printf("%-22s %10.1f %10.1f %7.2fx %14.0f %14.0f\n", "drag step", oursDrag, sdlDrag,
                    sdlDrag > 0 ? oursDrag / sdlDrag : 0.0, 18.0, 17.0);
        const PairedRatios paired = MeasurePairs(300);
        std::printf("%-22s %10s %10s %7.2fx   (median of %d alternating blocks)\n", "paired, whole page", "", "",
                    paired.wholePage, paired.blocks);
        std::printf("%-22s %10s %10s %7.2fx\n", "paired, drag step", "", "", paired.dragStep);
        std::printf("targets: at or below SDL (1.00x) on both; a drag step under 25 µs\n");
    }

private:
    std::map<std::string, double> microseconds;
};

}  // namespace

int main(int argc, char** argv)
{
    // The machine is shared: repetitions of the four benchmarks run in a
    // random interleaving, so a busy spell of the machine does not fall on
    // one side of the comparison only. A flag given on the command line wins.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    SideBySide reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
