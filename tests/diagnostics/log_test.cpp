/*
 * Checks the exact bytes that WriteLog leaves in log.txt and that AssertionFailure puts on stderr.
 * The tests with the log on hold a LogCapture, which gives each its own folder for log.txt, and
 * set g_fakeClock where the stamp matters. A line is the stamp, a colon, two spaces, the expanded
 * message and CR LF. The first test sets the global LogEnabled to 0 instead.
 */
#include "diagnostics/log.h"

#include "support/log_capture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using testsupport::LogCapture;

TEST(WriteLog, OffTouchesNoFileWhateverIsCalled)
{
    // Built before cwd and so destroyed after it; the folder outlives its use as working
    // directory.
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    LogEnabled = 0;
    // A switched-off log still answers 1; 0 is the answer when the file cannot be opened.
    EXPECT_EQ(WriteLog("message %i", 5), 1);
    testing::internal::CaptureStderr();
    AssertionFailure("x", "file.cpp", 3);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(dir / "log.txt"));
}

struct StampCase {
    uint32_t clock;
    const char* expected;
};

class LogStamp : public testing::TestWithParam<StampCase> {};

// Tenths of a second from the clock taken as a signed 32-bit value.
TEST_P(LogStamp, PrefixesTheLine)
{
    LogCapture log;
    testsupport::g_fakeClock = GetParam().clock;
    EXPECT_EQ(WriteLog("WM_Create"), 1);
    EXPECT_EQ(log.Text(), GetParam().expected);
}

// The division by 100 drops the fraction towards zero: 0xFFFFFF9B is -101 and gives -1, while
// 0xFFFFFFFF is -1 and gives 0. 2147483648 wraps to -2147483648, hence -21474836.
INSTANTIATE_TEST_SUITE_P(Clock, LogStamp,
                         testing::Values(StampCase{4200, "42:  WM_Create\r\n"}, StampCase{999, "9:  WM_Create\r\n"},
                                         StampCase{99, "0:  WM_Create\r\n"},
                                         StampCase{2147483648u, "-21474836:  WM_Create\r\n"},
                                         StampCase{0xFFFFFF9Bu, "-1:  WM_Create\r\n"},
                                         StampCase{0xFFFFFFFFu, "0:  WM_Create\r\n"}));

TEST(WriteLog, ExpandsTheFormatAndEndsLinesWithCrLf)
{
    LogCapture log;
    WriteLog("rcDIB.left %i top %i right %i bottom %i", 0, 0, 844, -588);
    // An empty message still makes a stamped line.
    WriteLog("%s", "");
    WriteLog("CFileManager::CheckForAndCreateDirectory %s", "save3");
    EXPECT_EQ(log.Text(), "0:  rcDIB.left 0 top 0 right 844 bottom -588\r\n"
                          "0:  \r\n"
                          "0:  CFileManager::CheckForAndCreateDirectory save3\r\n");
}

TEST(WriteLog, LineFeedsInsideTheMessageBecomeCrLfToo)
{
    LogCapture log;
    WriteLog("CDIBSection::ComputeMetrics: Not a valid Windows bitmap -- probably an OS/2 bitmap\n");
    WriteLog("a\nb");
    // The message's own line feed becomes CR LF and the usual line end follows, which leaves an
    // empty line. The text after an inner line feed gets no stamp of its own.
    EXPECT_EQ(log.Text(), "0:  CDIBSection::ComputeMetrics: Not a valid Windows bitmap -- probably an OS/2 bitmap\r\n\r\n"
                          "0:  a\r\nb\r\n");
}

TEST(WriteLog, AppendsAfterEarlierRunsAndStampsEachLine)
{
    LogCapture log;
    testsupport::WriteText(log.dir() / "log.txt", "1:  an earlier run\r\n");
    testsupport::g_fakeClock = 1234;
    WriteLog("first");
    testsupport::g_fakeClock = 5678;
    WriteLog("second");
    EXPECT_EQ(log.Text(), "1:  an earlier run\r\n12:  first\r\n56:  second\r\n");
}

TEST(WriteLog, LongMessagesAreWrittenWhole)
{
    LogCapture log;
    // Long enough to show a message cut off by a fixed buffer of a few thousand bytes.
    std::string path(5000, 'p');
    WriteLog("%s", path.c_str());
    EXPECT_EQ(log.Text(), "0:  " + path + "\r\n");
}

TEST(WriteLog, ReturnsZeroWhenTheFileCannotBeOpened)
{
    LogCapture log;
    std::filesystem::create_directory(log.dir() / "log.txt");   // a directory in the file's place
    EXPECT_EQ(WriteLog("lost"), 0);
    std::filesystem::remove(log.dir() / "log.txt");
    EXPECT_EQ(WriteLog("kept"), 1);   // the next call tries again
    EXPECT_EQ(log.Text(), "0:  kept\r\n");
}

// Without a window system there is no box to show: the text goes to stderr,
// the answer is OK and the caller carries on.
TEST(AssertionFailure, ShowsTheWholeTextAndReturns)
{
    const std::string file = "/home/builder/plumwik/src/picker/sub_classing/SubClass_a.cpp";   // 60 characters
    ASSERT_EQ(file.size(), 60u);
    testing::internal::CaptureStderr();
    AssertionFailure("m_pOldWndProc", file.c_str(), 66);
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, "ASSERTION FAILURE: Value tested to 0: at line 66 in file " + file +
                         ": \"m_pOldWndProc\": OK to continue.\n");
}

TEST(AssertionFailure, CheckMacroReportsOnlyZeroValues)
{
    testing::internal::CaptureStderr();
    // A pointer to itself is a handy value that is never null.
    void* present = &present;
    void* missing = nullptr;
    PW_ASSERT(present);
    PW_ASSERT(missing);
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("\"missing\": OK to continue."), std::string::npos);
    EXPECT_EQ(shown.find("present"), std::string::npos);
}
