// The full-screen display object: the program takes the screen for its main
// window and asks for a display mode, and gives the desktop back at exit.
//
// The mode is never really switched: the backend makes the one window cover
// the monitor and shows the program's screen in it at the asked size, scaled
// to fit. So the desktop is exactly as it was when the object lets go, and
// also when the program dies without letting go.
#pragma once

#include "platform/types.h"

typedef int32_t HRESULT;

#define DD_OK 0
// Failure results (negative). The values are our own.
#define DDERR_GENERIC             (static_cast<HRESULT>(0x80004005u))
#define DDERR_INVALIDPARAMS       (static_cast<HRESULT>(0x80070057u))
#define DDERR_NODIRECTDRAWHW      (static_cast<HRESULT>(0x88760001u))
#define DDERR_NOEXCLUSIVEMODE     (static_cast<HRESULT>(0x88760002u))
#define DDERR_INVALIDMODE         (static_cast<HRESULT>(0x88760003u))

#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

// SetCooperativeLevel flags.
#define DDSCL_FULLSCREEN 0x00000001u
#define DDSCL_NORMAL 0x00000008u
#define DDSCL_EXCLUSIVE 0x00000010u

struct GUID;

class IDirectDraw {
public:
    // Takes the screen for window: DDSCL_NORMAL, or DDSCL_EXCLUSIVE |
    // DDSCL_FULLSCREEN together. Fails for a null or dead window.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    // Needs the exclusive level. The width and height must be the program's
    // screen size; 16, 24 or 32 bits per pixel.
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) = 0;
    // Puts back the mode from before SetDisplayMode (nothing to do without one).
    virtual HRESULT RestoreDisplayMode() = 0;
    // The references left; at 0 the object is gone (a mode still set is
    // restored first).
    virtual LONG Release() = 0;
    virtual LONG AddRef() = 0;

protected:
    virtual ~IDirectDraw() = default;
};
typedef IDirectDraw* LPDIRECTDRAW;

// driver: null for the default display; outer: must be null. Fails when no
// backend that can take the screen is running.
HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** object, void* outer);
