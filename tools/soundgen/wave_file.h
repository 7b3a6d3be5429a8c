// Writes a sound as a RIFF WAVE file: PCM, mono, 8 bits (unsigned, silence at
// 128), at the synthesiser's rate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "synth.h"

namespace soundgen {

// Float samples to unsigned 8-bit; values beyond [-1, 1] are held at the ends
// of the range instead of wrapping.
std::vector<uint8_t> ToPcm8(const Samples& samples);

std::vector<uint8_t> WaveImage(const std::vector<uint8_t>& pcm8);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace soundgen
