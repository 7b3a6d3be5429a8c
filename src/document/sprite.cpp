/*
 * A picture with a place, a depth, a mirrored state and a key colour that is left out when it is
 * drawn or hit. Moves and depth changes are reported to one optional observer together with the
 * rectangles concerned, so that it can work out what to redraw. The sprite can also write its
 * catalogue index, place, depth and mirroring as a record and read them back; the picture itself
 * is loaded separately.
 */
#include "document/sprite.h"

#include "diagnostics/log.h"
#include "document/binary_stream.h"
#include "imaging/file.h"

// The 32 by 32 picture is a placeholder until Load succeeds; a null point leaves the position at
// its default.
CSprite::CSprite(int32_t id, int32_t catalogueIndex, const POINT* point)
    : CDIB(32, 32), m_id(id), m_catalogueIndex(catalogueIndex)
{
    if (point) {
        m_x = point->x;
        m_y = point->y;
    }
}

CSprite::CSprite() : CSprite(0, 0, nullptr) {}

CSprite::~CSprite() = default;

int32_t CSprite::GetX() const { return m_x; }
int32_t CSprite::GetY() const { return m_y; }
int32_t CSprite::GetDepth() const { return m_depth; }
// Sets the depth without telling the observer, unlike SetDepth.
void CSprite::SetDepthQuiet(int32_t depth) { m_depth = depth; }

void CSprite::Draw(CDIB* target, const RECT* clip)
{
    if (!target || !m_visible) return;
    RECT drawn = GetRect();
    if (clip && !IntersectRect(&drawn, &drawn, clip)) return;
    const int width = drawn.right - drawn.left;
    const int height = drawn.bottom - drawn.top;
    if (m_flipped) {
        // Both branches pass offsets into the picture as it is shown, counted from its left edge
        // on the target. A sprite at x 50 clipped to start at x 60 passes 10 whether mirrored or
        // not.
        BlitMirrored(target, drawn.left, drawn.top, width, height, drawn.left - m_x, drawn.top - m_y, m_key);
    } else {
        Blit(target, drawn.left, drawn.top, width, height, drawn.left - m_x, drawn.top - m_y, m_key);
    }
}

bool CSprite::Load(CFile& file)
{
    if (!CDIB::Load(file)) {
        WriteLog("Failed to load Sprite; CFile");
        return false;
    }
    // Set after each successful load, so a key chosen earlier doesn't outlast the picture it was
    // for; a failed load leaves the key alone.
    SetDefaultKey();
    return true;
}

bool CSprite::Load(const char* name)
{
    if (!CDIB::Load(name)) {
        WriteLog("Failed to load Sprite; LPSTR");
        return false;
    }
    SetDefaultKey();
    return true;
}

void CSprite::SetDefaultKey() { m_key = kSpriteKeyColour; }

void CSprite::MoveTo(int32_t x, int32_t y)
{
    // The old rectangle has to be taken before the position changes: the observer needs both, one
    // to uncover and one to draw. They are locals, so the pointers hold only during the call.
    const RECT before = GetRect();
    m_x = x;
    m_y = y;
    const RECT after = GetRect();
    Notify(SPRITE_MOVED, &before, &after);
}

void CSprite::SetDepth(int32_t depth)
{
    const RECT rect = GetRect();
    // An unchanged depth is not reported, whereas MoveTo reports even a move to the same place.
    if (depth == m_depth) return;
    m_depth = depth;
    Notify(SPRITE_DEPTH_CHANGED, &rect, nullptr);
}

// Bounds first, so a point beside the sprite never reads a pixel.
bool CSprite::HitTest(int32_t x, int32_t y) const
{
    if (x < m_x || x >= m_x + Width() || y < m_y || y >= m_y + Height()) return false;
    DWORD pixel = 0;
    const bool read = m_flipped ? GetMirroredPixel(x - m_x, y - m_y, &pixel) : GetPixel(x - m_x, y - m_y, &pixel);
    // A point on the key colour is a miss, so the see-through parts of the picture can't be hit.
    return read && pixel != m_key;
}

void CSprite::SetObserver(CSpriteObserver* observer) { m_pObserver = observer; }

void CSprite::Invalidate(const RECT& rect) { Notify(SPRITE_REDRAW, &rect, nullptr); }

int32_t CSprite::GetId() const { return m_id; }
int32_t CSprite::GetCatalogueIndex() const { return m_catalogueIndex; }
bool CSprite::IsVisible() const { return m_visible != 0; }
bool CSprite::IsHidden() const { return m_visible == 0; }
// Showing, hiding and flipping only set the state and tell the observer nothing; a caller that
// wants the change redrawn follows with Invalidate.
void CSprite::Show() { m_visible = 1; }
void CSprite::Hide() { m_visible = 0; }
void CSprite::SetVisible(bool visible) { m_visible = visible ? 1 : 0; }
void CSprite::ToggleFlip() { m_flipped = m_flipped ? 0 : 1; }
void CSprite::SetFlipped(int32_t flipped) { m_flipped = flipped; }
bool CSprite::IsFlipped() const { return m_flipped != 0; }

void CSprite::WriteToFile(const std::string& name)
{
    CBinaryOutStream out(name);
    Serialize(out);
    out.close();
}

void CSprite::ReadFromFile(const std::string& name)
{
    CBinaryInStream in(name);
    DeSerialize(in);
    in.close();
}

void CSprite::Serialize(CBinaryOutStream& out)
{
    // Five integers in a fixed order, which DeSerialize has to match. The id and the visibility
    // are not part of the record.
    out.WriteInt(m_catalogueIndex);
    out.WriteInt(m_x);
    out.WriteInt(m_y);
    out.WriteInt(m_depth);
    out.WriteInt(m_flipped ? 1 : 0);   // any non-zero value means mirrored; the file holds 0 or 1
}

// Each member takes its value right after its own read, so a record cut short
// leaves the members after the cut as they were.
void CSprite::DeSerialize(CBinaryInStream& in)
{
    // Only the numbers change here: no picture is loaded for the new index and the observer is not
    // told.
    m_catalogueIndex = in.ReadInt();
    m_x = in.ReadInt();
    m_y = in.ReadInt();
    m_depth = in.ReadInt();
    m_flipped = in.ReadInt();
}

void CSprite::Notify(int change, const RECT* first, const RECT* second)
{
    // Without an observer, changes still take effect and simply go unreported.
    if (m_pObserver) m_pObserver->OnSpriteChanged(this, change, first, second);
}
