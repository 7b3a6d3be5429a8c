/*
 * Encodes page states into kept-page bytes, decodes them again and checks the reason given for
 * each refusal. The bytes are an 8-byte signature, a 4-byte version, a 4-byte count, 16 bytes a
 * record and a 4-byte sum. WriteKeptPage and ReadKeptPage do the same through a file, and
 * ReadKeptPage also refuses by the kind of file it finds.
 */
#include "document/kept_page.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const PageState kTwo = {{3, 100, 120, 0}, {17, -20, 400, 1}};

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file on
    // return.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(KeptPage, NamedBesideItsPageFile)
{
    EXPECT_EQ(KeptPagePath("/a/save3/page01.sav"), "/a/save3/page01.kept");
    EXPECT_EQ(KeptPagePath("\\save3\\buy_me.sav"), "\\save3\\buy_me.kept");
    // A name without an extension gets one added.
    EXPECT_EQ(KeptPagePath("odd"), "odd.kept");
}

TEST(KeptPage, WrittenAndReadBack)
{
    testsupport::TempDir dir;
    const std::string path = dir / "page01.kept";
    for (const PageState& state : {PageState{}, kTwo}) {
        ASSERT_TRUE(WriteKeptPage(path, state));
        // Starts with one record, so reading the empty state must replace the contents and not add
        // to them.
        PageState read = {{1, 1, 1, 1}};
        std::string why;
        ASSERT_TRUE(ReadKeptPage(path, &read, &why)) << why;
        EXPECT_EQ(read, state);
    }
    EXPECT_EQ(std::filesystem::file_size(path), 8u + 4 + 4 + 2 * 16 + 4);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(KeptPage, EveryDamageIsRefusedWithItsReason)
{
    const std::string good = EncodeKeptPage(kTwo);
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    std::string flippedBit = good;
    // Byte 20 lies in the first record (bytes 16 to 31), so length and signature stay right and
    // the sum has to catch the change.
    flippedBit[20] ^= 0x01;
    std::string badSignature = good;
    badSignature[0] = 'Q';
    std::string cut = good.substr(0, good.size() - 1);
    std::string longer = good + std::string(1, '\0');
    std::string moreCounted = good;
    // Byte 12 belongs to the count, which then no longer agrees with the two records present. The
    // length is checked before the sum, which would be stale too.
    moreCounted[12] = 5;
    const Case cases[] = {
        {"empty", "", "too short"},
        {"cut", cut, "wrong length"},
        {"longer", longer, "wrong length"},
        {"count", moreCounted, "wrong length"},
        {"huge", std::string(kKeptPageMaxBytes + 1, 'x'), "too long"},
        {"signature", badSignature, "not a kept page"},
        {"one bit", flippedBit, "wrong sum"},
        {"page file", std::string("\x08\0\0\0PLUMWIK3\0\x03\0\0", 16) + std::string(4, '\0'), "not a kept page"},
    };
    for (const Case& c : cases) {
        PageState read = kTwo;
        std::string why;
        EXPECT_FALSE(DecodeKeptPage(c.bytes, &read, &why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        EXPECT_EQ(read, kTwo) << c.name << ": a refused file gives nothing";
    }
}

TEST(KeptPage, RecordsThePageFileCouldNotHoldAreRefused)
{
    struct Case {
        StickerRecord record;
        const char* why;
    };
    // EncodeKeptPage gives these records a right sum, so the refusal comes from the check of the
    // record's values.
    const Case cases[] = {
        {{-1, 0, 0, 0}, "no sticker has that index"},
        {{224, 0, 0, 0}, "no sticker has that index"},
        {{0, 100000, 0, 0}, "no sticker stands there"},
        {{0, 0, INT32_MIN, 0}, "no sticker stands there"},
        {{0, 0, 0, 2}, "a flip is 0 or 1"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(DecodeKeptPage(EncodeKeptPage({c.record}), nullptr, &why));
        EXPECT_EQ(why, c.why);
    }
    // 101 records take 16 + 101 x 16 + 4 = 1636 bytes.
    PageState tooMany(101, StickerRecord{0, 0, 0, 0});
    std::string why;
    EXPECT_FALSE(DecodeKeptPage(EncodeKeptPage(tooMany), nullptr, &why));
    EXPECT_EQ(why, "too long");
    std::string version = EncodeKeptPage({});
    version[8] = 2;
    EXPECT_FALSE(DecodeKeptPage(version, nullptr, &why));
    EXPECT_EQ(why, "unknown version");
}

TEST(KeptPage, OnlyARegularFileIsRead)
{
    testsupport::TempDir dir;
    const std::string real = dir / "real.kept";
    ASSERT_TRUE(WriteKeptPage(real, kTwo));
    ASSERT_EQ(symlink(real.c_str(), (dir / "link.kept").c_str()), 0);
    std::filesystem::create_directory(dir / "folder.kept");
    // Opening a pipe that has no writer can block for ever, so the reader must find out what it is
    // without waiting.
    ASSERT_EQ(mkfifo((dir / "pipe.kept").c_str(), 0600), 0);
    WriteBytes(dir / "huge.kept", std::string(1 << 20, 'x'));
    struct Case {
        const char* name;
        const char* why;
    };
    for (const Case& c : {Case{"link.kept", "cannot be opened"}, Case{"folder.kept", "not a file"},
                          Case{"pipe.kept", "not a file"}, Case{"huge.kept", "too long"},
                          Case{"missing.kept", "none"}}) {
        PageState read;
        std::string why;
        EXPECT_FALSE(ReadKeptPage(dir / c.name, &read, &why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        EXPECT_TRUE(read.empty()) << c.name;
    }
}

}  // namespace
