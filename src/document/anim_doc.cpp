#include "document/anim_doc.h"

#include "diagnostics/log.h"
#include "document/binary_stream.h"
#include "document/replace_file.h"
#include "imaging/file.h"
#include "picker/cell_sprite.h"
#include "view/anim_view.h"

#include <cstring>
#include <memory>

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

void LogKeptPage(int page)
{
    WriteLog("CAnimDoc::SavePage: %s could not be saved; the page is kept in memory", PageFileTable[page]);
}

}  // namespace

bool CAnimDoc::SavePage()
{
    const int page = g_PageIndex.GetPage();
    if (WriteSprites(CFileManager::MakePath(PageFileTable[page]))) {
        m_keptPages.erase(page);
    } else {
        LogKeptPage(page);
        m_keptPages[page] = CurrentStickers();
    }
    for (auto it = m_keptPages.begin(); it != m_keptPages.end();) {
        if (it->first != page && WriteKeptPage(it->first, it->second)) {
            it = m_keptPages.erase(it);
        } else {
            ++it;
        }
    }
    return m_keptPages.empty();
}

bool CAnimDoc::WriteKeptPage(int page, const std::vector<StoredSticker>& stickers)
{
    if (WritePageFile(CFileManager::MakePath(PageFileTable[page]), stickers)) return true;
    LogKeptPage(page);
    return false;
}

void CAnimDoc::LoadPage()
{
    const int page = g_PageIndex.GetPage();
    auto kept = m_keptPages.find(page);
    if (kept == m_keptPages.end()) {
        ReadSprites(CFileManager::MakePath(PageFileTable[page]));
        return;
    }
    for (const StoredSticker& stored : kept->second) PlaceStoredSticker(stored);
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
    } catch (...) {
        return false;   // the replacement removes the unfinished file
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
            const StoredSticker stored{scratch->GetCatalogueIndex(), scratch->GetX(), scratch->GetY(),
                                       scratch->GetDepth(), scratch->GetFlipValue()};
            if (PlaceStoredSticker(stored)) ++made;
        }
        in.close();
    } catch (...) {
        // The open, the signature and the version: not logged.
        return false;
    }
    WriteLog("CAnimDoc::ReadSprites: END");
    return true;
}
