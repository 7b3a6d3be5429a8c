// A sprite whose picture is a sheet of equal cells (rows by columns) of which
// it shows exactly one; the page's four corner pieces are cell sprites of one
// sheet. It never draws mirrored.
#pragma once

#include "document/sprite.h"

#include <cstdint>

class CCellSprite : public CSprite {
public:
    // Catalogue index 0 at (0, 0); the cell is the whole placeholder picture
    // until the grid is set on the loaded sheet.
    explicit CCellSprite(int32_t id);

    ~CCellSprite() override;
    RECT GetRect() const override;   // the cell-sized rectangle at (x, y)
    void Draw(CDIB* target, const RECT* clip) override;
    bool HitTest(int32_t x, int32_t y) const override;

    // Appended after the sprite's operations, in this order.
    virtual int32_t GetRows() const;
    virtual int32_t GetColumns() const;
    virtual int32_t GetRow() const;
    virtual int32_t GetColumn() const;
    virtual int SetRows(int32_t rows);         // 1, or 0 when refused
    virtual int SetColumns(int32_t columns);   // 1, or 0 when refused
    virtual int SetRow(int32_t row);           // 1 when the cell shown changed
    virtual int SetColumn(int32_t column);     // 1 when the cell shown changed
    virtual int32_t GetCellHeight() const;
    virtual int32_t GetCellWidth() const;

private:
    int32_t m_nRows = 1;
    int32_t m_nColumns = 1;
    int32_t m_nRow = 0;
    int32_t m_nColumn = 0;
    int32_t m_nCellHeight;
    int32_t m_nCellWidth;
};
