// Spoken words: the stickers' names, said by espeak-ng, loaded when the first
// name is said (the library and its voices come with the system, not with
// the program). Synthesis runs on a thread of its own; the samples go to the
// backend, which mixes them into the one sound output. A new name cuts the
// one being said or made short. Without the library, or without a voice for
// the language, nothing is said and one line on stderr says why.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Says text in a program language ("de", "zh_CN"; empty for English).
void Speak(const std::string& language, const std::string& text);
// Stops the speech thread (the backend's close calls it before the sound
// output goes); a later Speak starts it again.
void StopSpeech();

// espeak-ng's voice for a program language: "en" for English, "cmn" for
// Chinese, the language itself otherwise.
std::string VoiceFor(const std::string& language);
// Mono samples at rate to the sound output's interleaved stereo at its rate.
std::vector<int16_t> ToOutputFormat(const std::vector<int16_t>& mono, int rate);

}  // namespace plat
