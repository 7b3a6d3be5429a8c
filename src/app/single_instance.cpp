#include "app/single_instance.h"

#include "platform/files.h"
#include "platform/mutex.h"
#include "platform/system.h"

#include <string>

namespace {

// What the slot reads as in a later copy: a handle no window of this process
// has, so it can never be mistaken for one of ours.
char g_foreignMarker;

HWND ForeignHandle()
{
    return reinterpret_cast<HWND>(&g_foreignMarker);
}

}  // namespace

SharedWindowSlot g_sharedMainWindow;
CSingleInstance g_singleInstance;

SharedWindowSlot::~SharedWindowSlot()
{
    // The listener stops by itself at exit (it may already be gone by now).
    m_connection.Close();
}

SharedWindowSlot& SharedWindowSlot::operator=(HWND window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_local = window;
    // Later copies can ask for the window from now on.
    if (window && !plat::instance::IsListening()) plat::instance::StartListening(plat::instance::SocketPath());
    return *this;
}

SharedWindowSlot::operator HWND() const
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_local) return m_local;
    }
    return Foreign() ? ForeignHandle() : nullptr;
}

bool SharedWindowSlot::IsForeign() const
{
    return static_cast<HWND>(*this) == ForeignHandle();
}

plat::instance::Connection* SharedWindowSlot::Foreign() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_local) return nullptr;
    // Looked for once: a first copy that publishes later is not waited for.
    if (!m_looked) {
        m_looked = true;
        const std::string path = plat::instance::SocketPath();
        if (!path.empty()) m_connection.Open(path);
    }
    return m_connection.IsOpen() ? &m_connection : nullptr;
}

void SharedWindowSlot::Reset()
{
    plat::instance::StopListening();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_local = nullptr;
    m_connection.Close();
    m_looked = false;
}

namespace {

bool AskForeign(const SharedWindowSlot& slot, plat::instance::Request request)
{
    plat::instance::Connection* channel = slot.Foreign();
    bool answer = false;
    return channel && channel->Ask(request, &answer) && answer;
}

}  // namespace

BOOL IsIconic(const SharedWindowSlot& slot)
{
    if (!slot.IsForeign()) return IsIconic(static_cast<HWND>(slot));
    return AskForeign(slot, plat::instance::kIsMinimized);
}

BOOL ShowWindow(const SharedWindowSlot& slot, int command)
{
    if (!slot.IsForeign()) return ShowWindow(static_cast<HWND>(slot), command);
    // Only restoring is asked of another copy; that copy comes to the front
    // with it.
    if (command != SW_RESTORE && command != SW_SHOW && command != SW_SHOWNORMAL) return FALSE;
    AskForeign(slot, plat::instance::kRestore);
    // The previous visibility: the first copy's window is shown.
    return TRUE;
}

BOOL SetForegroundWindow(const SharedWindowSlot& slot)
{
    if (!slot.IsForeign()) return SetForegroundWindow(static_cast<HWND>(slot));
    return AskForeign(slot, plat::instance::kForeground);
}

BOOL EnableWindow(const SharedWindowSlot& slot, BOOL enable)
{
    if (!slot.IsForeign()) return EnableWindow(static_cast<HWND>(slot), enable);
    if (!enable) return FALSE;
    AskForeign(slot, plat::instance::kEnable);
    // TRUE would mean "it was disabled before", which this copy cannot know.
    return FALSE;
}

CSingleInstance::~CSingleInstance()
{
    if (m_hMutex) CloseHandle(m_hMutex);
    m_hMutex = nullptr;
}

bool CSingleInstance::CheckFirstInstance(LPCSTR className, LPCSTR id)
{
    const std::string name = std::string(className ? className : "") + (id ? id : "");
    if (m_hMutex) CloseHandle(m_hMutex);
    m_hMutex = CreateMutexA(nullptr, TRUE, name.c_str());
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    if (m_hMutex) ReleaseMutex(m_hMutex);
    if (!existed) return true;
    if (g_sharedMainWindow) {
        if (IsIconic(g_sharedMainWindow)) ShowWindow(g_sharedMainWindow, SW_RESTORE);
        SetForegroundWindow(g_sharedMainWindow);
        EnableWindow(g_sharedMainWindow, TRUE);
    }
    return false;
}
