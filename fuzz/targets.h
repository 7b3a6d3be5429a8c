// One function per reader of outside bytes: it feeds the bytes to the reader
// the way the program does, uses what was read (draws it, saves it, reads it
// back) and stops the process on any broken promise. The fuzzers call them
// (fuzzer.cpp), and the regression test runs every kept input through them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

using TargetFunction = void (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;   // also the folder of its seeds and regression inputs
    TargetFunction run;
};

void PictureFile(const uint8_t* data, size_t size);
void PageFile(const uint8_t* data, size_t size);
void OptionsFile(const uint8_t* data, size_t size);
void BinaryStream(const uint8_t* data, size_t size);
void MidiFile(const uint8_t* data, size_t size);
void DialogTemplate(const uint8_t* data, size_t size);
void RunnerScript(const uint8_t* data, size_t size);
void SettingsFile(const uint8_t* data, size_t size);
void KeptPage(const uint8_t* data, size_t size);

// Every target, in the order above.
extern const Target kTargets[];
extern const size_t kTargetCount;

}  // namespace fuzz
