/*
 * Turns time, noise and filter settings into float samples, one sample per call. The noise source
 * and both filters carry state from call to call, so each sound needs its own instance, fed in
 * sample order. The envelope and curve functions keep no state, and the last two functions work in
 * place on whole buffers.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

float Noise::Uniform() {
    // Xorshift maps only zero to zero, so the constructor's replacement of a zero seed keeps the
    // sequence from sticking.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    // The upper 24 bits fit a float exactly, so the largest result stays just below 1.
    return static_cast<float>(m_state >> 8) / static_cast<float>(1u << 24);
}

float Noise::White() { return Uniform() * 2.0f - 1.0f; }

SvFilter::Out SvFilter::Process(float in, float cutoffHz, float q) {
    // Keep the cut-off below Nyquist; tan() grows without bound there.
    const float nyquistSafe = 0.45f * kSampleRate;
    const float fc = std::clamp(cutoffHz, 20.0f, nyquistSafe);
    const float g = std::tan(std::numbers::pi_v<float> * fc / kSampleRate);
    // Damping is the inverse of q; the floor of 0.1 avoids division by zero and limits k to 10.
    const float k = 1.0f / std::max(q, 0.1f);
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float v3 = in - m_ic2;
    const float v1 = a1 * m_ic1 + a2 * v3;
    const float v2 = m_ic2 + a2 * m_ic1 + a3 * v3;
    // Both integrator states are updated only after v1 and v2 have been computed from the old
    // ones.
    m_ic1 = 2.0f * v1 - m_ic1;
    m_ic2 = 2.0f * v2 - m_ic2;
    return {v2, v1, in - k * v1 - v2};
}

float OnePole::Process(float in, float cutoffHz) {
    const float a = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoffHz / kSampleRate);
    m_state += a * (in - m_state);
    return m_state;
}

int SamplesFor(double seconds) { return static_cast<int>(std::lround(seconds * kSampleRate)); }

double TimeOf(int sample) { return static_cast<double>(sample) / kSampleRate; }

float EdgeFade(int sample, int count, double attack, double release) {
    // A lone sample would be both first and last, so it is silent.
    if (count < 2) {
        return 0.0f;
    }
    const double t = TimeOf(sample);
    const double end = TimeOf(count - 1);
    double level = 1.0;
    if (attack > 0.0 && t < attack) {
        level = std::min(level, 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack));
    }
    if (release > 0.0 && end - t < release) {
        // Taking the minimum lets attack and release overlap in a short sound without a jump.
        level = std::min(level, 0.5 - 0.5 * std::cos(std::numbers::pi * (end - t) / release));
    }
    return static_cast<float>(level);
}

float Decay(double t, double tau) { return static_cast<float>(std::exp(-t / tau)); }

float Lerp(float a, float b, float x) { return a + (b - a) * x; }

float SmoothStep(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

void Normalise(Samples& s, float peak) {
    float largest = 0.0f;
    for (float v : s) {
        largest = std::max(largest, std::fabs(v));
    }
    // Silence has no peak to scale by and would divide by zero.
    if (largest <= 0.0f) {
        return;
    }
    const float gain = peak / largest;
    for (float& v : s) {
        v *= gain;
    }
}

void MixInto(Samples& dst, const Samples& src, int offset, float gain) {
    for (size_t i = 0; i < src.size(); ++i) {
        const size_t j = static_cast<size_t>(offset) + i;
        // Whatever runs past the end of dst is dropped; the buffer never grows.
        if (j >= dst.size()) {
            break;
        }
        dst[j] += gain * src[i];
    }
}

}  // namespace soundgen
