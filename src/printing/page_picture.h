// The page saved as a picture: the framed page, as it is printed, at the
// page's own pixels, as a PNG in the Plumwik folder of the user's pictures
// folder (made when missing), named by the date and time. An existing file
// is never replaced: a second picture of the same second takes a suffix
// ("-2", "-3", ...). The picture is written under a temporary name in that
// folder, flushed to the disk and then given its name, so a half-written
// picture never carries a picture's name.
#pragma once

#include <ctime>
#include <string>

class COffScreenBufferView;

// "Plumwik 2026-12-21 07-35-12.png", or with the suffix "... 07-35-12-2.png".
std::string PictureFileName(const std::tm& when, int suffix);

// Writes the view's framed page into folder (made when missing); true with
// the file's path in *written. False, with nothing left behind, when the
// picture cannot be made or written (no folder, a read-only or full disk).
bool SavePagePictureIn(COffScreenBufferView* view, const std::string& folder, std::string* written);

// The same into the user's pictures folder's "Plumwik" folder; false also
// when there is no home to find it in.
bool SavePagePicture(COffScreenBufferView* view, std::string* written);
