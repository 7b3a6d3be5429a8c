// The headless backend's test printer: one A4 printer at 300 dpi, whose print
// dialog is answered in turn with the message boxes (the next queued answer:
// IDOK prints, IDCANCEL cancels; none queued prints) and which writes every
// printed sheet into a folder as a PNG of the printable area. Without a
// folder the backend has no printer at all.
#pragma once

#include "platform/print_internal.h"

#include <string>
#include <vector>

namespace plat::headless {

// The printer's name, as its dialog and the settings blocks name it.
constexpr char kTestPrinterName[] = "Test Printer";
// The sheet: A4, 300 dpi, a margin of a sixth of an inch (50 pixels) all round.
constexpr int kTestPrinterDpi = 300;
constexpr int kTestPrinterMargin = 423;   // hundredths of a millimetre

// Sheets are written as "sheet-001.png", "sheet-002.png", ... in dir, going
// on after the highest one already there. An empty dir removes the printer.
void SetTestPrinter(const std::string& dir);
bool HasTestPrinter();

// Makes one step refuse, for tests of the failure paths (until set to None).
enum class PrintFailure { None, StartDoc, StartPage, EndPage, Submit };
void SetTestPrinterFailure(PrintFailure failure);

struct PrintDialogRecord {
    std::string printer;      // the preset printer
    int orientation = 0;      // the preset orientation (DMORIENT_*)
    DWORD flags = 0;
    int answer = 0;           // IDOK or IDCANCEL
    uint32_t time = 0;
};
struct PrintJobRecord {
    std::string name;         // the document's name
    int orientation = 0;
    SheetGeometry geometry;
    std::vector<std::string> files;   // one per sheet
    uint32_t time = 0;
};
struct DroppedDocumentRecord {
    std::string name;
    bool byAbortDoc = false;  // false: its DC was deleted with the document open
};
const std::vector<PrintDialogRecord>& PrintDialogs();
const std::vector<PrintJobRecord>& PrintJobs();
const std::vector<DroppedDocumentRecord>& DroppedDocuments();

// The print dialog answered from the answer queue, recorded in PrintDialogs:
// what the test printer shows, and what a test gives another host.
bool AnswerPrintDialog(PrintDialogRequest* request);
// Puts another print host (the print system's, for an end-to-end test) in
// the test printer's place; null goes back to the test printer.
void UsePrintHost(PrintHost* host);

// The backend's Printers operation: the host put in place, else the test
// printer when it has a folder, else none.
PrintHost* TestPrinterHost();
// Forgets the printer, the failure and the records (the backend's Reset).
void ResetTestPrinter();

}  // namespace plat::headless
