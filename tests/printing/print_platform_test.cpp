// The platform's print calls on the headless test printer: the default
// printer without a dialog, the two settings blocks, orientation through
// ResetDCA, the device capabilities, and the document calls out of order.
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/headless/test_printer.h"
#include "platform/msgbox.h"
#include "platform/print.h"
#include "support/headless_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace headless = plat::headless;

namespace {

// Each test fills the one zeroed record through PrintDlgA. The DC and the two blocks it hands out
// belong to the test, and TearDown releases whichever are still set, so a test that frees one
// itself must null its field.
class PrintCalls : public testing_support::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        headless::SetTestPrinter(sheets.path());
        record.lStructSize = PRINTDLGA_SIZE;
    }
    void TearDown() override
    {
        if (record.hDC) DeleteDC(record.hDC);
        if (record.hDevMode) GlobalFree(record.hDevMode);
        if (record.hDevNames) GlobalFree(record.hDevNames);
        HeadlessTest::TearDown();
    }

    // DEVNAMES holds offsets from the start of its own block, so the name is found by adding
    // wDeviceOffset to the locked address. The text is copied into a string before the unlock,
    // because the pointer is good only while the block is locked.
    std::string DeviceName() const
    {
        const auto* bytes = static_cast<const char*>(GlobalLock(record.hDevNames));
        DEVNAMES names;
        std::memcpy(&names, bytes, sizeof names);
        std::string name = bytes + names.wDeviceOffset;
        GlobalUnlock(record.hDevNames);
        return name;
    }

    testsupport::TempDir sheets;
    PRINTDLGA record{};
};

TEST_F(PrintCalls, ReturnDefaultGivesTheDefaultPrintersBlocksAndDCWithoutADialog)
{
    // PD_RETURNDEFAULT requires both block handles to be null on entry, which the zeroed record
    // provides.
    record.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    ASSERT_TRUE(PrintDlgA(&record));
    EXPECT_TRUE(headless::PrintDialogs().empty());
    ASSERT_NE(record.hDevMode, nullptr);
    ASSERT_NE(record.hDevNames, nullptr);
    ASSERT_NE(record.hDC, nullptr);
    EXPECT_EQ(DeviceName(), headless::kTestPrinterName);
    DEVNAMES names;
    std::memcpy(&names, GlobalLock(record.hDevNames), sizeof names);
    GlobalUnlock(record.hDevNames);
    EXPECT_EQ(names.wDefault, DN_DEFAULTPRN);
    const auto* mode = static_cast<const DEVMODEA*>(GlobalLock(record.hDevMode));
    EXPECT_STREQ(reinterpret_cast<const char*>(mode->dmDeviceName), headless::kTestPrinterName);
    EXPECT_EQ(mode->dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(mode->dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(mode->dmPrintQuality, 300);
    GlobalUnlock(record.hDevMode);

    // A4 upright at 300 dpi, 50 pixels of margin all round.
    EXPECT_EQ(GetDeviceCaps(record.hDC, HORZRES), 2380);
    // The printable size is the physical size less both margins: 2480 - 100 = 2380 across and 3508
    // - 100 = 3408 down.
    EXPECT_EQ(GetDeviceCaps(record.hDC, VERTRES), 3408);
    EXPECT_EQ(GetDeviceCaps(record.hDC, LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(record.hDC, PHYSICALWIDTH), 2480);
    EXPECT_EQ(GetDeviceCaps(record.hDC, PHYSICALHEIGHT), 3508);
    EXPECT_EQ(GetDeviceCaps(record.hDC, PHYSICALOFFSETX), 50);
}

TEST_F(PrintCalls, ResetDCTurnsTheSheetButNotDuringAPage)
{
    record.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    ASSERT_TRUE(PrintDlgA(&record));
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(record.hDevMode));
    // dmFields says which members of the block count, so the orientation bit is set along with the
    // value.
    mode->dmFields |= DM_ORIENTATION;
    mode->dmOrientation = DMORIENT_LANDSCAPE;
    // Success returns the same handle, so the DC the record holds stays the one to delete. The
    // printable sides then change places.
    EXPECT_EQ(ResetDCA(record.hDC, mode), record.hDC);
    EXPECT_EQ(GetDeviceCaps(record.hDC, HORZRES), 3408);
    EXPECT_EQ(GetDeviceCaps(record.hDC, VERTRES), 2380);

    DOCINFOA doc{20, "doc", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(record.hDC, &doc), 0);
    ASSERT_GT(StartPage(record.hDC), 0);
    mode->dmOrientation = DMORIENT_PORTRAIT;
    // Null is the refusal, and the width still reading 3408 shows that the sheet kept its
    // landscape shape.
    EXPECT_EQ(ResetDCA(record.hDC, mode), nullptr);
    EXPECT_EQ(GetDeviceCaps(record.hDC, HORZRES), 3408);
    GlobalUnlock(record.hDevMode);
    EXPECT_GT(AbortDoc(record.hDC), 0);
}

TEST_F(PrintCalls, TheDialogIsPresetFromTheBlocksAndCancelKeepsThem)
{
    // Without PD_RETURNDC the call yields only the two blocks. They are then edited and fed to the
    // next call, the way a program presets the dialog.
    record.Flags = PD_RETURNDEFAULT;
    ASSERT_TRUE(PrintDlgA(&record));
    EXPECT_EQ(record.hDC, nullptr);
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(record.hDevMode));
    mode->dmOrientation = DMORIENT_LANDSCAPE;
    GlobalUnlock(record.hDevMode);
    // Kept to show that a cancelled dialog neither replaces nor clears the caller's names block.
    HGLOBAL names = record.hDevNames;

    headless::QueueMessageBoxAnswer(IDCANCEL);
    record.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE;
    EXPECT_FALSE(PrintDlgA(&record));
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is no error";
    EXPECT_EQ(record.hDC, nullptr);
    EXPECT_EQ(record.hDevNames, names);
    ASSERT_EQ(headless::PrintDialogs().size(), 1u);
    EXPECT_EQ(headless::PrintDialogs()[0].orientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(headless::PrintDialogs()[0].answer, IDCANCEL);

    // The same record is used again after the cancel, with no answer queued this time, and the
    // edited orientation must still be in its block.
    EXPECT_TRUE(PrintDlgA(&record));
    ASSERT_NE(record.hDC, nullptr);
    EXPECT_EQ(GetDeviceCaps(record.hDC, HORZRES), 3408) << "the landscape preset reached the DC";
}

// One way for PrintDlgA to fail. When printer is false the test printer is taken away first, and
// error is the code expected from CommDlgExtendedError.
struct Refusal {
    const char* name;
    DWORD size;
    DWORD flags;
    bool printer;
    DWORD error;
};

// GoogleTest finds this by its name and parameter types, and then shows the case's name instead of
// its raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class PrintDialogRefusals : public PrintCalls, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PrintDialogRefusals, FailWithTheirReasonAndNothingHandedOut)
{
    const Refusal& r = GetParam();
    // The fixture's SetUp has already installed a printer, so the cases without one must remove it
    // here, before the call.
    if (!r.printer) headless::SetTestPrinter("");
    record.lStructSize = r.size;
    record.Flags = r.flags;
    EXPECT_FALSE(PrintDlgA(&record));
    EXPECT_EQ(CommDlgExtendedError(), r.error);
    EXPECT_EQ(record.hDC, nullptr);
    EXPECT_EQ(record.hDevMode, nullptr);
    EXPECT_EQ(record.hDevNames, nullptr);
    EXPECT_TRUE(headless::PrintDialogs().empty());
}

// The wrong size is tried with a printer present, so that only the size can be to blame. The last
// case asks for a dialog, yet must fail before one is shown.
INSTANTIATE_TEST_SUITE_P(Print, PrintDialogRefusals, ::testing::Values(
    Refusal{"WrongRecordSize", 64, PD_RETURNDEFAULT | PD_RETURNDC, true, CDERR_STRUCTSIZE},
    Refusal{"NoPrinterNoDefault", PRINTDLGA_SIZE, PD_RETURNDEFAULT | PD_RETURNDC, false, PDERR_NODEFAULTPRN},
    Refusal{"NoPrinterNoDialog", PRINTDLGA_SIZE, PD_RETURNDC, false, PDERR_NODEFAULTPRN}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintCalls, DocumentCallsOutOfOrderAreRefused)
{
    record.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    ASSERT_TRUE(PrintDlgA(&record));
    HDC dc = record.hDC;
    // The document calls report failure as zero or less, hence the comparisons with 0 rather than
    // with one error value.
    EXPECT_LE(StartPage(dc), 0) << "no document";
    EXPECT_LE(EndDoc(dc), 0);
    EXPECT_LE(AbortDoc(dc), 0);
    // The third field names an output file. The refusal must leave no document open, since the
    // ordinary StartDocA that follows has to succeed.
    DOCINFOA toFile{20, "doc", "out.prn", nullptr, 0};
    EXPECT_LE(StartDocA(dc, &toFile), 0) << "printing to a file is not offered";
    DOCINFOA doc{20, "doc", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &doc), 0);
    EXPECT_LE(StartDocA(dc, &doc), 0) << "one document at a time";
    EXPECT_LE(EndPage(dc), 0) << "no page";
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_LE(StartPage(dc), 0);
    // Deleting the DC with the document open drops it: nothing is printed.
    DeleteDC(dc);
    // Cleared so that TearDown does not delete the same DC a second time.
    record.hDC = nullptr;
    ASSERT_EQ(headless::DroppedDocuments().size(), 1u);
    // This tells a document lost with its DC from one ended by AbortDoc.
    EXPECT_FALSE(headless::DroppedDocuments()[0].byAbortDoc);
    EXPECT_TRUE(headless::PrintJobs().empty());
}

}  // namespace
