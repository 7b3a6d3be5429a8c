// The page as it was before its last clear, kept in a small file of its own
// beside the page file ("page01.sav" keeps "page01.kept"), so that the
// broom can be taken back even after the program has ended.
//
// The file: the 8 bytes "PWKEPT\r\n", a 4-byte little-endian version (1), a
// 4-byte count of stickers (at most 100), then per sticker its catalogue
// index, x, y and flip state (0 or 1) as 4-byte little-endian integers,
// bottom-most first, and at the end the CRC-32 of every byte before it. It
// is written beside its old self and renamed over it, like the page file.
// A file of any other shape is not a kept page.
#pragma once

#include "document/page_history.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int32_t kKeptPageVersion = 1;
// The largest file a kept page can be: a file longer than this is not read.
constexpr size_t kKeptPageMaxBytes = 8 + 4 + 4 + 100 * 16 + 4;

// The kept page's name for a page file's ("x.sav" -> "x.kept").
std::string KeptPagePath(const std::string& pageFilePath);

std::string EncodeKeptPage(const PageState& state);
// False, with the reason in *why, for anything but a whole, sound kept page:
// a wrong signature, version, count, length or sum, or a sticker the page
// file could not hold (an index no sticker has, a place no sticker stands).
bool DecodeKeptPage(const std::string& bytes, PageState* state, std::string* why);

// True when the whole file was written and put in place.
bool WriteKeptPage(const std::string& path, const PageState& state);
// Reads only a regular file (never through a link, never a folder or a
// pipe) of at most kKeptPageMaxBytes; false with the reason otherwise.
bool ReadKeptPage(const std::string& path, PageState* state, std::string* why);
