// One copy of the program at a time.
//
// CheckFirstInstance runs before any backend starts: a later copy opens no
// display and touches nothing of the first copy; it asks the first copy
// (through the shared window slot) to come to the front and ends.
#pragma once

#include "platform/instance_channel.h"
#include "platform/types.h"
#include "platform/user.h"

#include <mutex>

// The main window handle shared by every copy of the program file. The first
// copy stores its main window here (which opens its channel for later copies);
// in a later copy it reads as non-null while a first copy has published its
// window, and the four window calls below, given the slot itself, reach that
// window in the first copy. Read it as a handle with static_cast<HWND> (for a
// log line, say: it is no plain value to pass through "...").
class SharedWindowSlot {
public:
    SharedWindowSlot() = default;
    ~SharedWindowSlot();
    SharedWindowSlot(const SharedWindowSlot&) = delete;
    SharedWindowSlot& operator=(const SharedWindowSlot&) = delete;

    SharedWindowSlot& operator=(HWND window);
    operator HWND() const;

    // True when the handle read from the slot belongs to another copy.
    bool IsForeign() const;
    // The first copy's channel, opened when first needed; null when no first
    // copy has published a window.
    plat::instance::Connection* Foreign() const;
    // Forgets the published or found window and closes the channel (tests).
    void Reset();

private:
    HWND m_local = nullptr;
    mutable std::mutex m_mutex;
    mutable plat::instance::Connection m_connection;
    mutable bool m_looked = false;
};

extern SharedWindowSlot g_sharedMainWindow;

// The window calls on the slot: on the window of this copy they are the
// ordinary calls; on another copy's window they are requests to that copy.
BOOL IsIconic(const SharedWindowSlot& slot);
BOOL ShowWindow(const SharedWindowSlot& slot, int command);
BOOL SetForegroundWindow(const SharedWindowSlot& slot);
BOOL EnableWindow(const SharedWindowSlot& slot, BOOL enable);

// The single-instance guard: owns the named mutex, which it closes when the
// program ends.
class CSingleInstance {
public:
    CSingleInstance() = default;
    virtual ~CSingleInstance();

    // True when no other copy runs (go on); false when one does: its window
    // (if it has one yet) has been asked to come to the front.
    bool CheckFirstInstance(LPCSTR className, LPCSTR id);

    HANDLE m_hMutex = nullptr;
};

extern CSingleInstance g_singleInstance;
