// The monkey: a seeded random input script for the headless runner, and the
// check of what the program left in its folder after a run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace monkey {

struct Script {
    std::string text;     // the runner's lines (docs/headless-script.md)
    int events = 0;       // input lines in it
    bool quits = false;   // it ends with the Q key or the desktop's close request
};

// Up to `events` random input lines from the seed: moves (mostly over the
// page), presses, releases and clicks of both buttons, every key the runner
// knows (Q, which quits, among them), activation changes, dialog answers,
// page turns and short waits. The script ends early at a quit, since nothing
// after it would run; the same seed and count give the same script.
Script MakeScript(uint64_t seed, int events);

struct FolderReport {
    bool valid = true;
    std::vector<std::string> problems;
    std::vector<int> stickersPerPage;   // one entry per page file found, in page order
    bool optionsFound = false;
};

// Reads back every page file of the save folder and the options file in the
// program's folder (the application directory): each must be whole and
// valid, and no page may hold more than 100 stickers.
FolderReport CheckFolder(const std::string& folder);

}  // namespace monkey
