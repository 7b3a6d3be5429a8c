/*
 * Judges bitmap headers and works out pixel sizes by arithmetic alone, touching no file. Both
 * kinds of picture pass through IsImageSize before their sizes are multiplied, so ImageBytes
 * relies on IsImageHeader having accepted the header.
 */
#include "imaging/picture_header.h"

uint64_t PictureRowBytes(int64_t width, int bitsPerPixel)
{
    // Rounds up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, 16 bytes.
    return ((static_cast<uint64_t>(bitsPerPixel) * static_cast<uint64_t>(width) + 31) / 32) * 4;
}

bool IsImageSize(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxImageDimension && height <= kMaxImageDimension;
}

bool IsImageHeader(const BITMAPFILEHEADER& file, const BITMAPINFOHEADER& info)
{
    const bool plainLayout = info.biSize == kInfoHeaderBytes && file.bfOffBits >= kHeadersBytes;
    return plainLayout && IsImageSize(info.biWidth, info.biHeight) && info.biBitCount == 24 &&
           info.biCompression == BI_RGB;
}

uint64_t ImageBytes(const BITMAPINFOHEADER& info)
{
    return PictureRowBytes(info.biWidth, 24) * static_cast<uint64_t>(info.biHeight);
}

bool IsSectionPixelOffset(DWORD pixelOffset, uint64_t fileLength)
{
    // The first test keeps the unsigned subtraction from wrapping; the largest offset accepted is
    // 14 + 1064 = 1078.
    return pixelOffset >= kHeadersBytes && pixelOffset - kFileHeaderBytes <= kMaxInfoBytes && pixelOffset <= fileLength;
}

SectionFault CheckSectionInfo(const BITMAPINFOHEADER& info, DWORD infoBytes, uint64_t* imageBytes)
{
    if (info.biSize != kInfoHeaderBytes) return SectionFault::InfoSize;
    // 64 bits wide, so negating the lowest 32-bit height cannot overflow.
    const int64_t width = info.biWidth;
    // A top-down picture stores its height negated.
    const int64_t height = info.biHeight < 0 ? -static_cast<int64_t>(info.biHeight) : info.biHeight;
    const int bits = info.biBitCount;
    const bool knownDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!IsImageSize(width, height) || !knownDepth) return SectionFault::SizeOrDepth;
    // A full table is required whatever biClrUsed says: 8 bits need 40 + 4 * 256 = 1064 bytes.
    if (bits <= 8 && infoBytes < kInfoHeaderBytes + 4u * (1u << bits)) return SectionFault::ColourTable;
    *imageBytes = PictureRowBytes(width, bits) * static_cast<uint64_t>(height);
    return SectionFault::None;
}
