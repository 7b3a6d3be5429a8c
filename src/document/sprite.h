// A sticker on the page: a picture that knows where it stands, how deep it
// lies in the stack, which colour is transparent, whether it is mirrored and
// which sticker of the catalogue it is. It draws itself into the page's
// off-screen image, answers pixel-exact hit tests, writes and reads its page
// file record and tells its observer about every change that needs part of
// the page redrawn or the stack re-sorted.
#pragma once

#include "document/serializable.h"
#include "imaging/dib.h"
#include "platform/types.h"

#include <cstdint>
#include <string>

class CFile;
class CSprite;

// What changed, as told to a sprite's observer.
enum SpriteChange : int {
    SPRITE_DEPTH_CHANGED = 1,   // first rectangle: the sprite before the change
    SPRITE_MOVED = 2,           // old rectangle, new rectangle
    SPRITE_CELL_CHANGED = 4,    // the sprite's rectangle
    SPRITE_REDRAW = 8,          // the rectangle asked for
};

// One operation; nobody deletes an observer through this interface.
class CSpriteObserver {
public:
    virtual void OnSpriteChanged(CSprite* sprite, int change, const RECT* first, const RECT* second) = 0;

protected:
    ~CSpriteObserver() = default;
};

// The transparent key colour of every sprite: magenta.
constexpr DWORD kSpriteKeyColour = 0x00FF00FFu;
// Stickers have depths of 10 and above; a depth of 10 puts a sticker in front
// of every other sticker (the list renumbers stickers from 11 upwards).
constexpr int32_t kStickerFrontDepth = 10;

class CSprite : public CDIB, public CSerializable {
public:
    // A 32 by 32 placeholder picture at the point (or (0, 0)), depth 10.
    CSprite(int32_t id, int32_t catalogueIndex, const POINT* point = nullptr);
    // A scratch record: id 0, catalogue index 0 at (0, 0).
    CSprite();

    // The virtual operations continue those of CDIB (destructor, Height,
    // Width, GetRect) in this order; CCellSprite overrides some of them.
    ~CSprite() override;
    // {x, y, x + Width, y + Height}; defined here for the redraw's walk over every sprite.
    RECT GetRect() const override { return RECT{m_x, m_y, m_x + Width(), m_y + Height()}; }
    virtual int32_t GetX() const;
    virtual int32_t GetY() const;
    virtual int32_t GetDepth() const;
    virtual void SetDepthQuiet(int32_t depth);   // only for the list's renumbering
    // Draws the part inside the clip (the whole sprite when none); the clip
    // must lie inside the target.
    virtual void Draw(CDIB* target, const RECT* clip);
    virtual bool Load(CFile& file);
    virtual bool Load(const char* name);
    virtual void SetDefaultKey();
    virtual void MoveTo(int32_t x, int32_t y);   // reports even when nothing moved
    virtual void SetDepth(int32_t depth);        // reports only a real change
    virtual bool HitTest(int32_t x, int32_t y) const;
    virtual void SetObserver(CSpriteObserver* observer);
    virtual void Invalidate(const RECT& rect);
    virtual int32_t GetId() const;
    virtual int32_t GetCatalogueIndex() const;
    virtual bool IsVisible() const;
    virtual bool IsHidden() const;
    virtual void Show();
    virtual void Hide();
    virtual void SetVisible(bool visible);
    virtual void ToggleFlip();
    virtual void SetFlipped(int32_t flipped);
    virtual bool IsFlipped() const;
    virtual void WriteToFile(const std::string& name);
    virtual void ReadFromFile(const std::string& name);

    // The page file record: catalogue index, x, y, depth, flipped.
    void Serialize(CBinaryOutStream& out) override;
    void DeSerialize(CBinaryInStream& in) override;

    DWORD GetKey() const { return m_key; }
    CSpriteObserver* GetObserver() const { return m_pObserver; }
    int32_t GetFlipValue() const { return m_flipped; }   // as stored in the record

protected:
    // Tells the observer, if any.
    void Notify(int change, const RECT* first, const RECT* second);

    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_depth = kStickerFrontDepth;
    DWORD m_key = kSpriteKeyColour;
    CSpriteObserver* m_pObserver = nullptr;
    int32_t m_id = 0;
    int32_t m_catalogueIndex = 0;
    int32_t m_visible = 1;
    int32_t m_flipped = 0;
};
