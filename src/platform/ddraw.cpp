/*
 * Gives the program a reference-counted display object that puts its window into full screen
 * through the running backend. DirectDrawCreate ties the object to the current backend;
 * SetCooperativeLevel must then grant the exclusive level before SetDisplayMode will enter a mode.
 * RestoreDisplayMode leaves it again, and the last Release does so by itself.
 */
#include "platform/ddraw.h"

#include "platform/backend.h"
#include "platform/gdi.h"
#include "platform/user.h"

namespace {

class DisplayObject final : public IDirectDraw {
public:
    explicit DisplayObject(const plat::BackendOps* backend) : m_backend(backend) {}

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        // The two bits make 0x11. Flags of 0x11 or 0x08 pass; 0x10 alone lacks its partner, 0x19
        // mixes in normal, and 0 asks for nothing, so these are refused.
        const DWORD exclusive = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN;
        if (!window || !IsWindow(window)) return DDERR_INVALIDPARAMS;
        // Exclusive and full screen go together, and neither with normal.
        if ((flags & exclusive) != 0 && (flags & exclusive) != exclusive) return DDERR_INVALIDPARAMS;
        if ((flags & exclusive) == 0 && !(flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
        if ((flags & exclusive) && (flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
        m_window = window;
        m_exclusive = (flags & exclusive) == exclusive;
        return DD_OK;
    }

    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override
    {
        if (!m_exclusive || !IsWindow(m_window)) return DDERR_NOEXCLUSIVEMODE;
        if (width == 0 || height == 0 || width > kMaxBitmapDimension || height > kMaxBitmapDimension) return DDERR_INVALIDMODE;
        // The object works only with the backend it was created for; once another one runs, or
        // none, the mode cannot be set.
        if (m_backend != plat::CurrentBackend() || !m_backend->EnterFullScreen) return DDERR_NODIRECTDRAWHW;
        if (!m_backend->EnterFullScreen(static_cast<int>(width), static_cast<int>(height),
                                        static_cast<int>(bitsPerPixel)))
            return DDERR_INVALIDMODE;
        m_modeSet = true;
        return DD_OK;
    }

    HRESULT RestoreDisplayMode() override
    {
        if (!m_modeSet) return DD_OK;
        // A backend that has gone took its window and the mode with it.
        if (m_backend == plat::CurrentBackend() && m_backend->LeaveFullScreen && !m_backend->LeaveFullScreen())
            return DDERR_GENERIC;
        // Reached only once the mode is gone. After a failed LeaveFullScreen the flag stays set,
        // so a later call tries again.
        m_modeSet = false;
        return DD_OK;
    }

    LONG Release() override
    {
        if (m_references <= 0) return 0;
        const LONG left = --m_references;
        if (left == 0) {
            RestoreDisplayMode();
            delete this;
        }
        return left;
    }

    LONG AddRef() override { return ++m_references; }

private:
    const plat::BackendOps* m_backend;
    HWND m_window = nullptr;
    bool m_exclusive = false;
    bool m_modeSet = false;
    // Starts at the creator's own reference, so one Release without any AddRef destroys the
    // object.
    LONG m_references = 1;
};

}  // namespace

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** object, void* outer)
{
    if (!object) return DDERR_INVALIDPARAMS;
    *object = nullptr;
    // The caller's pointer is already null here, so a failed call leaves no stale object in it.
    if (driver || outer) return DDERR_INVALIDPARAMS;
    const plat::BackendOps* backend = plat::CurrentBackend();
    if (!backend || !backend->EnterFullScreen) return DDERR_NODIRECTDRAWHW;
    *object = new DisplayObject(backend);
    return DD_OK;
}
