#include "song.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>

#include "smf_writer.h"

namespace soundgen {

namespace {

constexpr uint32_t kEighth = kDivision / 2;
constexpr uint32_t kHalfBar = 4 * kEighth;
constexpr uint32_t kBar = 8 * kEighth;

// The form, in bars: a two-bar intro, three verses of twelve bars (plain,
// varied and livelier, plain again with a second voice) and a two-bar tag.
constexpr int kIntroBar = 0;
constexpr int kVerse1Bar = 2;
constexpr int kVerse2Bar = 14;
constexpr int kVerse3Bar = 26;
constexpr int kTagBar = 38;
constexpr int kBarCount = 40;
constexpr uint32_t kSongEnd = kBarCount * kBar;

constexpr uint32_t BarTick(int bar) { return static_cast<uint32_t>(bar) * kBar; }

constexpr uint32_t kCalmTempo = 600000;     // 100 quarter notes a minute
constexpr uint32_t kLivelyTempo = 566038;   // 106 a minute, for the varied verse

enum Channel { kMelodyChannel = 0, kVoiceChannel = 1, kGuitarChannel = 2, kBassChannel = 3, kDrumChannel = 9 };

// General MIDI programs (numbered from 0).
enum Program {
    kGlockenspiel = 9,
    kMusicBox = 10,
    kMarimba = 12,
    kNylonGuitar = 24,
    kAcousticBass = 32,
    kStrings = 48,
    kFlute = 73,
};

// Percussion keys on the drum channel.
enum Drum {
    kKick = 36,
    kSideStick = 37,
    kClosedHat = 42,
    kTambourine = 54,
    kCabasa = 69,
    kHighWoodBlock = 76,
    kLowWoodBlock = 77,
    kOpenTriangle = 81,
};

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "plumwik-soundgen: %s\n", why.c_str());
    std::exit(1);
}

struct Tone {
    int key;                // -1 for a rest
    uint32_t start;         // ticks from the start of the line
    uint32_t length;
};

int KeyOf(const std::string& name) {
    static const int pitchClass[] = {9, 11, 0, 2, 4, 5, 7};   // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        Fail("bad note " + name);
    }
    int key = pitchClass[name[0] - 'A'];
    size_t pos = 1;
    if (name[pos] == '#') {
        ++key;
        ++pos;
    } else if (name[pos] == 'b') {
        --key;
        ++pos;
    }
    if (pos + 1 != name.size() || name[pos] < '0' || name[pos] > '8') {
        Fail("bad note " + name);
    }
    return key + 12 * (name[pos] - '0' + 1);
}

// A line in a compact notation: "C5/2" is C5 for two eighths, "R/4" a rest of
// four; "|" marks a bar line and checks that the bar is full.
std::vector<Tone> ParseLine(const std::string& text) {
    std::vector<Tone> tones;
    std::istringstream in(text);
    std::string token;
    uint32_t now = 0;
    uint32_t barStart = 0;
    while (in >> token) {
        if (token == "|") {
            if (now - barStart != kBar) {
                Fail("bar of wrong length in: " + text);
            }
            barStart = now;
            continue;
        }
        const size_t slash = token.find('/');
        if (slash == std::string::npos) {
            Fail("bad token " + token);
        }
        const uint32_t length = static_cast<uint32_t>(std::stoi(token.substr(slash + 1))) * kEighth;
        const std::string name = token.substr(0, slash);
        tones.push_back({name == "R" ? -1 : KeyOf(name), now, length});
        now += length;
    }
    if (now - barStart != kBar) {
        Fail("last bar of wrong length in: " + text);
    }
    return tones;
}

// The tune, as the children sing it.
const char* const kTune =
    "C5/2 C5/2 G5/2 G5/2 | A5/2 A5/2 G5/4 | F5/2 F5/2 E5/2 E5/2 | D5/2 D5/2 C5/4 |"
    " G5/2 G5/2 F5/2 F5/2 | E5/2 E5/2 D5/4 | G5/2 G5/2 F5/2 F5/2 | E5/2 E5/2 D5/4 |"
    " C5/2 C5/2 G5/2 G5/2 | A5/2 A5/2 G5/4 | F5/2 F5/2 E5/2 E5/2 | D5/2 D5/2 C5/4";

// The varied verse: the tune's notes stay on the beats, with neighbour and
// chord notes between them.
const char* const kVariation =
    " C5/1 D5/1 E5/1 C5/1 G5/1 A5/1 G5/1 E5/1 | A5/1 C6/1 A5/1 F5/1 G5/1 E5/1 C5/1 E5/1 |"
    " F5/1 A5/1 G5/1 F5/1 E5/1 G5/1 E5/1 C5/1 | D5/1 B4/1 D5/1 F5/1 E5/1 D5/1 C5/2 |"
    " G5/1 A5/1 G5/1 E5/1 F5/1 G5/1 F5/1 D5/1 | E5/1 G5/1 E5/1 C5/1 D5/1 B4/1 G4/1 B4/1 |"
    " G5/1 A5/1 G5/1 E5/1 F5/1 G5/1 F5/1 D5/1 | E5/1 F5/1 E5/1 C5/1 D5/2 G4/1 B4/1 |"
    " C5/1 D5/1 E5/1 C5/1 G5/1 A5/1 G5/1 E5/1 | A5/1 C6/1 A5/1 F5/1 G5/1 E5/1 C5/1 E5/1 |"
    " F5/1 A5/1 G5/1 F5/1 E5/1 G5/1 E5/1 C5/1 | D5/1 B4/1 D5/1 F5/1 E5/1 D5/1 C5/2";

const char* const kTagTune = "F5/2 A5/2 G5/2 D5/2 | C5/8";

// Chords, one per half bar.
enum Chord { kC, kF, kG, kG7 };

const Chord kVerseChords[] = {
    kC, kC, kF, kC, kF, kC, kG7, kC,    // Twinkle, twinkle, little star, how I wonder what you are
    kC, kG7, kC, kG, kC, kG7, kC, kG,   // Up above the world so high, like a diamond in the sky
    kC, kC, kF, kC, kF, kC, kG7, kC,    // Twinkle, twinkle, little star, how I wonder what you are
};
const Chord kIntroChords[] = {kC, kC, kG, kG7};
const Chord kTagChords[] = {kF, kG7, kC, kC};

struct ChordNotes {
    int tones[4];       // root, fifth, third and the colour note of the guitar's pattern
    int bassRoot;
    int bassFifth;
    int pitchClasses[4];
    int pitchClassCount;
};

const ChordNotes& NotesOf(Chord c) {
    static const ChordNotes table[] = {
        /* C  */ {{48, 55, 64, 55}, 36, 43, {0, 4, 7, 0}, 3},
        /* F  */ {{53, 60, 69, 60}, 41, 36, {5, 9, 0, 0}, 3},
        /* G  */ {{55, 62, 71, 62}, 43, 38, {7, 11, 2, 0}, 3},
        /* G7 */ {{55, 62, 65, 62}, 43, 38, {7, 11, 2, 5}, 4},
    };
    return table[c];
}

bool InChord(Chord c, int key) {
    const ChordNotes& n = NotesOf(c);
    for (int i = 0; i < n.pitchClassCount; ++i) {
        if (key % 12 == n.pitchClasses[i]) {
            return true;
        }
    }
    return false;
}

struct HalfBar {
    int bar;
    int half;
    Chord chord;
};

std::vector<HalfBar> ChordMap() {
    std::vector<HalfBar> map;
    auto add = [&map](int firstBar, const Chord* chords, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            map.push_back({firstBar + static_cast<int>(i / 2), static_cast<int>(i % 2), chords[i]});
        }
    };
    add(kIntroBar, kIntroChords, std::size(kIntroChords));
    for (int verseBar : {kVerse1Bar, kVerse2Bar, kVerse3Bar}) {
        add(verseBar, kVerseChords, std::size(kVerseChords));
    }
    add(kTagBar, kTagChords, std::size(kTagChords));
    if (map.size() != 2 * kBarCount) {
        Fail("chord map does not cover the song");
    }
    return map;
}

uint32_t HalfBarTick(const HalfBar& h) { return BarTick(h.bar) + static_cast<uint32_t>(h.half) * kHalfBar; }

Chord ChordAt(const std::vector<HalfBar>& map, uint32_t tick) {
    return map[std::min<size_t>(tick / kHalfBar, map.size() - 1)].chord;
}

// Louder on the first beat of a bar, a little on the third, softer between.
int Accent(uint32_t tick, int strong, int medium, int weak) {
    const uint32_t inBar = tick % kBar;
    if (inBar == 0) return strong;
    if (inBar == kHalfBar) return medium;
    return inBar % kDivision == 0 ? medium - 4 : weak;
}

// Plays a line with a slight gap after each note, so repeated notes are
// heard as two; the last note of the song is held to the final bar line.
void PlayLine(TrackBuilder& track, int channel, const std::vector<Tone>& line, uint32_t at, int strong, int weak) {
    for (const Tone& t : line) {
        if (t.key < 0) continue;
        const uint32_t start = at + t.start;
        const bool last = start + t.length == kSongEnd;
        const uint32_t length = last ? t.length : t.length - t.length / 8;
        track.Note(start, length, channel, t.key, Accent(start, strong, (strong + weak) / 2, weak));
    }
}

void SetUpChannel(TrackBuilder& track, int channel, int program, int volume, int pan, int reverb) {
    track.Control(0, channel, 7, volume);
    track.Control(0, channel, 10, pan);
    track.Control(0, channel, 91, reverb);
    track.Program(0, channel, program);
}

TrackBuilder TempoTrack() {
    TrackBuilder t;
    t.Name(0, "Plumwik");
    t.Meta(0, 0x58, {4, 2, 24, 8});     // 4/4, a click every quarter note
    t.Meta(0, 0x59, {0, 0});            // C major
    t.Tempo(0, kCalmTempo);
    t.Tempo(BarTick(kVerse2Bar), kLivelyTempo);
    t.Tempo(BarTick(kVerse3Bar), kCalmTempo);
    t.End(kSongEnd);
    return t;
}

TrackBuilder MelodyTrack() {
    TrackBuilder t;
    t.Name(0, "Melody");
    SetUpChannel(t, kMelodyChannel, kMusicBox, 100, 64, 50);
    PlayLine(t, kMelodyChannel, ParseLine(kTune), BarTick(kVerse1Bar), 84, 74);
    t.Program(BarTick(kVerse2Bar), kMelodyChannel, kMarimba);
    PlayLine(t, kMelodyChannel, ParseLine(kVariation), BarTick(kVerse2Bar), 90, 76);
    t.Program(BarTick(kVerse3Bar), kMelodyChannel, kGlockenspiel);
    PlayLine(t, kMelodyChannel, ParseLine(kTune), BarTick(kVerse3Bar), 82, 72);
    PlayLine(t, kMelodyChannel, ParseLine(kTagTune), BarTick(kTagBar), 82, 72);
    t.End(kSongEnd);
    return t;
}

// The second voice under a line: the highest note of the chord at least a
// minor third below each melody note, so the two move together sweetly.
std::vector<Tone> VoiceBelow(const std::vector<Tone>& line, uint32_t at, const std::vector<HalfBar>& chords) {
    std::vector<Tone> voice;
    for (const Tone& t : line) {
        if (t.key < 0) continue;
        const Chord c = ChordAt(chords, at + t.start);
        int key = t.key - 3;
        while (!InChord(c, key)) --key;
        voice.push_back({key, t.start, t.length});
    }
    return voice;
}

// Sustained chord notes for the strings, each as near as possible to the one
// before; a note kept over the next chord is held, not struck again.
void PlayPad(TrackBuilder& t, const std::vector<HalfBar>& chords, int firstBar, int bars) {
    int previous = 64;
    int heldKey = -1;
    uint32_t heldFrom = 0;
    auto flush = [&](uint32_t until) {
        if (heldKey >= 0) {
            t.Note(heldFrom, until - heldFrom, kVoiceChannel, heldKey, Accent(heldFrom, 48, 44, 40));
        }
    };
    for (const HalfBar& h : chords) {
        if (h.bar < firstBar || h.bar >= firstBar + bars) continue;
        int best = -1;
        for (int key = 60; key <= 72; ++key) {
            if (InChord(h.chord, key) && (best < 0 || std::abs(key - previous) < std::abs(best - previous))) {
                best = key;
            }
        }
        if (best != heldKey) {
            flush(HalfBarTick(h));
            heldKey = best;
            heldFrom = HalfBarTick(h);
        }
        previous = best;
    }
    flush(BarTick(firstBar + bars));
}

TrackBuilder VoiceTrack(const std::vector<HalfBar>& chords) {
    TrackBuilder t;
    t.Name(0, "Second voice");
    SetUpChannel(t, kVoiceChannel, kStrings, 72, 84, 70);
    PlayPad(t, chords, kVerse2Bar, 12);
    t.Program(BarTick(kVerse3Bar), kVoiceChannel, kFlute);
    PlayLine(t, kVoiceChannel, VoiceBelow(ParseLine(kTune), BarTick(kVerse3Bar), chords), BarTick(kVerse3Bar), 58, 50);
    PlayLine(t, kVoiceChannel, VoiceBelow(ParseLine(kTagTune), BarTick(kTagBar), chords), BarTick(kTagBar), 58, 50);
    t.End(kSongEnd);
    return t;
}

// Broken chords in eighths: root (held), fifth, third, fifth.
TrackBuilder GuitarTrack(const std::vector<HalfBar>& chords) {
    TrackBuilder t;
    t.Name(0, "Guitar");
    SetUpChannel(t, kGuitarChannel, kNylonGuitar, 88, 44, 55);
    for (const HalfBar& h : chords) {
        const uint32_t at = HalfBarTick(h);
        if (h.bar == kBarCount - 1) {
            if (h.half == 0) {
                // The last chord rolls up and rings to the bar line.
                const int roll[] = {48, 55, 60, 64, 67};
                for (int i = 0; i < 5; ++i) {
                    const uint32_t start = at + static_cast<uint32_t>(i) * kEighth / 2;
                    t.Note(start, kSongEnd - start, kGuitarChannel, roll[i], 60 - 2 * i);
                }
            }
            continue;
        }
        const bool lively = h.bar >= kVerse2Bar && h.bar < kVerse3Bar;
        const int lift = lively ? 6 : (h.bar < kVerse1Bar ? -4 : 0);
        const ChordNotes& n = NotesOf(h.chord);
        for (int i = 0; i < 4; ++i) {
            const uint32_t start = at + static_cast<uint32_t>(i) * kEighth;
            const uint32_t length = i == 0 ? kHalfBar : 2 * kEighth;
            // Nothing rings past the half bar: the next chord may strike the same key.
            const uint32_t clipped = std::min(length, at + kHalfBar - start);
            t.Note(start, clipped, kGuitarChannel, n.tones[i], Accent(start, 64, 56, 48) + lift);
        }
    }
    t.End(kSongEnd);
    return t;
}

TrackBuilder BassTrack(const std::vector<HalfBar>& chords) {
    TrackBuilder t;
    t.Name(0, "Bass");
    SetUpChannel(t, kBassChannel, kAcousticBass, 100, 64, 30);
    Chord before = kG7;
    for (const HalfBar& h : chords) {
        const uint32_t at = HalfBarTick(h);
        const ChordNotes& n = NotesOf(h.chord);
        if (h.bar == kBarCount - 1) {
            if (h.half == 0) t.Note(at, kSongEnd - at, kBassChannel, n.bassRoot, 74);
            continue;
        }
        if (h.bar >= kVerse2Bar && h.bar < kVerse3Bar) {
            // The lively verse walks in quarter notes: root, then fifth.
            t.Note(at, kDivision - kDivision / 8, kBassChannel, n.bassRoot, Accent(at, 78, 72, 66));
            t.Note(at + kDivision, kDivision - kDivision / 8, kBassChannel, n.bassFifth, 64);
        } else {
            const int key = (h.chord == before && h.half == 1) ? n.bassFifth : n.bassRoot;
            t.Note(at, kHalfBar - kHalfBar / 8, kBassChannel, key, Accent(at, 74, 68, 62));
        }
        before = h.chord;
    }
    t.End(kSongEnd);
    return t;
}

void Hit(TrackBuilder& t, uint32_t at, int key, int velocity) { t.Note(at, kEighth / 2, kDrumChannel, key, velocity); }

TrackBuilder DrumTrack() {
    TrackBuilder t;
    t.Name(0, "Percussion");
    t.Control(0, kDrumChannel, 7, 76);
    t.Control(0, kDrumChannel, 91, 40);
    t.Program(0, kDrumChannel, 0);
    for (int bar = 0; bar < kBarCount; ++bar) {
        const uint32_t at = BarTick(bar);
        if (bar == kBarCount - 1) {
            Hit(t, at, kKick, 52);
            Hit(t, at, kOpenTriangle, 44);
            continue;
        }
        const bool intro = bar < kVerse1Bar;
        const bool lively = bar >= kVerse2Bar && bar < kVerse3Bar;
        const bool fillBar = bar == kVerse2Bar - 1 || bar == kVerse3Bar - 1 || bar == kTagBar - 1;
        for (int e = 0; e < 8; ++e) {
            const uint32_t tick = at + static_cast<uint32_t>(e) * kEighth;
            if (fillBar && e >= 6) {
                Hit(t, tick, e == 6 ? kHighWoodBlock : kLowWoodBlock, 50);
                continue;
            }
            if (intro) {
                Hit(t, tick, kCabasa, e % 2 == 0 ? 34 : 24);
                continue;
            }
            Hit(t, tick, kClosedHat, e % 2 == 0 ? 30 : 22);
            if (e == 0 || e == 4) Hit(t, tick, kKick, e == 0 ? 52 : 44);
            if (e == 2 || e == 6) Hit(t, tick, kSideStick, 40);
            if (lively && (e == 2 || e == 6)) Hit(t, tick, kTambourine, 32);
            if (lively && e == 5) Hit(t, tick, kKick, 34);
        }
        const bool phraseStart = bar >= kVerse3Bar && (bar - kVerse3Bar) % 4 == 0;
        if (phraseStart) Hit(t, at, kOpenTriangle, 36);
    }
    t.End(kSongEnd);
    return t;
}

}  // namespace

std::vector<uint8_t> MakeSong() {
    const std::vector<HalfBar> chords = ChordMap();
    std::vector<TrackBuilder> tracks;
    tracks.push_back(TempoTrack());
    tracks.push_back(MelodyTrack());
    tracks.push_back(VoiceTrack(chords));
    tracks.push_back(GuitarTrack(chords));
    tracks.push_back(BassTrack(chords));
    tracks.push_back(DrumTrack());
    return SmfImage(kDivision, tracks);
}

}  // namespace soundgen
