/*
 * Checks the binary document streams from both ends: what CBinaryOutStream writes is compared with
 * the raw bytes on disk, and hand-made files are fed to CBinaryInStream. An integer takes four
 * bytes, lowest first, and a string is such an integer as its count, followed by that many bytes
 * and no terminator. Failures come out as a StreamError whose text ErrorText returns for
 * comparison, except a negative count, which raises std::length_error. Tests that write and then
 * look at the file keep the writer in an inner block, so that it is destroyed, and the file
 * closed, before the reading starts.
 */
#include "document/binary_stream.h"

#include "support/log_capture.h"

#include <filesystem>
#include <gtest/gtest.h>

using testsupport::LogCapture;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// The text of the StreamError that fn throws, or "" when it throws none.
template <typename Fn>
std::string ErrorText(Fn&& fn)
{
    // Catches StreamError alone, so an exception of another type passes through and fails the
    // calling test instead of being taken for an empty text.
    try {
        fn();
    } catch (const StreamError& e) {
        return e.text;
    }
    return "";
}

}  // namespace

TEST(BinaryOutStream, WritesLittleEndianIntegersAndCountedStrings)
{
    testsupport::TempDir dir;
    {
        CBinaryOutStream out(dir / "a.bin");
        out.WriteInt(768);
        out.WriteInt(-1);
        out.WriteString("");
        out.WriteString("STKROPTN");
    }
    // 768 is 0x300, hence 00 03 00 00; -1 is four FF bytes. The empty string leaves only its zero
    // count, and the last string its count of 8 and eight characters.
    std::vector<uint8_t> expected = {0x00, 0x03, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 8, 0, 0, 0,
                                     'S', 'T', 'K', 'R', 'O', 'P', 'T', 'N'};
    EXPECT_EQ(ReadBytes(dir / "a.bin"), expected);
}

TEST(BinaryOutStream, EmptiesAnExistingFile)
{
    testsupport::TempDir dir;
    // The old file is longer than the new content on purpose: without truncation the size would
    // stay 100 instead of 4.
    WriteBytes(dir / "a.bin", std::vector<uint8_t>(100, 7));
    {
        CBinaryOutStream out(dir / "a.bin");
        out.WriteInt(1);
    }
    EXPECT_EQ(ReadBytes(dir / "a.bin").size(), 4u);
}

TEST(BinaryOutStream, LogsThePathAsTextOpenedOrNot)
{
    LogCapture log;
    // Percent signs in the name show that the path is logged as text; used as a format string it
    // would be altered or worse.
    const std::string good = log.dir() / "100%s%n.sav";
    // The directory "missing" is never created, so this open has to fail, yet its path is still
    // expected in the log below.
    const std::string bad = log.dir() / "missing/page01.sav";
    { CBinaryOutStream out(good); }
    EXPECT_EQ(ErrorText([&] { CBinaryOutStream out(bad); }), "couldn't open file");
    EXPECT_EQ(log.Text(), "0:  " + good + "\r\n0:  " + bad + "\r\n");
}

TEST(BinaryOutStream, TakesNamesWithBackslashes)
{
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir / "save3");
    { CBinaryOutStream out(dir.path() + "\\save3\\page01.sav"); out.WriteInt(5); }
    // Looking the file up with forward slashes proves the backslashes were taken as separators,
    // not as part of one long file name.
    EXPECT_EQ(ReadBytes(dir / "save3/page01.sav").size(), 4u);
    CBinaryInStream in(dir.path() + "\\save3\\page01.sav");
    EXPECT_EQ(in.ReadInt(), 5);
}

TEST(BinaryInStream, MissingFileThrowsAndLogsNothing)
{
    LogCapture log;
    EXPECT_EQ(ErrorText([&] { CBinaryInStream in(log.dir() / "nothing.sav"); }), "couldn't open file");
    // Logging is on here, so the absent log.txt means the reader wrote no line, unlike the writer,
    // which logs its path even when the open fails.
    EXPECT_FALSE(std::filesystem::exists(log.dir() / "log.txt"));
}

// A directory opened like a file once said "unexpected end of file" at the
// first read instead of refusing to open.
TEST(BinaryInStream, DirectoryIsNoFileToOpen)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "folder.sav");
    EXPECT_EQ(ErrorText([&] { CBinaryInStream in(dir / "folder.sav"); }), kStreamCouldntOpen);
    EXPECT_EQ(ErrorText([&] { CBinaryInStream in(dir.path()); }), kStreamCouldntOpen);
}

TEST(BinaryInStream, ReadsWhatWasWritten)
{
    testsupport::TempDir dir;
    {
        CBinaryOutStream out(dir / "a.bin");
        out.WriteString("sig");
        out.WriteInt(-123456789);
        // The explicit length of 3 keeps the zero byte inside; built from the literal alone, the
        // string would end after "a".
        out.WriteString(std::string("a\0b", 3));
    }
    CBinaryInStream in(dir / "a.bin");
    EXPECT_EQ(in.ReadString(), "sig");
    EXPECT_EQ(in.ReadInt(), -123456789);
    EXPECT_EQ(in.ReadString(), std::string("a\0b", 3));
    EXPECT_EQ(ErrorText([&] { in.ReadInt(); }), "unexpected end of file");
}

TEST(BinaryInStream, ExactlyFourBytesThenTheEnd)
{
    testsupport::TempDir dir;
    WriteBytes(dir / "a.bin", {0x00, 0x03, 0x00, 0x00});
    CBinaryInStream in(dir / "a.bin");
    EXPECT_EQ(in.ReadInt(), 768);
    EXPECT_EQ(ErrorText([&] { in.ReadInt(); }), "unexpected end of file");
    // Asked twice because the end has to be reported again at each further read, not just once.
    EXPECT_EQ(ErrorText([&] { in.ReadInt(); }), "unexpected end of file");
}

TEST(BinaryInStream, TwoBytesLeftIsTheEnd)
{
    testsupport::TempDir dir;
    // After the first integer two bytes remain, half of what the next one needs; the read must
    // throw and not return a partly filled value.
    WriteBytes(dir / "a.bin", {1, 0, 0, 0, 9, 9});
    CBinaryInStream in(dir / "a.bin");
    EXPECT_EQ(in.ReadInt(), 1);
    EXPECT_EQ(ErrorText([&] { in.ReadInt(); }), "unexpected end of file");
}

TEST(BinaryInStream, EmptyStringReadsNothingFurther)
{
    testsupport::TempDir dir;
    // The 7 directly behind the zero count would be misread if the empty string consumed even one
    // byte more.
    WriteBytes(dir / "a.bin", {0, 0, 0, 0, 7, 0, 0, 0});
    CBinaryInStream in(dir / "a.bin");
    EXPECT_EQ(in.ReadString(), "");
    EXPECT_EQ(in.ReadInt(), 7);
}

TEST(BinaryInStream, ShortStringKeepsZerosThenEnds)
{
    testsupport::TempDir dir;
    // The count promises 5 bytes but 3 follow: the string keeps its full length, padded with two
    // zeros, and the error comes only with the next read.
    WriteBytes(dir / "a.bin", {5, 0, 0, 0, 'a', 'b', 'c'});
    CBinaryInStream in(dir / "a.bin");
    EXPECT_EQ(in.ReadString(), std::string("abc\0\0", 5));
    EXPECT_EQ(ErrorText([&] { in.ReadInt(); }), "unexpected end of file");
}

TEST(BinaryInStream, NegativeCountThrowsTheLibrarysError)
{
    testsupport::TempDir dir;
    // These four bytes are -5, lowest first. ErrorText would not catch the resulting exception, so
    // the test uses EXPECT_THROW.
    WriteBytes(dir / "a.bin", {0xFB, 0xFF, 0xFF, 0xFF, 'a'});
    CBinaryInStream in(dir / "a.bin");
    EXPECT_THROW(in.ReadString(), std::length_error);
}

// A damaged count far beyond the file is the file's end, not a reason to
// allocate two gigabytes.
TEST(BinaryInStream, HugeCountBeyondTheFileIsTheEnd)
{
    testsupport::TempDir dir;
    // The count is 0x7F000000, about 2.1 thousand million, with two bytes behind it. Unlike the
    // short string above, it throws at once.
    WriteBytes(dir / "a.bin", {0x00, 0x00, 0x00, 0x7F, 'a', 'b'});
    CBinaryInStream in(dir / "a.bin");
    EXPECT_EQ(ErrorText([&] { in.ReadString(); }), "unexpected end of file");
    EXPECT_EQ(ErrorText([&] { in.ReadInt(); }), "unexpected end of file");
}

TEST(BinaryStreams, DestroyingTheStreamClosesTheFile)
{
    testsupport::TempDir dir;
    {
        CBinaryOutStream out(dir / "a.bin");
        out.WriteInt(42);
    }   // written to disk by the destructor
    EXPECT_EQ(ReadBytes(dir / "a.bin"), (std::vector<uint8_t>{42, 0, 0, 0}));
}

// A device that refuses every byte: the failure shows as soon as the stream
// has to hand bytes to the file (a block larger than its buffer).
TEST(BinaryOutStream, AFullDeviceIsAWriteFailure)
{
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    CBinaryOutStream out("/dev/full");
    const std::string block(1 << 20, 'x');
    EXPECT_EQ(ErrorText([&] { out.WriteString(block); }), "file write failed");
    EXPECT_EQ(ErrorText([&] { out.WriteInt(1); }), "file write failed");   // the stream stays bad
}
