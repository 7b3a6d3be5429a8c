#include "document/anim_doc.h"

#include "diagnostics/log.h"
#include "document/binary_stream.h"
#include "document/kept_page.h"
#include "document/replace_file.h"
#include "imaging/file.h"
#include "picker/cell_sprite.h"
#include "platform/files.h"
#include "view/anim_view.h"

#include <algorithm>
#include <memory>
#include <vector>

const char* const kPageFileSignature = "PLUMWIK3";

namespace {

constexpr int32_t kPageWidth = 844;
constexpr int32_t kPageHeight = 588;

}  // namespace

bool IsStickerPlace(int32_t x, int32_t y)
{
    return x >= -kPageWidth && x <= 2 * kPageWidth && y >= -kPageHeight && y <= 2 * kPageHeight;
}

CAnimDocBase::CAnimDocBase() = default;

CAnimDocBase::~CAnimDocBase()
{
    delete m_pBackground;
    m_pBackground = nullptr;
}

void CAnimDocBase::Clear()
{
    m_spriteList.Clear();
    delete m_pBackground;
    m_pBackground = nullptr;
}

void CAnimDocBase::Init(HWND window)
{
    m_spriteList.Observer().SetView(m_pView);
    CDIB* blank = new CDIB(32, 32);
    blank->Create(320, 240);
    SetBackground(window, blank);
}

bool CAnimDocBase::SetBackground(HWND window, CDIB* image)
{
    if (!image) return false;
    m_spriteList.Clear();
    // The document's own picture given again stays; only another one replaces it.
    if (image != m_pBackground) {
        delete m_pBackground;
        m_pBackground = image;
    }
    if (!m_pView) {
        WriteLog("CAnimView not available in CAnimDocBase::SetBackground");
        return false;
    }
    return m_pView->NewBackground(window, m_pBackground) != 0;
}

void CAnimDocBase::SetBackgroundFromFile(HWND window, const char* name)
{
    auto image = std::make_unique<CDIB>(32, 32);
    if (!image->Load(name)) return;
    SetBackground(window, image.release());
}

void CAnimDocBase::ShowSprite(CSprite* sprite)
{
    if (m_pView) {
        m_pView->AddSprite(sprite);
    } else {
        sprite->Invalidate(sprite->GetRect());
    }
}

CSprite* CAnimDocBase::NewSticker(const char* name, int32_t catalogueIndex, POINT point)
{
    auto sprite = std::make_unique<CSprite>(m_nextId++, catalogueIndex, &point);
    if (!sprite->Load(name)) return nullptr;
    CSprite* added = sprite.release();
    m_spriteList.Add(added);
    ShowSprite(added);
    return added;
}

void CAnimDocBase::AddCellSprite(const PageCornerRecord& record)
{
    auto sprite = std::make_unique<CCellSprite>(m_nextId++);
    if (!sprite->Load(record.m_szFile)) return;
    // No observer yet, so none of these reports anything.
    sprite->SetColumns(record.m_nColumns);
    sprite->SetRows(record.m_nRows);
    sprite->SetColumn(record.m_nColumn);
    sprite->SetRow(record.m_nRow);
    sprite->MoveTo(record.m_nX, record.m_nY);
    sprite->SetDepth(record.m_nDepth);
    CCellSprite* added = sprite.release();
    m_spriteList.Add(added);
    ShowSprite(added);
}

CAnimDoc::CAnimDoc() = default;

CAnimDoc::~CAnimDoc() = default;

void CAnimDoc::ShowPage(HWND window, const char* background, const PageCornerRecord* corners)
{
    SetBackgroundFromFile(window, background);
    if (!corners) return;
    for (int r = 0; r < kPageCornerCount; ++r) AddCellSprite(corners[r]);
}

void CAnimDoc::SavePage()
{
    if (WriteSprites(CFileManager::MakePath(PageFileTable[g_PageIndex.GetPage()]))) KeepClearedPage();
}

void CAnimDoc::KeepClearedPage()
{
    const int page = g_PageIndex.GetPage();
    const std::string kept = KeptPagePath(CFileManager::MakePath(PageFileTable[page]));
    PageState before;
    if (!m_history.LastWasClear(page, &before)) {
        // Only a kept page of ours goes: a file of any other kind under the
        // name is not ours to remove.
        if (ReadKeptPage(kept, nullptr, nullptr)) DeleteFileA(kept.c_str());
    } else if (!WriteKeptPage(kept, before)) {
        WriteLog("CAnimDoc::KeepClearedPage: the page before the clear could not be kept");
    }
}

void CAnimDoc::LoadPage()
{
    ReadSprites(CFileManager::MakePath(PageFileTable[g_PageIndex.GetPage()]));
    SettleHistory();
}

PageState CAnimDoc::CurrentState()
{
    PageState state;
    for (CSprite* sprite = m_spriteList.First(); sprite; sprite = m_spriteList.Next()) {
        if (sprite->GetDepth() >= kStickerFrontDepth)
            state.push_back({sprite->GetCatalogueIndex(), sprite->GetX(), sprite->GetY(), sprite->IsFlipped() ? 1 : 0});
    }
    return state;
}

void CAnimDoc::SettleHistory()
{
    const int page = g_PageIndex.GetPage();
    const bool firstSight = !m_history.Knows(page);
    const PageState state = CurrentState();
    m_history.Settle(page, state);
    if (!firstSight || !state.empty()) return;
    const std::string kept = KeptPagePath(CFileManager::MakePath(PageFileTable[page]));
    PageState cleared;
    std::string why;
    if (ReadKeptPage(kept, &cleared, &why)) {
        m_history.OfferCleared(page, cleared);
    } else if (why != "none") {
        WriteLog("CAnimDoc::SettleHistory: %s is not a kept page (%s); it is left alone", kept.c_str(), why.c_str());
    }
}

void CAnimDoc::NotePageChange(PageChange change)
{
    const int page = g_PageIndex.GetPage();
    PageState before;
    if (!m_history.Record(page, CurrentState(), change, &before)) return;
    // A clear of an empty page changes nothing, and keeps the kept page as it was.
    if (change == PageChange::Clear && !WriteKeptPage(KeptPagePath(CFileManager::MakePath(PageFileTable[page])), before))
        WriteLog("CAnimDoc::NotePageChange: the page before the clear could not be kept");
}

bool CAnimDoc::StepHistory(HistoryStep step)
{
    PageState target;
    if (!m_history.Step(g_PageIndex.GetPage(), step, &target)) return false;
    ShowState(target);
    return true;
}

CSprite* CAnimDoc::MakeSticker(const StickerRecord& record)
{
    if (!IsStickerIndex(record.index)) return nullptr;
    POINT place{record.x, record.y};
    auto sprite = std::make_unique<CSprite>(m_nextId++, record.index, &place);
    if (!sprite->Load(StickerImageTable[record.index])) return nullptr;
    sprite->SetFlipped(record.flipped);
    return sprite.release();
}

namespace {

// Which stickers of `from` stay for `to`: the longest run of equal records
// both share in order. keep[i] is true for from[i] when it stays, and
// taken[j] for to[j] when a staying sticker stands for it.
void MatchStates(const PageState& from, const PageState& to, std::vector<bool>* keep, std::vector<bool>* taken)
{
    const size_t n = from.size(), m = to.size();
    std::vector<std::vector<uint16_t>> length(n + 1, std::vector<uint16_t>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            length[i][j] = from[i] == to[j] ? length[i + 1][j + 1] + 1 : std::max(length[i + 1][j], length[i][j + 1]);
    keep->assign(n, false);
    taken->assign(m, false);
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (from[i] == to[j]) {
            (*keep)[i++] = true;
            (*taken)[j++] = true;
        } else if (length[i + 1][j] >= length[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
}

}  // namespace

// The stickers that stay keep their order, so they need no redraw; each new
// one goes just in front of the sticker below it in the target (a sticker
// given another's depth lands in front of it), and the list renumbers.
void CAnimDoc::ShowState(const PageState& target)
{
    std::vector<CSprite*> current;
    for (CSprite* sprite = m_spriteList.First(); sprite; sprite = m_spriteList.Next())
        if (sprite->GetDepth() >= kStickerFrontDepth) current.push_back(sprite);
    const PageState now = CurrentState();
    std::vector<bool> keep, taken;
    MatchStates(now, target, &keep, &taken);
    for (size_t i = 0; i < current.size(); ++i) {
        if (keep[i]) continue;
        current[i]->Invalidate(current[i]->GetRect());
        // Never a held sticker: the main window puts that back before a step.
        delete m_spriteList.Remove(current[i]);
    }
    size_t kept = 0;
    CSprite* below = nullptr;
    for (size_t j = 0; j < target.size(); ++j) {
        if (taken[j]) {
            while (!keep[kept]) ++kept;
            below = current[kept++];
            continue;
        }
        CSprite* sticker = MakeSticker(target[j]);
        if (!sticker) continue;
        // Behind every sticker when nothing is below it.
        int32_t depth = kStickerFrontDepth + 1 + kMaxPageSprites;
        if (below) depth = below->GetDepth();
        sticker->SetDepthQuiet(depth);
        m_spriteList.Add(sticker);
        ShowSprite(sticker);
        below = sticker;
    }
}

void CAnimDoc::TurnPage(int direction)
{
    SavePage();
    if (direction == 1) {
        g_PageIndex.NextPage();
    } else if (direction == 0) {
        g_PageIndex.PreviousPage();
    }
    ShowPage(m_hMainWindow, PageBackgroundTable[g_PageIndex.GetPage()], PageCornerTable);
    LoadPage();
}

// Only stickers (depth 10 and above) are stored, from the bottom up, so the
// order of the records is the stacking order. The file is written beside the
// old one and renamed over it at the end, so a failure part way keeps the
// page as it was last saved.
bool CAnimDoc::WriteSprites(const std::string& path)
{
    CSprite* sprite = m_spriteList.First();
    CFileReplacement replacement(path);
    std::unique_ptr<CBinaryOutStream> out;
    try {
        out = replacement.Open();
        out->WriteString(kPageFileSignature);
        out->WriteInt(kPageFileVersion);
        for (; sprite; sprite = m_spriteList.Next()) {
            if (sprite->GetDepth() >= kStickerFrontDepth) sprite->Serialize(*out);
        }
    } catch (...) {
        return false;   // the replacement removes the unfinished file
    }
    return replacement.Commit(std::move(out));
}

bool CAnimDoc::ReadSprites(const std::string& path)
{
    WriteLog("CAnimDoc::ReadSprites: ***********Start Here***********");
    auto scratch = std::make_unique<CSprite>();
    try {
        CBinaryInStream in(path);
        if (in.ReadString() != kPageFileSignature) throw StreamError{"CAnimDoc::ReadSprites: file text is wrong"};
        if (in.ReadInt() != kPageFileVersion) throw StreamError{"CAnimDoc::ReadSprites: file version number is wrong"};
        int made = 0;
        for (;;) {
            try {
                scratch->DeSerialize(in);
            } catch (const StreamError& e) {
                WriteLog("%s", e.text);
                break;
            } catch (...) {
                WriteLog("DeSerialize: catch exception");
                break;
            }
            // Checked only once a further record is there, so that a full
            // page ends like any other, at the end of the file.
            if (made == kMaxPageStickers) {
                WriteLog("CAnimDoc::ReadSprites: a page holds at most %i stickers; the rest is not read", kMaxPageStickers);
                break;
            }
            // A damaged file may name any index; only the table's own
            // indexes name a picture. Such a record is passed over like one
            // whose picture is missing.
            const int32_t index = scratch->GetCatalogueIndex();
            if (!IsStickerIndex(index)) {
                WriteLog("CAnimDoc::ReadSprites: no sticker has index %i", static_cast<int>(index));
                continue;
            }
            // Likewise a place no sticker could have been put: far enough
            // off, its rectangle would not even fit in the coordinates.
            if (!IsStickerPlace(scratch->GetX(), scratch->GetY())) {
                WriteLog("CAnimDoc::ReadSprites: no sticker stands at %i, %i", static_cast<int>(scratch->GetX()),
                         static_cast<int>(scratch->GetY()));
                continue;
            }
            POINT place{scratch->GetX(), scratch->GetY()};
            if (CSprite* sticker = NewSticker(StickerImageTable[index], index, place)) {
                sticker->SetFlipped(scratch->GetFlipValue());
                ++made;
            }
        }
        in.close();
    } catch (...) {
        // The open, the signature and the version: not logged.
        return false;
    }
    WriteLog("CAnimDoc::ReadSprites: END");
    return true;
}
