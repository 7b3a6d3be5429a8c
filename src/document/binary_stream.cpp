#include "document/binary_stream.h"

#include "diagnostics/log.h"
#include "platform/files.h"

#include <sys/stat.h>

const char* const kStreamCouldntOpen = "couldn't open file";
const char* const kStreamWriteFailed = "file write failed";
const char* const kStreamReadFailed = "file read failed";
const char* const kStreamUnexpectedEnd = "unexpected end of file";

namespace {

// Counts up to this size are taken as they stand even when the file is
// shorter (the missing bytes stay zero); a larger count that the file cannot
// hold is a damaged file, not a reason to allocate that much.
constexpr std::streamoff kTrustedStringCount = 1 << 20;

void EncodeInt(int32_t value, char out[4])
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

int32_t DecodeInt(const char in[4])
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    return static_cast<int32_t>(bits);
}

}  // namespace

CBinaryOutStream::CBinaryOutStream(const std::string& path) : CBinaryOutStream(path, path) {}

CBinaryOutStream::CBinaryOutStream(const std::string& path, const std::string& loggedPath)
    : std::ofstream(plat::HostPath(path.c_str()), std::ios::out | std::ios::binary | std::ios::trunc)
{
    WriteLog("%s", loggedPath.c_str());
    if (!is_open()) throw StreamError{kStreamCouldntOpen};
}

void CBinaryOutStream::WriteInt(int32_t value)
{
    char bytes[4];
    EncodeInt(value, bytes);
    write(bytes, 4);
    if (bad()) throw StreamError{kStreamWriteFailed};
}

void CBinaryOutStream::WriteString(const std::string& text)
{
    WriteInt(static_cast<int32_t>(text.size()));
    write(text.data(), static_cast<std::streamsize>(text.size()));
    if (bad()) throw StreamError{kStreamWriteFailed};
}

CBinaryInStream::CBinaryInStream(const std::string& path)
    : std::ifstream(plat::HostPath(path.c_str()), std::ios::in | std::ios::binary)
{
    if (!is_open()) throw StreamError{kStreamCouldntOpen};
    // A directory opens here like a file and fails only at the first read;
    // it is no file of ours to read.
    struct stat info {};
    if (::stat(plat::HostPath(path.c_str()).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        close();
        throw StreamError{kStreamCouldntOpen};
    }
}

int32_t CBinaryInStream::ReadInt()
{
    if (eof()) throw StreamError{kStreamUnexpectedEnd};
    char bytes[4] = {0, 0, 0, 0};
    read(bytes, 4);
    if (gcount() < 4) throw StreamError{kStreamUnexpectedEnd};
    if (bad()) throw StreamError{kStreamReadFailed};
    return DecodeInt(bytes);
}

std::string CBinaryInStream::ReadString()
{
    const int32_t count = ReadInt();
    if (count == 0) return std::string();
    if (count > kTrustedStringCount) {
        const std::streampos here = tellg();
        seekg(0, std::ios::end);
        const std::streampos end = tellg();
        seekg(here);
        if (here >= 0 && end >= here && count > end - here) {
            seekg(0, std::ios::end);
            throw StreamError{kStreamUnexpectedEnd};
        }
    }
    // A negative count becomes a size no string can hold: std::length_error.
    std::string text(static_cast<size_t>(static_cast<int64_t>(count)), '\0');
    read(text.data(), count);
    if (bad()) throw StreamError{kStreamReadFailed};
    return text;
}
