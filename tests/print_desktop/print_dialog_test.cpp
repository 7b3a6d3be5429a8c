// The print command on a real X server (with and without a window manager):
// the desktop's print dialog comes up over the full-screen window, preset to
// the default queue in landscape, and is answered with the keyboard: Return
// prints the page on the default queue, Escape cancels.
#include "printing/private_cups.h"
#include "support/temp_dir.h"
#include "temp_runtime.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <thread>

namespace {

using desktop_test::Probe;
using desktop_test::XSession;

constexpr int kWait = 20000;   // ms: generous, the checks end as soon as they hold
constexpr uint32_t kRed = 0xFF0000;

// The job's log lines (log.txt) without their time stamps.
std::vector<std::string> JobLog(const std::string& folder)
{
    std::vector<std::string> lines;
    for (std::string line : desktop_test::ReadLines(folder + "/log.txt")) {
        const size_t at = line.find(":  ");
        if (at == std::string::npos) continue;
        line = line.substr(at + 3);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A print system and an X server of the test's own; the test is skipped
// where the machine can run neither.
class PrintSession : protected desktop_test::ProbeSession {
protected:
    void StartPrintSystemAndScreen(bool windowManager)
    {
        if (!desktop_test::XvfbAvailable()) GTEST_SKIP() << "Xvfb is not installed";
        bool failed = false;
        const std::string why = m_cups.Start(&failed);
        ASSERT_FALSE(failed) << why;
        if (!why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(m_x.Start(windowManager)) << "Xvfb did not start";
    }

    std::string Dump() const
    {
        std::string all = ProbeSession::Dump();
        for (const std::string& line : JobLog(m_runtime.path())) all += "  log.txt: " + line + "\n";
        return all;
    }

    printtest::PrivateCups m_cups;
};

class PrintDialogOnDesktop : public ::testing::TestWithParam<bool>, protected PrintSession {
protected:
    void SetUp() override { StartPrintSystemAndScreen(GetParam()); }

    // The dialog's window once it is shown, 0 if it never is; the time it
    // took from the print command is printed.
    unsigned long WaitForDialog()
    {
        EXPECT_TRUE(desktop_test::WaitForLine(m_log, "printing", kWait));
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kWait)) {
            if (unsigned long window = m_x.FindWindow("Print")) {
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
                std::cout << "print command to dialog shown: about " << ms.count() << " ms" << std::endl;
                return window;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }

    // Presses the key until the probe reports the job over: the dialog takes
    // the key only once it has found the queues and chosen the default.
    bool Answer(const std::string& key)
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            m_x.Run("xdotool key " + key);
            if (desktop_test::WaitForLine(m_log, "printed", 1000, true)) return true;
        }
        return false;
    }
};

TEST_P(PrintDialogOnDesktop, ReturnPrintsTheLandscapePageOnTheDefaultQueue)
{
    Probe probe(m_log, {});
    ASSERT_TRUE(probe.started());
    ASSERT_NE(WaitForDialog(), 0u) << Dump();
    // The dialog stands over the full-screen window, in the middle.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<uint8_t> shot;
    ASSERT_TRUE(m_x.Screenshot(&shot));
    EXPECT_NE(m_x.PixelAt(shot, 640, 512), kRed);
    EXPECT_EQ(m_x.PixelAt(shot, 5, 100), kRed);

    ASSERT_TRUE(Answer("Return")) << Dump();
    int code = -1;
    EXPECT_TRUE(probe.WaitForExit(kWait, &code));
    EXPECT_EQ(code, 0);
    // The preset held: the queue's A4 (209.9 by 297 mm) in landscape at 300
    // dpi, 3508 by 2479 pixels, the page at three quarters of its width, centred.
    EXPECT_EQ(JobLog(m_runtime.path()), (std::vector<std::string>{
        "CPrinter::CPrinter: Printer Dialog",
        "rcDIB.left 0 top 0 right 844 bottom 588",
        "rcDraw->left 438 top 321 right 2631 bottom 1836",
        "COffScreenBufferView::DrawToPrinter: Using StretchDIBits to draw"})) << Dump();
    const auto jobs = printtest::QueueJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].second, "Plumwik: Printing");
}

TEST_P(PrintDialogOnDesktop, EscapeCancelsAndNothingIsPrinted)
{
    Probe probe(m_log, {});
    ASSERT_TRUE(probe.started());
    ASSERT_NE(WaitForDialog(), 0u) << Dump();
    ASSERT_TRUE(Answer("Escape")) << Dump();
    int code = -1;
    EXPECT_TRUE(probe.WaitForExit(kWait, &code));
    EXPECT_EQ(JobLog(m_runtime.path()), (std::vector<std::string>{
        "CPrinter::CPrinter: Printer Dialog", "CPrinter::CPrinter: Unable to get a printer DC"})) << Dump();
    EXPECT_TRUE(printtest::QueueJobs().empty());
}

INSTANTIATE_TEST_SUITE_P(PrintDialog, PrintDialogOnDesktop, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithWindowManager" : "WithoutWindowManager"; });

// The dialog is a process of its own, and the program believes only a whole
// answer from it: a stand-in dialog beside a copy of the probe (where the
// program looks first once no installed one is found) that ends without a
// word, is killed in the middle of its answer, answers nonsense, or answers
// properly.
struct StandIn {
    const char* name;
    const char* script;   // after the request is written to request.txt
    bool prints;
};

// Test names and failures show the case by its name.
void PrintTo(const StandIn& standIn, std::ostream* out)
{
    *out << standIn.name;
}

class PrintDialogStandIn : public ::testing::TestWithParam<StandIn>, protected PrintSession {
protected:
    void SetUp() override
    {
        StartPrintSystemAndScreen(false);
        if (IsSkipped() || HasFatalFailure()) return;
        namespace fs = std::filesystem;
        fs::create_directories(m_bin);
        fs::copy_file(DESKTOP_PROBE, m_bin + "/print_probe");
        testsupport::WriteText(m_bin + "/plumwik-print-dialog",
                               std::string("#!/bin/sh\n") +
                                   "for a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/request.txt\"\n" +
                                   GetParam().script + "\n");
        fs::permissions(m_bin + "/plumwik-print-dialog", fs::perms::owner_all);
    }

    std::string Errors() const { return testsupport::ReadText(m_runtime.path() + "/errors.txt"); }

    std::string m_bin = m_runtime.path() + "/bin";
};

TEST_P(PrintDialogStandIn, OnlyAWholeAnswerPrints)
{
    desktop_test::Probe probe(m_bin + "/print_probe", m_log, m_runtime.path() + "/errors.txt");
    ASSERT_TRUE(probe.started());
    int code = -1;
    ASSERT_TRUE(probe.WaitForExit(kWait, &code)) << Dump();
    EXPECT_EQ(code, 0) << Errors();

    // The preset went as the request: the default queue, landscape, over
    // the probe's window.
    const std::vector<std::string> request = desktop_test::ReadLines(m_bin + "/request.txt");
    EXPECT_NE(std::find(request.begin(), request.end(), "printer=PlumwikPDF"), request.end()) << Errors();
    EXPECT_NE(std::find(request.begin(), request.end(), "landscape=1"), request.end());
    EXPECT_EQ(std::find(request.begin(), request.end(), "parent=0"), request.end());

    const std::vector<std::string> log = JobLog(m_runtime.path());
    ASSERT_FALSE(log.empty()) << Dump();
    EXPECT_EQ(log.front(), "CPrinter::CPrinter: Printer Dialog");
    const bool couldNotShow = Errors().find("print dialog: the desktop's print dialog could not be shown\n") != std::string::npos;
    if (GetParam().prints) {
        EXPECT_EQ(log.back(), "COffScreenBufferView::DrawToPrinter: Using StretchDIBits to draw") << Dump();
        EXPECT_EQ(printtest::QueueJobs().size(), 1u);
        EXPECT_FALSE(couldNotShow) << Errors();
    } else {
        EXPECT_EQ(log, (std::vector<std::string>{"CPrinter::CPrinter: Printer Dialog",
                                                 "CPrinter::CPrinter: Unable to get a printer DC"})) << Dump();
        EXPECT_TRUE(printtest::QueueJobs().empty());
        EXPECT_TRUE(couldNotShow) << Errors();
    }
}

INSTANTIATE_TEST_SUITE_P(PrintDialog, PrintDialogStandIn, ::testing::Values(
    StandIn{"EndsWithoutAWord", "exit 1", false},
    StandIn{"KilledMidAnswer", "printf 'chosen\\nprinter=PlumwikPDF\\n'; kill -9 $$", false},
    StandIn{"AnswersNonsense", "echo 'print it, please'", false},
    StandIn{"AnswersWhole", "printf 'chosen\\nprinter=PlumwikPDF\\nlandscape=1\\ncopies=1\\nend\\n'", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
