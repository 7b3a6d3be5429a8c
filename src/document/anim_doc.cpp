#include "document/anim_doc.h"

#include "diagnostics/log.h"
#include "document/binary_stream.h"
#include "document/kept_page.h"
#include "document/replace_file.h"
#include "imaging/file.h"
#include "document/cell_sprite.h"
#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

const char* const kPageFileSignature = "PLUMWIK3";

namespace {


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
    m_spriteList.Observer().SetView(m_pView ? m_pView->StaleAreas() : nullptr);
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

// A page picture that fails to load (damaged since the start-up check) is
// shown as an empty white page: keeping the old picture would show the page
// left under this page's stickers and this page's number.
void CAnimDoc::ShowPage(HWND window, const char* background, const PageCornerRecord* corners)
{
    auto image = std::make_unique<CDIB>(32, 32);
    if (!image->Load(background)) {
        WriteLog("CAnimDoc::ShowPage: the page's picture did not load; the page is shown empty");
        if (!image->Create(kPageWidth, kPageHeight)) return;
        std::memset(image->MutableBits(), 0xFF, image->ByteCount());
    }
    SetBackground(window, image.release());
    if (!corners) return;
    for (int r = 0; r < kPageCornerCount; ++r) AddCellSprite(corners[r]);
}

namespace {

void LogUnsavedPage(int page)
{
    WriteLog("CAnimDoc::SavePage: %s could not be saved; the page is kept in memory", PageFileTable[page]);
}

}  // namespace

bool CAnimDoc::SavePage()
{
    const int page = g_PageIndex.GetPage();
    if (WriteSprites(CFileManager::MakePath(PageFileTable[page]))) {
        m_unsavedPages.erase(page);
        KeepClearedPage();
    } else {
        LogUnsavedPage(page);
        m_unsavedPages[page] = CurrentStickers();
    }
    for (auto it = m_unsavedPages.begin(); it != m_unsavedPages.end();) {
        if (it->first != page && WriteUnsavedPage(it->first, it->second)) {
            it = m_unsavedPages.erase(it);
        } else {
            ++it;
        }
    }
    return m_unsavedPages.empty();
}

bool CAnimDoc::WriteUnsavedPage(int page, const std::vector<StoredSticker>& stickers)
{
    if (WritePageFile(CFileManager::MakePath(PageFileTable[page]), stickers)) return true;
    LogUnsavedPage(page);
    return false;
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

// A page whose last save failed comes back from memory, as the child left
// it; the file on the disk is older.
void CAnimDoc::LoadPage()
{
    const int page = g_PageIndex.GetPage();
    auto unsaved = m_unsavedPages.find(page);
    if (unsaved == m_unsavedPages.end()) {
        ReadSprites(CFileManager::MakePath(PageFileTable[page]));
    } else {
        for (const StoredSticker& stored : unsaved->second) PlaceStoredSticker(stored);
    }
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
    TellChangeObserver();
}

bool CAnimDoc::StepHistory(HistoryStep step)
{
    PageState target;
    if (!m_history.Step(g_PageIndex.GetPage(), step, &target)) return false;
    ShowState(target);
    // An undo or a redo changes the page like any other change.
    TellChangeObserver();
    return true;
}

void CAnimDoc::TellChangeObserver()
{
    if (m_changeObserver) m_changeObserver();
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

bool CAnimDoc::TurnPage(int direction)
{
    const bool saved = SavePage();
    if (direction == 1) {
        g_PageIndex.NextPage();
    } else if (direction == 0) {
        g_PageIndex.PreviousPage();
    }
    ShowPage(m_hMainWindow, PageBackgroundTable[g_PageIndex.GetPage()], PageCornerTable);
    LoadPage();
    return saved;
}

std::vector<StoredSticker> CAnimDoc::CurrentStickers()
{
    std::vector<StoredSticker> stickers;
    for (CSprite* sprite = m_spriteList.First(); sprite; sprite = m_spriteList.Next()) {
        if (sprite->GetDepth() < kStickerFrontDepth) continue;
        stickers.push_back(StoredSticker{sprite->GetCatalogueIndex(), sprite->GetX(), sprite->GetY(), sprite->GetDepth(),
                                         sprite->IsFlipped() ? 1 : 0});
    }
    return stickers;
}

bool CAnimDoc::PlaceStoredSticker(const StoredSticker& stored)
{
    // A damaged file may name any index; only the table's own indexes name
    // a picture. Such a record is passed over like one whose picture is
    // missing.
    if (!IsStickerIndex(stored.index)) {
        WriteLog("CAnimDoc::ReadSprites: no sticker has index %i", static_cast<int>(stored.index));
        return false;
    }
    // Likewise a place no sticker could have been put: far enough off, its
    // rectangle would not even fit in the coordinates.
    if (!IsStickerPlace(stored.x, stored.y)) {
        WriteLog("CAnimDoc::ReadSprites: no sticker stands at %i, %i", static_cast<int>(stored.x),
                 static_cast<int>(stored.y));
        return false;
    }
    CSprite* sticker = NewSticker(StickerImageTable[stored.index], stored.index, POINT{stored.x, stored.y});
    if (!sticker) return false;
    sticker->SetFlipped(stored.flipped);
    return true;
}

namespace {

// Only stickers are stored, from the bottom up, so the order of the records
// is the stacking order. The file is written beside the old one and renamed
// over it at the end, so a failure part way keeps the page as it was last
// saved.
template <typename RecordWriter>
bool WritePageFileWith(const std::string& path, RecordWriter&& writeRecords)
{
    CFileReplacement replacement(path);
    std::unique_ptr<CBinaryOutStream> out;
    try {
        out = replacement.Open();
        out->WriteString(kPageFileSignature);
        out->WriteInt(kPageFileVersion);
        writeRecords(*out);
    } catch (const StreamError&) {
        return false;   // the replacement removes the unfinished file
    } catch (const std::exception&) {
        return false;   // no memory for the stream: nothing was written
    }
    return replacement.Commit(std::move(out));
}

}  // namespace

bool CAnimDoc::WriteSprites(const std::string& path)
{
    return WritePageFileWith(path, [this](CBinaryOutStream& out) {
        for (CSprite* sprite = m_spriteList.First(); sprite; sprite = m_spriteList.Next()) {
            if (sprite->GetDepth() >= kStickerFrontDepth) sprite->Serialize(out);
        }
    });
}

bool CAnimDoc::WritePageFile(const std::string& path, const std::vector<StoredSticker>& stickers)
{
    return WritePageFileWith(path, [&stickers](CBinaryOutStream& out) {
        for (const StoredSticker& stored : stickers) {
            POINT place{stored.x, stored.y};
            CSprite record(0, stored.index, &place);
            record.SetDepth(stored.depth);
            record.SetFlipped(stored.flipped);
            record.Serialize(out);
        }
    });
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
            } catch (const std::exception&) {
                // A record's impossible string length: the library's own error.
                WriteLog("DeSerialize: catch exception");
                break;
            }
            // Checked only once a further record is there, so that a full
            // page ends like any other, at the end of the file.
            if (made == kMaxPageStickers) {
                WriteLog("CAnimDoc::ReadSprites: a page holds at most %i stickers; the rest is not read", kMaxPageStickers);
                break;
            }
            const StoredSticker stored{scratch->GetCatalogueIndex(), scratch->GetX(), scratch->GetY(),
                                       scratch->GetDepth(), scratch->GetFlipValue()};
            if (PlaceStoredSticker(stored)) ++made;
        }
        in.close();
    } catch (const StreamError&) {
        // The open, the signature and the version: not logged.
        return false;
    } catch (const std::exception&) {
        // No memory for the stream or a sticker: the page shows what was read.
        return false;
    }
    WriteLog("CAnimDoc::ReadSprites: END");
    return true;
}
