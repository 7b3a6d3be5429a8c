// A teacher's starting pages: the page files of a folder (start-pages),
// copied into the save folder for a user who has no pages yet. Each is
// checked first as the page reader checks any page; one damaged page and
// none is copied (a class starts alike or not at all).
#pragma once

#include <string>

enum class StartPages {
    NotCopied,     // no folder named, or the user has pages already
    Copied,        // every page file of the folder is in the save folder now
    NoPages,       // the folder holds none of the page files
    Damaged,       // a page file of the folder is damaged: none copied
    CannotCopy,    // the save folder could not take them: none kept
};

// folder: the start pages' folder (empty: none); saveFolder: where the pages
// live. *problem (when not null) says what went wrong, for one line on stderr.
StartPages CopyStartPages(const std::string& folder, const std::string& saveFolder, std::string* problem);

// Whether the bytes are a sound page file: its signature and version, whole
// records only, no more stickers than a page holds, each a sticker of the
// catalogue at a place a sticker can be.
bool IsSoundPageFile(const std::string& bytes);
