// plumwik-soundgen OUTDIR [SONGFILE]: writes the six effects as
// OUTDIR/<resource name>.wav and the song to SONGFILE (by default
// OUTDIR/Plumwik3.mid).
#include <cstdio>
#include <string>

#include "effects.h"
#include "song.h"
#include "wave_file.h"

// Exits with 2 for wrong usage, 1 when a file can't be written and 0 when all are done.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: plumwik-soundgen OUTDIR [SONGFILE]\n");
        return 2;
    }
    const std::string outDir = argv[1];
    const std::string songFile = argc == 3 ? argv[2] : outDir + "/Plumwik3.mid";
    // The first failed write ends the run, so files written before it stay behind and the song is
    // not made.
    for (const soundgen::Effect& effect : soundgen::AllEffects()) {
        const std::string path = outDir + "/" + effect.resourceName + ".wav";
        // Each effect is synthesised, reduced to 8-bit samples and wrapped as a wave file in
        // memory before writing.
        if (!soundgen::WriteFile(path, soundgen::WaveImage(soundgen::ToPcm8(effect.make())))) {
            std::fprintf(stderr, "plumwik-soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (!soundgen::WriteFile(songFile, soundgen::MakeSong())) {
        std::fprintf(stderr, "plumwik-soundgen: cannot write %s\n", songFile.c_str());
        return 1;
    }
    return 0;
}
