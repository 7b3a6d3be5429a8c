/*
 * Keeps the sprites sorted by depth and turns their change reports into re-sorting and stale
 * rectangles for the view. Add hooks a sprite to the list's one observer, and a depth report comes
 * back through it into Reorder, which takes the sprite out and adds it again. Until a view is set,
 * rectangles are dropped but re-sorting still works.
 */
#include "document/sprite_list.h"

#include "diagnostics/log.h"
#include "imaging/offscreen_buffer.h"

#include <algorithm>

void CSpriteListObserver::Stale(const RECT* rect)
{
    if (m_pView && rect) m_pView->AddDirtyRect(*rect);
}

void CSpriteListObserver::OnSpriteChanged(CSprite* sprite, int change, const RECT* first, const RECT* second)
{
    if (change & SPRITE_DEPTH_CHANGED) {
        if (m_pList) m_pList->Reorder(sprite);
        Stale(first);
    } else if (change & SPRITE_MOVED) {
        Stale(first);
        Stale(second);
    } else if (change & (SPRITE_CELL_CHANGED | SPRITE_REDRAW)) {
        Stale(first);
    }
}

CSpriteList::CSpriteList() : m_observer(this) {}

CSpriteList::~CSpriteList()
{
    Clear();
}

bool CSpriteList::Add(CSprite* sprite)
{
    sprite->SetObserver(&m_observer);
    m_sprites.push_front(sprite);
    // Stable, so that a sprite whose depth equals another's still lands in
    // front of it, as a new sticker should.
    std::stable_sort(m_sprites.begin(), m_sprites.end(),
                     [](const CSprite* a, const CSprite* b) { return a->GetDepth() < b->GetDepth(); });
    Renumber();
    return true;
}

void CSpriteList::Renumber()
{
    // Expects the list sorted: depths 1, 10, 11, 12 become 1, 11, 12, 13, leaving 10 free for the
    // next sticker. SetDepth here would report back into Reorder in mid-loop.
    int32_t counter = 11;
    for (CSprite* sprite : m_sprites) {
        if (sprite->GetDepth() >= kStickerFrontDepth) sprite->SetDepthQuiet(counter++);
    }
}

CSprite* CSpriteList::Remove(CSprite* sprite)
{
    auto found = std::find(m_sprites.begin(), m_sprites.end(), sprite);
    if (found == m_sprites.end()) return nullptr;
    m_sprites.erase(found);
    sprite->SetObserver(nullptr);
    return sprite;
}

void CSpriteList::Reorder(CSprite* sprite)
{
    // Taken out first because Add does not check for duplicates, and Clear would delete a sprite
    // held twice two times.
    if (Remove(sprite)) {
        Add(sprite);
    } else {
        WriteLog("CSpriteList::Reorder(): Unable to find sprite");
    }
}

CSprite* CSpriteList::FindAt(int32_t x, int32_t y) const
{
    for (CSprite* sprite : m_sprites) {
        if (sprite->HitTest(x, y)) return sprite;
    }
    return nullptr;
}

CSprite* CSpriteList::Front()
{
    m_front = 0;
    return m_sprites.empty() ? nullptr : m_sprites[m_front];
}

void CSpriteList::Clear()
{
    while (!m_sprites.empty()) {
        CSprite* sprite = m_sprites.front();
        // Unlinked before deletion, so the deque never holds a dangling pointer.
        m_sprites.pop_front();
        delete sprite;
    }
    m_walk = 0;
}
