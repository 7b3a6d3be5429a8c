// The print dialog, the settings blocks and printer DCs over the current
// backend's print host. A printer DC keeps its printer's settings and, while a
// document is open, the pages drawn so far; a page is a white raster of the
// printable area that the DC draws into like any surface.
#include "platform/print.h"

#include "platform/dialogs.h"
#include "platform/gdi_internal.h"
#include "platform/print_internal.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <unordered_map>

namespace plat {
namespace {

// Carries a print from the dialog to the host through handles and global blocks. PrintDlgA gathers
// a printer's settings, and Deliver packs them into two blocks and, on request, a DC whose
// PrinterJob sits in a map keyed by the handle. The document calls find that job again and expect
// StartDocA, then StartPage and EndPage pairs, then EndDoc or AbortDoc; inDocument and inPage
// reject calls out of order. GeometryOf sets the raster size and resolution for all of them, so
// the DC, the device capabilities and the page buffers agree.
DWORD g_lastError = 0;
// Shared by all printer DCs and advanced only once the host has accepted a document.
int g_lastJobNumber = 0;

// A printable area above this many pixels is drawn at a lower resolution:
// an A3 sheet at 300 dpi is 17.4 million.
constexpr int64_t kMaxSheetPixels = 36'000'000;
// Papers up to two metres on a side.
constexpr int kMaxPaperHmm = 200'000;

// While a page is open, dc->surface points at page, and page.bits points into pageBits. The map
// holds jobs by unique_ptr, so these addresses survive a rehash; a job must not be copied or moved
// while a page is open.
struct PrinterJob {
    PrintHost* host = nullptr;
    PrinterSettings settings;
    SheetGeometry geometry;
    bool inDocument = false;
    // Set only while inDocument is set too.
    bool inPage = false;
    std::string jobName;
    std::vector<std::vector<uint8_t>> finished;   // the pixels of the pages ended so far
    std::vector<uint8_t> pageBits;
    Surface page;
};

// Never destroyed: DeleteDC asks here, and objects released after main
// still delete their DCs.
std::unordered_map<HDC, std::unique_ptr<PrinterJob>>& Jobs()
{
    static auto& jobs = *new std::unordered_map<HDC, std::unique_ptr<PrinterJob>>;
    return jobs;
}

// Handles made by NewBlock and not yet known to be freed; they serve the count in LivePrintBlocks
// and do not own the memory.
std::set<HGLOBAL>& Blocks()
{
    static auto& blocks = *new std::set<HGLOBAL>;
    return blocks;
}

PrinterJob* JobOf(HDC dc)
{
    auto it = Jobs().find(dc);
    return it == Jobs().end() ? nullptr : it->second.get();
}

// An inch is 2540 hundredths of a millimetre, and adding 1270 rounds to the nearest pixel. A4
// width at 300 dpi: (21000 * 300 + 1270) / 2540 gives 2480. The product is taken in 64 bits, since
// the largest paper at 12,000 dpi would come to 2.4 billion.
int ToPixels(int hundredthsOfMm, int dpi)
{
    return static_cast<int>((static_cast<int64_t>(hundredthsOfMm) * dpi + 1270) / 2540);
}

// Sides run from 1 mm to 2 m. Each margin is checked against the whole side on its own, so two
// margins may still cover the sheet between them; Printable catches that later.
bool SanePaper(const PaperSpec& p)
{
    auto inRange = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    return inRange(p.width, 100, kMaxPaperHmm) && inRange(p.height, 100, kMaxPaperHmm) &&
           inRange(p.marginLeft, 0, p.width) && inRange(p.marginRight, 0, p.width) &&
           inRange(p.marginTop, 0, p.height) && inRange(p.marginBottom, 0, p.height);
}

// Does no checking of its own: GeometryOf validates the paper and the resolution first.
SheetGeometry GeometryAt(const PrinterSettings& s, int dpiX, int dpiY)
{
    const PaperSpec& p = s.paper;
    SheetGeometry g;
    g.dpiX = dpiX;
    g.dpiY = dpiY;
    // Landscape turns the sheet a quarter to the left: the page's top runs
    // along the paper's left edge.
    int left = p.marginLeft, top = p.marginTop, right = p.marginRight, bottom = p.marginBottom;
    int width = p.width, height = p.height;
    if (s.orientation == DMORIENT_LANDSCAPE) {
        std::swap(width, height);
        // With the page's top on the paper's left edge, each margin moves round one place. A4 with
        // a 500 left margin becomes a page 29700 wide and 21000 high whose top margin is 500.
        left = p.marginBottom;
        top = p.marginLeft;
        right = p.marginTop;
        bottom = p.marginRight;
    }
    g.sheetWidth = ToPixels(width, dpiX);
    g.sheetHeight = ToPixels(height, dpiY);
    // Right and bottom are edges measured from the sheet's corner, not sizes. A4 at 300 dpi with
    // 500 margins left and right spans 59 to 2421, so 2362 pixels are printable across.
    g.printable = RECT{ToPixels(left, dpiX), ToPixels(top, dpiY), g.sheetWidth - ToPixels(right, dpiX),
                       g.sheetHeight - ToPixels(bottom, dpiY)};
    return g;
}

// Also the test for failure: GeometryOf returns an empty geometry for settings it cannot use, and
// callers ask here before relying on it.
bool Printable(const SheetGeometry& g)
{
    return g.sheetWidth > 0 && g.printable.right > g.printable.left && g.printable.bottom > g.printable.top;
}

int64_t PrintableArea(const SheetGeometry& g)
{
    // Widened before the multiplication, so that an oversized sheet is measured correctly and then
    // reduced.
    return static_cast<int64_t>(g.printable.right - g.printable.left) * (g.printable.bottom - g.printable.top);
}

// ---- the two blocks

HGLOBAL NewBlock(size_t bytes)
{
    // GHND zeroes the memory. Both block builders count on that for the string terminators and the
    // fields they leave unset.
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    if (block) Blocks().insert(block);
    return block;
}

void FreeBlock(HGLOBAL block)
{
    // Null is accepted so that failure paths can pass whatever they have. A block the caller
    // allocated is freed as well; erasing it from the set then does nothing.
    if (!block) return;
    Blocks().erase(block);
    GlobalFree(block);
}

short PaperCode(const PaperSpec& p)
{
    // Less than 2 mm off on each side still counts: a width of 21199 passes for A4, 21200 does
    // not. The paper is compared as fed, so orientation plays no part.
    auto near = [](int a, int b) { return a > b - 200 && a < b + 200; };
    if (near(p.width, 21000) && near(p.height, 29700)) return DMPAPER_A4;
    if (near(p.width, 21590) && near(p.height, 27940)) return DMPAPER_LETTER;
    return 0;
}

HGLOBAL DevModeBlock(const PrinterSettings& s)
{
    HGLOBAL block = NewBlock(sizeof(DEVMODEA));
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(block));
    if (!mode) {
        FreeBlock(block);
        return nullptr;
    }
    // Copies at most 31 characters; the zeroed last byte ends a longer name.
    std::strncpy(reinterpret_cast<char*>(mode->dmDeviceName), s.name.c_str(), CCHDEVICENAME - 1);
    mode->dmSize = sizeof(DEVMODEA);
    mode->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_PRINTQUALITY |
                     DM_YRESOLUTION;
    mode->dmOrientation = static_cast<short>(s.orientation);
    mode->dmPaperSize = PaperCode(s.paper);
    // Hundredths of a millimetre become tenths, so A4 gives 2970 by 2100. The sides stay those of
    // the paper as fed even in landscape, which dmOrientation alone expresses.
    mode->dmPaperLength = static_cast<short>(std::min(s.paper.height / 10, 32767));
    mode->dmPaperWidth = static_cast<short>(std::min(s.paper.width / 10, 32767));
    mode->dmScale = 100;
    mode->dmCopies = static_cast<short>(std::clamp(s.copies, 1, 999));
    mode->dmPrintQuality = static_cast<short>(s.dpiX);
    mode->dmYResolution = static_cast<short>(s.dpiY);
    GlobalUnlock(block);
    return block;
}

constexpr char kDriverName[] = "plumwik";

HGLOBAL DevNamesBlock(const PrinterSettings& s)
{
    // The cap keeps all the offsets within a WORD. For a device name of 6 characters the driver
    // name starts at 8, the device name at 16 and the output name at 23, in a block of 24 bytes.
    const size_t nameBytes = std::min<size_t>(s.name.size(), 4096);
    const size_t driverAt = sizeof(DEVNAMES);
    const size_t deviceAt = driverAt + sizeof kDriverName;
    const size_t outputAt = deviceAt + nameBytes + 1;
    HGLOBAL block = NewBlock(outputAt + 1);
    auto* bytes = static_cast<char*>(GlobalLock(block));
    if (!bytes) {
        FreeBlock(block);
        return nullptr;
    }
    DEVNAMES header{static_cast<WORD>(driverAt), static_cast<WORD>(deviceAt), static_cast<WORD>(outputAt),
                    static_cast<WORD>(s.isDefault ? DN_DEFAULTPRN : 0)};
    std::memcpy(bytes, &header, sizeof header);
    std::memcpy(bytes + driverAt, kDriverName, sizeof kDriverName);
    // Copied without its terminator, which the zeroed byte after it supplies.
    std::memcpy(bytes + deviceAt, s.name.data(), nameBytes);
    GlobalUnlock(block);
    return block;
}

// The device name a names block holds, read within the block's size.
bool DeviceNameOf(HGLOBAL block, std::string* name)
{
    const size_t size = GlobalSize(block);
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    if (!bytes) return false;
    bool ok = false;
    if (size >= sizeof(DEVNAMES)) {
        DEVNAMES header;
        std::memcpy(&header, bytes, sizeof header);
        // The offset comes from the caller's block, so it is checked before use, and the search
        // for the terminator stops at the block's end. A name that is empty or has no terminator
        // gives false.
        if (header.wDeviceOffset < size) {
            const char* begin = bytes + header.wDeviceOffset;
            const char* end = static_cast<const char*>(std::memchr(begin, 0, size - header.wDeviceOffset));
            if (end) {
                name->assign(begin, end);
                ok = !name->empty();
            }
        }
    }
    GlobalUnlock(block);
    return ok;
}

// Overrides only what the mode flags as given and holds a usable value; everything else keeps the
// printer's own setting.
void ApplyDevMode(const DEVMODEA& mode, PrinterSettings* s)
{
    if ((mode.dmFields & DM_ORIENTATION) &&
        (mode.dmOrientation == DMORIENT_PORTRAIT || mode.dmOrientation == DMORIENT_LANDSCAPE))
        s->orientation = mode.dmOrientation;
    // Paper changes only when both sides are given; dmPaperSize is not read.
    if ((mode.dmFields & DM_PAPERLENGTH) && (mode.dmFields & DM_PAPERWIDTH) && mode.dmPaperLength > 0 &&
        mode.dmPaperWidth > 0) {
        PaperSpec paper = s->paper;
        paper.width = mode.dmPaperWidth * 10;
        paper.height = mode.dmPaperLength * 10;
        // The margins stay the printer's, so a sheet smaller than one of them is refused and the
        // former paper kept.
        if (SanePaper(paper)) s->paper = paper;
    }
    if ((mode.dmFields & DM_COPIES) && mode.dmCopies > 0) s->copies = mode.dmCopies;
    if ((mode.dmFields & DM_PRINTQUALITY) && mode.dmPrintQuality > 0) {
        s->dpiX = mode.dmPrintQuality;
        // A mode with one resolution means it for both directions: 600 without dmYResolution gives
        // 600 by 600.
        s->dpiY = (mode.dmFields & DM_YRESOLUTION) && mode.dmYResolution > 0 ? mode.dmYResolution : mode.dmPrintQuality;
    }
}

bool ReadDevMode(HGLOBAL block, DEVMODEA* out)
{
    // The block must hold a whole DEVMODEA before it is copied; the size it states for itself is
    // checked on the copy.
    if (GlobalSize(block) < sizeof(DEVMODEA)) return false;
    const auto* mode = static_cast<const DEVMODEA*>(GlobalLock(block));
    if (!mode) return false;
    *out = *mode;
    GlobalUnlock(block);
    return out->dmSize >= sizeof(DEVMODEA);
}

// The printer and settings that the record's blocks describe.
bool SettingsFromBlocks(PrintHost* host, const PRINTDLGA& record, PrinterSettings* out)
{
    std::string name;
    // The names block alone selects the printer. Without a readable one the device mode is ignored
    // too, and PrintDlgA falls back to the default printer.
    if (!record.hDevNames || !DeviceNameOf(record.hDevNames, &name)) return false;
    if (!host->FindPrinter(name, out)) return false;
    DEVMODEA mode;
    // An unreadable device mode is no failure: the printer found keeps its own settings.
    if (record.hDevMode && ReadDevMode(record.hDevMode, &mode)) ApplyDevMode(mode, out);
    return true;
}

HDC NewPrinterDC(PrintHost* host, const PrinterSettings& settings)
{
    SheetGeometry geometry = GeometryOf(settings);
    if (!Printable(geometry)) return nullptr;
    auto job = std::make_unique<PrinterJob>();
    // A plain pointer, so the host must outlive the DC.
    job->host = host;
    job->settings = settings;
    job->geometry = geometry;
    // The DC has no surface until StartPage gives it one.
    HDC dc = CreateSurfaceDC(nullptr, POINT{0, 0}, {}, nullptr);
    // Taken from the geometry rather than the settings, as GeometryOf may have lowered the
    // resolution.
    dc->dpiX = geometry.dpiX;
    dc->dpiY = geometry.dpiY;
    Jobs()[dc] = std::move(job);
    return dc;
}

BOOL Fail(DWORD error)
{
    g_lastError = error;
    return FALSE;
}

// Hands the settings to the caller as two fresh blocks (the old ones go)
// and, when asked, a DC.
BOOL Deliver(PRINTDLGA* record, PrintHost* host, const PrinterSettings& settings)
{
    // Both new blocks exist before the old ones are freed, so a failure here leaves the record's
    // handles as they were.
    HGLOBAL mode = DevModeBlock(settings);
    HGLOBAL names = DevNamesBlock(settings);
    if (!mode || !names) {
        FreeBlock(mode);
        FreeBlock(names);
        return Fail(CDERR_INITIALIZATION);
    }
    if (record->hDevMode) FreeBlock(record->hDevMode);
    if (record->hDevNames) FreeBlock(record->hDevNames);
    record->hDevMode = mode;
    record->hDevNames = names;
    record->hDC = nullptr;
    if (record->Flags & PD_RETURNDC) {
        record->hDC = NewPrinterDC(host, settings);
        // By now the record holds the new blocks, which remain the caller's to free although the
        // result is FALSE.
        if (!record->hDC) return Fail(PDERR_CREATEICFAILURE);
    }
    return TRUE;
}

// Clears jobName and the pages, so the host must have been told or given them before. Settings and
// geometry stay, and the DC can start another document.
void EndDocumentState(PrinterJob* job, HDC dc)
{
    job->inDocument = false;
    job->inPage = false;
    job->jobName.clear();
    job->finished.clear();
    // Assigning a fresh vector gives the memory back, where clear() would keep the capacity.
    job->pageBits = std::vector<uint8_t>();
    job->page = Surface{};
    dc->surface = nullptr;
    dc->clip.clear();
}

}  // namespace

SheetGeometry GeometryOf(const PrinterSettings& settings)
{
    if (!SanePaper(settings.paper) || settings.dpiX <= 0 || settings.dpiY <= 0) return SheetGeometry{};
    int dpiX = std::min(settings.dpiX, kMaxPrintDpi);
    int dpiY = std::min(settings.dpiY, kMaxPrintDpi);
    SheetGeometry g = GeometryAt(settings, dpiX, dpiY);
    // Halving both resolutions keeps their ratio and quarters the area. A3 without margins at 600
    // dpi, if kMaxPrintDpi admits it, is 7016 by 9921 or 69.6 million pixels; one pass brings it
    // to 300 dpi and 17.4 million.
    while (Printable(g) && PrintableArea(g) > kMaxSheetPixels && dpiX > 1 && dpiY > 1) {
        dpiX /= 2;
        dpiY /= 2;
        g = GeometryAt(settings, dpiX, dpiY);
    }
    return Printable(g) ? g : SheetGeometry{};
}

PrintHost* CurrentPrintHost()
{
    const BackendOps* backend = CurrentBackend();
    // Null when there is no backend, when it has no printing operations or when it offers no host.
    // The answer is looked up on each call, while a DC keeps the host it was made with.
    return backend && backend->printing && backend->printing->Printers ? backend->printing->Printers() : nullptr;
}

bool IsPrinterDC(HDC dc)
{
    return dc && Jobs().count(dc) != 0;
}

int PrinterDeviceCaps(HDC dc, int index)
{
    PrinterJob* job = JobOf(dc);
    if (!job) return 0;
    const SheetGeometry& g = job->geometry;
    switch (index) {
    case HORZRES: return g.printable.right - g.printable.left;
    case VERTRES: return g.printable.bottom - g.printable.top;
    // Matches the page raster's three bytes per pixel.
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case LOGPIXELSX: return g.dpiX;
    case LOGPIXELSY: return g.dpiY;
    case PHYSICALWIDTH: return g.sheetWidth;
    case PHYSICALHEIGHT: return g.sheetHeight;
    // Drawing at 0,0 lands at this offset on the sheet, because the raster covers only the
    // printable area.
    case PHYSICALOFFSETX: return g.printable.left;
    case PHYSICALOFFSETY: return g.printable.top;
    default: return 0;
    }
}

void ReleasePrinterDC(HDC dc)
{
    auto it = Jobs().find(dc);
    if (it == Jobs().end()) return;
    PrinterJob* job = it->second.get();
    // Reported before the erase, since jobName belongs to the job; false tells this case from
    // AbortDoc, which passes true.
    if (job->inDocument) job->host->Dropped(job->jobName, false);
    // Frees the raster that dc->surface may still point to, so the DC must not be drawn on
    // afterwards.
    Jobs().erase(it);
}

int LivePrinterDCs()
{
    return static_cast<int>(Jobs().size());
}

int LivePrintBlocks()
{
    // Blocks the caller has freed are forgotten here.
    for (auto it = Blocks().begin(); it != Blocks().end();)
        it = GlobalSize(*it) != 0 ? std::next(it) : Blocks().erase(it);
    return static_cast<int>(Blocks().size());
}

}  // namespace plat

using plat::PrinterJob;

BOOL PrintDlgA(LPPRINTDLGA record)
{
    // Reset first, so that a cancelled dialog, which sets no error, reads as 0 in
    // CommDlgExtendedError.
    plat::g_lastError = 0;
    // Callers must store PRINTDLGA_SIZE, not sizeof(PRINTDLGA), which padding and pointer size
    // make larger.
    if (!record || record->lStructSize != PRINTDLGA_SIZE) return plat::Fail(CDERR_STRUCTSIZE);
    plat::PrintHost* host = plat::CurrentPrintHost();
    if (record->Flags & PD_RETURNDEFAULT) {
        if (record->hDevMode || record->hDevNames) return plat::Fail(PDERR_RETDEFFAILURE);
        plat::PrinterSettings settings;
        if (!host || !host->DefaultPrinter(&settings)) return plat::Fail(PDERR_NODEFAULTPRN);
        return plat::Deliver(record, host, settings);
    }
    plat::PrinterSettings preset;
    if (!host) return plat::Fail(PDERR_NODEFAULTPRN);
    if (!plat::SettingsFromBlocks(host, *record, &preset) && !host->DefaultPrinter(&preset))
        return plat::Fail(PDERR_NODEFAULTPRN);
    plat::PrintDialogRequest request;
    request.owner = record->hwndOwner;
    request.flags = record->Flags;
    request.settings = preset;
    if (!host->Dialog(&request)) return FALSE;   // cancelled: no error
    plat::PrinterSettings chosen = request.settings;
    // With the name unchanged, the dialog's settings are delivered whole, paper and resolution
    // included.
    if (chosen.name != preset.name) {
        // Another printer: its own paper and resolution, the orientation chosen.
        plat::PrinterSettings found;
        if (!host->FindPrinter(chosen.name, &found)) return plat::Fail(PDERR_PRINTERNOTFOUND);
        found.orientation = chosen.orientation;
        found.copies = chosen.copies;
        chosen = found;
    }
    return plat::Deliver(record, host, chosen);
}

int PrintQueueCount()
{
    plat::PrintHost* host = plat::CurrentPrintHost();
    // May be negative: a host can answer kQueueCountUnknown.
    return host ? host->QueueCount() : 0;
}

DWORD CommDlgExtendedError()
{
    return plat::g_lastError;
}

HDC ResetDCA(HDC dc, const DEVMODEA* mode)
{
    PrinterJob* job = plat::JobOf(dc);
    // Refused inside a page, whose raster and clip were already sized from the current geometry.
    if (!job || !mode || job->inPage) return nullptr;
    // Changes are tried on a copy, so a mode that gives no printable sheet leaves the DC
    // untouched.
    plat::PrinterSettings settings = job->settings;
    plat::ApplyDevMode(*mode, &settings);
    plat::SheetGeometry geometry = plat::GeometryOf(settings);
    if (!plat::Printable(geometry)) return nullptr;
    job->settings = settings;
    job->geometry = geometry;
    dc->dpiX = geometry.dpiX;
    dc->dpiY = geometry.dpiY;
    return dc;
}

int StartDocA(HDC dc, const DOCINFOA* info)
{
    PrinterJob* job = plat::JobOf(dc);
    if (!job || !info || job->inDocument) return SP_ERROR;
    // Printing to a file is not offered.
    if (info->lpszOutput) return SP_ERROR;
    std::string name = info->lpszDocName ? info->lpszDocName : "";
    // The host is asked before any state changes; after a refusal the DC is still idle and can try
    // again.
    if (!job->host->StartDocument(job->settings, name)) return SP_ERROR;
    job->inDocument = true;
    job->jobName = std::move(name);
    if (++plat::g_lastJobNumber <= 0) plat::g_lastJobNumber = 1;
    return plat::g_lastJobNumber;
}

int StartPage(HDC dc)
{
    PrinterJob* job = plat::JobOf(dc);
    if (!job || !job->inDocument || job->inPage) return SP_ERROR;
    if (!job->host->StartSheet()) return SP_ERROR;
    const plat::SheetGeometry& g = job->geometry;
    const int width = g.printable.right - g.printable.left;
    const int height = g.printable.bottom - g.printable.top;
    const int stride = plat::SurfaceStride(width);
    try {
        // Sized by stride rather than width, as rows may be padded. 0xFF in every byte makes the
        // page white.
        job->pageBits.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), 0xFF);
    } catch (const std::bad_alloc&) {
        return SP_ERROR;
    }
    job->page = plat::Surface{width, height, stride, job->pageBits.data()};
    job->inPage = true;
    dc->surface = &job->page;
    dc->origin = POINT{0, 0};
    // Clips drawing to the raster's own bounds.
    dc->clip.assign(1, RECT{0, 0, width, height});
    return 1;
}

int EndPage(HDC dc)
{
    PrinterJob* job = plat::JobOf(dc);
    if (!job || !job->inPage) return SP_ERROR;
    job->inPage = false;
    // Moving hands over the buffer without copying pixels. It happens before the host is told, so
    // the page is kept even when EndSheet fails.
    job->finished.push_back(std::move(job->pageBits));
    job->pageBits = std::vector<uint8_t>();
    job->page.bits = nullptr;
    // Detaches the DC, so nothing more can be drawn into the finished page.
    dc->surface = nullptr;
    dc->clip.clear();
    return job->host->EndSheet() ? 1 : SP_ERROR;
}

int EndDoc(HDC dc)
{
    PrinterJob* job = plat::JobOf(dc);
    if (!job || !job->inDocument) return SP_ERROR;
    // A page left open is finished and printed with the rest; the result of ending it is not
    // looked at.
    if (job->inPage) EndPage(dc);
    const plat::SheetGeometry& g = job->geometry;
    const int width = g.printable.right - g.printable.left;
    const int height = g.printable.bottom - g.printable.top;
    std::vector<plat::Surface> surfaces;
    for (std::vector<uint8_t>& bits : job->finished)
        surfaces.push_back(plat::Surface{width, height, plat::SurfaceStride(width), bits.data()});
    std::vector<const plat::Surface*> sheets;
    // Pointers are taken only once surfaces is complete, because a later push_back could move its
    // elements.
    for (const plat::Surface& s : surfaces) sheets.push_back(&s);
    // A document without pages succeeds and never reaches the host's Submit.
    const bool taken = sheets.empty() || job->host->Submit(job->settings, g, job->jobName, sheets);
    // Runs whether or not the host took the job, so a refused document cannot be submitted again.
    // It must follow Submit, whose sheets point into job->finished.
    plat::EndDocumentState(job, dc);
    return taken ? 1 : SP_ERROR;
}

int AbortDoc(HDC dc)
{
    PrinterJob* job = plat::JobOf(dc);
    if (!job || !job->inDocument) return SP_ERROR;
    // Comes before the reset, which clears the name passed here.
    job->host->Dropped(job->jobName, true);
    plat::EndDocumentState(job, dc);
    return 1;
}
