/*
 * Works the buttons and the page with one or two keys: a highlight moves over groups, then over
 * buttons or ever smaller parts of the page, and a key acts on what is lit. Configure resets the
 * state, the first Poll after it builds the button groups, and from then on the timer or the step
 * key leads to Step and the select key to Select. Both lead to Show, which draws from m_level,
 * m_item and the choices made on the way down (m_group, m_row, m_column, m_innerRow). The presses
 * themselves go through g_keyboardPlay.
 */
#include "app/switch_scan.h"

#include "app/app_globals.h"
#include "app/highlight.h"
#include "app/keyboard_play.h"
#include "picker/commands.h"
#include "picker/screens.h"
#include "platform/system.h"
#include "platform/user.h"
#include "settings/settings.h"
#include "view/anim_view.h"
#include "view/cursor_set.h"
#include "view/page_wnd_proc.h"

#include <algorithm>

CSwitchScan g_switchScan;

namespace {

constexpr int kGroupCount = 5;   // top bar, left column, bottom bar, right column, the page
// The page comes last, so that 0 to 3 are also the indexes into m_groups, which has no entry for
// the page.
constexpr int kPageGroup = 4;
// The grid is used twice, on the page and again inside the chosen cell: 3 x 4 x 3 x 4 gives 144
// places to click.
constexpr int kColumns = 4;
constexpr int kRows = 3;


int GroupOf(const ButtonRecord& record)
{
    // Height is tested before the side, so a button in a corner belongs to its bar and not to a
    // column.
    if (record.m_nY < kPageTop) return 0;
    if (record.m_nY >= kPageTop + kPageHeight) return 2;
    return record.m_nX < kPageLeft ? 1 : 3;
}

// Top bar and bottom bar left to right, the columns top to bottom.
bool ScansBefore(const ButtonRecord* a, const ButtonRecord* b)
{
    // Both buttons come from the same group, so looking at the group of the first is enough.
    return GroupOf(*a) == 0 || GroupOf(*a) == 2 ? a->m_nX < b->m_nX : a->m_nY < b->m_nY;
}

std::vector<std::vector<int>> BuildGroups()
{
    std::vector<std::vector<const ButtonRecord*>> records(kGroupCount - 1);
    // Ids without a record on the main screen are skipped; a group may therefore end up empty.
    for (int id = IDM_QUIT; id <= IDM_STICKER_LAST; ++id)
        if (const ButtonRecord* record = g_mainScreen.Record(id)) records[static_cast<size_t>(GroupOf(*record))].push_back(record);
    std::vector<std::vector<int>> groups;
    for (auto& group : records) {
        // Stable, so buttons at the same position along the bar or column keep the order of their
        // ids.
        std::stable_sort(group.begin(), group.end(), ScansBefore);
        std::vector<int> ids;
        for (const ButtonRecord* record : group) ids.push_back(record->m_nId);
        groups.push_back(ids);
    }
    return groups;
}

// The ring around a group of buttons, a little outside them.
RECT AroundButtons(const std::vector<int>& ids)
{
    // Starts inside out, so that the first button found sets all four edges.
    RECT area{100000, 100000, -100000, -100000};
    for (int id : ids) {
        const ButtonRecord* r = g_mainScreen.Record(id);
        if (!r) continue;
        area.left = std::min(area.left, static_cast<LONG>(r->m_nX));
        area.top = std::min(area.top, static_cast<LONG>(r->m_nY));
        area.right = std::max(area.right, static_cast<LONG>(r->m_nX + r->m_nWidth));
        area.bottom = std::max(area.bottom, static_cast<LONG>(r->m_nY + r->m_nHeight));
    }
    const int margin = kRingWidth + 1;
    const LONG none = 0;
    // Only the left and top edges are held at 0; the right and bottom ones keep the full margin.
    return RECT{std::max(none, area.left - margin), std::max(none, area.top - margin), area.right + margin,
                area.bottom + margin};
}

// Part number i of n of the span [from, to).
LONG Cut(LONG from, LONG to, int i, int n)
{
    // Multiplying before dividing makes neighbouring parts share an edge and the last one end at
    // to: 0 to 10 in 4 parts is cut at 0, 2, 5, 7 and 10.
    return from + (to - from) * i / n;
}

RECT Cell(const RECT& area, int row, int column)
{
    return RECT{Cut(area.left, area.right, column, kColumns), Cut(area.top, area.bottom, row, kRows),
                Cut(area.left, area.right, column + 1, kColumns), Cut(area.top, area.bottom, row + 1, kRows)};
}

RECT Row(const RECT& area, int row)
{
    return RECT{area.left, Cut(area.top, area.bottom, row, kRows), area.right, Cut(area.top, area.bottom, row + 1, kRows)};
}

WPARAM KeyOfName(const std::string& name)
{
    // Every name other than "return", the empty one included, means the space bar.
    return name == "return" ? VK_RETURN : VK_SPACE;
}

}  // namespace

void CSwitchScan::Configure()
{
    const settings::Settings& s = settings::Current();
    m_mode = s.Is("scan", "one") ? Mode::One : s.Is("scan", "two") ? Mode::Two : Mode::Off;
    m_intervalMs = static_cast<DWORD>(s.Number("scan-interval"));
    const std::string keys = s.Text("scan-keys");
    const size_t dash = keys.find('-');
    // "return-space" has its dash at 6 and gives Return to select and Space to step. Without a
    // dash the whole text names the select key and the step key is Space.
    m_selectKey = KeyOfName(keys.substr(0, dash));
    m_stepKey = KeyOfName(dash == std::string::npos ? "" : keys.substr(dash + 1));
    // Until Poll sets this again, keys are not taken and a timer message still on its way moves
    // nothing.
    m_started = false;
    m_level = Level::Groups;
    m_item = 0;
    m_groups.clear();
}

int CSwitchScan::ItemCount() const
{
    switch (m_level) {
    case Level::Groups: return kGroupCount;
    // The extra item here and below is the back step, which comes after the real ones; the groups
    // have none, being the top level.
    case Level::Buttons: return static_cast<int>(m_groups[static_cast<size_t>(m_group)].size()) + 1;
    case Level::Rows:
    case Level::InnerRows: return kRows + 1;
    case Level::Columns:
    case Level::InnerColumns: return kColumns + 1;
    }
    // Never 0, since Step divides by the count.
    return 1;
}

bool CSwitchScan::OnKeyDown(HWND mainWindow, WPARAM key)
{
    // False leaves the key to the caller.
    if (!On() || !m_started) return false;
    if (key == m_selectKey) {
        Select(mainWindow);
        return true;
    }
    if (m_mode == Mode::Two && key == m_stepKey) {
        Step(mainWindow);
        return true;
    }
    return false;
}

void CSwitchScan::Poll(HWND mainWindow)
{
    if (!On()) return;
    if (!m_started) {
        m_groups = BuildGroups();
        m_started = true;
        Enter(mainWindow, Level::Groups);
        return;
    }
}

void CSwitchScan::OnTimer(HWND mainWindow)
{
    if (m_mode == Mode::One && m_started) Step(mainWindow);
}

void CSwitchScan::Step(HWND mainWindow)
{
    // On the rows this runs 0, 1, 2, then 3 for the back step, and then 0 again.
    m_item = (m_item + 1) % ItemCount();
    Show(mainWindow);
}

void CSwitchScan::Enter(HWND mainWindow, Level level, int item)
{
    m_level = level;
    m_item = item;
    Show(mainWindow);
}

// The area in page coordinates, from the page's own corner. Levels above the asked one are read
// from m_row, m_column and m_innerRow, so Select must store each before it goes down. Were the
// page 640 by 480, row 1 and column 2 would give 320 to 480 across and 160 to 320 down; inner row
// 0 then ends at 213, and inner column 3 starts at 440.
RECT CSwitchScan::PageArea(Level level, int item) const
{
    const RECT page{0, 0, kPageWidth, kPageHeight};
    switch (level) {
    case Level::Rows: return Row(page, item);
    case Level::Columns: return Cell(page, m_row, item);
    case Level::InnerRows: return Row(Cell(page, m_row, m_column), item);
    case Level::InnerColumns: return Cell(Cell(page, m_row, m_column), m_innerRow, item);
    default: return page;
    }
}

void CSwitchScan::Show(HWND mainWindow)
{
    // One switch: the highlight stays its interval from now, on a window
    // timer, so the program sleeps in between.
    if (m_mode == Mode::One) SetTimer(mainWindow, kTimerId, m_intervalMs, nullptr);
    const bool back = OnBack();
    switch (m_level) {
    case Level::Groups:
        if (m_item == kPageGroup) g_highlight.AroundArea(mainWindow, kRingAroundPage);
        else g_highlight.AroundArea(mainWindow, AroundButtons(m_groups[static_cast<size_t>(m_item)]));
        return;
    case Level::Buttons:
        // The back step is one past the last id, so it must not be looked up in the list.
        if (back) g_highlight.AroundArea(mainWindow, AroundButtons(m_groups[static_cast<size_t>(m_group)]), RingStyle::Back);
        else g_highlight.OnButton(mainWindow, m_groups[static_cast<size_t>(m_group)][static_cast<size_t>(m_item)]);
        return;
    case Level::Rows:
        if (back) g_highlight.AroundArea(mainWindow, kRingAroundPage, RingStyle::Back);
        else g_highlight.OnPage(mainWindow, PageArea(m_level, m_item));
        return;
    case Level::Columns:
    case Level::InnerRows:
    case Level::InnerColumns:
        // The back step rings what the level lies in: the row, the cell, the small row.
        if (back) g_highlight.OnPage(mainWindow, Container(), RingStyle::Back);
        else g_highlight.OnPage(mainWindow, PageArea(m_level, m_item));
        return;
    }
}

// The area of the level above, found by giving PageArea that level and the item chosen there.
RECT CSwitchScan::Container() const
{
    switch (m_level) {
    case Level::Columns: return PageArea(Level::Rows, m_row);
    case Level::InnerRows: return PageArea(Level::Columns, m_column);
    case Level::InnerColumns: return PageArea(Level::InnerRows, m_innerRow);
    default: return RECT{0, 0, kPageWidth, kPageHeight};
    }
}

// One level up, the highlight on what the level was entered from.
void CSwitchScan::Back(HWND mainWindow)
{
    switch (m_level) {
    case Level::Buttons: Enter(mainWindow, Level::Groups, m_group); return;
    case Level::Rows: Enter(mainWindow, Level::Groups, kPageGroup); return;
    case Level::Columns: Enter(mainWindow, Level::Rows, m_row); return;
    case Level::InnerRows: Enter(mainWindow, Level::Columns, m_column); return;
    case Level::InnerColumns: Enter(mainWindow, Level::InnerRows, m_innerRow); return;
    case Level::Groups: return;
    }
}

void CSwitchScan::Select(HWND mainWindow)
{
    // Comes first, because the back step's number must not be stored as a row or column.
    if (OnBack()) {
        Back(mainWindow);
        return;
    }
    switch (m_level) {
    case Level::Groups:
        m_group = m_item;
        Enter(mainWindow, m_group == kPageGroup ? Level::Rows : Level::Buttons);
        return;
    case Level::Buttons: PickButton(mainWindow); return;
    case Level::Rows:
        m_row = m_item;
        Enter(mainWindow, Level::Columns);
        return;
    case Level::Columns:
        m_column = m_item;
        Enter(mainWindow, Level::InnerRows);
        return;
    case Level::InnerRows:
        m_innerRow = m_item;
        Enter(mainWindow, Level::InnerColumns);
        return;
    case Level::InnerColumns: {
        // Taken before Enter below overwrites the level and item that name the cell. The click
        // goes to its middle: 440 to 480 across and 160 to 213 down gives 460, 186.
        const RECT cell = PageArea(m_level, m_item);
        g_highlight.Hide(mainWindow);
        g_keyboardPlay.ClickPage(mainWindow, POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
        // A sticker still in the hand (picked up to move it) is put down
        // on the page next; otherwise the scan starts from the top.
        if (g_animView.IsDragging()) Enter(mainWindow, Level::Rows);
        else Enter(mainWindow, Level::Groups);
        return;
    }
    }
}

// A sticker that now hangs, or a tool now on, waits for the page: the scan
// goes there at once.
void CSwitchScan::PickButton(HWND mainWindow)
{
    const int id = m_groups[static_cast<size_t>(m_group)][static_cast<size_t>(m_item)];
    g_highlight.Hide(mainWindow);
    g_keyboardPlay.PressButton(mainWindow, id);
    if (g_animView.IsDragging() || g_animView.IsToolOn()) {
        // The scan leaves the button's group for the page, as if the page had been selected among
        // the groups.
        m_group = kPageGroup;
        Enter(mainWindow, Level::Rows);
    } else {
        Enter(mainWindow, Level::Groups);
    }
}
