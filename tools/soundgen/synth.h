// Small building blocks for synthesising the effects: a seeded noise source,
// a state-variable filter that stays stable at any cut-off, and envelopes.
// Everything works on float samples in [-1, 1] at one fixed rate.
#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kSampleRate = 22050;

using Samples = std::vector<float>;

// xorshift32: the same seed gives the same sound on every build.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
    float White();               // uniform in [-1, 1)
    float Uniform();             // uniform in [0, 1)

private:
    uint32_t m_state;
};

// Topology-preserving state-variable filter: the cut-off may move every
// sample (for sweeps) without the filter blowing up.
class SvFilter {
public:
    struct Out {
        float low;
        float band;
        float high;
    };
    Out Process(float in, float cutoffHz, float q);

private:
    float m_ic1 = 0.0f;
    float m_ic2 = 0.0f;
};

// A one-pole low-pass, for softening a signal that is already band-limited.
class OnePole {
public:
    float Process(float in, float cutoffHz);

private:
    float m_state = 0.0f;
};

int SamplesFor(double seconds);
double TimeOf(int sample);

// Raised-cosine attack and release around a body of level 1; attack and
// release in seconds. Zero at the first and the last sample, so a sound
// starts and ends without a click.
float EdgeFade(int sample, int count, double attack, double release);

// Exponential decay from 1 with the given time constant (seconds).
float Decay(double t, double tau);

// Linear interpolation and a smooth 0..1 step.
float Lerp(float a, float b, float x);
float SmoothStep(float x);

// Scales so that the largest magnitude is `peak`.
void Normalise(Samples& s, float peak);

// Mixes `src` into `dst` starting at `offset`, with a gain.
void MixInto(Samples& dst, const Samples& src, int offset, float gain);

}  // namespace soundgen
