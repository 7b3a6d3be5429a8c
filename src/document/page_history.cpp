#include "document/page_history.h"

#include <utility>

void CPageHistory::Settle(int page, const PageState& state)
{
    m_pages[page].current = state;
}

bool CPageHistory::Record(int page, const PageState& now, PageState* before)
{
    Page& p = m_pages[page];
    if (p.current == now) return false;
    if (before) *before = p.current;
    p.undo.push_back(std::move(p.current));
    if (p.undo.size() > kMaxSteps) p.undo.erase(p.undo.begin());
    p.redo.clear();
    p.current = now;
    return true;
}

bool CPageHistory::Step(int page, HistoryStep step, PageState* show)
{
    auto found = m_pages.find(page);
    if (found == m_pages.end()) return false;
    Page& p = found->second;
    std::vector<PageState>& from = step == HistoryStep::Undo ? p.undo : p.redo;
    std::vector<PageState>& to = step == HistoryStep::Undo ? p.redo : p.undo;
    if (from.empty()) return false;
    to.push_back(std::move(p.current));
    p.current = std::move(from.back());
    from.pop_back();
    if (show) *show = p.current;
    return true;
}

void CPageHistory::OfferCleared(int page, const PageState& cleared)
{
    Page& p = m_pages[page];
    if (!p.undo.empty() || !p.redo.empty() || cleared == p.current) return;
    p.undo.push_back(cleared);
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
