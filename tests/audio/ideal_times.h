// The ideal time of every channel message of a song, from an independent
// reader (libsmf) and its tempo map, and the comparison of a trace with it.
#pragma once

#include "song_fixture.h"

#include <gtest/gtest.h>
#include <smf.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace songs {

struct Ideal {
    std::map<std::string, std::vector<double>> times;   // per message text, in ms
    double length = 0;                                  // ms
    size_t messages = 0;
};

inline std::string Text(const unsigned char* b, int length)
{
    char text[32];
    const int kind = b[0] & 0xF0;
    if (kind == 0xC0 || kind == 0xD0 || length < 3)
        std::snprintf(text, sizeof text, "midi %02X %02X", b[0], length > 1 ? b[1] : 0);
    else
        std::snprintf(text, sizeof text, "midi %02X %02X %02X", b[0], b[1], b[2]);
    return text;
}

inline Ideal IdealTimes(const std::string& path)
{
    Ideal ideal;
    smf_t* smf = smf_load(path.c_str());
    if (!smf) return ideal;
    while (smf_event_t* e = smf_get_next_event(smf)) {
        if (smf_event_is_metadata(e) || smf_event_is_sysex(e) || e->midi_buffer_length < 2) continue;
        if (e->midi_buffer[0] < 0x80 || e->midi_buffer[0] >= 0xF0) continue;
        ideal.times[Text(e->midi_buffer, int(e->midi_buffer_length))].push_back(e->time_seconds * 1000.0);
        ++ideal.messages;
    }
    ideal.length = smf_get_length_seconds(smf) * 1000.0;
    smf_delete(smf);
    return ideal;
}

// Compares the MIDI lines of one playing with the ideal times: the song
// started at songStart (its first tick comes one period later); the lines up
// to its first restart ("midi reset") are the song's. An event is sent in the
// first tick at or after its time. A tempo change inside a period governs the
// whole of that period (for the tracks processed after it in that tick, and
// for the part of a tick its own track carries), which may move the events
// after it by a part of a period more: `slack`. Returns the largest distance
// seen; *restart is the song time of the restart (-1 for none).
inline double CompareWithIdeal(const Ideal& ideal, const std::vector<Line>& lines, uint32_t songStart, double slack,
                               double* restart)
{
    std::map<std::string, std::vector<double>> sent;
    *restart = -1;
    for (const Line& line : lines) {
        if (line.time < songStart) continue;
        const double songTime = double(line.time) - double(songStart);
        if (line.text == "midi reset") {
            if (*restart < 0) *restart = songTime;
            continue;
        }
        if (*restart < 0) sent[line.text].push_back(songTime);
    }
    size_t count = 0;
    double earliest = 0, latest = 0;
    for (const auto& [text, times] : ideal.times) {
        const auto& got = sent[text];
        EXPECT_EQ(got.size(), times.size()) << text;
        if (got.size() != times.size()) continue;
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 0; i < sorted.size(); ++i) {
            earliest = std::min(earliest, got[i] - sorted[i]);
            latest = std::max(latest, got[i] - sorted[i]);
        }
        count += got.size();
    }
    EXPECT_EQ(count, ideal.messages);
    EXPECT_GT(earliest, -slack);
    EXPECT_LT(latest, 1.0 + slack);
    return std::max(-earliest, latest);
}

}  // namespace songs
