// Test support shared by the page tests: a private temporary directory per
// test, small "Q3" picture files written on the spot, reading files back
// byte for byte, and capturing log lines.
#pragma once

#include "diagnostics/log.h"
#include "document/sprite.h"
#include "imaging/dib.h"
#include "imaging/app_directory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace testpics {

constexpr uint32_t kMagenta = 0x00FF00FF;

// Packed 0x00BBGGRR, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Picture(int w, int h, uint32_t fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A 24-bit bitmap data file with the "Q3" mark.
inline std::vector<uint8_t> EncodeQ3(const Picture& picture)
{
    const int stride = (3 * picture.width + 3) & ~3;
    const uint32_t imageBytes = static_cast<uint32_t>(stride) * picture.height;
    std::vector<uint8_t> out;
    out.push_back('Q');
    out.push_back('3');
    PutLE(out, 54 + imageBytes, 4);
    PutLE(out, 0, 4);
    PutLE(out, 54, 4);
    PutLE(out, 40, 4);
    PutLE(out, picture.width, 4);
    PutLE(out, picture.height, 4);
    PutLE(out, 1, 2);
    PutLE(out, 24, 2);
    for (int i = 0; i < 6; ++i) PutLE(out, 0, 4);
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            out.push_back(static_cast<uint8_t>(p >> 16));   // blue
            out.push_back(static_cast<uint8_t>(p >> 8));    // green
            out.push_back(static_cast<uint8_t>(p));         // red
        }
        for (int pad = 3 * picture.width; pad < stride; ++pad) out.push_back(0);
    }
    return out;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Little-endian 4-byte integers and strings, as the program's files hold them.
struct FileBytes {
    std::vector<uint8_t> bytes;
    FileBytes& Int(int32_t value)
    {
        PutLE(bytes, static_cast<uint32_t>(value), 4);
        return *this;
    }
    FileBytes& Str(const std::string& text)
    {
        Int(static_cast<int32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
};

// Gives the sprite (or any image) a picture in memory, without a file.
inline void Paint(CDIB& image, const Picture& picture)
{
    ASSERT_TRUE(image.Create(picture.width, picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            BYTE* p = image.PixelAddress(x, y);
            const uint32_t v = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            p[0] = static_cast<BYTE>(v >> 16);
            p[1] = static_cast<BYTE>(v >> 8);
            p[2] = static_cast<BYTE>(v);
        }
    }
    image.PixelsChanged();
}

inline uint32_t PixelOf(const CDIB& image, int x, int y)
{
    DWORD value = 0;
    EXPECT_TRUE(image.GetPixel(x, y, &value)) << x << "," << y;
    return value;
}

// A unique directory for one test, made the application directory and the
// current directory (where the log goes); everything is put back afterwards.
class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "plumwik-page-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        m_path = pattern;
        m_savedCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
        m_savedApp = AppDirectory;
        AppDirectory = m_path.string();
        m_savedLog = LogEnabled;
    }
    ~ScratchDir()
    {
        LogEnabled = m_savedLog;
        AppDirectory = m_savedApp;
        std::filesystem::current_path(m_savedCwd);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    const std::filesystem::path& Path() const { return m_path; }
    // A program name such as "\data3\s0101.dat" as a host path here.
    std::filesystem::path Host(const std::string& name) const
    {
        std::string relative = name;
        for (char& c : relative)
            if (c == '\\') c = '/';
        return m_path.string() + relative;
    }
    void WritePicture(const std::string& name, const Picture& picture) { WriteBytes(Host(name), EncodeQ3(picture)); }

    // Logging on, into this directory's log.txt.
    void StartLog()
    {
        std::filesystem::remove(m_path / "log.txt");
        LogEnabled = 1;
    }
    // The messages logged so far, without the time stamps.
    std::vector<std::string> LogMessages() const
    {
        std::vector<std::string> messages;
        std::ifstream in(m_path / "log.txt", std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const size_t cut = line.find(":  ");
            messages.push_back(cut == std::string::npos ? line : line.substr(cut + 3));
        }
        return messages;
    }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_savedCwd;
    std::string m_savedApp;
    int m_savedLog = 0;
};

// Slot of a virtual operation in the primary table under the Itanium C++ ABI
// (the one g++ uses): a pointer to a virtual member holds 1 + the slot's byte
// offset. A virtual destructor takes two slots there.
template <typename MemberPointer>
long VirtualSlot(MemberPointer member)
{
    struct Raw {
        uintptr_t ptr;
        ptrdiff_t adjust;
    } raw;
    static_assert(sizeof(MemberPointer) == sizeof(Raw));
    std::memcpy(&raw, &member, sizeof raw);
    if ((raw.ptr & 1) == 0) return -1;   // not virtual
    return static_cast<long>((raw.ptr - 1) / sizeof(void*));
}

}  // namespace testpics
