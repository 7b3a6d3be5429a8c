#include "effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// A short resonant ping: the sticky crackle of glue letting go.
void AddCrackle(Samples& out, int at, float level, float freq, Noise& noise) {
    SvFilter ring;
    const int length = SamplesFor(0.006);
    for (int i = 0; i < length && at + i < static_cast<int>(out.size()); ++i) {
        const float excite = i < 3 ? noise.White() : 0.0f;
        const float v = ring.Process(excite, freq, 6.0f).band;
        out[at + i] += level * v * Decay(TimeOf(i), 0.0015);
    }
}

}  // namespace

Samples MakePeel() {
    const int n = SamplesFor(0.22);
    Samples out(n, 0.0f);
    Noise noise(0x50EE1u);
    SvFilter band;
    OnePole grainSmooth;
    float grain = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i) / n;
        // The rip climbs in pitch as more of the sticker comes away.
        const float centre = 600.0f * std::pow(6.0f, x);
        // Tearing is uneven: the noise comes in little grains, faster later on.
        const float grainRate = Lerp(0.004f, 0.012f, x);
        if (noise.Uniform() < grainRate) {
            grain = 1.0f;
        }
        grain *= 0.985f;
        const float texture = 0.55f + 0.45f * grainSmooth.Process(grain, 400.0f) * 3.0f;
        const float swell = Lerp(0.35f, 1.0f, SmoothStep(x / 0.8f));
        out[i] = band.Process(noise.White(), centre, 1.4f).band * swell * texture;
    }
    Normalise(out, 1.0f);
    Noise pops(0xC4AC1u);
    for (int i = 0; i < n - SamplesFor(0.03); ++i) {
        const float x = static_cast<float>(i) / n;
        if (pops.Uniform() < 0.0025f + 0.004f * x) {
            AddCrackle(out, i, 0.5f + 0.4f * pops.Uniform(), 2200.0f + 1800.0f * pops.Uniform(), pops);
        }
    }
    for (int i = 0; i < n; ++i) {
        out[i] *= EdgeFade(i, n, 0.012, 0.04);
    }
    Normalise(out, 0.7f);
    return out;
}

Samples MakeStick() {
    const int n = SamplesFor(0.04);
    Samples out(n, 0.0f);
    Noise noise(0x571Cu);
    OnePole soft;
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const double t = TimeOf(i);
        // A soft thump whose pitch drops a little, like a palm on paper.
        const float freq = 150.0f + 170.0f * Decay(t, 0.008);
        phase += kTwoPi * freq / kSampleRate;
        const float thump = std::sin(phase) * Decay(t, 0.011);
        const float pat = soft.Process(noise.White(), 1400.0f) * Decay(t, 0.004);
        out[i] = (thump + 0.9f * pat) * EdgeFade(i, n, 0.0015, 0.012);
    }
    Normalise(out, 0.58f);
    return out;
}

Samples MakeFlip() {
    const int n = SamplesFor(0.18);
    Samples out(n, 0.0f);
    Noise noise(0xF11Bu);
    SvFilter band;
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i) / n;
        // Up then back down, peaking a little before the middle, as a card
        // turned over in the air.
        const float arch = std::sin(std::numbers::pi_v<float> * std::pow(x, 0.8f));
        const float centre = 700.0f * std::pow(2.0f, 2.0f * arch);
        const float whoosh = band.Process(noise.White(), centre, 2.2f).band;
        const float toneFreq = 480.0f * std::pow(2.0f, 1.4f * arch);
        phase += kTwoPi * toneFreq / kSampleRate;
        const float tone = std::sin(phase);
        const float body = arch * arch;
        out[i] = (1.4f * whoosh + 0.22f * tone) * body;
    }
    for (int i = 0; i < n; ++i) {
        out[i] *= EdgeFade(i, n, 0.01, 0.03);
    }
    Normalise(out, 0.64f);
    return out;
}

Samples MakeRemove() {
    const int n = SamplesFor(0.14);
    Samples out(n, 0.0f);
    // Two bubbles: the big one, and a smaller, higher one just after it.
    struct Bubble {
        double start;
        float from;
        float to;
        float level;
    };
    const Bubble bubbles[] = {{0.0, 320.0f, 1150.0f, 1.0f}, {0.055, 520.0f, 1500.0f, 0.45f}};
    for (const Bubble& b : bubbles) {
        const int first = SamplesFor(b.start);
        float phase = 0.0f;
        for (int i = first; i < n; ++i) {
            const double t = TimeOf(i - first);
            // The pitch of a bursting bubble rises fast and settles.
            const float glide = 1.0f - Decay(t, 0.018);
            const float freq = Lerp(b.from, b.to, glide);
            phase += kTwoPi * freq / kSampleRate;
            const float attack = static_cast<float>(std::min(1.0, t / 0.003));
            out[i] += b.level * std::sin(phase) * attack * Decay(t, 0.028);
        }
    }
    Noise noise(0xB0Bu);
    OnePole soft;
    for (int i = 0; i < SamplesFor(0.01); ++i) {
        out[i] += 0.25f * soft.Process(noise.White(), 2500.0f) * Decay(TimeOf(i), 0.002);
    }
    for (int i = 0; i < n; ++i) {
        out[i] *= EdgeFade(i, n, 0.002, 0.03);
    }
    Normalise(out, 0.64f);
    return out;
}

Samples MakeClear() {
    const int n = SamplesFor(0.42);
    Samples out(n, 0.0f);
    // Two strokes of a soft broom: a short one, and a longer one back the
    // other way, overlapping a little.
    struct Stroke {
        double start;
        double length;
        float fromHz;
        float toHz;
        float level;
        uint32_t seed;
    };
    const Stroke strokes[] = {{0.0, 0.19, 2600.0f, 1500.0f, 0.8f, 0xB100Au},
                              {0.15, 0.27, 1500.0f, 3000.0f, 1.0f, 0xB100Bu}};
    for (const Stroke& s : strokes) {
        Noise noise(s.seed);
        SvFilter body;
        SvFilter bristle;
        OnePole bristleSmooth;
        const int first = SamplesFor(s.start);
        const int count = SamplesFor(s.length);
        for (int i = 0; i < count && first + i < n; ++i) {
            const float x = static_cast<float>(i) / count;
            const float centre = s.fromHz * std::pow(s.toHz / s.fromHz, x);
            const float white = noise.White();
            const float swish = body.Process(white, centre, 0.9f).band;
            const float hiss = bristle.Process(white, 5000.0f, 0.7f).high;
            // Bristles catch and let go: a slow random flutter.
            const float flutter = 0.75f + 0.25f * bristleSmooth.Process(noise.White(), 60.0f) * 6.0f;
            // A stroke swells quickly and fades slowly.
            const float shape = std::pow(std::sin(std::numbers::pi_v<float> * std::pow(x, 0.6f)), 2.0f);
            out[first + i] += s.level * shape * flutter * (swish + 0.25f * hiss);
        }
    }
    for (int i = 0; i < n; ++i) {
        out[i] *= EdgeFade(i, n, 0.015, 0.06);
    }
    Normalise(out, 0.6f);
    return out;
}

Samples MakeSelect() {
    const int n = SamplesFor(0.04);
    Samples out(n, 0.0f);
    // A bright, woody tick: a few partials that die away fast, the higher
    // ones fastest.
    struct Partial {
        float freq;
        float level;
        double tau;
    };
    const Partial partials[] = {{1760.0f, 1.0f, 0.007}, {2640.0f, 0.5f, 0.005}, {4400.0f, 0.25f, 0.003}};
    for (const Partial& p : partials) {
        for (int i = 0; i < n; ++i) {
            const double t = TimeOf(i);
            out[i] += p.level * std::sin(kTwoPi * p.freq * static_cast<float>(t)) * Decay(t, p.tau);
        }
    }
    for (int i = 0; i < n; ++i) {
        out[i] *= EdgeFade(i, n, 0.0007, 0.015);
    }
    Normalise(out, 0.55f);
    return out;
}

const std::vector<Effect>& AllEffects() {
    static const std::vector<Effect> effects = {
        {"ClearWAVE", MakeClear}, {"FlipWAVE", MakeFlip},   {"PeelWAVE", MakePeel},
        {"RemoveWAVE", MakeRemove}, {"StickWAVE", MakeStick}, {"SelectWAVE", MakeSelect},
    };
    return effects;
}

}  // namespace soundgen
