#include "view/anim_view.h"

#include "audio/sound_effect.h"
#include "diagnostics/log.h"
#include "document/anim_doc.h"
#include "platform/user.h"
#include "settings/settings.h"
#include "view/cursor_set.h"
#include "view/page_view_host.h"
#include "view/page_wnd_proc.h"

CAnimView g_animView;

CAnimView::CAnimView() = default;

CAnimView::~CAnimView() = default;

CPageViewHost& CAnimView::Host() const
{
    static CPageViewHost none;
    return m_pHost ? *m_pHost : none;
}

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
    // Most sprites of a small area lie outside it: they are passed over here,
    // without the call that would find the same.
    CSpriteList& sprites = m_pDoc->GetSpriteList();
    for (CSprite* sprite = sprites.First(); sprite; sprite = sprites.Next()) {
        const RECT r = sprite->GetRect();
        if (r.left < clip.right && clip.left < r.right && r.top < clip.bottom && clip.top < r.bottom) sprite->Draw(buffer, &clip);
    }
}

// The document has just cleared the page for a new background: a sticker
// that was held went with it.
int CAnimView::NewBackground(HWND window, const CDIB* background)
{
    ForgetHeldSticker();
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
    const HWND page = Host().PageWindow();
    if (!m_pDoc || !m_pDoc->GetBackground() || !page) return;
    const RECT whole = m_pDoc->GetBackground()->GetRect();
    AddDirtyRect(whole);
    Redraw(page);
    AddDirtyRect(whole);
}

// ---------------------------------------------------------------- the mode

int CursorKindFor(PageMode mode, int idle)
{
    switch (mode) {
    case PageMode::Placing: return CURSOR_HIDDEN;
    case PageMode::Dragging: return CURSOR_GRAB;
    case PageMode::FlipTool: return CURSOR_FLIP;
    case PageMode::RemoveTool: return CURSOR_REMOVE;
    case PageMode::Idle: break;
    }
    return idle;
}

// A tool chosen while a sticker was held shows its cursor until the sticker
// is let go, but the click still goes to the sticker: the held sticker comes
// first.
PageMode CAnimView::Mode() const
{
    if (m_dragging) return g_cursorSet.IsPlacing() ? PageMode::Placing : PageMode::Dragging;
    switch (g_cursorSet.GetKind()) {
    case CURSOR_FLIP: return PageMode::FlipTool;
    case CURSOR_REMOVE: return PageMode::RemoveTool;
    default: return PageMode::Idle;
    }
}

bool CAnimView::IsToolOn() const
{
    const PageMode mode = Mode();
    return mode == PageMode::FlipTool || mode == PageMode::RemoveTool;
}

void CAnimView::ShowMode(PageMode mode, int idle, bool later)
{
    const int kind = CursorKindFor(mode, idle);
    if (later) {
        g_cursorSet.SetKind(kind);
    } else {
        g_cursorSet.Select(kind);
    }
}

void CAnimView::ChooseTool(PageMode tool)
{
    ShowMode(tool);
}

bool CAnimView::EndTool()
{
    if (!IsToolOn()) return false;
    ShowMode(PageMode::Idle, CURSOR_ARROW);
    return true;
}

// ---------------------------------------------------------------- the mouse

// The topmost sprite at the point, the page's corners included: they take the
// hand cursor, the flip and the tools like any sticker.
CSprite* CAnimView::FindAt(int x, int y) const
{
    if (!m_pDoc) return nullptr;
    CSpriteList& sprites = m_pDoc->GetSpriteList();
    CSprite* found = nullptr;
    for (CSprite* sprite = sprites.First(); sprite; sprite = sprites.Next())
        if (sprite->HitTest(x, y)) found = sprite;
    return found;
}

bool CAnimView::OnPage(CSprite* sprite) const
{
    if (!m_pDoc || !sprite) return false;
    CSpriteList& sprites = m_pDoc->GetSpriteList();
    bool found = false;
    for (CSprite* s = sprites.First(); s; s = sprites.Next()) found |= s == sprite;
    return found;
}

// Centred on the mouse, keeping that offset while it moves.
void CAnimView::Attach(CSprite* sprite, int x, int y)
{
    sprite->MoveTo(x - sprite->Width() / 2, y - sprite->Height() / 2);
    m_grabX = x - sprite->GetX();
    m_grabY = y - sprite->GetY();
}

void CAnimView::BeginPlacement(HWND window, int x, int y, CSprite* sprite)
{
    if (!sprite) return;
    DropHeldSticker(window);
    m_dragging = 1;
    m_pressBesidePage = 0;
    SetCapture(window);
    m_pDragSprite = sprite;
    ShowMode(PageMode::Placing);
    Attach(sprite, x, y);
}

void CAnimView::OnLButtonDown(HWND window, WPARAM, int x, int y)
{
    if (m_dragging) {
        // Beside the page (in a window nothing holds the pointer on it) the
        // sticker waits at the page's edge for a click on the page.
        if (x < 0 || x > kPageWidth || y < 0 || y > kPageHeight) {
            m_pressBesidePage = 1;
            return;
        }
        EndDrag(window);
        return;
    }
    switch (Mode()) {
    case PageMode::RemoveTool:
        RemoveAt(window, x, y);
        ShowMode(PageMode::Idle, CURSOR_ARROW);
        return;
    case PageMode::FlipTool:
        FlipAt(window, x, y);
        ShowMode(PageMode::Idle, CURSOR_HAND);
        return;
    default: break;
    }
    // Only a sticker is picked up. A corner is part of the page: picking it
    // up would give it a sticker's depth, and the page file would then keep
    // it as a sticker of the catalogue for good.
    CSprite* found = FindAt(x, y);
    m_pDragSprite = found && found->GetDepth() >= kStickerFrontDepth ? found : nullptr;
    if (m_pDragSprite) {
        m_dragging = 1;
        if (CarriesByClick()) {
            m_carried = 1;
            m_carryPress = true;
            m_carriedFrom = POINT{m_pDragSprite->GetX(), m_pDragSprite->GetY()};
        }
        m_pDragSprite->SetDepth(kStickerFrontDepth);
        ShowMode(PageMode::Dragging);
        Attach(m_pDragSprite, x, y);
        CSoundEffect(window, kPeelSound);
        SetCapture(window);
        RECT page{};
        GetWindowRect(window, &page);
        ClipCursor(&page);
    }
    // Captured in every case: the button-up releases it.
    SetCapture(window);
}

// The sticker keeps the position of the unclamped point until the pointer,
// put back onto the page, reports its next move.
void CAnimView::OnMouseMove(HWND window, WPARAM, int x, int y)
{
    if (m_dragging) {
        if (m_pDragSprite) m_pDragSprite->MoveTo(x - m_grabX, y - m_grabY);
        if (x < 0 || x > kPageWidth || y < 0 || y > kPageHeight) {
            POINT back{x < 0 ? 0 : (x > kPageWidth ? kPageWidth : x), y < 0 ? 0 : (y > kPageHeight ? kPageHeight : y)};
            ClientToScreen(window, &back);
            SetCursorPos(back.x, back.y);
        }
        g_cursorSet.Apply();
        return;
    }
    if (IsToolOn()) return;
    // Set at once: the cursor update of this move came before it, and the
    // next comes only with the next move. A pointer that comes to rest on a
    // sticker in one move (a quick hand, a desktop that merges moves) would
    // show the arrow over it until then.
    ShowMode(PageMode::Idle, FindAt(x, y) ? CURSOR_HAND : CURSOR_ARROW);
}

void CAnimView::OnLButtonUp(HWND window, WPARAM, int, int)
{
    if (m_pressBesidePage) {
        m_pressBesidePage = 0;   // its press did nothing; the sticker still hangs
        return;
    }
    // The release of the click that picked a sticker up: it stays carried,
    // and the page window keeps the mouse for the click that puts it down.
    if (m_carried && m_carryPress) {
        m_carryPress = false;
        return;
    }
    EndDrag(window);
    ReleaseCapture();
    ClipCursor(nullptr);
}

void CAnimView::EndDrag(HWND window)
{
    Drop(window, true, true);
}

int CAnimView::DropHeldSticker(HWND window)
{
    return Drop(window, false, true);
}

void CAnimView::NoteChange()
{
    if (m_pDoc) m_pDoc->NotePageChange();
}

// The state is cleared before the capture goes: letting it go tells the page
// window, which drops whatever is still held.
int CAnimView::Drop(HWND window, bool offerHint, bool change)
{
    if (!m_dragging) return 0;
    m_dragging = 0;
    m_pDragSprite = nullptr;
    m_carried = 0;
    m_carryPress = false;
    ReleaseCapture();
    ClipCursor(nullptr);
    const int wasNew = g_cursorSet.EndPlacement();
    // Whatever put the new sticker down (a click, a key that turns the page,
    // another program), its button's selection ends with it.
    if (wasNew) Host().ClearSelectedSticker();
    // The pointer is on the sticker just let go: the open hand at once, not
    // the closed one (or, after a placement, whatever it showed before)
    // until the next move.
    ShowMode(PageMode::Idle, CURSOR_HAND);
    CSoundEffect(window, kStickSound);
    // Before the hint, whose dialog lets other input through.
    if (change) NoteChange();
    if (wasNew && offerHint) Host().OfferMoveHint(window);
    return 1;
}

void CAnimView::ForgetHeldSticker()
{
    if (!m_dragging) return;
    m_dragging = 0;
    m_pDragSprite = nullptr;
    m_carried = 0;
    m_carryPress = false;
    ReleaseCapture();
    ClipCursor(nullptr);
    if (g_cursorSet.EndPlacement()) Host().ClearSelectedSticker();
    ShowMode(PageMode::Idle, CURSOR_ARROW, true);
}

// A right press while a new sticker hangs at the mouse takes that sticker
// back, wherever on it the press lands: it is dropped first (the stick sound,
// the move hint the first time), then deleted. A sticker beneath it is never
// touched. Put back, it was never a change of the page.
void CAnimView::TakeBackHeldSticker(HWND window)
{
    if (!m_dragging) return;
    // A sticker carried by clicks goes back where it lay.
    if (m_carried) {
        PutCarriedBack(window);
        return;
    }
    CSprite* held = m_pDragSprite;
    const bool placing = Mode() == PageMode::Placing;
    Drop(window, true, !placing);
    if (!placing) return;   // a placed sticker whose button-up went astray: only dropped
    if (OnPage(held)) ReportAndDelete(held);
    ShowMode(PageMode::Idle, CURSOR_ARROW);
    Host().ClearSelectedSticker();
}

void CAnimView::OnRButtonDown(HWND window, WPARAM keys, int x, int y)
{
    WriteLog("CAnimView::OnRButtonDown");
    if (m_dragging) {
        if (keys & MK_LBUTTON) return;   // the right button does nothing during a drag
        TakeBackHeldSticker(window);
        return;
    }
    const PageMode mode = Mode();
    if (mode == PageMode::FlipTool || mode == PageMode::RemoveTool) {
        const int acted = mode == PageMode::RemoveTool ? RemoveAt(window, x, y) : FlipAt(window, x, y);
        if (acted) return;   // the tool stays for the next sticker
        ShowMode(PageMode::Idle, CURSOR_ARROW);
        Host().EndActiveTool();
        return;
    }
    CSprite* sprite = FindAt(x, y);
    if (!sprite) return;
    sprite->Invalidate(sprite->GetRect());
    sprite->ToggleFlip();
    NoteChange();
    ShowMode(PageMode::Idle, CURSOR_HAND);
    CSoundEffect(window, kFlipSound);
}

bool CAnimView::CarriesByClick() const
{
    return m_clickCarry || settings::Current().Is("drag", "click");
}

// Back where it was before the click took it, and down there.
void CAnimView::PutCarriedBack(HWND window)
{
    if (m_pDragSprite) m_pDragSprite->MoveTo(m_carriedFrom.x, m_carriedFrom.y);
    DropHeldSticker(window);
}

int CAnimView::RemoveAt(HWND window, int x, int y)
{
    CSprite* sprite = FindAt(x, y);
    if (!sprite) return 0;
    ReportAndDelete(sprite);
    NoteChange();
    CSoundEffect(window, kRemoveSound);
    return 1;
}

// A flip keeps the sticker's rectangle, so reporting it before is enough.
int CAnimView::FlipAt(HWND window, int x, int y)
{
    CSprite* sprite = FindAt(x, y);
    if (!sprite) return 0;
    sprite->Invalidate(sprite->GetRect());
    sprite->ToggleFlip();
    NoteChange();
    CSoundEffect(window, kFlipSound);
    return 1;
}

void CAnimView::ReportAndDelete(CSprite* sprite)
{
    sprite->Invalidate(sprite->GetRect());
    DeleteSprite(sprite);
}

void CAnimView::DeleteSprite(CSprite* sprite)
{
    if (!m_pDoc || !sprite) return;
    if (sprite == m_pDragSprite) ForgetHeldSticker();
    delete m_pDoc->GetSpriteList().Remove(sprite);
}

void CAnimView::RemoveAll()
{
    if (!m_pDoc) return;
    ForgetHeldSticker();
    CSpriteList& sprites = m_pDoc->GetSpriteList();
    while (sprites.Count() != 0) {
        CSprite* front = sprites.Front();
        if (!front) break;
        ReportAndDelete(front);
    }
}
