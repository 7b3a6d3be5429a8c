// What one drag step costs on the way to the monitor, on a private X server
// without a graphics card at 1024x768, 1920x1080 and 3840x2160: the sdl
// backend's present of the step's changed rectangle beside the present it
// replaced (upload the rectangle into a texture, then clear, scale the whole
// screen image into the window with SDL's software renderer and present).
//
// A sticker of 96 by 96 pixels goes round a circle on the screen image in
// steps of about 3 pixels; each step changes the union of its old and new
// place, as the page view reports it. After the steps the monitor is
// captured; then the backend redraws the whole window and it is captured
// again: the two must agree (within one level per channel). The old
// present's picture is compared as well.
//
//   bench_present [--steps N]     (other arguments are ignored)
#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_internal.h"
#include "xsession.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kSide = 96;

// The core's screen image: 24-bit, bottom row first.
struct ScreenImage {
    std::vector<uint8_t> bytes;
    plat::Surface surface;
    ScreenImage() : bytes(static_cast<size_t>(plat::SurfaceStride(kScreenWidth)) * kScreenHeight)
    {
        surface = plat::Surface{kScreenWidth, kScreenHeight, plat::SurfaceStride(kScreenWidth), bytes.data()};
    }
};

uint32_t BackgroundAt(int x, int y)
{
    return static_cast<uint32_t>((x * 255 / kScreenWidth) << 16 | (y * 255 / kScreenHeight) << 8 | ((x ^ y) & 0x3F) + 0x80);
}

// A round sticker with stripes; outside the disc the background shows.
bool StickerAt(int x, int y, uint32_t* colour)
{
    const int dx = x - kSide / 2, dy = y - kSide / 2;
    if (dx * dx + dy * dy > (kSide / 2) * (kSide / 2)) return false;
    *colour = ((x / 6) % 2) ? 0xF0D020u : 0x2040E0u;
    return true;
}

void Paint(ScreenImage& image, const SDL_Rect& area, const SDL_Rect& sticker)
{
    for (int y = area.y; y < area.y + area.h; ++y) {
        uint8_t* row = plat::SurfaceRow(image.surface, y);
        for (int x = area.x; x < area.x + area.w; ++x) {
            uint32_t c = BackgroundAt(x, y);
            if (x >= sticker.x && x < sticker.x + kSide && y >= sticker.y && y < sticker.y + kSide)
                StickerAt(x - sticker.x, y - sticker.y, &c);
            row[3 * x] = static_cast<uint8_t>(c);
            row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(c >> 16);
        }
    }
}

SDL_Rect StickerPlace(int step)
{
    const double angle = step * 3.0 / 200.0;
    return SDL_Rect{kScreenWidth / 2 - kSide / 2 + static_cast<int>(std::lround(200 * std::cos(angle))),
                    kScreenHeight / 2 - kSide / 2 + static_cast<int>(std::lround(200 * std::sin(angle))), kSide, kSide};
}

// One drag step: the sticker moves, the screen image changes, and the
// changed rectangle goes to present. Returns the rectangle.
SDL_Rect Step(ScreenImage& image, int step)
{
    const SDL_Rect before = StickerPlace(step);
    const SDL_Rect after = StickerPlace(step + 1);
    SDL_Rect changed;
    SDL_UnionRect(&before, &after, &changed);
    Paint(image, changed, after);
    return changed;
}

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The largest difference of one channel between two captures, and how many
// pixels differ at all.
struct Difference {
    int worst = 255;
    long pixels = -1;
};
Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    Difference d;
    if (a.size() != b.size() || a.empty()) return d;
    d.worst = 0;
    d.pixels = 0;
    for (size_t i = 0; i < a.size(); i += 3) {
        int here = 0;
        for (size_t c = 0; c < 3; ++c) here = std::max(here, std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c])));
        d.worst = std::max(d.worst, here);
        d.pixels += here != 0;
    }
    return d;
}

struct Figures {
    double ours = 0;          // ms per present, median
    double before = 0;
    double oursFull = 0;      // ms for one whole redraw of the new path
    Difference stepsAgainstFull;
    Difference againstBefore;
    bool ok = false;
};

// The backend as the program runs it: full screen over the monitor.
bool MeasureOurs(const desktop_test::XSession& x, int steps, Figures* f, std::vector<uint8_t>* shot)
{
    if (!plat::StartBackend(plat::kSdlBackend.name, kScreenWidth, kScreenHeight)) return false;
    const plat::BackendOps& b = plat::kSdlBackend;
    ScreenImage image;
    const SDL_Rect whole{0, 0, kScreenWidth, kScreenHeight};
    Paint(image, whole, StickerPlace(0));
    b.EnterFullScreen(kScreenWidth, kScreenHeight, 32);
    const RECT all{0, 0, kScreenWidth, kScreenHeight};
    b.Present(image.surface, &all, 1);
    plat::Event e;
    for (int i = 0; i < 50; ++i) {
        while (b.PollEvent(&e)) {
        }
        SDL_Delay(2);
    }
    const bool direct = plat::sdl::TheState().direct;
    std::vector<double> times;
    for (int s = 0; s < steps; ++s) {
        const SDL_Rect r = Step(image, s);
        const RECT dirty{r.x, r.y, r.x + r.w, r.y + r.h};
        const auto start = std::chrono::steady_clock::now();
        b.Present(image.surface, &dirty, 1);
        times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        while (b.PollEvent(&e)) {
        }
    }
    f->ours = Median(times);
    x.Screenshot(shot);
    const auto start = std::chrono::steady_clock::now();
    plat::sdl::Redraw();
    f->oursFull = Milliseconds(std::chrono::steady_clock::now() - start);
    std::vector<uint8_t> full;
    x.Screenshot(&full);
    f->stepsAgainstFull = Compare(*shot, full);
    plat::StopBackend();
    if (!direct) std::printf("  (the backend found a graphics card here: not its processor path)\n");
    return true;
}

// The present as it was: the changed rectangle into the texture, then the
// whole screen image scaled into the window and presented.
bool MeasureBefore(int width, int height, int steps, Figures* f, std::vector<uint8_t>* shot,
                   const desktop_test::XSession& x)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("Before", 0, 0, width, height, SDL_WINDOW_BORDERLESS);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING,
                                                        kScreenWidth, kScreenHeight)
                                    : nullptr;
    if (!texture) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    const plat::sdl::Letterbox box = plat::sdl::FitScreen(width, height, kScreenWidth, kScreenHeight);
    SDL_SetTextureScaleMode(texture, box.integerScale ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    ScreenImage image;
    std::vector<uint8_t> staging(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3);
    auto present = [&](const SDL_Rect& r) {
        const size_t rowBytes = static_cast<size_t>(r.w) * 3;
        uint8_t* out = staging.data();
        for (int y = r.y; y < r.y + r.h; ++y, out += rowBytes)
            std::memcpy(out, plat::SurfaceRow(image.surface, y) + static_cast<size_t>(r.x) * 3, rowBytes);
        SDL_UpdateTexture(texture, &r, staging.data(), static_cast<int>(rowBytes));
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect dst{box.x, box.y, box.width, box.height};
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_RenderPresent(renderer);
    };
    const SDL_Rect whole{0, 0, kScreenWidth, kScreenHeight};
    Paint(image, whole, StickerPlace(0));
    present(whole);
    SDL_Event e;
    for (int i = 0; i < 50; ++i) {
        while (SDL_PollEvent(&e)) {
        }
        SDL_Delay(2);
    }
    std::vector<double> times;
    for (int s = 0; s < steps; ++s) {
        const SDL_Rect r = Step(image, s);
        const auto start = std::chrono::steady_clock::now();
        present(r);
        times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        while (SDL_PollEvent(&e)) {
        }
    }
    f->before = Median(times);
    x.Screenshot(shot);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

Figures Measure(int width, int height, int steps)
{
    Figures f;
    desktop_test::XSession x;
    if (!x.Start(false, width, height)) return f;
    std::vector<uint8_t> ours, before;
    if (!MeasureOurs(x, steps, &f, &ours)) return f;
    if (!MeasureBefore(width, height, steps, &f, &before, x)) return f;
    f.againstBefore = Compare(ours, before);
    f.ok = true;
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    int steps = 400;
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--steps") && i + 1 < argc) steps = std::max(1, std::atoi(argv[++i]));
    if (!desktop_test::XvfbAvailable()) {
        std::printf("bench_present: Xvfb is not installed; nothing measured\n");
        return 0;
    }
    // The machine's own display plays no part: every figure comes from a
    // private server of the given size.
    const struct {
        int width, height;
    } monitors[] = {{1024, 768}, {1920, 1080}, {3840, 2160}};
    std::printf("one drag step's present, median of %d (ms); a 96x96 sticker moved by about 3 pixels\n", steps);
    std::printf("%-11s %10s %10s %8s %12s %22s %22s\n", "monitor", "changed", "whole", "cheaper", "whole (new)",
                "steps vs whole redraw", "new vs before");
    int status = 0;
    for (const auto& m : monitors) {
        const Figures f = Measure(m.width, m.height, steps);
        char name[32];
        std::snprintf(name, sizeof name, "%dx%d", m.width, m.height);
        if (!f.ok) {
            std::printf("%-11s could not be measured (no X server or no window)\n", name);
            status = 1;
            continue;
        }
        char a[48], b[48];
        std::snprintf(a, sizeof a, "max %d, %ld px", f.stepsAgainstFull.worst, f.stepsAgainstFull.pixels);
        std::snprintf(b, sizeof b, "max %d, %ld px", f.againstBefore.worst, f.againstBefore.pixels);
        std::printf("%-11s %10.3f %10.3f %7.1fx %12.2f %22s %22s\n", name, f.ours, f.before,
                    f.ours > 0 ? f.before / f.ours : 0.0, f.oursFull, a, b);
    }
    std::printf("changed: the backend's present now; whole: the present it replaced (whole monitor each time)\n");
    std::printf("targets: at 3840x2160 under 2 ms and at least 8x cheaper; steps vs whole redraw within 1 level\n");
    return status;
}
