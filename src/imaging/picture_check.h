// Whether a bitmap data file holds a whole picture its reader takes, judged
// from its header and its length alone, without reading the pixels: what the
// start-up check asks of every data file, so that a file cut short or
// damaged is named at start instead of showing a wrong or blank picture
// later. The rules are those the readers apply before they read.
#pragma once

#include "imaging/picture_header.h"

#include <cstddef>
#include <cstdint>

enum class PictureReader {
    Image,     // CDIB: 24 bits, bottom-up, the pixel rows right after the 54 header bytes
    Section,   // CDIBSection: any uncompressed depth, the pixels at the header's offset
};

// The most header bytes a reader looks at: the two headers and a colour
// table of 256 entries.
constexpr size_t kPictureHeadBytes = kFileHeaderBytes + kMaxInfoBytes;

// head: the file's first bytes (up to kPictureHeadBytes; fewer when the file
// is shorter), fileLength: the whole file's length.
bool IsWholePicture(const uint8_t* head, size_t headBytes, uint64_t fileLength, PictureReader reader);
