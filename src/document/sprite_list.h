// The sprites of the page in stacking order: sorted by ascending depth, so
// the front of the sequence is nearest the viewer. The corner sprites (depths
// 1 to 4) stay in front of everything; stickers are renumbered 11, 12, ...
// from the front backwards after every insertion, so a sprite given depth 10
// lands in front of every sticker and behind the corners.
#pragma once

#include "document/sprite.h"

#include <cstddef>
#include <cstdint>
#include <deque>

class COffScreenBufferView;
class CSpriteList;

// Turns sprite changes into re-sorting and stale rectangles of the page view.
class CSpriteListObserver : public CSpriteObserver {
public:
    explicit CSpriteListObserver(CSpriteList* list) : m_pList(list) {}
    void OnSpriteChanged(CSprite* sprite, int change, const RECT* first, const RECT* second) override;

    void SetView(COffScreenBufferView* view) { m_pView = view; }
    COffScreenBufferView* GetView() const { return m_pView; }

private:
    void Stale(const RECT* rect);

    CSpriteList* m_pList;
    COffScreenBufferView* m_pView = nullptr;
};

class CSpriteList {
public:
    CSpriteList();
    virtual ~CSpriteList();   // deletes every sprite
    CSpriteList(const CSpriteList&) = delete;
    CSpriteList& operator=(const CSpriteList&) = delete;

    // Inserts, sorts by depth and renumbers the stickers; the list owns the
    // sprite from now on and observes it.
    bool Add(CSprite* sprite);
    // Takes the sprite out without deleting it and clears its observer; null
    // when it is not in the list. The other depths are left as they are.
    CSprite* Remove(CSprite* sprite);
    // Puts the sprite where its depth now calls for.
    void Reorder(CSprite* sprite);
    // The front-most sprite whose hit test accepts the point, or null.
    CSprite* FindAt(int32_t x, int32_t y) const;
    // Back-to-front walk (the bottom sprite first). One walk at a time, and
    // no Add, Remove or Clear during it.
    // Inline: every redraw walks the whole list once per stale rectangle.
    CSprite* First()
    {
        m_walk = 0;
        return Next();
    }
    CSprite* Next()
    {
        if (m_walk >= m_sprites.size()) return nullptr;
        ++m_walk;
        return m_sprites[m_sprites.size() - m_walk];
    }
    CSprite* Front();
    void Clear();   // deletes every sprite, reporting nothing
    int Count() const { return static_cast<int>(m_sprites.size()); }
    // Stickers (depth 10 and above) get 11, 12, ... from the front backwards.
    void Renumber();

    CSpriteListObserver& Observer() { return m_observer; }

private:
    std::deque<CSprite*> m_sprites;   // front: nearest the viewer
    CSpriteListObserver m_observer;
    std::size_t m_walk = 0;   // sprites already returned by First/Next, counted from the back
    std::size_t m_front = 0;  // Front's cursor: always the first place
};
