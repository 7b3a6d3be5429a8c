#include "audio/midi_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/files.h"

namespace {

const char kCannotOpen[] = "File cannot be loaded for reading.";
const char kHeaderRead[] = "Error encountered when reading the MIDI file header.";
const char kHeaderChunk[] = "Error encountered when reading the MIDI header chunk.";
const char kSmpte[] = "The SMPTE time codes used in this file are not supported by this program.";
const char kInconsistent[] = "Error due to inconsistent information in MIDI header chunk.";
const char kFormat2[] = "The format of this MIDI file is not supported by this program.";
const char kNoMemory[] = "Error encountered when allocating memory for this file.";
const char kTrackChunk[] = "Error encountered when reading track chunk.";

constexpr size_t kHeaderSize = 14;
constexpr size_t kChunkHeaderSize = 8;
constexpr long kRiffSkip = 6;   // size, form type, chunk id and size: 16 bytes after "RIFF", 10 of them already read

// The check's sentence and the answer built around it. Per thread: the
// timer thread reloads the song while the main thread may load it too.
thread_local char t_checkText[128];
thread_local char t_answerText[192];

uint32_t Be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

int16_t Be16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] << 8 | p[1])); }

// Closes the file on every way out.
class OpenFile {
public:
    explicit OpenFile(const char* name)
        : m_handle(CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        if (IsOpen()) {
            DWORD high = 0;
            const DWORD low = GetFileSize(m_handle, &high);
            m_size = low == INVALID_FILE_SIZE && high == 0 ? 0 : (static_cast<uint64_t>(high) << 32 | low);
        }
    }
    ~OpenFile() {
        if (IsOpen()) CloseHandle(m_handle);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }

    // True only if all `count` bytes arrived.
    bool Read(void* buffer, uint32_t count) {
        uint8_t* out = static_cast<uint8_t*>(buffer);
        uint32_t done = 0;
        while (done < count) {
            DWORD got = 0;
            if (!ReadFile(m_handle, out + done, count - done, &got, nullptr) || got == 0) break;
            done += got;
        }
        m_position += done;
        return done == count;
    }

    bool Skip(long count) {
        if (SetFilePointer(m_handle, count, nullptr, FILE_CURRENT) == INVALID_SET_FILE_POINTER) return false;
        m_position += static_cast<uint64_t>(count);
        return true;
    }

    // Bytes the file still holds after the reading position; a chunk that
    // claims more cannot be read, and is refused before its buffer is made.
    uint64_t Remaining() const { return m_size > m_position ? m_size - m_position : 0; }

private:
    HANDLE m_handle;
    uint64_t m_size = 0;
    uint64_t m_position = 0;
};

// Walks a track's bytes without ever reading past them. `Position` is the
// number of bytes read so far, which is the offset the sentences report.
class TrackScanner {
public:
    TrackScanner(const uint8_t* data, uint32_t length) : m_data(data), m_length(length) {}

    bool Byte(uint8_t& out) {
        if (m_position >= m_length) return false;
        out = m_data[m_position++];
        return true;
    }

    // Quantities are refused once the value gathered exceeds 23 bits, so
    // any accepted one fits in 30 bits; leading 0x80 bytes are allowed.
    bool VarLen(uint32_t& value) {
        value = 0;
        for (;;) {
            if (value > 0x7FFFFF) return false;
            uint8_t b = 0;
            if (!Byte(b)) return false;
            value = (value << 7) | (b & 0x7Fu);
            if (b < 0x80) return true;
        }
    }

    bool SkipData(uint32_t count) {
        if (m_length - m_position < count) return false;
        m_position += count;
        return true;
    }

    uint32_t Position() const { return m_position; }
    uint32_t Length() const { return m_length; }

private:
    const uint8_t* m_data;
    uint32_t m_length;
    uint32_t m_position = 0;
};

const char* TrackProblem(int track, uint32_t offset, const char* problem) {
    std::snprintf(t_checkText, sizeof t_checkText, "Track %i Offset %i%s", track, static_cast<int>(offset), problem);
    return t_checkText;
}

// Null if the track is well formed up to its End of Track, else the sentence
// naming the first problem. Keeps the sum of the delta times in the track.
const char* CheckTrack(MIDI_TRACK& track, int index) {
    TrackScanner scan(track.data.get(), static_cast<uint32_t>(track.length));
    uint32_t total = 0;
    uint8_t runningStatus = 0;
    track.totalTicks = 0;
    for (;;) {
        uint32_t delta = 0;
        if (!scan.VarLen(delta)) return TrackProblem(index, scan.Position(), ": Delta-time problem.");
        // Both terms are below 2^31, so the unsigned sum cannot wrap.
        total += delta;
        if (static_cast<int32_t>(total) < 0) {
            return TrackProblem(index, scan.Position(), ": Total ticks can't fit in integer.");
        }
        track.totalTicks = static_cast<int32_t>(total);

        uint8_t first = 0;
        if (!scan.Byte(first)) return TrackProblem(index, scan.Position(), ": First byte problem.");
        if (first == 0xFF) {
            uint8_t type = 0;
            if (!scan.Byte(type)) return TrackProblem(index, scan.Position(), ": Second byte problem on meta-event.");
            if (type == 0x2F) return nullptr;
            if (IsVariableLengthMeta(type)) {
                uint32_t length = 0;
                if (!scan.VarLen(length)) {
                    return TrackProblem(index, scan.Position(), ": Variable-length problem on meta-event.");
                }
                if (!scan.SkipData(length)) return TrackProblem(index, scan.Length(), ": Variable-length data on meta-event.");
            } else {
                // Every other meta type has a one-byte length, even 0x80 and above.
                uint8_t length = 0;
                if (!scan.Byte(length)) return TrackProblem(index, scan.Position(), ": Length problem on meta-event.");
                if (!scan.SkipData(length)) return TrackProblem(index, scan.Length(), ": Data problem on meta-event.");
            }
            continue;
        }
        if (first == 0xF0 || first == 0xF7) {
            uint32_t length = 0;
            if (!scan.VarLen(length)) {
                return TrackProblem(index, scan.Position(), ": Variable-length problem on SysEx message.");
            }
            // This sentence has no colon after the offset.
            if (!scan.SkipData(length)) return TrackProblem(index, scan.Length(), " Variable-Length data on SysEx message.");
            continue;
        }
        if (first > 0xF0) return TrackProblem(index, scan.Position(), ": Incorrect first byte.");
        if (first >= 0x80) {
            runningStatus = first;
            uint8_t data1 = 0;
            if (!scan.Byte(data1) || data1 >= 0x80) {
                return TrackProblem(index, scan.Position(), ": Message first data byte problem.");
            }
        }
        // A data byte with no status before it in the track counts as the
        // first of two data bytes.
        const bool oneDataByte = runningStatus >= 0xC0 && runningStatus <= 0xDF;
        if (!oneDataByte) {
            uint8_t data2 = 0;
            if (!scan.Byte(data2) || data2 >= 0x80) {
                return TrackProblem(index, scan.Position(), ": Message second data byte problem.");
            }
        }
    }
}

const char* InFile(const char* problem) {
    std::snprintf(t_answerText, sizeof t_answerText, "Error encountered in file: %s", problem);
    return t_answerText;
}

// Reads track `index` into its buffer and checks it; null on success.
const char* ReadTrack(OpenFile& file, MIDI_TRACK& track, int index) {
    uint8_t header[kChunkHeaderSize];
    if (!file.Read(header, sizeof header) || std::memcmp(header, "MTrk", 4) != 0) return kTrackChunk;
    const uint32_t length = Be32(header + 4);
    if (length > static_cast<uint32_t>(INT32_MAX) || length > file.Remaining()) return kTrackChunk;
    track.data.reset(new (std::nothrow) uint8_t[length]());
    if (!track.data) return kNoMemory;
    track.length = static_cast<int32_t>(length);
    if (!file.Read(track.data.get(), length)) return kTrackChunk;
    if (const char* problem = CheckTrack(track, index)) return InFile(problem);
    return nullptr;
}

const char* Load(const char* fileName, MIDI_PLAYER& song) {
    if (!fileName) return kCannotOpen;
    OpenFile file(fileName);
    if (!file.IsOpen()) return kCannotOpen;

    uint8_t header[kHeaderSize];
    if (!file.Read(header, sizeof header)) return kHeaderRead;
    if (std::memcmp(header, "RIFF", 4) == 0) {
        // One wrapper at most: a second "RIFF" is simply not a MIDI header.
        if (!file.Skip(kRiffSkip) || !file.Read(header, sizeof header)) return kHeaderRead;
    }
    if (std::memcmp(header, "MThd", 4) != 0 || Be32(header + 4) != 6) return kHeaderChunk;
    song.format = Be16(header + 8);
    song.trackCount = Be16(header + 10);
    song.division = Be16(header + 12);

    if (song.division < 0) return kSmpte;
    song.tempo = 500000;
    if (song.format < 0 || song.format > 2 || (song.format == 0 && song.trackCount != 1)) return kInconsistent;
    if (song.format == 2) return kFormat2;
    if (song.trackCount < 0) return kNoMemory;

    song.tracks.reset(new (std::nothrow) MIDI_TRACK[song.trackCount]());
    if (!song.tracks) return kNoMemory;
    for (int i = 0; i < song.trackCount; ++i) {
        if (const char* problem = ReadTrack(file, song.tracks[i], i)) return problem;
    }
    return nullptr;
}

}  // namespace

const char* LoadMidiFile(const char* fileName, MIDI_PLAYER& song) {
    const char* problem = Load(fileName, song);
    if (problem) ReleaseMidiSong(song);
    return problem;
}

void ReleaseMidiSong(MIDI_PLAYER& song) {
    song.tracks.reset();
    song.trackCount = 0;
}
