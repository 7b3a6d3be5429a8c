// What the child did to each page while the program runs, so that it can be
// taken back and done again. A step is the whole page as it was (its
// stickers, bottom-most first), not the operation: undoing any change is
// showing the page as it was, and the page view works out what to redraw.
// A page's history outlives page turns and ends with the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// One sticker of a page as the page file keeps it, without its depth: the
// order of the records is the stacking order.
struct StickerRecord {
    int32_t index = 0;     // the sticker's catalogue index
    int32_t x = 0;         // its top-left corner on the page
    int32_t y = 0;
    int32_t flipped = 0;   // 0 or 1

    bool operator==(const StickerRecord& other) const
    {
        return index == other.index && x == other.x && y == other.y && flipped == other.flipped;
    }
    bool operator!=(const StickerRecord& other) const { return !(*this == other); }
};

// The stickers of a page, bottom-most first.
using PageState = std::vector<StickerRecord>;

enum class HistoryStep { Undo, Redo };

// What ended: any change, or a clear of the whole page.
enum class PageChange { Edit, Clear };

class CPageHistory {
public:
    // The steps each page keeps back; an older step goes when a newer one
    // comes.
    static constexpr size_t kMaxSteps = 200;

    // The page as it is now, read from its file or shown anew. A page seen
    // before keeps its steps: they are whole pages, right from any page.
    void Settle(int page, const PageState& state);
    // A change has ended and the page is now as given. True when it differs
    // from the page as it was: that page becomes the newest undo step, with
    // a copy in *before when asked, and the steps that could have been
    // redone are dropped.
    bool Record(int page, const PageState& now, PageChange change = PageChange::Edit, PageState* before = nullptr);
    // The page to show for the step, which then counts as the page as it
    // is; false when there is nothing to take back or to do again.
    bool Step(int page, HistoryStep step, PageState* show);
    // A page whose last change, in an earlier run, was a clear: the page as
    // it was before becomes its one undo step. Only for a page without a
    // history in this run.
    void OfferCleared(int page, const PageState& cleared);

    // True when the page as it is was made by a clear (done, or done again),
    // with the page before it in *before.
    bool LastWasClear(int page, PageState* before) const;

    bool Knows(int page) const { return m_pages.count(page) != 0; }
    size_t UndoCount(int page) const;
    size_t RedoCount(int page) const;

private:
    struct Entry {
        PageState page;   // the page on one side of the change
        PageChange change;
    };
    struct Page {
        PageState current;
        std::vector<Entry> undo;   // the pages before the changes, the newest at the back
        std::vector<Entry> redo;   // the pages after the changes taken back, the next at the back
    };
    std::map<int, Page> m_pages;
};
