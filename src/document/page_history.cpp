/*
 * Keeps two stacks of whole pages for each page number, with the present page between them. A
 * recorded change puts the old page on the undo stack; a step moves the present page onto one
 * stack and takes its replacement from the other. Settle comes before the first change, as later
 * pages are compared with what it stored.
 */
#include "document/page_history.h"

#include <utility>

void CPageHistory::Settle(int page, const PageState& state)
{
    m_pages[page].current = state;
}

bool CPageHistory::Record(int page, const PageState& now, PageChange change, PageState* before)
{
    Page& p = m_pages[page];
    if (p.current == now) return false;
    if (before) *before = p.current;
    // The copy for the caller is taken above because this moves the old page away.
    p.undo.push_back({std::move(p.current), change});
    if (p.undo.size() > kMaxSteps) p.undo.erase(p.undo.begin());
    p.redo.clear();
    p.current = now;
    return true;
}

bool CPageHistory::Step(int page, HistoryStep step, PageState* show)
{
    // A lookup with find, not [], so that asking about an unknown page doesn't make it known.
    auto found = m_pages.find(page);
    if (found == m_pages.end()) return false;
    Page& p = found->second;
    std::vector<Entry>& from = step == HistoryStep::Undo ? p.undo : p.redo;
    std::vector<Entry>& to = step == HistoryStep::Undo ? p.redo : p.undo;
    if (from.empty()) return false;
    // With A on the undo stack and B shown, an undo puts B on the redo stack and shows A. The kind
    // of change travels along, so a clear done again still counts as a clear.
    to.push_back({std::move(p.current), from.back().change});
    p.current = std::move(from.back().page);
    from.pop_back();
    if (show) *show = p.current;
    return true;
}

void CPageHistory::OfferCleared(int page, const PageState& cleared)
{
    Page& p = m_pages[page];
    // A cleared page equal to the present one would make an undo step that shows no difference.
    if (!p.undo.empty() || !p.redo.empty() || cleared == p.current) return;
    p.undo.push_back({cleared, PageChange::Clear});
}

bool CPageHistory::LastWasClear(int page, PageState* before) const
{
    auto found = m_pages.find(page);
    if (found == m_pages.end() || found->second.undo.empty()) return false;
    const Entry& last = found->second.undo.back();
    if (last.change != PageChange::Clear) return false;
    if (before) *before = last.page;
    return true;
}

size_t CPageHistory::UndoCount(int page) const
{
    auto found = m_pages.find(page);
    return found == m_pages.end() ? 0 : found->second.undo.size();
}

size_t CPageHistory::RedoCount(int page) const
{
    auto found = m_pages.find(page);
    return found == m_pages.end() ? 0 : found->second.redo.size();
}
