#include "view/anim_view.h"

#include "app/main_loop.h"
#include "app/page_window.h"
#include "diagnostics/log.h"
#include "document/anim_doc.h"

CAnimView::CAnimView() = default;

CAnimView::~CAnimView() = default;

void CAnimView::SetDocument(CAnimDoc* document)
{
    m_pDoc = document;
}

// The hot path of every redraw: no allocation, one intersection per sprite.
// The area is clipped to the background, which is as large as the buffer, so
// every sprite draws inside the buffer.
void CAnimView::Compose(const RECT* area)
{
    CDIB* buffer = GetBuffer();
    if (!m_pDoc || !buffer) return;
    const CDIB* background = m_pDoc->GetBackground();
    if (!background) return;
    RECT clip = background->GetRect();
    if (area && !IntersectRect(&clip, &clip, area)) return;
    background->Blit(buffer, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, clip.left, clip.top,
                     NO_KEY);
    CSpriteList& sprites = m_pDoc->GetSpriteList();
    for (CSprite* sprite = sprites.First(); sprite; sprite = sprites.Next()) sprite->Draw(buffer, &clip);
}

int CAnimView::NewBackground(HWND window, const CDIB* background)
{
    if (!CreateBuffer(window, background)) {
        WriteLog("CAnimView::NewBackground Create failed");
        return 0;
    }
    AddDirtyRect(background->GetRect());
    return 1;
}

void CAnimView::AddSprite(CSprite* sprite)
{
    if (sprite) sprite->Invalidate(sprite->GetRect());
}

void CAnimView::Refresh()
{
    if (!m_pDoc || !m_pDoc->GetBackground() || !g_pPageWindow) return;
    const RECT whole = m_pDoc->GetBackground()->GetRect();
    AddDirtyRect(whole);
    Redraw(g_pPageWindow->getHWnd());
    AddDirtyRect(whole);
}
