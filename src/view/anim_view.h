// The page view: composes the page (background, then every sprite from the
// bottom up) into the off-screen buffer it inherits, and brings it to the
// page window.
#pragma once

#include "document/page_observer.h"
#include "imaging/offscreen_buffer.h"
#include "platform/types.h"
#include "view/cursor_set.h"

#include <cstdint>

class CAnimDoc;
class CDIB;
class CPageViewHost;
class CSprite;

// What the page is doing, which decides what a click on it does and which
// cursor shows it: nothing held and no tool (Idle), a new sticker hanging at
// the mouse (Placing), a placed sticker taken up (Dragging), or one of the
// two tools on.
enum class PageMode { Idle, Placing, Dragging, FlipTool, RemoveTool };

// The cursor kind that shows the mode; idle is the kind for Idle (the hand
// over a sticker, the arrow elsewhere).
int CursorKindFor(PageMode mode, int idle);

class CAnimView : public COffScreenBufferView, public CPageObserver {
public:
    CAnimView();

    // Virtual operations: those of COffScreenBufferView (Compose, the
    // destructor, GetBufferRect, GetFramedRect), then SetDocument; the mouse
    // handlers follow it.
    void Compose(const RECT* area) override;
    ~CAnimView() override;
    virtual void SetDocument(CAnimDoc* document);
    // The screen around the page, which the application fills in; with
    // none the view only does its own part.
    void SetHost(CPageViewHost* host) { m_pHost = host; }
    CPageViewHost& Host() const;
    // The page window's mouse messages; keys is the message's wParam
    // (MK_LBUTTON set while the left button is down), x and y page pixels.
    virtual void OnLButtonDown(HWND window, WPARAM keys, int x, int y);
    virtual void OnRButtonDown(HWND window, WPARAM keys, int x, int y);
    virtual void OnMouseMove(HWND window, WPARAM keys, int x, int y);
    void OnLButtonUp(HWND window, WPARAM keys, int x, int y);

    // A sticker just made by the sticker command hangs at the mouse, centred
    // on it, with the cursor hidden, until a left press sticks it.
    void BeginPlacement(HWND window, int x, int y, CSprite* sprite);
    // Sticks the sticker at the mouse where it is: "StickWAVE", and after the
    // very first placement the move hint.
    void EndDrag(HWND window);
    // Drops a sticker that hangs at the mouse or is dragged where it is, as a
    // left press would but without the move hint, which waits for a placement
    // the child ends himself. For when the program loses the mouse (another
    // program comes to the front) and before the page changes under the
    // sticker. 1 when a sticker was dropped.
    int DropHeldSticker(HWND window);
    // What a right click does to a sticker hanging at the mouse: a new one
    // goes back, a placed one is dropped where it is.
    void TakeBackHeldSticker(HWND window);
    // 1 when the topmost sprite at the point was removed or flipped.
    int RemoveAt(HWND window, int x, int y);
    int FlipAt(HWND window, int x, int y);
    // Takes the sprite off the page and destroys it; its rectangle must have
    // been reported stale before.
    void DeleteSprite(CSprite* sprite);
    // Every sprite leaves the page, the corner sprites too.
    void RemoveAll();

    // The page's one interaction state. It is held where the page's parts
    // keep it: a held sticker in m_dragging, a new one in the cursor set's
    // placing flag, a tool in the cursor kind; every reader goes through here.
    PageMode Mode() const;
    bool IsToolOn() const;
    // The flip or the remove command: the tool is on from here. While a
    // sticker is held it stays held (a new one keeps the cursor hidden).
    void ChooseTool(PageMode tool);
    // Ends a tool that is on, with the arrow; false when none was.
    bool EndTool();

    int IsDragging() const { return m_dragging; }
    // 1 while a placed sticker is carried with no button held: picked up by a
    // click (the drag setting, or a click the keyboard gave); the next left
    // click puts it down, a right click puts it back where it was.
    int IsCarrying() const { return m_carried; }
    // Makes the clicks that follow pick a placed sticker up for carrying,
    // whatever the drag setting (the keyboard's clicks).
    void SetClickCarry(bool on) { m_clickCarry = on; }

    // A new buffer for the page's new background, all of it stale; 1, or 0
    // when the buffer cannot be made.
    int NewBackground(HWND window, const CDIB* background) override;
    // A sprite just added to the page: its rectangle becomes stale.
    void AddSprite(CSprite* sprite) override;
    COffScreenBufferView* StaleAreas() override { return this; }
    // Repaints the whole page into the page window now, and marks it stale
    // once more for the next idle redraw.
    void Refresh();

protected:
    // The sprite at the point on the current page, or null.
    CSprite* FindAt(int x, int y) const;
    // Whether the sprite is still one of the page's (the page may have been
    // cleared or turned while a dialog ran).
    bool OnPage(CSprite* sprite) const;
    void Attach(CSprite* sprite, int x, int y);
    void ReportAndDelete(CSprite* sprite);
    // Ends what EndDrag ends, with or without the move hint; 1 when a
    // sticker was held.
    // change: the drop ends a change of the page (not so for a new sticker
    // about to be put back).
    int Drop(HWND window, bool offerHint, bool change);
    // Hands the page as a change left it to the document's history.
    void NoteChange();
    // Lets go of a held sticker that leaves the page (cleared, new page):
    // no sound, no hint, the cursor back.
    void ForgetHeldSticker();
    bool CarriesByClick() const;
    // Shows the mode's cursor at once, or with later at the next cursor update.
    void ShowMode(PageMode mode, int idle = CURSOR_ARROW, bool later = false);
    void PutCarriedBack(HWND window);

    CAnimDoc* m_pDoc = nullptr;
    int m_dragging = 0;               // 1 while a sticker hangs at the mouse
    CSprite* m_pDragSprite = nullptr; // that sticker, owned by the sprite list
    int m_grabX = 0;                  // mouse minus the sticker's corner when taken
    int m_grabY = 0;
    int m_carried = 0;                // 1 while carried without a held button
    bool m_carryPress = false;        // the press that picked it up is still down
    bool m_clickCarry = false;        // the keyboard's clicks carry
    POINT m_carriedFrom{};            // where the carried sticker lay
    int m_pressBesidePage = 0;        // 1 from a left press beside the page, while a sticker hangs, to its release
    CPageViewHost* m_pHost = nullptr; // not owned
};

// The one page view of the program, shared by the page window, the main
// window's commands and the picker's screen.
extern CAnimView g_animView;
