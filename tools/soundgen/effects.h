// The six sound effects of the sticker book, synthesised from noise and
// sines. Each returns float samples at the synthesiser's rate, peak-normalised
// to a moderate level and silent at both ends.
#pragma once

#include <string>
#include <vector>

#include "synth.h"

namespace soundgen {

Samples MakeClear();   // a broom sweeping twice across the page
Samples MakeFlip();    // a quick whoosh, up and back down
Samples MakePeel();    // a sticker torn off its backing: rising rip and crackle
Samples MakeRemove();  // a bubbly pop
Samples MakeStick();   // a soft pat as the sticker goes down
Samples MakeSelect();  // a short bright click

struct Effect {
    std::string resourceName;   // "ClearWAVE", ...
    Samples (*make)();
};

// In the order of the program's effect table.
const std::vector<Effect>& AllEffects();

}  // namespace soundgen
