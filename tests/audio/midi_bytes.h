// MIDI files built byte by byte in tests: big-endian fields, parts joined in
// order, and the end-of-track event.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace midi_bytes {

using Bytes = std::vector<uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes Be32(uint32_t v)
{
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

inline Bytes Be16(int v)
{
    return {uint8_t((v >> 8) & 0xFF), uint8_t(v & 0xFF)};
}

// End of track after a delta time of 0.
inline const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

}  // namespace midi_bytes
