// The print system's queues through libcups: the default destination, each
// queue's default paper (from "media-col-default", which names the size the
// queue really uses), margins and resolution, and the finished document
// handed over as one PDF job. The PDF is made with cairo from the printed
// rasters; only the part of a sheet that holds ink is embedded, so the
// mostly white sheet costs little to compress and send.
//
// The print system may go away at any step (its server stopped, the queue
// removed or set to refuse jobs): the queue is asked for again when the
// document starts and once more before the PDF is made, so a queue that is no
// longer there costs no drawing and no PDF, and the job fails as one step.
#include "platform/print_internal.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace plat {
namespace {

// Which part of a sheet is not white, in sheet pixels; empty when none.
RECT InkBounds(const Surface& sheet)
{
    RECT bounds{sheet.width, sheet.height, 0, 0};
    for (int y = 0; y < sheet.height; ++y) {
        const uint8_t* row = SurfaceRow(sheet, y);
        const size_t bytes = 3 * static_cast<size_t>(sheet.width);
        size_t first = 0;
        while (first < bytes && row[first] == 0xFF) ++first;
        if (first == bytes) continue;
        size_t last = bytes;
        while (last > first && row[last - 1] == 0xFF) --last;
        bounds.left = std::min<LONG>(bounds.left, static_cast<LONG>(first / 3));
        bounds.right = std::max<LONG>(bounds.right, static_cast<LONG>((last - 1) / 3 + 1));
        bounds.top = std::min<LONG>(bounds.top, y);
        bounds.bottom = y + 1;
    }
    if (bounds.left >= bounds.right || bounds.top >= bounds.bottom) return RECT{0, 0, 0, 0};
    return bounds;
}

cairo_surface_t* ImageOf(const Surface& sheet, const RECT& area)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) return image;
    uint8_t* out = cairo_image_surface_get_data(image);
    const int outStride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = SurfaceRow(sheet, area.top + y) + 3 * static_cast<size_t>(area.left);
        auto* pixel = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * outStride);
        for (int x = 0; x < width; ++x, in += 3) pixel[x] = in[0] | (in[1] << 8) | (in[2] << 16);
    }
    cairo_surface_mark_dirty(image);
    return image;
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// One PDF page per sheet, each the sheet's full size in points with its
// printed raster placed on the printable area at the printer's resolution.
bool MakeSheetsPdf(const SheetGeometry& g, const std::string& title, const std::vector<const Surface*>& sheets,
                   std::string* pdf)
{
    pdf->clear();
    const double pointsX = 72.0 / g.dpiX, pointsY = 72.0 / g.dpiY;
    cairo_surface_t* target =
        cairo_pdf_surface_create_for_stream(AppendBytes, pdf, g.sheetWidth * pointsX, g.sheetHeight * pointsY);
    cairo_pdf_surface_set_metadata(target, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(target, CAIRO_PDF_METADATA_CREATOR, "Plumwik");
    cairo_t* cr = cairo_create(target);
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    for (const Surface* sheet : sheets) {
        if (!ok) break;
        const RECT ink = InkBounds(*sheet);
        if (ink.right > ink.left) {
            cairo_surface_t* image = ImageOf(*sheet, ink);
            ok = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS;
            if (ok) {
                cairo_save(cr);
                cairo_scale(cr, pointsX, pointsY);
                cairo_set_source_surface(cr, image, g.printable.left + ink.left, g.printable.top + ink.top);
                // The raster is already at the printer's resolution: shown
                // pixel for pixel, not blurred again by the reader.
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
                cairo_paint(cr);
                cairo_restore(cr);
            }
            cairo_surface_destroy(image);
        }
        cairo_show_page(cr);
        ok = ok && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    }
    cairo_destroy(cr);
    cairo_surface_finish(target);
    ok = ok && cairo_surface_status(target) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(target);
    return ok && !pdf->empty();
}

namespace {

int IntegerIn(ipp_t* collection, const char* name, int fallback)
{
    ipp_attribute_t* attr = collection ? ippFindAttribute(collection, name, IPP_TAG_INTEGER) : nullptr;
    return attr ? ippGetInteger(attr, 0) : fallback;
}

// The queue's default paper and margins; false when it names none.
bool DefaultPaper(cups_dest_t* dest, cups_dinfo_t* info, PaperSpec* paper)
{
    if (ipp_attribute_t* col = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media-col")) {
        ipp_t* media = ippGetCollection(col, 0);
        ipp_attribute_t* sizeAttr = media ? ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION) : nullptr;
        ipp_t* size = sizeAttr ? ippGetCollection(sizeAttr, 0) : nullptr;
        PaperSpec found;
        found.width = IntegerIn(size, "x-dimension", 0);
        found.height = IntegerIn(size, "y-dimension", 0);
        found.marginLeft = IntegerIn(media, "media-left-margin", 0);
        found.marginRight = IntegerIn(media, "media-right-margin", 0);
        found.marginTop = IntegerIn(media, "media-top-margin", 0);
        found.marginBottom = IntegerIn(media, "media-bottom-margin", 0);
        if (found.width > 0 && found.height > 0) {
            *paper = found;
            return true;
        }
    }
    const char* keyword = cupsGetOption("media", dest->num_options, dest->options);
    if (!keyword) {
        ipp_attribute_t* attr = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media");
        keyword = attr ? ippGetString(attr, 0, nullptr) : nullptr;
    }
    pwg_media_t* media = keyword ? pwgMediaForPWG(keyword) : nullptr;
    if (!media && keyword) media = pwgMediaForLegacy(keyword);
    if (!media) return false;
    *paper = PaperSpec{media->width, media->length, 0, 0, 0, 0};
    return true;
}

void DefaultResolution(cups_dest_t* dest, cups_dinfo_t* info, int* dpiX, int* dpiY)
{
    ipp_attribute_t* attr = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
    if (!attr || ippGetValueTag(attr) != IPP_TAG_RESOLUTION) return;
    ipp_res_t units;
    int y = 0;
    int x = ippGetResolution(attr, 0, &y, &units);
    if (units == IPP_RES_PER_CM) {
        x = static_cast<int>(x * 2.54 + 0.5);
        y = static_cast<int>(y * 2.54 + 0.5);
    }
    if (x > 0 && y > 0) {
        *dpiX = x;
        *dpiY = y;
    }
}

void Describe(cups_dest_t* dest, PrinterSettings* out)
{
    PrinterSettings s;
    s.name = dest->name;
    if (dest->instance) s.name += std::string("/") + dest->instance;
    s.isDefault = dest->is_default != 0;
    s.paper = PaperSpec{21000, 29700, 0, 0, 0, 0};
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        DefaultPaper(dest, info, &s.paper);
        DefaultResolution(dest, info, &s.dpiX, &s.dpiY);
        ipp_attribute_t* orientation = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "orientation-requested");
        if (orientation && ippGetValueTag(orientation) == IPP_TAG_ENUM && ippGetInteger(orientation, 0) == IPP_ORIENT_LANDSCAPE)
            s.orientation = DMORIENT_LANDSCAPE;
        cupsFreeDestInfo(info);
    }
    *out = s;
}

// A queue name with an optional "/instance".
cups_dest_t* NamedDest(const std::string& name)
{
    const size_t slash = name.find('/');
    if (slash == std::string::npos) return cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
    return cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.substr(0, slash).c_str(), name.substr(slash + 1).c_str());
}

// Whether the queue is there and takes jobs now; the server is asked afresh.
bool QueueTakesJobs(const std::string& name)
{
    cups_dest_t* dest = name.empty() ? nullptr : NamedDest(name);
    if (!dest) return false;
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool takes = !accepting || std::strcmp(accepting, "false") != 0;
    cupsFreeDests(1, dest);
    return takes;
}

class CupsHost : public PrintHost {
public:
    explicit CupsHost(PrintDialogFunction dialog) : m_dialog(dialog) {}

    bool DefaultPrinter(PrinterSettings* out) override
    {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!dest) return false;
        Describe(dest, out);
        out->isDefault = true;
        cupsFreeDests(1, dest);
        return true;
    }

    int QueueCount() override
    {
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        cupsFreeDests(count, dests);
        // A print system that does not answer (stopped, unreachable) is not
        // one without printers: the print then goes its usual way and fails
        // there as one step. A server with no queue answers "not found".
        if (count == 0 && cupsLastError() >= IPP_STATUS_ERROR_INTERNAL) return kQueueCountUnknown;
        return count;
    }

    bool FindPrinter(const std::string& name, PrinterSettings* out) override
    {
        if (name.empty()) return false;
        cups_dest_t* dest = NamedDest(name);
        if (!dest) return false;
        Describe(dest, out);
        cupsFreeDests(1, dest);
        return true;
    }

    bool Dialog(PrintDialogRequest* request) override { return m_dialog && m_dialog(request); }

    bool StartDocument(const PrinterSettings& settings, const std::string&) override
    {
        return QueueTakesJobs(settings.name);
    }

    bool Submit(const PrinterSettings& settings, const SheetGeometry& geometry, const std::string& jobName,
                const std::vector<const Surface*>& sheets) override
    {
        if (!QueueTakesJobs(settings.name)) return false;
        std::string pdf;
        if (!MakeSheetsPdf(geometry, jobName, sheets, &pdf)) return false;
        cups_dest_t* dest = NamedDest(settings.name);
        if (!dest) return false;
        // The instance's own options, then the paper and copies chosen. The
        // PDF's pages already have the sheet's orientation.
        cups_option_t* options = nullptr;
        int count = 0;
        for (int i = 0; i < dest->num_options; ++i)
            count = cupsAddOption(dest->options[i].name, dest->options[i].value, count, &options);
        if (pwg_media_t* media = pwgMediaForSize(settings.paper.width, settings.paper.height))
            count = cupsAddOption("media", media->pwg, count, &options);
        count = cupsAddIntegerOption("copies", std::max(1, settings.copies), count, &options);
        const bool ok = SendPdf(dest->name, jobName, pdf, count, options);
        cupsFreeOptions(count, options);
        cupsFreeDests(1, dest);
        return ok;
    }

private:
    static bool SendPdf(const char* queue, const std::string& jobName, const std::string& pdf, int count,
                        cups_option_t* options)
    {
        const char* title = jobName.empty() ? "Untitled" : jobName.c_str();
        const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue, title, count, options);
        if (job <= 0) return false;
        bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, queue, job, title, CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
        ok = ok && cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.data(), pdf.size()) == HTTP_STATUS_CONTINUE;
        // The document is finished even after a failed write, so the
        // connection is left in order; a failed job is then cancelled.
        ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue) == IPP_STATUS_OK && ok;
        if (!ok) cupsCancelJob2(CUPS_HTTP_DEFAULT, queue, job, 0);
        return ok;
    }

    PrintDialogFunction m_dialog;
};

}  // namespace

PrintHost* CupsPrintHost(PrintDialogFunction dialog)
{
    // One host per dialog, kept for the whole run: printer DCs keep theirs.
    static std::map<PrintDialogFunction, std::unique_ptr<CupsHost>> hosts;
    std::unique_ptr<CupsHost>& host = hosts[dialog];
    if (!host) host = std::make_unique<CupsHost>(dialog);
    return host.get();
}

}  // namespace plat
