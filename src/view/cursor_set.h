// The program's six cursors and the cursor kind in use. The kind also holds
// the page view's tool (the flip tool is on while the kind is CURSOR_FLIP,
// the remove tool while it is CURSOR_REMOVE) and a new sticker hangs at the
// mouse with the cursor hidden while the kind is CURSOR_HIDDEN; the view
// reads the page's state from here and its own m_dragging (CAnimView::Mode).
#pragma once

#include "platform/types.h"

#include <string>

enum CursorKind : int {
    CURSOR_ARROW = 0,       // "ArrowCursor": nothing under the mouse
    CURSOR_HAND = 1,        // "HandCursor": a sticker under the mouse
    CURSOR_GRAB = 2,        // "HandCursor2": dragging a placed sticker
    CURSOR_HOURGLASS = 3,   // "HourCursor": loaded, never selected
    CURSOR_REMOVE = 4,      // "RemoveCursor": the remove tool
    CURSOR_FLIP = 5,        // "FlipCursor": the flip tool
    CURSOR_HIDDEN = 7,      // no image: a new sticker hangs at the mouse
};

constexpr int kCursorCount = 6;

// The resource name of a loadable kind (0 to 5); null for any other.
const char* CursorResourceName(int kind);
// The resource of the same cursor drawn at twice its size ("ArrowCursor@64"),
// the big pointer's; empty for a kind that has no resource.
std::string BigCursorResourceName(int kind);

// One cursor handle, owned: destroyed with the object.
class CCursor {
public:
    CCursor() = default;
    ~CCursor();
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    // Replaces the handle by the named cursor resource; false (and no
    // handle) when the resource is missing or damaged.
    bool Load(HINSTANCE instance, const char* name);
    void Release();
    HCURSOR Handle() const { return m_hCursor; }

private:
    HCURSOR m_hCursor = nullptr;
};

class CCursorSet {
public:
    CCursorSet() = default;
    ~CCursorSet() = default;   // each cursor destroys its handle
    CCursorSet(const CCursorSet&) = delete;
    CCursorSet& operator=(const CCursorSet&) = delete;

    // Loads the six cursors from the instance's resources; the number loaded.
    int Load(HINSTANCE instance);
    // Destroys every handle (the set can be loaded again).
    void Release();

    // Changes the kind and sets its cursor at once.
    void Select(int kind);
    // Changes the kind; its cursor is set at the next WM_SETCURSOR. While a
    // new sticker is being placed every kind but the arrow keeps the cursor
    // hidden. The cursor is hidden (one ShowCursor(FALSE)) exactly while the
    // kind is CURSOR_HIDDEN, so the display count always comes back.
    void SetKind(int kind);
    // Sets the current kind's cursor; nothing while the cursor is hidden.
    void Apply();

    int GetKind() const { return m_kind; }
    int IsPlacing() const { return m_placing; }
    // Ends a placement: 1 when one was going on. Only the end of a drag calls it.
    int EndPlacement();
    // The handle of a loadable kind, null for any other or when not loaded.
    HCURSOR Cursor(int kind) const;

private:
    CCursor m_cursors[kCursorCount];
    int m_kind = CURSOR_ARROW;
    int m_placing = 0;
};

// The one cursor set of the program, shared by the page view, the main window
// and the picker's buttons.
extern CCursorSet g_cursorSet;
