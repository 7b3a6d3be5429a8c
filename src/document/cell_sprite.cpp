/*
 * Shows one cell of a picture sheet at the sprite's position and answers hit tests from that same
 * cell. Row, column and cell size together pick the part of the sheet that drawing and hit testing
 * read. The sheet has to be loaded before the grid is set, since the cell size is worked out from
 * the picture's size at that moment; the grid comes before the cell, since setting it goes back to
 * row or column 0.
 */
#include "document/cell_sprite.h"

#include "diagnostics/log.h"

CCellSprite::CCellSprite(int32_t id) : CSprite(id, 0, nullptr), m_nCellHeight(Height()), m_nCellWidth(Width()) {}

CCellSprite::~CCellSprite() = default;

RECT CCellSprite::GetRect() const
{
    return RECT{m_x, m_y, m_x + m_nCellWidth, m_y + m_nCellHeight};
}

void CCellSprite::Draw(CDIB* target, const RECT* clip)
{
    if (!target || !m_visible) return;
    RECT drawn = GetRect();
    if (clip && !IntersectRect(&drawn, &drawn, clip)) return;
    // With cells 40 wide, column 2 and the sprite at x 100, a clip starting at x 110 copies from
    // sheet x 10 + 80 = 90.
    const int sx = drawn.left - m_x + m_nColumn * m_nCellWidth;
    const int sy = drawn.top - m_y + m_nRow * m_nCellHeight;
    if (sx < 0 || sy < 0 || sx >= Width() || sy >= Height()) return;
    Blit(target, drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top, sx, sy, m_key);
}

bool CCellSprite::HitTest(int32_t x, int32_t y) const
{
    if (x < m_x || x >= m_x + m_nCellWidth || y < m_y || y >= m_y + m_nCellHeight) return false;
    DWORD pixel = 0;
    if (!GetPixel(m_nColumn * m_nCellWidth + x - m_x, m_nRow * m_nCellHeight + y - m_y, &pixel)) return false;
    return pixel != m_key;
}

int32_t CCellSprite::GetRows() const { return m_nRows; }
int32_t CCellSprite::GetColumns() const { return m_nColumns; }
int32_t CCellSprite::GetRow() const { return m_nRow; }
int32_t CCellSprite::GetColumn() const { return m_nColumn; }
int32_t CCellSprite::GetCellHeight() const { return m_nCellHeight; }
int32_t CCellSprite::GetCellWidth() const { return m_nCellWidth; }

int CCellSprite::SetRows(int32_t rows)
{
    if (rows < 1) {
        WriteLog("Invalid number of rows");
        return 0;
    }
    // Whole division: 100 lines in 3 rows give cells of 33, and the last line belongs to no cell.
    // More rows than lines gives 0, which is refused with the old grid kept.
    const int32_t height = Height() / rows;
    if (height < 1) {
        WriteLog("Can't make them that small");
        return 0;
    }
    m_nRows = rows;
    m_nRow = 0;
    m_nCellHeight = height;
    return 1;
}

int CCellSprite::SetColumns(int32_t columns)
{
    if (columns < 1) {
        WriteLog("Invalid number of columns");
        return 0;
    }
    const int32_t width = Width() / columns;
    if (width < 1) {
        WriteLog("Can't make them that small");
        return 0;
    }
    m_nColumns = columns;
    m_nColumn = 0;
    m_nCellWidth = width;
    return 1;
}

int CCellSprite::SetRow(int32_t row)
{
    if (row >= m_nRows || row < 0) {
        WriteLog("Invalid row");
        return 0;
    }
    if (row == m_nRow) return 0;
    m_nRow = row;
    // Every cell has the same size and place, so one rectangle covers both the old and the new
    // picture.
    const RECT rect = GetRect();
    Notify(SPRITE_CELL_CHANGED, &rect, nullptr);
    return 1;
}

int CCellSprite::SetColumn(int32_t column)
{
    if (column >= m_nColumns || column < 0) {
        WriteLog("Invalid column");
        return 0;
    }
    if (column == m_nColumn) return 0;
    m_nColumn = column;
    const RECT rect = GetRect();
    Notify(SPRITE_CELL_CHANGED, &rect, nullptr);
    return 1;
}
