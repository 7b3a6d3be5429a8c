// Pictures drawn one cell at a time: the screens' art and the buttons' faces.
// A cell image always draws by a straight block copy of one cell, never by
// stretching, so the faces keep their pixels exactly.
#pragma once

#include "imaging/dib_section.h"
#include "document/catalogue.h"
#include "platform/types.h"

#include <cstdint>

class CCellImage : public CDIBSection {
public:
    CCellImage();
    // Virtual operations: those of CDIBSection (ReadSection, Draw, Release),
    // then the destructor, DrawCell and the block copy DrawCell uses.
    virtual ~CCellImage();
    // Copies cell number cell of the descriptor with its top-left corner at
    // origin; an empty image or a cell the descriptor does not have draws nothing.
    virtual bool DrawCell(HDC target, int32_t cell, POINT origin);
    virtual bool BlockCopy(HDC target, POINT origin, const RECT* source);

    // Reads the descriptor's file; a missing or damaged file leaves the image
    // empty (ReadSection has logged why). Nothing happens without a descriptor.
    void Load(HWND window);
    bool IsEmpty() const { return !m_hBitmap || !m_pBits; }

    const CellImageDesc* m_pDesc = nullptr;   // not owned
};

// Request and state values of a button face.
enum ButtonFaceState : int32_t {
    FACE_NORMAL = 0,
    FACE_HOVER = 1,
    FACE_PRESSED = 2,
    FACE_SELECTED = 3,
    FACE_RESET = 5,   // as a request: back to normal, even from selected; as a state: never drawn yet
};

// A button's face: remembers the state it was drawn in last, so "selected"
// stays until a reset asks it off, and chooses the cell for the next draw.
class CButtonImage : public CCellImage {
public:
    // Works out the new state from the request, picks its cell by the
    // descriptor's cell count and draws it at origin.
    void DrawState(HDC target, int32_t request, POINT origin);

    int32_t m_nState = FACE_RESET;
    int32_t m_nCell = 0;
};

// The state a request leads to from a face's state, and the cell a face of
// cellCount cells shows in that state (lastCell when it keeps the one it had).
int32_t NextFaceState(int32_t state, int32_t request);
int32_t FaceCellFor(int32_t cellCount, int32_t state, int32_t lastCell);
