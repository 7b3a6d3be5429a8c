#include "view/cursor_set.h"

#include "platform/resources.h"
#include "platform/user.h"
#include "settings/settings.h"

#include <string>

CCursorSet g_cursorSet;

namespace {

const char* const kCursorResources[kCursorCount] = {
    "ArrowCursor", "HandCursor", "HandCursor2", "HourCursor", "RemoveCursor", "FlipCursor",
};

}  // namespace

const char* CursorResourceName(int kind)
{
    if (kind < 0 || kind >= kCursorCount) return nullptr;
    return kCursorResources[kind];
}

CCursor::~CCursor()
{
    Release();
}

bool CCursor::Load(HINSTANCE instance, const char* name)
{
    Release();
    m_hCursor = static_cast<HCURSOR>(LoadImageA(instance, name, IMAGE_CURSOR, 0, 0, 0));
    return m_hCursor != nullptr;
}

void CCursor::Release()
{
    if (m_hCursor) DestroyCursor(m_hCursor);
    m_hCursor = nullptr;
}

std::string BigCursorResourceName(int kind)
{
    const char* name = CursorResourceName(kind);
    return name ? std::string(name) + "@64" : std::string();
}

// The big pointer is the art drawn at twice its size, sharp; a program whose
// art lacks it keeps the usual cursor.
int CCursorSet::Load(HINSTANCE instance)
{
    const bool big = settings::Current().Is("pointer", "big");
    int loaded = 0;
    for (int kind = 0; kind < kCursorCount; ++kind) {
        const bool done = (big && m_cursors[kind].Load(instance, BigCursorResourceName(kind).c_str())) ||
                          m_cursors[kind].Load(instance, kCursorResources[kind]);
        if (done) ++loaded;
    }
    return loaded;
}

void CCursorSet::Release()
{
    for (CCursor& cursor : m_cursors) cursor.Release();
}

void CCursorSet::Select(int kind)
{
    SetKind(kind);
    Apply();
}

// The display count moves by exactly one on entering and one on leaving the
// hidden kind, whatever the order of requests, so it comes back to where it
// was once the placement ends.
void CCursorSet::SetKind(int kind)
{
    if (m_placing && kind != CURSOR_ARROW) {
        if (m_kind != CURSOR_HIDDEN) {
            ShowCursor(FALSE);
            m_kind = CURSOR_HIDDEN;
        }
        return;
    }
    if (kind == CURSOR_HIDDEN) {
        ShowCursor(FALSE);
        m_placing = 1;
    }
    if (m_kind == CURSOR_HIDDEN) ShowCursor(TRUE);
    m_kind = kind;
}

// A cursor that could not be loaded leaves the one shown: setting no cursor
// would take the pointer's image away.
void CCursorSet::Apply()
{
    if (m_kind == CURSOR_HIDDEN) return;
    HCURSOR cursor = Cursor(m_kind);
    if (cursor) SetCursor(cursor);
}

int CCursorSet::EndPlacement()
{
    const int was = m_placing;
    m_placing = 0;
    return was;
}

HCURSOR CCursorSet::Cursor(int kind) const
{
    if (kind < 0 || kind >= kCursorCount) return nullptr;
    return m_cursors[kind].Handle();
}
