/*
 * Collects timed MIDI events per track and turns them into the bytes of a file. The TrackBuilder
 * calls store finished messages in any tick order; Encode sorts them, replaces ticks by deltas and
 * closes the track, and SmfImage wraps each encoded track in a chunk. End must be set before
 * encoding, and bad data ends the program instead of producing a broken file.
 */
#include "smf_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace soundgen {

namespace {

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(v >> shift));
    }
}

void PutBe16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// A MIDI data byte must keep its top bit clear, since a set bit marks a status byte.
uint8_t Data7(int v) {
    if (v < 0 || v > 127) {
        std::fprintf(stderr, "plumwik-soundgen: data byte %d out of range\n", v);
        std::exit(1);
    }
    return static_cast<uint8_t>(v);
}

uint8_t Status(int kind, int channel) { return static_cast<uint8_t>(kind | (channel & 0x0F)); }

}  // namespace

// Seven bits per byte, highest group first, with the top bit set on all but the last: 200 becomes
// 0x81 0x48, and 0 a single 0x00. Five groups are enough for 32 bits.
void PutVarLen(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) {
        out.push_back(static_cast<uint8_t>(groups[--count] | 0x80));
    }
    out.push_back(groups[0]);
}

void TrackBuilder::Add(uint32_t tick, Order order, std::vector<uint8_t> bytes) {
    // The running number breaks ties in Encode, because std::sort alone doesn't keep equal events
    // in the order they were added.
    m_events.push_back({tick, order, m_events.size(), std::move(bytes)});
}

void TrackBuilder::Meta(uint32_t tick, uint8_t type, const std::vector<uint8_t>& data) {
    // Lengths stay below 0x80 so that a one-byte and a variable-length
    // reading of the length agree, whatever the reader makes of the type.
    if (data.size() >= 0x80) {
        std::fprintf(stderr, "plumwik-soundgen: meta event too long\n");
        std::exit(1);
    }
    std::vector<uint8_t> bytes = {0xFF, type, static_cast<uint8_t>(data.size())};
    bytes.insert(bytes.end(), data.begin(), data.end());
    Add(tick, kSetting, std::move(bytes));
}

void TrackBuilder::Name(uint32_t tick, const std::string& name) {
    Meta(tick, 0x03, std::vector<uint8_t>(name.begin(), name.end()));
}

void TrackBuilder::Tempo(uint32_t tick, uint32_t us) {
    // Three bytes, high one first, so us must fit in 24 bits: 500000 is 07 A1 20.
    Meta(tick, 0x51, {static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8), static_cast<uint8_t>(us)});
}

void TrackBuilder::Program(uint32_t tick, int channel, int program) {
    Add(tick, kSetting, {Status(0xC0, channel), Data7(program)});
}

void TrackBuilder::Control(uint32_t tick, int channel, int controller, int value) {
    Add(tick, kSetting, {Status(0xB0, channel), Data7(controller), Data7(value)});
}

// The duration must be at least 1: at equal ticks a release sorts before its own strike. Velocity
// is raised to 1 because 0 would mean a release.
void TrackBuilder::Note(uint32_t tick, uint32_t duration, int channel, int key, int velocity) {
    Add(tick, kStrike, {Status(0x90, channel), Data7(key), Data7(std::max(1, velocity))});
    Add(tick + duration, kRelease, {Status(0x90, channel), Data7(key), 0});
}

std::vector<uint8_t> TrackBuilder::Encode() const {
    std::vector<const Event*> order;
    for (const Event& e : m_events) {
        if (e.tick > m_end) {
            std::fprintf(stderr, "plumwik-soundgen: event at %u after the end of its track (%u)\n", e.tick, m_end);
            std::exit(1);
        }
        order.push_back(&e);
    }
    std::sort(order.begin(), order.end(), [](const Event* a, const Event* b) {
        if (a->tick != b->tick) return a->tick < b->tick;
        if (a->order != b->order) return a->order < b->order;
        return a->sequence < b->sequence;
    });
    std::vector<uint8_t> out;
    uint32_t now = 0;
    int runningStatus = -1;
    for (const Event* e : order) {
        // Sorting guarantees that this unsigned difference never goes below zero.
        PutVarLen(out, e->tick - now);
        now = e->tick;
        const uint8_t status = e->bytes[0];
        if (status == 0xFF) {
            runningStatus = -1;
            out.insert(out.end(), e->bytes.begin(), e->bytes.end());
        } else if (status == runningStatus) {
            // The status byte equals the previous one, so only the data bytes are written.
            out.insert(out.end(), e->bytes.begin() + 1, e->bytes.end());
        } else {
            runningStatus = status;
            out.insert(out.end(), e->bytes.begin(), e->bytes.end());
        }
    }
    PutVarLen(out, m_end - now);
    out.insert(out.end(), {0xFF, 0x2F, 0x00});
    return out;
}

std::vector<uint8_t> SmfImage(int division, const std::vector<TrackBuilder>& tracks) {
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    PutBe32(out, 6);
    PutBe16(out, 1);
    PutBe16(out, static_cast<uint16_t>(tracks.size()));
    PutBe16(out, static_cast<uint16_t>(division));
    for (const TrackBuilder& t : tracks) {
        // Encoded first, because the chunk's length precedes its data.
        const std::vector<uint8_t> data = t.Encode();
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        PutBe32(out, static_cast<uint32_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

}  // namespace soundgen
