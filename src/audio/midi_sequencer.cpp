// Two threads share the player: the user-interface thread starts, stops and
// closes it; the timer thread runs Tick, and at the end of the song restarts
// it. They are kept apart by the player's lock and two rules:
//
// - Every timer callback takes the lock and first checks that it is still
//   wanted: the timer is running and the callback's event is the player's
//   current one. A callback that lost the race to a stop (or to a newer song)
//   returns without touching anything.
// - The user-interface thread never waits for the timer while it holds the
//   lock: StopPlayback marks the player stopped and takes the event's
//   identifier under the lock, then lets go of it and cancels the event
//   (timeKillEvent waits for a callback that is still running, which can now
//   only return at once). Once it has returned no callback runs, so the song
//   may be replaced or released.
//
// The restart at the end of the song happens inside a Tick, under the lock:
// reading the file, the reset, the swap of the songs and the new timer. Its
// 10 ms of silence are a one-shot timer event rather than a sleep on the
// timer thread, so the lock is never held across a wait, a StopPlayback that
// comes meanwhile cancels that event like any other, and no timer is created
// after a stop or a close.
#include "audio/midi_sequencer.h"

#include "platform/mmsystem.h"
#include "platform/multimedia.h"
#include "platform/system.h"

#include <algorithm>
#include <limits>

namespace {

void CALLBACK Tick(UINT timerId, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);

// Reads a track's bytes for playing. Every read stays inside the track's
// data: the reader's check has walked each event, so running past the end
// means the decoding disagrees with the data, and the track then ends.
class TrackReader {
public:
    explicit TrackReader(MIDI_TRACK& track) : m_track(track) {}

    bool Byte(uint8_t& out)
    {
        if (m_track.cursor >= static_cast<uint32_t>(m_track.length)) return false;
        out = m_track.data[m_track.cursor++];
        return true;
    }

    // A variable-length quantity; leading 0x80 bytes add nothing, however many.
    bool Quantity(uint32_t& out)
    {
        out = 0;
        uint8_t b = 0;
        do {
            if (!Byte(b)) return false;
            out = out << 7 | (b & 0x7F);
        } while (b & 0x80);
        return true;
    }

    bool Skip(uint32_t count)
    {
        if (count > static_cast<uint32_t>(m_track.length) - m_track.cursor) return false;
        m_track.cursor += count;
        return true;
    }

private:
    MIDI_TRACK& m_track;
};

enum class Played { Event, EndOfTrack };

// A meta event after its 0xFF. Lengths are read the way the reader's check
// read them (a quantity for the text types 0 to 6 and 127, one byte for the
// others), so playing walks exactly the bytes that were checked.
Played PlayMeta(MIDI_PLAYER& player, TrackReader& in)
{
    uint8_t type = 0;
    if (!in.Byte(type) || type == 0x2F) return Played::EndOfTrack;
    uint32_t length = 0;
    if (IsVariableLengthMeta(type)) {
        if (!in.Quantity(length)) return Played::EndOfTrack;
    } else {
        uint8_t one = 0;
        if (!in.Byte(one)) return Played::EndOfTrack;
        length = one;
    }
    if (type == 0x51 && length >= 3) {
        uint8_t b[3];
        if (!in.Byte(b[0]) || !in.Byte(b[1]) || !in.Byte(b[2])) return Played::EndOfTrack;
        player.tempo = b[0] << 16 | b[1] << 8 | b[2];
        length -= 3;
    }
    // A Set Tempo shorter than three bytes changes nothing.
    return in.Skip(length) ? Played::Event : Played::EndOfTrack;
}

// One event at the track's cursor; the cursor ends after it.
Played PlayEvent(MIDI_PLAYER& player, MIDI_TRACK& track)
{
    TrackReader in(track);
    uint8_t first = 0;
    if (!in.Byte(first)) return Played::EndOfTrack;
    if (first == 0xFF) return PlayMeta(player, in);
    if (first >= 0xF0) {
        uint32_t length = 0;
        return in.Quantity(length) && in.Skip(length) ? Played::Event : Played::EndOfTrack;
    }
    uint8_t data1 = first;
    if (first & 0x80) {
        track.runningStatus = first;
        if (!in.Byte(data1)) return Played::EndOfTrack;
    }
    const uint8_t kind = track.runningStatus & 0xF0;
    uint8_t data2 = 0;
    if (kind != 0xC0 && kind != 0xD0 && !in.Byte(data2)) return Played::EndOfTrack;
    // Data bytes before any status at the start of a track: the check took
    // them as a two-byte message; there is no status to send them with.
    if (track.runningStatus == 0) return Played::Event;
    midiOutShortMsg(player.device, track.runningStatus | DWORD(data1) << 8 | DWORD(data2) << 16);
    return Played::Event;
}

bool ReadDelta(MIDI_TRACK& track, double& wait)
{
    uint32_t delta = 0;
    if (!TrackReader(track).Quantity(delta)) return false;
    wait += delta;
    return true;
}

// Song ticks in one timer period at the tempo in force. A tempo of 0 makes
// the step infinite (everything falls due at once); a division of 0 never
// moves.
double Step(const MIDI_PLAYER& player)
{
    if (player.division <= 0) return 0.0;
    if (player.tempo <= 0) return std::numeric_limits<double>::infinity();
    return 1000.0 * player.timerPeriod * player.division / player.tempo;
}

// Advances one track by the periods of this tick: `skipped` periods in which
// nothing fell due, at skippedStep (the tempo cannot have changed in them),
// then the tick's own period at the tempo in force now. The countdown is the
// same, step for step, as one tick per period; false once it has ended.
bool AdvanceTrack(MIDI_PLAYER& player, MIDI_TRACK& track, int32_t skipped, double skippedStep)
{
    if (!track.started) {
        track.wait = 0.0;
        track.started = 1;
        if (!ReadDelta(track, track.wait)) {
            track.ended = 1;
            return false;
        }
    } else {
        for (int32_t i = 0; i < skipped; ++i) track.wait -= skippedStep;
        track.wait -= Step(player);
    }
    while (track.wait <= 0.0) {
        if (PlayEvent(player, track) == Played::EndOfTrack || !ReadDelta(track, track.wait)) {
            track.ended = 1;
            return false;
        }
    }
    return true;
}

// The longest sleep between two ticks, in periods: a song that never moves
// (division 0) or waits long still ticks now and then.
constexpr int32_t kMaxPeriodsPerTick = 1000;

// Periods from this tick to the one in which the earliest live track's next
// event falls due, counted down exactly as the ticks will count.
int32_t PeriodsUntilDue(const MIDI_PLAYER& player)
{
    const double step = Step(player);
    int32_t soonest = kMaxPeriodsPerTick;
    for (int i = 0; i < player.trackCount; ++i) {
        const MIDI_TRACK& track = player.tracks[i];
        if (track.ended) continue;
        if (!track.started) return 1;
        double wait = track.wait;
        int32_t periods = 0;
        while (periods < soonest) {
            ++periods;
            wait -= step;
            if (wait <= 0.0) break;
        }
        soonest = std::min(soonest, periods);
    }
    return soonest;
}

void TakeSong(MIDI_PLAYER& player, MIDI_PLAYER& song)
{
    player.format = song.format;
    player.trackCount = song.trackCount;
    player.division = song.division;
    player.tempo = song.tempo;
    player.tracks.swap(song.tracks);   // the replaced tracks go with `song`
    song.trackCount = 0;
}

void ResetSong(MIDI_PLAYER& player)
{
    player.tempo = 500000;
    for (int i = 0; i < player.trackCount; ++i) {
        MIDI_TRACK& t = player.tracks[i];
        t.cursor = 0;
        t.runningStatus = 0;
        t.started = 0;
        t.ended = 0;
        t.wait = 0.0;
    }
    player.periodsPerTick = 1;
}

UINT FinestPeriod()
{
    TIMECAPS caps{};
    return timeGetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR ? caps.wPeriodMin : 1;
}

UINT StartTicking(MIDI_PLAYER& player)
{
    return timeSetEvent(player.timerPeriod, 0, Tick, reinterpret_cast<DWORD_PTR>(&player), TIME_PERIODIC);
}

// Lock held: the callback still belongs to a playing song.
bool Wanted(const MIDI_PLAYER& player, UINT timerId)
{
    return player.timerRunning && player.timerId == timerId;
}

void CALLBACK ResumeAfterSilence(UINT timerId, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    MIDI_PLAYER& player = *reinterpret_cast<MIDI_PLAYER*>(user);
    std::lock_guard<PlayerLock> guard(player.lock);
    if (!Wanted(player, timerId)) return;
    player.timerId = StartTicking(player);
}

// Lock held, on the timer thread, every track ended: the song file is read
// again and the song plays from its start after a reset and a short silence.
// If the file cannot be read now the player stays silent, still counted as
// running, until it is stopped.
void RestartAtEnd(MIDI_PLAYER& player)
{
    timeKillEvent(player.timerId);
    MIDI_PLAYER song;
    song.owner = player.owner;
    song.device = player.device;
    if (!player.fileName || LoadMidiFile(player.fileName, song)) return;
    timeEndPeriod(player.timerPeriod);
    midiOutReset(player.device);
    TakeSong(player, song);
    player.timerPeriod = FinestPeriod();
    ResetSong(player);
    timeBeginPeriod(player.timerPeriod);
    player.timerId = timeSetEvent(kRestartSilenceMs, 0, ResumeAfterSilence, reinterpret_cast<DWORD_PTR>(&player),
                                  TIME_ONESHOT);
}

void CALLBACK Tick(UINT timerId, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    MIDI_PLAYER& player = *reinterpret_cast<MIDI_PLAYER*>(user);
    std::lock_guard<PlayerLock> guard(player.lock);
    if (!Wanted(player, timerId)) return;
    const int32_t skipped = player.periodsPerTick - 1;
    const double skippedStep = Step(player);
    int live = 0;
    for (int i = 0; i < player.trackCount; ++i) {
        MIDI_TRACK& track = player.tracks[i];
        if (track.ended) continue;
        if (AdvanceTrack(player, track, skipped, skippedStep)) ++live;
    }
    if (live == 0) {
        RestartAtEnd(player);
        return;
    }
    // Every message is still sent in the period it falls due, in the same
    // order; the timer only sleeps through the periods in between.
    const int32_t periods = PeriodsUntilDue(player);
    player.periodsPerTick = plat::SkipTimerPeriods(timerId, static_cast<UINT>(periods)) ? periods : 1;
}

}  // namespace

void StartSong(MIDI_PLAYER& player, const char* fileName)
{
    MIDI_PLAYER song;
    song.owner = player.owner;
    song.device = player.device;
    const char* name = fileName ? fileName : player.fileName;
    if (!name || LoadMidiFile(name, song)) return;
    if (fileName) {
        std::lock_guard<PlayerLock> guard(player.lock);
        player.fileName = fileName;
    }
    StopPlayback(player);
    std::lock_guard<PlayerLock> guard(player.lock);
    TakeSong(player, song);
    player.timerPeriod = FinestPeriod();
    ResetSong(player);
    timeBeginPeriod(player.timerPeriod);
    player.timerRunning = 1;
    player.timerId = StartTicking(player);
}

void StopPlayback(MIDI_PLAYER& player)
{
    UINT timerId = 0;
    UINT period = 0;
    HMIDIOUT device = nullptr;
    {
        std::lock_guard<PlayerLock> guard(player.lock);
        if (!player.timerRunning) return;
        player.timerRunning = 0;
        timerId = player.timerId;
        period = player.timerPeriod;
        device = player.device;
    }
    timeKillEvent(timerId);
    timeEndPeriod(period);
    midiOutReset(device);
    Sleep(10);
}
