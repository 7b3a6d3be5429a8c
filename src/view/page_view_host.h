// What the page view asks of the screen around the page: the picker's
// selected sticker button and active tool button, the move hint and the page
// window. The application fills it in (it knows the picker, the hints and
// the window); a view given none does none of these, as a bare view in a
// test.
#pragma once

#include "platform/types.h"

class CPageViewHost {
public:
    virtual ~CPageViewHost() = default;

    // The picker's selected sticker button is released.
    virtual void ClearSelectedSticker() {}
    // The picker's active tool button is released.
    virtual void EndActiveTool() {}
    // The move hint, once ever, owned by the window.
    virtual void OfferMoveHint(HWND owner) {}
    // The page window, null until it exists.
    virtual HWND PageWindow() const { return nullptr; }
};
