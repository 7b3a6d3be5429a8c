// The page document: the page's background picture and its sprite list (the
// four corner sprites and the stickers), and the page's life: show a page,
// read its stickers from its page file, save them back, turn to another page.
// It draws nothing; the page view composes, and the document tells the view
// when the background changes.
#pragma once

#include "document/page_history.h"
#include "document/page_observer.h"
#include "document/page_size.h"
#include "document/sprite_list.h"
#include "imaging/dib.h"
#include "document/catalogue.h"
#include "platform/types.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CSprite;

class CAnimDocBase {
public:
    CAnimDocBase();
    CAnimDocBase(const CAnimDocBase&) = delete;
    CAnimDocBase& operator=(const CAnimDocBase&) = delete;

    // Virtual operations in this order.
    virtual ~CAnimDocBase();
    virtual void Clear();            // every sprite and the background go
    virtual void Init(HWND window);  // a blank 320 by 240 background

    // The document owns the image from the call on, whatever the result.
    bool SetBackground(HWND window, CDIB* image);
    // On a failed load the old background and sprites stay.
    void SetBackgroundFromFile(HWND window, const char* name);
    // A sticker at the point, on top of all stickers; null when its picture
    // cannot be loaded (an id is used up all the same).
    CSprite* NewSticker(const char* name, int32_t catalogueIndex, POINT point);
    void AddCellSprite(const PageCornerRecord& record);

    CDIB* GetBackground() const { return m_pBackground; }
    CSpriteList& GetSpriteList() { return m_spriteList; }
    void SetView(CPageObserver* view) { m_pView = view; }
    CPageObserver* GetView() const { return m_pView; }
    int32_t GetNextId() const { return m_nextId; }

protected:
    // Has the view show a sprite just added: its rectangle becomes stale.
    void ShowSprite(CSprite* sprite);

    CDIB* m_pBackground = nullptr;
    CSpriteList m_spriteList;
    CPageObserver* m_pView = nullptr;
    int32_t m_nextId = 0;
};

// The page file: "PLUMWIK3", version 768, then one 20-byte record per sticker
// from the bottom-most to the top-most (see WriteSprites).
constexpr int32_t kPageFileVersion = 0x300;
// The most stickers a page holds; a page file with more records than this is
// damaged, and the rest is not read.
constexpr int kMaxPageStickers = 100;
// The most sprites the command layer lets onto a page: the stickers and the
// four corners.
constexpr int kMaxPageSprites = kMaxPageStickers + 4;
// Where a stored sticker may stand: its top-left corner at most one page
// width (844) left or right of the page and one page height (588) above or
// below it. A sticker hangs at the pointer, which never leaves the page, so
// every sticker ever placed lies well inside; a record outside is damage.
bool IsStickerPlace(int32_t x, int32_t y);
extern const char* const kPageFileSignature;   // "PLUMWIK3"

// One sticker as the page file stores it.
struct StoredSticker {
    int32_t index = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t depth = 0;
    int32_t flipped = 0;
};

class CAnimDoc : public CAnimDocBase {
public:
    CAnimDoc();
    ~CAnimDoc() override;

    // The background and, with a table, the four corner sprites.
    void ShowPage(HWND window, const char* background, const PageCornerRecord* corners);
    // The current page's stickers: those kept in memory when its last save
    // failed, otherwise its page file.
    void LoadPage();
    // Writes the current page's page file, and tries again every page kept
    // in memory. A page that cannot be written is kept in memory as it is
    // (turning back to it shows it so) until a later save gets it onto the
    // disk. True when no page is left unsaved.
    bool SavePage();
    // Saves, steps the page (1 next, 0 previous, anything else stays), then
    // shows and loads the page; the save's result.
    bool TurnPage(int direction);
    // Pages whose stickers only memory holds.
    bool HasUnsavedPages() const { return !m_unsavedPages.empty(); }
    bool IsPageUnsaved(int page) const { return m_unsavedPages.count(page) != 0; }

    // True when the header was right (any number of records read).
    bool ReadSprites(const std::string& path);
    // True when the whole file was written and put in place; on false the
    // previous file is untouched.
    bool WriteSprites(const std::string& path);

    // Every change of the page ends here, once the page is as the change
    // left it (a sticker stuck, a drag released, a flip, a removal, a
    // clear): the page as it was becomes an undo step. A clear also keeps
    // the page as it was in the kept page beside the page file, written
    // after the page file itself; each later save of the page keeps the
    // kept page only while the page's last change is a clear.
    void NotePageChange(PageChange change = PageChange::Edit);
    // Undo and redo: the page shown as it was before the last change or
    // after the change last taken back; only the stickers that differ are
    // taken off or put on, so only their places are redrawn. False when
    // there is nothing to take back or to do again. Not while a sticker
    // hangs at the mouse.
    bool StepHistory(HistoryStep step);
    // The stickers of the page as it is, bottom-most first.
    PageState CurrentState();
    CPageHistory& History() { return m_history; }

    // Told after every change of the page, undo and redo included, once the
    // page is as the change left it; the application keeps the page on the
    // disk from there.
    using ChangeObserver = void (*)();
    void SetChangeObserver(ChangeObserver observer) { m_changeObserver = observer; }

    // The main window that page turns show the page in; the application sets
    // it once the window exists (null until then, which tests use).
    void SetMainWindow(HWND window) { m_hMainWindow = window; }
    HWND GetMainWindow() const { return m_hMainWindow; }

private:
    // The stickers (depth 10 and above) from the bottom up.
    std::vector<StoredSticker> CurrentStickers();
    // Puts a stored sticker on the page; false when it names no sticker, no
    // place a sticker could stand or a picture that does not load.
    bool PlaceStoredSticker(const StoredSticker& stored);
    static bool WritePageFile(const std::string& path, const std::vector<StoredSticker>& stickers);
    bool WriteUnsavedPage(int page, const std::vector<StoredSticker>& stickers);
    // The page just read: its history goes on from it, and a page seen for
    // the first time in this run that is empty may bring back its kept page.
    void SettleHistory();
    // After the page file is written: the kept page holds the page before
    // the clear while the last change is one, and is gone otherwise.
    void KeepClearedPage();
    // Makes the page's stickers those of the state, keeping every sticker
    // that stays as it is.
    void ShowState(const PageState& target);
    CSprite* MakeSticker(const StickerRecord& record);
    void TellChangeObserver();

    HWND m_hMainWindow = nullptr;
    std::map<int, std::vector<StoredSticker>> m_unsavedPages;   // page number: its stickers
    CPageHistory m_history;
    ChangeObserver m_changeObserver = nullptr;
};
