#include "imaging/picture_check.h"

#include "imaging/picture_header.h"

#include <cstring>

namespace {

// CDIB::Load: the rows right after the two headers.
bool ImageFits(const BITMAPFILEHEADER& file, const BITMAPINFOHEADER& info, uint64_t fileLength)
{
    return IsImageHeader(file, info) && ImageBytes(info) <= fileLength - kHeadersBytes;
}

// CDIBSection::ReadSection: the info block (with any colour table) up to the
// pixel offset, which the head read here must reach, then the rows.
bool SectionFits(const BITMAPFILEHEADER& file, const BITMAPINFOHEADER& info, size_t headBytes, uint64_t fileLength)
{
    if (!IsSectionPixelOffset(file.bfOffBits, fileLength) || file.bfOffBits > headBytes) return false;
    if (info.biCompression != BI_RGB) return false;
    uint64_t imageBytes = 0;
    if (CheckSectionInfo(info, file.bfOffBits - kFileHeaderBytes, &imageBytes) != SectionFault::None) return false;
    return imageBytes <= fileLength - file.bfOffBits;
}

}  // namespace

bool IsWholePicture(const uint8_t* head, size_t headBytes, uint64_t fileLength, PictureReader reader)
{
    if (!head || headBytes < kHeadersBytes || fileLength < headBytes) return false;
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    std::memcpy(&file, head, kFileHeaderBytes);
    std::memcpy(&info, head + kFileHeaderBytes, kInfoHeaderBytes);
    if (file.bfType != kDataFileMark) return false;
    return reader == PictureReader::Image ? ImageFits(file, info, fileLength) : SectionFits(file, info, headBytes, fileLength);
}
