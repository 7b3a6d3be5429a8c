/*
 * Gives a user without pages a set of starting ones. CopyStartPages goes through the names of
 * PageFileTable twice: first in the save folder, where a single page found ends the work, then in
 * the source folder, where each page present is read into memory and checked by IsSoundPageFile.
 * Writing begins only when the whole set has passed, so a damaged page is found while the save
 * folder is still untouched.
 */
#include "settings/start_pages.h"

#include "document/anim_doc.h"
#include "document/catalogue.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <cerrno>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr size_t kIntBytes = 4;
constexpr size_t kRecordBytes = 5 * kIntBytes;   // index, x, y, depth, flipped
// A full page and a little more: anything longer is not a page file.
constexpr size_t kMaxPageFileBytes = 4096;

// Takes the lowest byte first: 2C 01 00 00 gives 44 + 256 = 300, and FF FF FF FF gives -1. Nothing
// is checked here: the caller makes sure four bytes follow at.
int32_t IntAt(const std::string& bytes, size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    // The top byte is made unsigned before its shift, as 0x80 << 24 does not fit an int.
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// "page01.sav" of "\save3\page01.sav".
std::string FileNameOf(const char* pageName)
{
    const char* slash = std::strrchr(pageName, '\\');
    return slash ? slash + 1 : pageName;
}

bool ReadSmallFile(const fs::path& path, std::string* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

// Written beside its place and renamed over it, so a failed copy never
// leaves half a page.
bool WritePage(const fs::path& path, const std::string& bytes)
{
    // In the page's own folder, because a rename cannot cross file systems; the process number
    // keeps two running copies off the same temporary file.
    const fs::path temporary = path.string() + ".new-" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        // One test covers opening, writing and flushing, since a failed stream stays failed. The
        // block around it closes the file before the rename.
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) fs::remove(temporary, error);
    return !error;
}

}  // namespace

bool IsSoundPageFile(const std::string& bytes)
{
    const size_t signatureLength = std::strlen(kPageFileSignature);
    const size_t header = kIntBytes + signatureLength + kIntBytes;
    // Tested before any IntAt, which would otherwise read past a short file. A header alone is
    // long enough: that is a page without stickers.
    if (bytes.size() < header || bytes.size() > kMaxPageFileBytes) return false;
    if (IntAt(bytes, 0) != static_cast<int32_t>(signatureLength)) return false;
    if (bytes.compare(kIntBytes, signatureLength, kPageFileSignature) != 0) return false;
    if (IntAt(bytes, kIntBytes + signatureLength) != kPageFileVersion) return false;
    const size_t records = bytes.size() - header;
    // 60 bytes after the header are three records of 20; 65 leave 5 over and are refused. Whole
    // records also keep the loop's reads inside the bytes.
    if (records % kRecordBytes != 0 || records / kRecordBytes > static_cast<size_t>(kMaxPageStickers)) return false;
    for (size_t at = header; at < bytes.size(); at += kRecordBytes) {
        if (!IsStickerIndex(IntAt(bytes, at))) return false;
        if (!IsStickerPlace(IntAt(bytes, at + kIntBytes), IntAt(bytes, at + 2 * kIntBytes))) return false;
    }
    return true;
}

StartPages CopyStartPages(const std::string& folder, const std::string& saveFolder, std::string* problem)
{
    if (folder.empty()) return StartPages::NotCopied;
    std::error_code error;
    for (const char* page : PageFileTable) {
        if (fs::exists(fs::path(saveFolder) / FileNameOf(page), error)) return StartPages::NotCopied;
    }
    std::vector<std::pair<std::string, std::string>> pages;   // file name, bytes
    for (const char* page : PageFileTable) {
        const fs::path source = fs::path(folder) / FileNameOf(page);
        // The folder may hold just some of the pages; the others are passed over.
        if (!fs::exists(source, error)) continue;
        std::string bytes;
        // The order matters: a folder or pipe is refused before it is opened, and bytes are
        // checked only once read.
        if (!fs::is_regular_file(source, error) || !ReadSmallFile(source, &bytes) || !IsSoundPageFile(bytes)) {
            if (problem) *problem = source.string() + " is not a sound page: no start page is copied";
            return StartPages::Damaged;
        }
        pages.emplace_back(FileNameOf(page), std::move(bytes));
    }
    if (pages.empty()) {
        if (problem) *problem = folder + " holds no page files: no start page is copied";
        return StartPages::NoPages;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        // If the third page fails, i is 2 and pages 0 and 1 are removed.
        if (!WritePage(fs::path(saveFolder) / pages[i].first, pages[i].second)) {
            // All or nothing: the ones already written go again.
            for (size_t j = 0; j < i; ++j) fs::remove(fs::path(saveFolder) / pages[j].first, error);
            if (problem) *problem = "the start pages cannot be copied into " + saveFolder;
            return StartPages::CannotCopy;
        }
    }
    return StartPages::Copied;
}
