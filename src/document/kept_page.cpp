/*
 * Turns a page's stickers into a small checksummed block of bytes and back, and moves that block
 * to and from disk. Writing encodes the whole page in memory first and then hands it to a file
 * replacement, so the old file stays until the new one is complete. Reading takes the file in
 * whole, within a size limit, and passes it to the decoder, which gives out a page only when every
 * check has passed.
 */
#include "document/kept_page.h"

#include "document/anim_doc.h"
#include "document/replace_file.h"
#include "document/catalogue.h"
#include "platform/files.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kSignature[8] = {'P', 'W', 'K', 'E', 'P', 'T', '\r', '\n'};
constexpr size_t kHeaderBytes = 16;
constexpr size_t kRecordBytes = 16;
constexpr size_t kSumBytes = 4;

void PutInt(std::string& out, uint32_t value)
{
    // Lowest byte first on any machine: 258 is written as 02 01 00 00. Negative coordinates arrive
    // as their unsigned 32-bit pattern and get their sign back from the cast in the decoder.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

uint32_t GetInt(const std::string& in, size_t at)
{
    uint32_t value = 0;
    // The cast to uint8_t matters where char is signed: without it a byte such as FB would be
    // widened as a negative number and overwrite the higher bytes.
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(in[at + static_cast<size_t>(i)]);
    return value;
}

uint32_t Sum(const std::string& bytes, size_t count)
{
    return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(count)));
}

// Gives the decoder and the reader a one-line way out; a caller that doesn't want the reason
// passes null.
bool Refuse(std::string* why, const char* reason)
{
    if (why) *why = reason;
    return false;
}

}  // namespace

std::string KeptPagePath(const std::string& pageFilePath)
{
    const std::string suffix = ".sav";
    // The size is compared first because the subtraction would wrap for a name shorter than the
    // suffix. The match is exact, so "x.SAV" becomes "x.SAV.kept".
    if (pageFilePath.size() >= suffix.size() &&
        pageFilePath.compare(pageFilePath.size() - suffix.size(), suffix.size(), suffix) == 0)
        return pageFilePath.substr(0, pageFilePath.size() - suffix.size()) + ".kept";
    return pageFilePath + ".kept";
}

std::string EncodeKeptPage(const PageState& state)
{
    std::string out(kSignature, sizeof kSignature);
    PutInt(out, kKeptPageVersion);
    PutInt(out, static_cast<uint32_t>(state.size()));
    for (const StickerRecord& r : state) {
        PutInt(out, static_cast<uint32_t>(r.index));
        PutInt(out, static_cast<uint32_t>(r.x));
        PutInt(out, static_cast<uint32_t>(r.y));
        PutInt(out, static_cast<uint32_t>(r.flipped));
    }
    // The sum is worked out before its own four bytes are appended, so it covers the header and
    // the records but not itself.
    PutInt(out, Sum(out, out.size()));
    return out;
}

bool DecodeKeptPage(const std::string& bytes, PageState* state, std::string* why)
{
    // Each length is checked before the bytes it covers are read.
    if (bytes.size() < kHeaderBytes + kSumBytes) return Refuse(why, "too short");
    if (bytes.size() > kKeptPageMaxBytes) return Refuse(why, "too long");
    if (std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) return Refuse(why, "not a kept page");
    if (GetInt(bytes, 8) != static_cast<uint32_t>(kKeptPageVersion)) return Refuse(why, "unknown version");
    const uint32_t count = GetInt(bytes, 12);
    if (count > static_cast<uint32_t>(kMaxPageStickers)) return Refuse(why, "too many stickers");
    // The count is already bounded, so the product can't overflow. An empty page takes 16 + 0 + 4
    // = 20 bytes, and three stickers take 16 + 48 + 4 = 68; a single byte more or less is refused.
    if (bytes.size() != kHeaderBytes + count * kRecordBytes + kSumBytes) return Refuse(why, "wrong length");
    const size_t sumAt = bytes.size() - kSumBytes;
    if (GetInt(bytes, sumAt) != Sum(bytes, sumAt)) return Refuse(why, "wrong sum");
    PageState read;
    for (size_t at = kHeaderBytes; at < sumAt; at += kRecordBytes) {
        StickerRecord r;
        r.index = static_cast<int32_t>(GetInt(bytes, at));
        r.x = static_cast<int32_t>(GetInt(bytes, at + 4));
        r.y = static_cast<int32_t>(GetInt(bytes, at + 8));
        r.flipped = static_cast<int32_t>(GetInt(bytes, at + 12));
        if (!IsStickerIndex(r.index)) return Refuse(why, "no sticker has that index");
        if (!IsStickerPlace(r.x, r.y)) return Refuse(why, "no sticker stands there");
        if (r.flipped != 0 && r.flipped != 1) return Refuse(why, "a flip is 0 or 1");
        read.push_back(r);
    }
    // Reached only when every record is good, so a refused file leaves the caller's page as it
    // was.
    if (state) *state = std::move(read);
    return true;
}

bool WriteKeptPage(const std::string& path, const PageState& state)
{
    const std::string bytes = EncodeKeptPage(state);
    CFileReplacement replacement(path);
    // Declared after the replacement, so on an early return the stream is destroyed first and the
    // temporary file is removed after it.
    std::unique_ptr<CBinaryOutStream> out;
    try {
        out = replacement.Open();
        out->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } catch (const StreamError&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
    // A failed write need not throw: Commit looks at the stream's state after closing it and
    // reports false.
    return replacement.Commit(std::move(out));
}

bool ReadKeptPage(const std::string& path, PageState* state, std::string* why)
{
    const std::string host = plat::HostPath(path.c_str());
    // Not blocking: a pipe under the name must not hold the program up.
    const int fd = open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // "none" sets a page that has no kept file apart from one whose file is there but can't be
    // opened.
    if (fd < 0) return Refuse(why, errno == ENOENT ? "none" : "cannot be opened");
    struct stat st;
    std::string bytes;
    // Asked of the open descriptor, not of the name, so the answer is about the very file that is
    // read below. A folder can be opened for reading and is turned away here.
    bool readable = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (readable && static_cast<uint64_t>(st.st_size) > kKeptPageMaxBytes) {
        close(fd);
        return Refuse(why, "too long");
    }
    if (readable) {
        // One byte more than the most there may be: a file that grew since
        // the look at its size is seen to be too long.
        bytes.resize(kKeptPageMaxBytes + 1);
        size_t got = 0;
        while (got < bytes.size()) {
            // One read may bring fewer bytes than asked for, so the loop goes on until the end of
            // the file (0), an error or a full buffer; an interrupted call is simply repeated.
            const ssize_t n = read(fd, &bytes[got], bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) readable = false;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
    }
    close(fd);
    if (!readable) return Refuse(why, "not a file");
    return DecodeKeptPage(bytes, state, why);
}
