#include "picker/cell_image.h"

#include "imaging/file.h"

CCellImage::CCellImage()
{
    // A face is copied pixel for pixel from its section; it is never stretched.
    m_bDrawByCopy = true;
}

CCellImage::~CCellImage() = default;

void CCellImage::Load(HWND window)
{
    if (!m_pDesc) return;
    CFileManager file(true);
    if (!file.OpenRead(m_pDesc->m_strFile.c_str())) {
        // Leave nothing of an earlier picture behind: the face is blank.
        Release();
        return;
    }
    ReadSection(file, window);
    file.Close();
}

bool CCellImage::DrawCell(HDC target, int32_t cell, POINT origin)
{
    if (!m_pDesc || !m_pDesc->m_pCells || cell < 0 || cell >= m_pDesc->m_nCells) return false;
    const CellRect& c = m_pDesc->m_pCells[cell];
    // The source area is origin and size, as Draw reads it.
    const RECT source = {c.x, c.y, c.width, c.height};
    return BlockCopy(target, origin, &source);
}

bool CCellImage::BlockCopy(HDC target, POINT origin, const RECT* source)
{
    return Draw(target, origin, source);
}

int32_t NextFaceState(int32_t state, int32_t request)
{
    if (request == FACE_RESET) return FACE_NORMAL;
    if (state == FACE_SELECTED) return FACE_SELECTED;
    return request;
}

int32_t FaceCellFor(int32_t cellCount, int32_t state, int32_t lastCell)
{
    switch (cellCount) {
    case 2:
        // Two-cell faces have a normal and a pressed face only.
        if (state == FACE_NORMAL) return 0;
        if (state == FACE_PRESSED) return 1;
        return lastCell;
    case 4:
        return state;
    default:
        return lastCell;
    }
}

void CButtonImage::DrawState(HDC target, int32_t request, POINT origin)
{
    m_nState = NextFaceState(m_nState, request);
    const int32_t cells = m_pDesc ? m_pDesc->m_nCells : 0;
    m_nCell = FaceCellFor(cells, m_nState, m_nCell);
    DrawCell(target, m_nCell, origin);
}
