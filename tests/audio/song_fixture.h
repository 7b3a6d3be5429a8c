// Small songs built byte by byte, written to a temporary folder, and played on
// the headless backend, whose clock moves only when the test says and whose
// trace shows every MIDI message with the program's time.
#pragma once

#include "midi_bytes.h"
#include "platform/headless/headless.h"
#include "platform/mmsystem.h"
#include "platform/multimedia_testing.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace songs {

using midi_bytes::Be16;
using midi_bytes::Be32;
using midi_bytes::Bytes;
using midi_bytes::Cat;
using midi_bytes::kEnd;

inline Bytes Song(int division, std::initializer_list<Bytes> tracks)
{
    Bytes out = Cat({{'M', 'T', 'h', 'd'}, Be32(6), Be16(tracks.size() == 1 ? 0 : 1), Be16(int(tracks.size())),
                     Be16(division)});
    for (const Bytes& t : tracks) out = Cat({out, {'M', 'T', 'r', 'k'}, Be32(uint32_t(t.size())), t});
    return out;
}

// A Set Tempo event after a delta time of 0.
inline Bytes Tempo(uint32_t microseconds)
{
    return {0x00, 0xFF, 0x51, 0x03, uint8_t(microseconds >> 16), uint8_t(microseconds >> 8), uint8_t(microseconds)};
}

struct Line {
    uint32_t time;
    std::string text;
    bool operator==(const Line& o) const { return time == o.time && text == o.text; }
};

inline std::ostream& operator<<(std::ostream& out, const Line& line)
{
    return out << line.time << " " << line.text;
}

class SongTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::headless::Reset();
        ASSERT_NE(plat::StartBackend("headless", 1024, 768), nullptr);
        ASSERT_EQ(midiOutOpen(&m_out, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    }

    void TearDown() override
    {
        midiOutClose(m_out);
        EXPECT_EQ(plat::TimerEventsPending(), 0u);
        EXPECT_EQ(plat::TimerPeriodsHeld(), 0);
        plat::StopBackend();
        plat::headless::Reset();
    }

    std::string Write(const Bytes& bytes, const std::string& name = "song.mid")
    {
        const std::string path = m_dir.path() + "/" + name;
        testsupport::WriteBytes(path, bytes);
        return path;
    }

    // The MIDI lines of the trace ("midi ..."), with their times relative to `start`.
    static std::vector<Line> Midi(uint32_t start = 0)
    {
        std::vector<Line> out;
        for (const auto& e : plat::headless::Trace())
            if (e.kind == plat::headless::TraceKind::Text && e.text.rfind("midi", 0) == 0)
                out.push_back(Line{e.time - start, e.text});
        return out;
    }

    testsupport::TempDir m_dir;
    HMIDIOUT m_out = nullptr;
};

}  // namespace songs
