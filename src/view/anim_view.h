// The page view: composes the page (background, then every sprite from the
// bottom up) into the off-screen buffer it inherits, and brings it to the
// page window.
#pragma once

#include "imaging/offscreen_buffer.h"
#include "platform/types.h"

#include <cstdint>

class CAnimDoc;
class CDIB;
class CSprite;

class CAnimView : public COffScreenBufferView {
public:
    CAnimView();

    // Virtual operations: those of COffScreenBufferView (Compose, the
    // destructor, GetBufferRect, GetFramedRect), then SetDocument; the mouse
    // handlers follow it.
    void Compose(const RECT* area) override;
    ~CAnimView() override;
    virtual void SetDocument(CAnimDoc* document);

    // A new buffer for the page's new background, all of it stale; 1, or 0
    // when the buffer cannot be made.
    int NewBackground(HWND window, const CDIB* background);
    // A sprite just added to the page: its rectangle becomes stale.
    void AddSprite(CSprite* sprite);
    // Repaints the whole page into the page window now, and marks it stale
    // once more for the next idle redraw.
    void Refresh();

    CAnimDoc* GetDocument() const { return m_pDoc; }

protected:
    CAnimDoc* m_pDoc = nullptr;
    int m_dragging = 0;               // 1 while a sticker hangs at the mouse
    CSprite* m_pDragSprite = nullptr; // that sticker, owned by the sprite list
    int m_grabX = 0;                  // mouse minus the sticker's corner when taken
    int m_grabY = 0;
};
