// Cursor objects and the cursor shown: the image set with SetCursor and the
// display count of ShowCursor. Backend cursor objects are made when a cursor
// is first set, so cursors can be loaded before a backend runs.
#include "platform/window_core.h"

namespace plat::core {
namespace {

// Makes the backend's cursor on first use and keeps it in c with the backend that made it. Under
// another backend the kept object no longer matches, so a new one is made.
void* BackendCursorOf(HCURSOR c)
{
    const BackendOps* backend = CurrentBackend();
    if (!backend || !backend->CreateCursor) return nullptr;
    if (c->backendCursor && c->backend == backend) return c->backendCursor;
    CursorImage image;
    image.width = c->width;
    image.height = c->height;
    image.hotX = c->hotX;
    image.hotY = c->hotY;
    image.argb = c->argb.data();
    image.name = c->name.c_str();
    c->backendCursor = backend->CreateCursor(image);
    c->backend = backend;
    return c->backendCursor;
}

void ShowOnBackend(HCURSOR c)
{
    const BackendOps* backend = CurrentBackend();
    if (backend && backend->SetCursor) backend->SetCursor(c ? BackendCursorOf(c) : nullptr);
}

}  // namespace

void ResetCursor()
{
    State& s = S();
    const BackendOps* backend = CurrentBackend();
    // A count below 0 means ShowCursor has hidden the cursor on the backend, so it is shown again
    // before the count restarts at 0.
    if (s.cursorCount < 0 && backend && backend->ShowCursor) backend->ShowCursor(true);
    s.cursorCount = 0;
    s.cursor = nullptr;
}

}  // namespace plat::core

using namespace plat;
using namespace plat::core;

namespace plat {

HCURSOR CreateCursorObject(const CursorImage& image, const char* name)
{
    // Each side must be 1 to 256, which keeps the copy below at 65536 pixels or fewer.
    if (image.width <= 0 || image.height <= 0 || image.width > 256 || image.height > 256 || !image.argb) return nullptr;
    auto* c = new PlatCursor;
    c->name = name ? name : (image.name ? image.name : "");
    c->width = image.width;
    c->height = image.height;
    c->hotX = image.hotX;
    c->hotY = image.hotY;
    c->argb.assign(image.argb, image.argb + static_cast<size_t>(image.width) * image.height);
    return c;
}

void DestroyCursorObject(HCURSOR c)
{
    if (!c) return;
    State& s = S();
    // Clearing s.cursor keeps SetCursor from handing back a deleted handle, and the backend stops
    // showing the cursor before it is freed.
    if (s.cursor == c) {
        s.cursor = nullptr;
        ShowOnBackend(nullptr);
    }
    if (c->backendCursor && c->backend == CurrentBackend() && c->backend->FreeCursor)
        c->backend->FreeCursor(c->backendCursor);
    delete c;
}

const char* CursorName(HCURSOR c)
{
    return c ? c->name.c_str() : "";
}

}  // namespace plat

HCURSOR SetCursor(HCURSOR c)
{
    State& s = S();
    HCURSOR previous = s.cursor;
    if (c == previous) return previous;
    s.cursor = c;
    ShowOnBackend(c);
    return previous;
}

int ShowCursor(BOOL show)
{
    State& s = S();
    // The backend is told only when the count crosses between -1 and 0. From 0, two hides give -1
    // and -2 with one backend call; two shows then give -1 and 0, and only the second calls it.
    const bool wasShown = s.cursorCount >= 0;
    s.cursorCount += show ? 1 : -1;
    const bool shown = s.cursorCount >= 0;
    const plat::BackendOps* backend = plat::CurrentBackend();
    if (shown != wasShown && backend && backend->ShowCursor) backend->ShowCursor(shown);
    return s.cursorCount;
}
