// Both picture readers against many damaged headers: whatever the bytes say,
// a read either succeeds with a sane picture or fails, never stepping outside
// a buffer (run under the address sanitizer to see the latter).
#include "imaging/dib.h"
#include "imaging/dib_section.h"
#include "imaging/file.h"

#include "support/q3_files.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

// A CFile over bytes in memory, reading like a mapped file.
class MemoryFile : public CFile {
public:
    explicit MemoryFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    // The name is ignored; the object's own address serves as a non-null handle.
    HANDLE OpenRead(const char*) override { return this; }
    HANDLE OpenWrite(const char*) override { return nullptr; }
    bool Close() override { return true; }
    bool Read(void* buffer, DWORD count, DWORD* delivered) override
    {
        // Can't wrap around, because the position advances by the clamped count and so never
        // passes the size.
        const DWORD remaining = static_cast<DWORD>(m_bytes.size() - m_position);
        const bool complete = count <= remaining;
        if (!complete) count = remaining;
        // An empty vector may return a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (count) std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        if (delivered) *delivered = count;
        return complete;
    }
    // With seeking refused, a reader can get its data only by reading forward.
    bool Seek(LONG, int) override { return false; }
    LONG Tell() override { return static_cast<LONG>(m_position); }
    DWORD GetLength() override { return static_cast<DWORD>(m_bytes.size()); }
    bool Write(const void*, DWORD, DWORD*) override { return false; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
};

// Overwrites one to four bytes in [2, headerBytes), then cuts the data short about one time in
// five. headerBytes must exceed 2 and not exceed the data's size. The cut comes last, so the
// offsets stay in range.
std::vector<uint8_t> Mutate(std::vector<uint8_t> bytes, std::mt19937& random, size_t headerBytes)
{
    const int changes = 1 + random() % 4;
    for (int i = 0; i < changes; ++i) {
        const size_t at = 2 + random() % (headerBytes - 2);   // keep the mark: reach the checks behind it
        switch (random() % 4) {
        case 0: bytes[at] = static_cast<uint8_t>(random()); break;
        // In the top byte of a little-endian field, 0xFF and 0x80 both make a signed value
        // negative, and 0 tends to give empty sizes.
        case 1: bytes[at] = 0xFF; break;
        case 2: bytes[at] = 0x80; break;
        default: bytes[at] = 0; break;
        }
    }
    if (random() % 5 == 0) bytes.resize(random() % bytes.size());
    return bytes;
}

}  // namespace

TEST(PictureReaders, SurviveDamagedHeaders)
{
    // The fixed seed repeats the same damage on each run, so a failing round can be reproduced.
    std::mt19937 random(2024);
    testsupport::Q3Spec paletted;
    paletted.width = 7;
    paletted.height = 5;
    paletted.bitCount = 8;
    paletted.colourTable.assign(256, 0x123456);
    // Rows are 7 pixels wide but padded to 8 bytes.
    paletted.pixels.assign(8 * 5, 3);
    const std::vector<std::vector<uint8_t>> originals = {
        testsupport::BuildQ3(testsupport::Picture24(9, 6, testsupport::Pattern)), testsupport::BuildQ3(paletted)};
    int loaded = 0, refused = 0, sections = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::vector<uint8_t>& original = originals[round % 2];
        const size_t headerBytes = round % 2 ? 54 + 1024 : 54;
        // Every third round may damage anything up to headerBytes, which for the paletted picture
        // includes its 1024-byte colour table; the other rounds concentrate on the first 54 bytes.
        const std::vector<uint8_t> bytes = Mutate(original, random, round % 3 ? 54 : headerBytes);

        // Starts as a 2 by 2 picture, so the check after a refused Load can see that the old one
        // was kept.
        CDIB image(2, 2);
        MemoryFile forImage(bytes);
        if (image.Load(forImage)) {
            ASSERT_GT(image.Width(), 0);
            ASSERT_GT(image.Height(), 0);
            ASSERT_LE(static_cast<size_t>(image.ByteCount()), bytes.size() - 54);
            const BYTE* last = image.PixelAddress(image.Width() - 1, 0);
            ASSERT_NE(last, nullptr);
            // Volatile keeps the compiler from dropping the read, so the address sanitizer gets to
            // see it.
            volatile BYTE touch = last[2];   // the whole picture is readable
            (void)touch;
            ++loaded;
        } else {
            ASSERT_EQ(image.Width(), 2);
            ++refused;
        }

        CDIBSection section;
        // A fresh file is needed, since the first one's position has moved and can't be set back.
        MemoryFile forSection(bytes);
        if (section.ReadSection(forSection, nullptr)) {
            ASSERT_GT(section.Width(), 0);
            ASSERT_GT(section.Height(), 0);
            ASSERT_LE(static_cast<size_t>(section.ImageBytes()), bytes.size());
            ASSERT_NE(section.Bits(), nullptr);
            ++sections;
        }
    }
    // The damage must reach both outcomes, or the test shows nothing.
    EXPECT_GT(loaded, 100);
    EXPECT_GT(refused, 100);
    EXPECT_GT(sections, 100);
    std::printf("loaded %d, refused %d, sections made %d\n", loaded, refused, sections);
}
