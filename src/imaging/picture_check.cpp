#include "imaging/picture_check.h"

#include "imaging/dib.h"

namespace {

constexpr uint16_t kDataFileMark = 'Q' | ('3' << 8);   // "Q3"
constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr size_t kHeadersBytes = kFileHeaderBytes + kInfoHeaderBytes;
constexpr int64_t kMaxSectionDimension = 16384;

uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t U16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

struct Header {
    uint32_t pixelOffset;
    uint32_t infoSize;
    int64_t width;
    int64_t height;
    uint16_t bits;
    uint32_t compression;
};

Header Parse(const uint8_t* head)
{
    const uint8_t* info = head + kFileHeaderBytes;
    return Header{U32(head + 10), U32(info), static_cast<int32_t>(U32(info + 4)), static_cast<int32_t>(U32(info + 8)),
                  U16(info + 14), U32(info + 16)};
}

// CDIB::Load: 24 bits, uncompressed, bottom-up, rows right after the headers.
bool ImageFits(const Header& h, uint64_t fileLength)
{
    if (h.infoSize != kInfoHeaderBytes || h.pixelOffset < kHeadersBytes || h.bits != 24 || h.compression != 0)
        return false;
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxImageDimension || h.height > kMaxImageDimension) return false;
    const uint64_t bytes = uint64_t(CDIB::StrideFor(static_cast<int>(h.width))) * uint64_t(h.height);
    return bytes <= fileLength - kHeadersBytes;
}

// CDIBSection::ReadSection: the info block (with any colour table) up to the
// pixel offset, then the rows of any uncompressed depth.
bool SectionFits(const Header& h, size_t headBytes, uint64_t fileLength)
{
    if (h.pixelOffset < kHeadersBytes || h.pixelOffset > kPictureHeadBytes || h.pixelOffset > fileLength ||
        h.pixelOffset > headBytes)
        return false;
    if (h.compression != 0 || h.infoSize != kInfoHeaderBytes) return false;
    const int64_t height = h.height < 0 ? -h.height : h.height;
    const bool knownDepth = h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 16 || h.bits == 24 || h.bits == 32;
    if (h.width <= 0 || h.width > kMaxSectionDimension || height <= 0 || height > kMaxSectionDimension || !knownDepth)
        return false;
    const uint64_t infoBytes = h.pixelOffset - kFileHeaderBytes;
    if (h.bits <= 8 && infoBytes < kInfoHeaderBytes + 4u * (1u << h.bits)) return false;
    const uint64_t rowBytes = ((uint64_t(h.bits) * uint64_t(h.width) + 31) / 32) * 4;
    return rowBytes * uint64_t(height) <= fileLength - h.pixelOffset;
}

}  // namespace

bool IsWholePicture(const uint8_t* head, size_t headBytes, uint64_t fileLength, PictureReader reader)
{
    if (!head || headBytes < kHeadersBytes || fileLength < headBytes || U16(head) != kDataFileMark) return false;
    const Header header = Parse(head);
    return reader == PictureReader::Image ? ImageFits(header, fileLength) : SectionFits(header, headBytes, fileLength);
}
