// What the page document tells whoever shows the page. The page view
// implements it and is handed to the document from above (CAnimDocBase::SetView),
// so the document needs nothing of the view.
#pragma once

#include "platform/types.h"

class CDIB;
class COffScreenBufferView;
class CSprite;

class CPageObserver {
public:
    // A new buffer for the page's new background, all of it stale; 1, or 0
    // when the buffer cannot be made.
    virtual int NewBackground(HWND window, const CDIB* background) = 0;
    // A sprite just added to the page: its rectangle becomes stale.
    virtual void AddSprite(CSprite* sprite) = 0;
    // The buffer the page's sprite list reports its stale rectangles to.
    virtual COffScreenBufferView* StaleAreas() = 0;

protected:
    ~CPageObserver() = default;
};
