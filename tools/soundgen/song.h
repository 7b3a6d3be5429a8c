// The background song: "Twinkle, Twinkle, Little Star" (the traditional
// French melody), arranged for music box, marimba and glockenspiel with
// guitar, bass, a soft string or flute second voice and light percussion.
// Built as a format 1 Standard MIDI File that loops without a seam: every
// track ends on the bar line after the final tonic chord.
#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kDivision = 480;

std::vector<uint8_t> MakeSong();

}  // namespace soundgen
