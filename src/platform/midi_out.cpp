// MIDI output. Device 0 is the program's own synthesizer, so a machine
// without MIDI hardware still plays; the host's ALSA sequencer ports that
// take MIDI follow as devices 1, 2, ...; the mapper is the synthesizer. A
// backend that records the program's MIDI (headless) gets every message
// instead.
#include "platform/mmsystem.h"
#include "platform/multimedia_testing.h"

#include "platform/backend.h"
#include "platform/sound_mix.h"
#include "platform/synth.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

// Lists MIDI outputs, opens handles on them and routes each short message to one of three places:
// a recording backend, the program's sound mix or an ALSA sequencer port. One shared state,
// guarded by a single mutex, holds the port list, the sequencer client and the open handles. The
// host is asked for its ports when a device count is first needed, and the list then stays fixed,
// so device numbers keep their meaning. A handle must come from midiOutOpen and is looked up among
// the open ones before messages, reset or close act on it.
struct PlatMidiOut {
    UINT deviceId = 0;
    int port = -1;                      // index into the host's ports; -1: the synthesizer
    // Made by midiOutOpen for host ports only and freed by midiOutClose; null for the synthesizer,
    // the mapper and test devices.
    snd_midi_event_t* encoder = nullptr;
};

namespace {

constexpr const char* kSynthName = "Plumwik Synthesizer";

struct HostPort {
    std::string name;
    int client = 0;
    int port = 0;
};

struct MidiOut {
    std::mutex lock;   // everything below
    bool listed = false;
    std::vector<HostPort> ports;
    snd_seq_t* seq = nullptr;           // open while the host has ports
    int ownPort = -1;
    // When not empty, this replaces the real list entirely, synthesizer included.
    std::vector<plat::MidiDeviceInfo> testDevices;
    std::vector<PlatMidiOut*> openOrder;
    // Counts messages accepted by midiOutShortMsg; the controllers midiOutReset sends are not
    // counted.
    uint64_t sent = 0;
};

MidiOut& M()
{
    static MidiOut m;
    return m;
}

// Stands in for ALSA's default error handler, which prints to stderr, so a machine without a
// sequencer gets just the one line from ListHostPorts.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

// With the lock held. The host's ports are read once: a machine without an
// ALSA sequencer (no sound hardware) has none, and says so.
void ListHostPorts(MidiOut& m)
{
    if (m.listed) return;
    // Set before the attempt, so a failed open is not tried again on later calls.
    m.listed = true;
    snd_lib_error_set_handler(Quiet);
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) {
        std::fprintf(stderr, "plumwik: no ALSA sequencer: the synthesizer is the only MIDI output\n");
        return;
    }
    snd_seq_set_client_name(seq, "Plumwik");
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    const int self = snd_seq_client_id(seq);
    // The query steps to the next higher number, so -1 starts before client 0; the ports below
    // start the same way.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        if (id == self || id == SND_SEQ_CLIENT_SYSTEM) continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            const unsigned need = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
            // A port must accept both writing and subscription, hence the comparison with the
            // whole mask; ports marked as not for export are left out.
            if ((caps & need) != need || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) continue;
            m.ports.push_back(HostPort{snd_seq_port_info_get_name(port), id, snd_seq_port_info_get_port(port)});
        }
    }
    // Without ports the client is closed and m.seq stays null, which SendToHost checks.
    if (m.ports.empty()) {
        snd_seq_close(seq);
        return;
    }
    m.seq = seq;
    m.ownPort = snd_seq_create_simple_port(seq, "Plumwik music", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                           SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
}

size_t DeviceCount(MidiOut& m)
{
    if (!m.testDevices.empty()) return m.testDevices.size();
    ListHostPorts(m);
    // The 1 is the synthesizer: two host ports give three devices, numbered 0 to 2.
    return 1 + m.ports.size();
}

// Compares addresses without reading the handle, so null or an already deleted handle can be
// checked. The lock must be held.
bool IsOpen(MidiOut& m, HMIDIOUT out)
{
    return out && std::find(m.openOrder.begin(), m.openOrder.end(), out) != m.openOrder.end();
}

void SendToHost(MidiOut& m, PlatMidiOut* out, uint32_t message)
{
    if (!m.seq || out->port < 0 || out->port >= static_cast<int>(m.ports.size()) || !out->encoder) return;
    // The status is the low byte: 0x007F3C90 becomes 90 3C 7F, a note-on for note 60 at velocity
    // 127.
    const unsigned char bytes[3] = {static_cast<unsigned char>(message), static_cast<unsigned char>(message >> 8),
                                    static_cast<unsigned char>(message >> 16)};
    const unsigned kind = bytes[0] & 0xF0;
    // Program change and channel pressure carry one data byte, the other channel messages two.
    const long count = (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    // Clears what the encoder kept from the previous message, so each one is parsed on its own.
    snd_midi_event_reset_encode(out->encoder);
    if (snd_midi_event_encode(out->encoder, bytes, count, &ev) <= 0 || ev.type == SND_SEQ_EVENT_NONE) return;
    snd_seq_ev_set_source(&ev, m.ownPort);
    snd_seq_ev_set_dest(&ev, m.ports[out->port].client, m.ports[out->port].port);
    // Bypasses the sequencer's queues; the direct output call below also skips the client's
    // buffer, so no drain is needed.
    snd_seq_ev_set_direct(&ev);
    snd_seq_event_output_direct(m.seq, &ev);
}

// Runs with the lock held, so messages from several threads go out one at a time, and RecordMidi
// must not call back into functions that take the lock.
void Deliver(MidiOut& m, PlatMidiOut* out, uint32_t message)
{
    const plat::BackendOps* backend = plat::CurrentBackend();
    if (backend && backend->midi && backend->midi->RecordMidi)
        backend->midi->RecordMidi(message);
    else if (out->port < 0)
        plat::sound::SendToProgramMix(message);
    else
        SendToHost(m, out, message);
}

}  // namespace

UINT midiOutGetNumDevs()
{
    MidiOut& m = M();
    std::lock_guard<std::mutex> guard(m.lock);
    return static_cast<UINT>(DeviceCount(m));
}

MMRESULT midiOutGetDevCapsA(UINT_PTR deviceId, LPMIDIOUTCAPSA caps, UINT size)
{
    if (!caps || size < sizeof(MIDIOUTCAPSA)) return MMSYSERR_INVALPARAM;
    MidiOut& m = M();
    std::lock_guard<std::mutex> guard(m.lock);
    std::memset(caps, 0, sizeof *caps);
    std::string name;
    WORD technology = MOD_MIDIPORT;
    // Tested before the range check, which the mapper's number, 0xFFFFFFFF, would fail.
    if (deviceId == MIDI_MAPPER) {
        name = kSynthName;
        technology = MOD_MAPPER;
    } else if (deviceId >= DeviceCount(m)) {
        return MMSYSERR_BADDEVICEID;
    } else if (!m.testDevices.empty()) {
        // An unreadable device still occupies its number; only asking for its capabilities fails.
        if (!m.testDevices[deviceId].readable) return MMSYSERR_NODRIVER;
        name = m.testDevices[deviceId].name;
    } else if (deviceId == 0) {
        name = kSynthName;
        technology = MOD_SWSYNTH;
    } else {
        name = m.ports[deviceId - 1].name;
    }
    // Cuts a long name to 31 characters plus the terminating zero.
    std::snprintf(caps->szPname, sizeof caps->szPname, "%s", name.c_str());
    caps->wTechnology = technology;
    caps->wVoices = technology == MOD_MIDIPORT ? 0 : 256;
    caps->wNotes = technology == MOD_MIDIPORT ? 0 : 256;
    caps->wChannelMask = 0xFFFF;
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutOpen(LPHMIDIOUT out, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)
{
    if (!out) return MMSYSERR_INVALPARAM;
    *out = nullptr;
    // No notifications are offered, so callback and instance go unused.
    if (flags != CALLBACK_NULL) return MMSYSERR_INVALFLAG;
    MidiOut& m = M();
    std::lock_guard<std::mutex> guard(m.lock);
    auto* handle = new PlatMidiOut;
    handle->deviceId = deviceId;
    if (deviceId != MIDI_MAPPER) {
        if (deviceId >= DeviceCount(m)) {
            delete handle;
            return MMSYSERR_BADDEVICEID;
        }
        if (m.testDevices.empty() && deviceId > 0) {
            // Device 0 is the synthesizer, so device 3 is ports[2].
            handle->port = static_cast<int>(deviceId) - 1;
            if (snd_midi_event_new(16, &handle->encoder) < 0) handle->encoder = nullptr;
        }
    }
    // The synthesizer loads beside the program's start; started here too for
    // a program that plays before anything else asked for it. A test's own
    // device list plays nowhere.
    const plat::BackendOps* backend = plat::CurrentBackend();
    if (handle->port < 0 && m.testDevices.empty() && !(backend && backend->midi && backend->midi->RecordMidi)) plat::synth::StartSynthesizer();
    m.openOrder.push_back(handle);
    *out = handle;
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutShortMsg(HMIDIOUT out, DWORD message)
{
    MidiOut& m = M();
    std::lock_guard<std::mutex> guard(m.lock);
    if (!IsOpen(m, out)) return MMSYSERR_INVALHANDLE;
    // Needs a status byte from 0x80 to 0xEF: a leading data byte (running status) and system
    // messages are refused.
    if ((message & 0x80) == 0 || (message & 0xF0) == 0xF0) return MMSYSERR_INVALPARAM;
    Deliver(m, out, message);
    ++m.sent;
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutReset(HMIDIOUT out)
{
    MidiOut& m = M();
    std::lock_guard<std::mutex> guard(m.lock);
    if (!IsOpen(m, out)) return MMSYSERR_INVALHANDLE;
    const plat::BackendOps* backend = plat::CurrentBackend();
    if (backend && backend->midi && backend->midi->RecordMidiReset) {
        backend->midi->RecordMidiReset();
    } else if (out->port < 0) {
        plat::sound::ResetProgramMix();
    } else {
        // A port is silenced the way a cable would be: sound off, notes off,
        // sustain off on every channel.
        for (uint32_t channel = 0; channel < 16; ++channel) {
            // The shift binds before the ors: on channel 2 this is 0x78B2, sent as B2 78 00,
            // controller 120 with value 0.
            SendToHost(m, out, 0xB0 | channel | 120u << 8);
            SendToHost(m, out, 0xB0 | channel | 123u << 8);
            SendToHost(m, out, 0xB0 | channel | 64u << 8);
        }
    }
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutClose(HMIDIOUT out)
{
    MidiOut& m = M();
    std::lock_guard<std::mutex> guard(m.lock);
    if (!IsOpen(m, out)) return MMSYSERR_INVALHANDLE;
    // Taken off the list before the delete, so later calls with this handle are refused; the
    // others keep their opening order.
    m.openOrder.erase(std::remove(m.openOrder.begin(), m.openOrder.end(), out), m.openOrder.end());
    if (out->encoder) snd_midi_event_free(out->encoder);
    delete out;
    return MMSYSERR_NOERROR;
}

namespace plat {

void SetMidiDevicesForTesting(const std::vector<MidiDeviceInfo>& devices)
{
    MidiOut& m = M();
    std::lock_guard<std::mutex> guard(m.lock);
    m.testDevices = devices;
}

void RestoreMidiDevices()
{
    // Takes the lock through the call, so it must not be held here.
    SetMidiDevicesForTesting({});
}

std::vector<uint32_t> OpenMidiOutputs()
{
    MidiOut& m = M();
    std::lock_guard<std::mutex> guard(m.lock);
    std::vector<uint32_t> ids;
    for (PlatMidiOut* out : m.openOrder) ids.push_back(out->deviceId);
    return ids;
}

uint64_t MidiMessagesSent()
{
    MidiOut& m = M();
    std::lock_guard<std::mutex> guard(m.lock);
    return m.sent;
}

}  // namespace plat
