// What stands behind the print calls: a print host (the print system's queues
// and the dialog that chooses one, or the headless test printer), the sheet
// geometry in printer pixels, and the state a printer DC carries.
#pragma once

#include "platform/backend.h"
#include "platform/gdi.h"
#include "platform/print.h"
#include "platform/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// A paper as the printer describes it, upright (as fed), in hundredths of a
// millimetre, with the margins it cannot print on.
struct PaperSpec {
    int width = 21000;
    int height = 29700;
    int marginLeft = 0;
    int marginRight = 0;
    int marginTop = 0;
    int marginBottom = 0;
};

struct PrinterSettings {
    std::string name;
    bool isDefault = false;
    int orientation = DMORIENT_PORTRAIT;
    PaperSpec paper;
    int dpiX = 300;
    int dpiY = 300;
    int copies = 1;
};

// The sheet in printer pixels, orientation applied: the whole sheet and the
// printable area on it.
struct SheetGeometry {
    int dpiX = 0;
    int dpiY = 0;
    int sheetWidth = 0;
    int sheetHeight = 0;
    RECT printable{0, 0, 0, 0};
};
// Null geometry (zero sizes) when the paper or resolution is absurd.
SheetGeometry GeometryOf(const PrinterSettings& settings);

// The highest resolution a page is drawn at; finer printers get this and
// scale it themselves. A 300 dpi A4 raster is 26 MB.
constexpr int kMaxPrintDpi = 300;

struct PrintDialogRequest {
    HWND owner = nullptr;
    DWORD flags = 0;
    PrinterSettings settings;   // in: the preset; out: the choice
};

class PrintHost {
public:
    virtual ~PrintHost() = default;
    // The default printer, false when there is none.
    virtual bool DefaultPrinter(PrinterSettings* out) = 0;
    // How many print queues there are; 0 when there is none at all,
    // kQueueCountUnknown when the print system does not answer. A host that
    // does not say offers the one printer it has.
    virtual int QueueCount() { return 1; }
    // A printer by name with its own paper and resolution; false when unknown.
    virtual bool FindPrinter(const std::string& name, PrinterSettings* out) = 0;
    // Shows the print dialog preset to request->settings; true with the
    // choice on OK, false when cancelled or when no dialog can be shown.
    virtual bool Dialog(PrintDialogRequest* request) = 0;
    // The document's steps, for printers that can refuse one (a queue that
    // has gone, or takes no jobs, refuses the document before it is drawn).
    virtual bool StartDocument(const PrinterSettings& /*settings*/, const std::string& /*jobName*/) { return true; }
    virtual bool StartSheet() { return true; }
    virtual bool EndSheet() { return true; }
    // The finished sheets (printable areas, top-left first) as one job named
    // jobName; true when the printer took it.
    virtual bool Submit(const PrinterSettings& settings, const SheetGeometry& geometry, const std::string& jobName,
                        const std::vector<const Surface*>& sheets) = 0;
    // A started document that ends without reaching the printer: by AbortDoc
    // (byAbortDoc) or by deleting its DC.
    virtual void Dropped(const std::string& /*jobName*/, bool /*byAbortDoc*/) {}
};

// The current backend's printers; null when it offers none.
PrintHost* CurrentPrintHost();

// The print system's queues (CUPS), with the given print dialog.
typedef bool (*PrintDialogFunction)(PrintDialogRequest* request);
PrintHost* CupsPrintHost(PrintDialogFunction dialog);
// The PDF that the print system is given: a page per sheet, each the sheet's
// size, its raster on the printable area at the printer's resolution.
bool MakeSheetsPdf(const SheetGeometry& geometry, const std::string& title, const std::vector<const Surface*>& sheets,
                   std::string* pdf);

// ---- printer DCs (gdi.cpp hands these over)
bool IsPrinterDC(HDC dc);
int PrinterDeviceCaps(HDC dc, int index);
// Smooth (bilinear) stretch onto a printer page.
int PrinterStretchDIBits(HDC dest, int x, int y, int width, int height, int sx, int sy, int sourceWidth,
                         int sourceHeight, const void* bits, const BITMAPINFO* info);
// Called by DeleteDC: an open document is dropped, the page memory freed.
void ReleasePrinterDC(HDC dc);

// How many printer DCs and print settings blocks are alive, for tests that
// check every path gives them back.
int LivePrinterDCs();
int LivePrintBlocks();

// A PNG of a 24-bit surface (the test printer's sheets, tests' pictures).
bool WriteSurfacePng(const Surface& surface, const std::string& path);

}  // namespace plat
