/*
 * Plays the part of a printer by writing each submitted sheet as a numbered PNG file into a
 * folder, and keeps records of the dialogs answered, the jobs finished and the documents dropped.
 * One shared state object holds the folder, the next sheet number, the failure to simulate and the
 * records. The printer class holds nothing itself and consults that state as it is called, so a
 * new setting also affects a document already under way. A replacement host takes precedence over
 * the folder printer, and with neither set there is no host.
 */
#include "platform/headless/test_printer.h"

#include "platform/headless/headless.h"
#include "platform/msgbox.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace plat::headless {
namespace {

struct PrinterState {
    std::string dir;
    int nextSheet = 1;
    // Stays in force after it strikes: the chosen stage keeps failing until another value is set
    // or the state is reset.
    PrintFailure failure = PrintFailure::None;
    // Borrowed, never deleted here, so the host must outlive its use.
    PrintHost* replacement = nullptr;
    std::vector<PrintDialogRecord> dialogs;
    std::vector<PrintJobRecord> jobs;
    std::vector<DroppedDocumentRecord> dropped;
};

// Never destroyed, like the rest of the backend's state.
PrinterState& P()
{
    static PrinterState& state = *new PrinterState;
    return state;
}

std::string SheetName(int number)
{
    // Three digits are a minimum, not a limit: 7 gives sheet-007.png and 1000 gives
    // sheet-1000.png.
    char name[32];
    std::snprintf(name, sizeof name, "sheet-%03d.png", number);
    return name;
}

// The number after the highest sheet already in the folder.
int FirstFreeSheet(const std::string& dir)
{
    int next = 1;
    std::error_code error;
    // With the error argument, a folder that cannot be opened yields no entries instead of
    // throwing, and numbering starts at 1.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        int number = 0;
        char tail = 0;
        // The last letter is read as a character because sscanf counts only conversions: a result
        // of 2 shows that the text before it matched too. With sheet-001.png and sheet-007.png
        // present the result is 8; gaps are not filled.
        if (std::sscanf(entry.path().filename().c_str(), "sheet-%d.pn%c", &number, &tail) == 2 && tail == 'g' &&
            number >= next)
            next = number + 1;
    }
    return next;
}

const char* OrientationName(int orientation)
{
    return orientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait";
}

class TestPrinter : public PrintHost {
public:
    bool DefaultPrinter(PrinterSettings* out) override
    {
        if (P().dir.empty()) return false;
        *out = Settings();
        return true;
    }

    bool FindPrinter(const std::string& name, PrinterSettings* out) override
    {
        if (P().dir.empty() || name != kTestPrinterName) return false;
        *out = Settings();
        return true;
    }

    bool Dialog(PrintDialogRequest* request) override { return AnswerPrintDialog(request); }

    bool StartDocument(const PrinterSettings&, const std::string&) override
    {
        return P().failure != PrintFailure::StartDoc;
    }
    bool StartSheet() override { return P().failure != PrintFailure::StartPage; }
    bool EndSheet() override { return P().failure != PrintFailure::EndPage; }

    bool Submit(const PrinterSettings& settings, const SheetGeometry& geometry, const std::string& jobName,
                const std::vector<const Surface*>& sheets) override
    {
        if (P().failure == PrintFailure::Submit || P().dir.empty()) return false;
        PrintJobRecord job{jobName, settings.orientation, geometry, {}, Now()};
        for (const Surface* sheet : sheets) {
            const std::string path = (std::filesystem::path(P().dir) / SheetName(P().nextSheet)).string();
            if (!WriteSurfacePng(*sheet, path)) return false;
            // Advances only after a successful write. If the third sheet from 5 fails, files 5 and
            // 6 remain, the next number is 7 and no job is recorded.
            ++P().nextSheet;
            job.files.push_back(path);
        }
        TraceText("print job: " + jobName + ", " + std::to_string(sheets.size()) + " sheet(s), " +
                  OrientationName(settings.orientation));
        P().jobs.push_back(std::move(job));
        return true;
    }

    void Dropped(const std::string& jobName, bool byAbortDoc) override
    {
        P().dropped.push_back(DroppedDocumentRecord{jobName, byAbortDoc});
        TraceText("print job dropped: " + jobName + (byAbortDoc ? " (AbortDoc)" : " (DeleteDC)"));
    }

private:
    static PrinterSettings Settings()
    {
        PrinterSettings s;
        s.name = kTestPrinterName;
        s.isDefault = true;
        s.orientation = DMORIENT_PORTRAIT;
        s.paper = PaperSpec{21000, 29700, kTestPrinterMargin, kTestPrinterMargin, kTestPrinterMargin, kTestPrinterMargin};
        s.dpiX = s.dpiY = kTestPrinterDpi;
        return s;
    }
};

}  // namespace

// Draws on the same queue as the message boxes, so answers must be queued in the order both
// appear. Any answer but IDOK counts as cancel.
bool AnswerPrintDialog(PrintDialogRequest* request)
{
    int answer = IDOK;
    TakeQueuedAnswer(&answer);
    P().dialogs.push_back(
        PrintDialogRecord{request->settings.name, request->settings.orientation, request->flags, answer, Now()});
    TraceText(std::string("print dialog: ") + request->settings.name + ", " +
              OrientationName(request->settings.orientation) + ": " + (answer == IDOK ? "ok" : "cancel"));
    return answer == IDOK;
}

void UsePrintHost(PrintHost* host)
{
    P().replacement = host;
}

void SetTestPrinter(const std::string& dir)
{
    P().dir = dir;
    // Continues after the sheets already there, so earlier output is not overwritten.
    P().nextSheet = dir.empty() ? 1 : FirstFreeSheet(dir);
}

bool HasTestPrinter()
{
    return !P().dir.empty();
}

void SetTestPrinterFailure(PrintFailure failure)
{
    P().failure = failure;
}

const std::vector<PrintDialogRecord>& PrintDialogs()
{
    return P().dialogs;
}

const std::vector<PrintJobRecord>& PrintJobs()
{
    return P().jobs;
}

const std::vector<DroppedDocumentRecord>& DroppedDocuments()
{
    return P().dropped;
}

PrintHost* TestPrinterHost()
{
    static TestPrinter printer;
    if (P().replacement) return P().replacement;
    return HasTestPrinter() ? &printer : nullptr;
}

void ResetTestPrinter()
{
    // Assigns into the existing object, so references handed out by the record getters stay valid
    // and see empty lists. Files already written stay on disk.
    P() = PrinterState{};
}

}  // namespace plat::headless
