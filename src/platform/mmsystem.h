// The multimedia calls: the periodic timer with its period, MIDI output and
// playing wave sounds. The values are our own.
//
// The timer runs its callbacks on a thread of its own, at absolute deadlines
// (start + n periods), so a late wake-up is caught up by the next callbacks
// and the beat never drifts. Under a backend with a clock of its own (the
// headless one) the deadlines are on that clock and the timer thread moves in
// step with the program's time.
//
// MIDI output device 0 is the program's own software synthesizer; the host's
// MIDI ports follow. The mapper (MIDI_MAPPER) is the synthesizer.
#pragma once

#include "platform/types.h"

#include <cstdint>

#ifndef CALLBACK
#define CALLBACK
#endif

typedef uintptr_t DWORD_PTR;
typedef UINT MMRESULT;

#define MMSYSERR_NOERROR 0u
#define MMSYSERR_ERROR 1u
#define MMSYSERR_BADDEVICEID 2u
#define MMSYSERR_ALLOCATED 4u
#define MMSYSERR_INVALHANDLE 5u
#define MMSYSERR_NODRIVER 6u
#define MMSYSERR_NOMEM 7u
#define MMSYSERR_INVALFLAG 10u
#define MMSYSERR_INVALPARAM 11u
#define TIMERR_NOERROR 0u
#define TIMERR_NOCANDO 97u

// ---- timer

struct TIMECAPS {
    UINT wPeriodMin;   // the finest period offered, milliseconds
    UINT wPeriodMax;
};
typedef TIMECAPS* LPTIMECAPS;

typedef void(CALLBACK* LPTIMECALLBACK)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                                       DWORD_PTR reserved2);

#define TIME_ONESHOT 0x0000u
#define TIME_PERIODIC 0x0001u

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size);
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
// Starts a timer event: the callback runs `delay` ms from now, and then every
// `delay` ms for TIME_PERIODIC. Returns its identifier, 0 on failure.
UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
// Cancels it. When it returns, the event's callback is not running (unless
// the caller is that callback) and will not run again.
MMRESULT timeKillEvent(UINT timerId);

// ---- MIDI output

struct PlatMidiOut;
typedef PlatMidiOut* HMIDIOUT;
typedef HMIDIOUT* LPHMIDIOUT;

#define MAXPNAMELEN 32
#define MIDI_MAPPER (static_cast<UINT>(-1))
#define CALLBACK_NULL 0x00000000u

#define MOD_MIDIPORT 1
#define MOD_SYNTH 2
#define MOD_SWSYNTH 7
#define MOD_MAPPER 5

struct MIDIOUTCAPSA {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    CHAR szPname[MAXPNAMELEN];
    WORD wTechnology;
    WORD wVoices;
    WORD wNotes;
    WORD wChannelMask;
    DWORD dwSupport;
};
typedef MIDIOUTCAPSA* LPMIDIOUTCAPSA;

UINT midiOutGetNumDevs();
MMRESULT midiOutGetDevCapsA(UINT_PTR deviceId, LPMIDIOUTCAPSA caps, UINT size);
MMRESULT midiOutOpen(LPHMIDIOUT out, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
// One channel message: status in the low byte, then the data bytes.
MMRESULT midiOutShortMsg(HMIDIOUT out, DWORD message);
// Silences every sounding note on every channel.
MMRESULT midiOutReset(HMIDIOUT out);
MMRESULT midiOutClose(HMIDIOUT out);

// ---- wave sounds

#define SND_ASYNC 0x0001u
#define SND_NODEFAULT 0x0002u
#define SND_RESOURCE 0x00040004u

// Plays a wave: `sound` names a "WAVE" resource of `module` (SND_RESOURCE;
// a null module: the program's own); null stops the sound playing. Returns at
// once (every sound plays asynchronously, in the program's one sound output,
// mixed with the music) and cuts off a sound still playing. A sound that
// cannot be found plays the default sound unless SND_NODEFAULT is given.
BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);
