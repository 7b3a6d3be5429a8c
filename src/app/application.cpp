/*
 * Building the application object registers a window class, creates and shows the window, then
 * switches the display to full screen for it; destroying the object switches back. Both display
 * calls work through the one m_pDirectDraw pointer.
 */
#include "app/application.h"

#include "display/display_mode.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/user.h"

int g_nScreenWidth = plat::kScreenWidth;
int g_nScreenHeight = plat::kScreenHeight;
CApplication* g_pApplication = nullptr;

CApplication::CApplication(WNDPROC windowProc, LPCSTR className, LPCSTR title, HINSTANCE instance, int showCommand,
                           int largeIconId, int smallIconId, int width, int height, DWORD style)
{
    m_classRecord.Fill(windowProc, className, instance);
    m_createRecord.Fill(className, instance, nullptr);
    m_hWnd = nullptr;
    // Icons and brush must be in the record before registration, which copies it; later changes
    // would not reach the class.
    m_classRecord.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(largeIconId));
    m_classRecord.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(smallIconId));
    m_classRecord.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    // A failure shows as a failed creation below.
    RegisterClassExA(&m_classRecord);
    m_createRecord.x = 0;
    m_createRecord.y = 0;
    m_createRecord.nWidth = width;
    m_createRecord.nHeight = height;
    m_createRecord.dwStyle = style;
    // Messages sent during creation reach windowProc while m_hWnd and m_hInstance are still null.
    m_hWnd = m_createRecord.Create(title);
    m_hInstance = instance;
    if (m_hWnd) ShowWindow(m_hWnd, showCommand);
    // Without a window this fails at the cooperative level and the display
    // stays as it is.
    EnterFullScreen(m_hWnd, width, height);
}

CApplication::~CApplication()
{
    // Runs even when entering failed partway, since the display object may still be held then.
    LeaveFullScreen();
}

int CApplication::EnterFullScreen(HWND window, int width, int height)
{
    return display::EnterFullScreen(&m_pDirectDraw, window, width, height);
}

void CApplication::LeaveFullScreen()
{
    display::LeaveFullScreen(&m_pDirectDraw);
}
