// The print system going away at each step of a print, with a cupsd of the
// test's own: stopped, its queue removed or refusing jobs, before the dialog,
// as the dialog closes (between it and the job) and while the page is drawn
// for the job. Each time the print ends as one failed step with its one log
// line, every printer DC and settings block given back, nothing queued; a
// queue that is gone by the time the document starts costs no drawing. A
// queue whose filter fails takes the job, which the print system then stops
// or aborts, while the program has long gone on.
#include "platform/headless/test_printer.h"
#include "platform/print_internal.h"
#include "printing/printer.h"
#include "support/headless_fixture.h"
#include "support/log_capture.h"

#include "print_support.h"
#include "private_cups.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>

using namespace printtest;
namespace headless = plat::headless;

namespace {

constexpr char kJobTitle[] = "Plumwik: Printing";
constexpr char kDialogLine[] = "CPrinter::CPrinter: Printer Dialog";
constexpr char kNoDC[] = "CPrinter::CPrinter: Unable to get a printer DC";
constexpr char kStartDocFailed[] = "CPrinter::CPrinter: StartDoc failed";
constexpr char kEndDocFailed[] = "CPrinter::CPrinter: EndDoc failed";

enum class Step { BeforeTheDialog, AsTheDialogCloses, WhileThePageIsDrawn };
enum class Loss { ServerStopped, QueueRemoved, QueueRefusesJobs };

struct LossCase {
    const char* name;
    Step step;
    Loss loss;
    const char* failureLine;
    bool pageDrawn;
};

// Test names and failures show the case by its name.
void PrintTo(const LossCase& c, std::ostream* out)
{
    *out << c.name;
}

std::function<void()> g_inDialog;

// The dialog, answered at once (OK), after whatever the test does meanwhile.
bool DialogThatWaits(plat::PrintDialogRequest* request)
{
    if (g_inDialog) g_inDialog();
    return headless::AnswerPrintDialog(request);
}

// The page view that does what the test asks while it draws the job's page.
class HookedView : public TwoToneView {
public:
    HookedView() : TwoToneView(844, 588, 0x00D0A040, 0x0040A0D0) {}
    void Compose(const RECT* area) override
    {
        TwoToneView::Compose(area);
        if (whileDrawing) whileDrawing();
    }
    std::function<void()> whileDrawing;
};

// The log's messages, without their time stamps.
std::vector<std::string> Messages(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t at = line.find(":  ");
        out.push_back(at == std::string::npos ? line : line.substr(at + 3));
    }
    return out;
}

std::vector<std::string> FailureLines(const std::vector<std::string>& messages)
{
    std::vector<std::string> out;
    for (const std::string& m : messages)
        if (m.find("failed") != std::string::npos || m.find("Unable") != std::string::npos) out.push_back(m);
    return out;
}

class CupsFailureTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        bool failed = false;
        const std::string why = m_cups.Start(&failed);
        ASSERT_FALSE(failed) << why;
        if (!why.empty()) GTEST_SKIP() << why;
        headless::UsePrintHost(plat::CupsPrintHost(&DialogThatWaits));
        ASSERT_TRUE(m_view.Created());
        SetPrintedPageView(&m_view);
    }

    void TearDown() override
    {
        g_inDialog = nullptr;
        SetPrintedPageView(nullptr);
        headless::UsePrintHost(nullptr);
        HeadlessTest::TearDown();
    }

    void Lose(Loss loss)
    {
        switch (loss) {
        case Loss::ServerStopped: m_cups.Stop(); break;
        case Loss::QueueRemoved: ASSERT_EQ(Admin(std::string("lpadmin -x ") + kPdfQueue), 0); break;
        case Loss::QueueRefusesJobs: ASSERT_EQ(Admin(std::string("cupsreject ") + kPdfQueue), 0); break;
        }
    }

    static int Admin(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()); }

    // Prints once, as the print command does; the log's messages.
    std::vector<std::string> Print()
    {
        testsupport::LogCapture log;
        { CPrinter printer(nullptr, kJobTitle); }
        return Messages(log.Text());
    }

    PrivateCups m_cups;
    HookedView m_view;
};

class PrintSystemLoss : public CupsFailureTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(PrintSystemLoss, EndsThePrintAsOneFailedStepAndGivesEverythingBack)
{
    const LossCase& c = GetParam();
    switch (c.step) {
    case Step::BeforeTheDialog: Lose(c.loss); break;
    case Step::AsTheDialogCloses: g_inDialog = [&] { Lose(c.loss); }; break;
    case Step::WhileThePageIsDrawn: m_view.whileDrawing = [&] { Lose(c.loss); }; break;
    }
    const std::vector<std::string> messages = Print();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), kDialogLine);
    EXPECT_EQ(FailureLines(messages), std::vector<std::string>{c.failureLine}) << ::testing::PrintToString(messages);
    EXPECT_EQ(m_view.composed, c.pageDrawn ? 1 : 0);
    EXPECT_EQ(plat::LivePrinterDCs(), 0);
    EXPECT_EQ(plat::LivePrintBlocks(), 0);
    if (c.loss != Loss::ServerStopped) EXPECT_TRUE(QueueJobs().empty());
}

INSTANTIATE_TEST_SUITE_P(
    CupsFailure, PrintSystemLoss,
    ::testing::Values(
        LossCase{"ServerStoppedBeforeTheDialog", Step::BeforeTheDialog, Loss::ServerStopped, kNoDC, false},
        LossCase{"ServerStoppedAsTheDialogCloses", Step::AsTheDialogCloses, Loss::ServerStopped, kStartDocFailed, false},
        LossCase{"ServerStoppedWhileThePageIsDrawn", Step::WhileThePageIsDrawn, Loss::ServerStopped, kEndDocFailed, true},
        LossCase{"QueueRemovedBeforeTheDialog", Step::BeforeTheDialog, Loss::QueueRemoved, kNoDC, false},
        LossCase{"QueueRemovedAsTheDialogCloses", Step::AsTheDialogCloses, Loss::QueueRemoved, kStartDocFailed, false},
        LossCase{"QueueRemovedWhileThePageIsDrawn", Step::WhileThePageIsDrawn, Loss::QueueRemoved, kEndDocFailed, true},
        LossCase{"QueueRefusesJobsAsTheDialogCloses", Step::AsTheDialogCloses, Loss::QueueRefusesJobs, kStartDocFailed,
                 false},
        LossCase{"QueueRefusesJobsWhileThePageIsDrawn", Step::WhileThePageIsDrawn, Loss::QueueRefusesJobs, kEndDocFailed,
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// A queue whose filter fails: the job is handed over whole (the program
// cannot know what the filter will do, and does not wait for it), and the
// print system stops it on its own.
constexpr char kFailingPpd[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "FAILING.PPD"
*Manufacturer: "Test"
*Product: "(Failing filter)"
*ModelName: "Failing filter"
*ShortNickName: "Failing filter"
*NickName: "Failing filter"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*cupsFilter2: "application/pdf application/vnd.cups-raster 0 /bin/false"
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)ppd";
constexpr char kFailingQueue[] = "PlumwikFailing";

ipp_jstate_t JobState(const char* queue, int id)
{
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < count; ++i)
        if (jobs[i].id == id) state = jobs[i].state;
    cupsFreeJobs(count, jobs);
    return state;
}

TEST_F(CupsFailureTest, AFailingFilterStopsTheJobAtThePrintSystemWhileTheProgramGoesOn)
{
    const std::string ppd = m_cups.folder() + "/failing.ppd";
    std::ofstream(ppd) << kFailingPpd;
    ASSERT_EQ(Admin(std::string("lpadmin -p ") + kFailingQueue + " -v cups-pdf:/ -E -P '" + ppd + "'"), 0);
    ASSERT_EQ(Admin(std::string("lpadmin -d ") + kFailingQueue), 0);

    const std::vector<std::string> messages = Print();
    EXPECT_TRUE(FailureLines(messages).empty()) << ::testing::PrintToString(messages);
    EXPECT_EQ(plat::LivePrinterDCs(), 0);
    EXPECT_EQ(plat::LivePrintBlocks(), 0);
    const auto jobs = QueueJobs(kFailingQueue);
    ASSERT_EQ(jobs.size(), 1u);
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    for (int i = 0; i < 200 && state < IPP_JSTATE_STOPPED; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        state = JobState(kFailingQueue, jobs[0].first);
    }
    // Stopped or aborted, as the print system's error policy has it; never printed.
    EXPECT_TRUE(state == IPP_JSTATE_STOPPED || state == IPP_JSTATE_ABORTED) << state;
}

}  // namespace
