/*
 * Fills a class record and a creation record, both kept as members, registers the one and creates
 * the window from the other.
 */
#include "app/page_window.h"

CPageWindow::CPageWindow(WNDPROC windowProc, LPCSTR className, HINSTANCE instance,
                         int x, int y, int width, int height, HWND parent)
{
    m_classRecord.Fill(windowProc, className, instance);
    m_createRecord.Fill(className, instance, parent);
    RegisterClassExA(&m_classRecord);   // fails harmlessly when the class exists
    // Set after Fill, so these values stand whatever Fill put there.
    m_createRecord.dwStyle = WS_CHILD | WS_VISIBLE;
    m_createRecord.x = x;
    m_createRecord.y = y;
    m_createRecord.nWidth = width;
    m_createRecord.nHeight = height;
    m_hWnd = m_createRecord.Create(nullptr);
}
