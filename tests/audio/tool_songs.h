// Songs written by other MIDI tools (Debian's abcmidi and midicsv), so the
// player is shown files it did not come from.
#pragma once

#include "support/temp_dir.h"

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

namespace songs {

// Two voices with a tempo change, from ABC notation; "" without abc2midi.
inline std::string WriteAbcSong(const std::string& dir, const std::string& name = "tune.mid")
{
    if (std::system("command -v abc2midi > /dev/null") != 0) return "";
    const std::string abc = dir + "/tune.abc";
    testsupport::WriteText(abc,
                           "X:1\nT:Two voices\nM:4/4\nL:1/8\nQ:1/4=132\nK:G\n"
                           "V:1\nGABc d2B2|c2A2 B2G2|[Q:1/4=80] D2G2 A2B2|c4 B3 z|]\n"
                           "V:2\nG,4 D4|C4 G,4|G,3 A, D4|C4 G,4|]\n");
    const std::string mid = dir + "/" + name;
    return std::system(("abc2midi " + abc + " -o " + mid + " > /dev/null 2>&1").c_str()) == 0 ? mid : "";
}

// Three tracks with odd delta times and three tempos, from CSV; "" without csvmidi.
inline std::string WriteCsvSong(const std::string& dir, const std::string& name = "song.mid")
{
    if (std::system("command -v csvmidi > /dev/null") != 0) return "";
    std::ostringstream csv;
    csv << "0, 0, Header, 1, 3, 96\n"
        << "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 211, Tempo, 350001\n1, 517, Tempo, 912345\n1, 900, End_track\n";
    std::mt19937 random(5);
    for (int track = 2; track <= 3; ++track) {
        csv << track << ", 0, Start_track\n" << track << ", 0, Program_c, " << track << ", " << 10 * track << "\n";
        int t = 0;
        while (t < 850) {
            const int note = 48 + int(random() % 24);
            csv << track << ", " << t << ", Note_on_c, " << track << ", " << note << ", 90\n";
            t += 1 + int(random() % 37);
            csv << track << ", " << t << ", Note_off_c, " << track << ", " << note << ", 0\n";
            if (random() % 5 == 0) csv << track << ", " << t << ", Control_c, " << track << ", 7, " << random() % 128 << "\n";
            t += int(random() % 11);
        }
        csv << track << ", " << t << ", End_track\n";
    }
    csv << "0, 0, End_of_file\n";
    const std::string text = dir + "/song.csv";
    testsupport::WriteText(text, csv.str());
    const std::string mid = dir + "/" + name;
    return std::system(("csvmidi " + text + " " + mid).c_str()) == 0 ? mid : "";
}

}  // namespace songs
