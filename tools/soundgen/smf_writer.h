// Builds Standard MIDI File tracks from timed events and writes the file.
// Events at the same tick go out as note-offs first, then program, control
// and meta events, then note-ons, so a note struck again on the tick where
// it ends is released before it sounds again. Channel messages use running
// status; meta events cancel it, as the file format asks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

class TrackBuilder {
public:
    void Meta(uint32_t tick, uint8_t type, const std::vector<uint8_t>& data);
    void Name(uint32_t tick, const std::string& name);
    void Tempo(uint32_t tick, uint32_t microsecondsPerQuarter);
    void Program(uint32_t tick, int channel, int program);
    void Control(uint32_t tick, int channel, int controller, int value);
    // A note-on and its release (sent as a note-on with velocity 0).
    void Note(uint32_t tick, uint32_t duration, int channel, int key, int velocity);
    // Every event must lie at or before the end; End of Track goes there.
    void End(uint32_t tick) { m_end = tick; }

    std::vector<uint8_t> Encode() const;
    uint32_t EndTick() const { return m_end; }

private:
    enum Order { kRelease = 0, kSetting = 1, kStrike = 2 };
    struct Event {
        uint32_t tick;
        Order order;
        size_t sequence;
        std::vector<uint8_t> bytes;
    };
    void Add(uint32_t tick, Order order, std::vector<uint8_t> bytes);

    std::vector<Event> m_events;
    uint32_t m_end = 0;
};

void PutVarLen(std::vector<uint8_t>& out, uint32_t value);

// A format 1 file: header, then one "MTrk" chunk per track.
std::vector<uint8_t> SmfImage(int division, const std::vector<TrackBuilder>& tracks);

}  // namespace soundgen
