#include "picker/check_file.h"

#include "document/binary_stream.h"
#include "document/catalogue.h"
#include "platform/files.h"

#include <vector>

CFileCheck::CFileCheck(const std::string& base) : m_strBase(base) {}

CFileCheck::~CFileCheck() = default;

const char* CFileCheck::GetPathText() const
{
    return m_strPath.c_str();
}

std::string CFileCheck::GetPath() const
{
    return m_strPath;
}

namespace {

// The file's first bytes and its length decide; the stream stays where the
// reading left it.
bool HoldsWholePicture(CBinaryInStream& in, PictureReader reader)
{
    uint8_t head[kPictureHeadBytes];
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const size_t got = static_cast<size_t>(in.gcount());
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0) return false;
    return IsWholePicture(head, got, static_cast<uint64_t>(length), reader);
}

}  // namespace

bool CFileCheck::TryOpen(const char* name, PictureReader reader)
{
    m_strPath = m_strBase + name;
    // A directory of that name opens on this platform but is no picture.
    const DWORD attributes = GetFileAttributesA(m_strPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        m_nStatus = kFailed;
        return false;
    }
    bool whole = false;
    try {
        CBinaryInStream probe(m_strPath);
        whole = HoldsWholePicture(probe, reader);
        probe.close();
    } catch (...) {
        // The stream reports a failed open as an error; whatever it raised,
        // the file is not usable.
        m_nStatus = kFailed;
        return false;
    }
    m_nStatus = whole ? kOpened : kDamaged;
    return whole;
}

CFileListCheck::CFileListCheck(const std::string& base, const char* const* names, int count, PictureReader reader)
    : CFileCheck(base)
{
    for (int i = 0; i < count; ++i) {
        if (!TryOpen(names[i], reader)) break;
    }
}

bool CFileListCheck::IsPresent() const
{
    return m_nStatus == kOpened;
}

CSingleFileCheck::CSingleFileCheck(const std::string& base, const char* name, PictureReader reader)
    : CFileCheck(base)
{
    TryOpen(name, reader);
}

bool CSingleFileCheck::IsPresent() const
{
    return m_nStatus == kOpened;
}

CCheckFile::CCheckFile(const std::string& base)
{
    CheckMissingFiles(base);
}

namespace {

// The file names of a table of descriptors, in table order.
template <int N>
std::vector<const char*> DescriptorFiles(const CellImageDesc (&table)[N])
{
    std::vector<const char*> names;
    names.reserve(N);
    for (const CellImageDesc& desc : table) names.push_back(desc.m_strFile.c_str());
    return names;
}

}  // namespace

// The order is fixed: the first file missing in this order is the one named.
void CCheckFile::CheckMissingFiles(const std::string& base)
{
    m_bMissing = 0;
    m_bDamaged = false;
    m_strMissing.clear();

    // Each checker is destroyed before the next one is made.
    auto record = [this](const CFileCheck& check) {
        if (check.IsPresent()) return true;
        m_bMissing = 1;
        m_bDamaged = check.IsDamaged();
        m_strMissing = check.GetPath();
        return false;
    };
    // Stickers, backgrounds and the corner sheet are read as 24-bit images,
    // the faces and the screens' pictures as DIB sections of any depth.
    auto list = [&](const char* const* names, int count, PictureReader reader = PictureReader::Section) {
        return record(CFileListCheck(base, names, count, reader));
    };
    auto single = [&](const std::string& name, PictureReader reader = PictureReader::Section) {
        return record(CSingleFileCheck(base, name.c_str(), reader));
    };

    const std::vector<const char*> tools = DescriptorFiles(ToolButtonTable);
    const std::vector<const char*> categories = DescriptorFiles(CategoryButtonTable);

    list(StickerImageTable, kStickerCount, PictureReader::Image)
        && list(PageBackgroundTable, kPageCount, PictureReader::Image)
        && list(tools.data(), static_cast<int>(tools.size()))
        && list(categories.data(), static_cast<int>(categories.size()))
        && list(StickerThumbTable, kStickerCount)
        && single(FrameBarsDesc.m_strFile)
        && single(FrameColumnsDesc.m_strFile)
        && single(TitlePictureDesc.m_strFile)
        && single(TitleTileDesc.m_strFile)
        && single(PageLabelDesc.m_strFile)
        && single(PageCornerSheet, PictureReader::Image)
        && single(StartButtonDesc.m_strFile);
}
