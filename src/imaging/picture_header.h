// The layout of a bitmap data file and the rules its readers apply before
// they read a pixel: the mark "Q3", the 14-byte file header, the 40-byte info
// header, a colour table for paletted pictures, then the pixel rows. The two
// picture classes and the start-up check all judge a header here, so a file
// one of them takes is one the others take too.
#pragma once

#include "platform/gdi.h"
#include "platform/types.h"

#include <cstdint>

constexpr WORD kDataFileMark = 'Q' | ('3' << 8);   // the two characters "Q3"
constexpr DWORD kFileHeaderBytes = 14;
constexpr DWORD kInfoHeaderBytes = 40;
constexpr DWORD kHeadersBytes = kFileHeaderBytes + kInfoHeaderBytes;
// The info header and the largest colour table; files put nothing else before their pixels.
constexpr DWORD kMaxInfoBytes = kInfoHeaderBytes + 256 * 4;
// Largest width or height a picture may have; headers asking for more are refused.
constexpr int kMaxImageDimension = kMaxBitmapDimension;

// Bytes of one pixel row of the given depth, padded to 4.
uint64_t PictureRowBytes(int64_t width, int bitsPerPixel);

// CDIB's pictures: 24 bits, uncompressed, bottom-up, a 40-byte info header,
// the pixel rows right after the headers (an offset inside them is damage).
bool IsImageSize(int64_t width, int64_t height);
bool IsImageHeader(const BITMAPFILEHEADER& file, const BITMAPINFOHEADER& info);
uint64_t ImageBytes(const BITMAPINFOHEADER& info);   // of a header IsImageHeader takes

// CDIBSection's pictures: any uncompressed depth, the info block (with any
// colour table) from the end of the file header up to the pixel offset.
// The offset must lie past the headers, inside the file and within the
// largest colour table.
bool IsSectionPixelOffset(DWORD pixelOffset, uint64_t fileLength);

enum class SectionFault {
    None,
    InfoSize,      // not a 40-byte info header
    SizeOrDepth,   // no size, more than the limit, or a depth no bitmap has
    ColourTable,   // a paletted picture whose colour table does not fit the info block
};
// Judges a section's info header (compression aside) inside an info block of
// infoBytes; on None, *imageBytes holds the size of its pixel rows.
SectionFault CheckSectionInfo(const BITMAPINFOHEADER& info, DWORD infoBytes, uint64_t* imageBytes);
