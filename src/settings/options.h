// The options file remembers, from one run to the next, which of the four
// first-use hints the child has already seen. A flag is non-zero while its
// hint is still to be shown; showing the hint clears it and saves the file.
#pragma once

#include "document/serializable.h"

#include <cstdint>
#include <string>

extern int32_t bShowFlipStkr;     // "FlipStkrDialogBkg"
extern int32_t bShowRemoveStkr;   // "RemoveStkrDialogBkg"
extern int32_t bShowNewStkr;      // "NewStkrDialogBkg"
extern int32_t bShowMoveStkr;     // "MoveStkrDialogBkg"

// Full path of the options file: the application directory followed by
// "\options3.dta". Set when the options are read at start-up.
extern std::string g_strOptionsPath;

// Moves the four process-wide flags between memory and the options file; it
// holds no data of its own.
class CInitialization : public CSerializable {
public:
    // At start-up: every flag 1, the path set from the directory, then read.
    explicit CInitialization(const std::string& directory);
    // Where a flag was just cleared; the caller then calls WriteOptions.
    CInitialization();

    void Serialize(CBinaryOutStream& out) override;
    void DeSerialize(CBinaryInStream& in) override;
    virtual ~CInitialization();
    // Failures are swallowed: the flags in memory stay as they are.
    virtual void WriteOptions();
    // Reads the file; a missing or damaged file is written anew.
    virtual void ReadOptions();
};
