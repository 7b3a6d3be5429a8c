// The print job: two passes of the print dialog (the default printer's
// settings without a dialog, turned to landscape; then the dialog itself,
// preset with them), one document of one page, and the device context and
// both settings blocks given back on every path.
#include "printing/printer.h"

#include "diagnostics/log.h"
#include "imaging/offscreen_buffer.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/memory_policy.h"

#include <cstring>

namespace {

COffScreenBufferView* g_pPrintedView = nullptr;

// The records' published sizes.
constexpr DWORD kPrintDialogSize = PRINTDLGA_SIZE;
constexpr int kDocInfoSize = 20;

}  // namespace

void SetPrintedPageView(COffScreenBufferView* view)
{
    g_pPrintedView = view;
}

RECT CPrinter::PlacePage(const RECT& framed, int horzRes, int vertRes)
{
    const int64_t framedWidth = framed.right - framed.left;
    const int64_t framedHeight = framed.bottom - framed.top;
    const int width = static_cast<int>(static_cast<int64_t>(horzRes) * 3 / 4);
    const int x = (horzRes - width) / 2;
    const int height = framedWidth > 0 ? static_cast<int>(framedHeight * width / framedWidth) : 0;
    const int y = (vertRes - height) / 2;
    return RECT{x, y, width, height};
}

bool CPrinter::AnyPrintQueue()
{
    // A print system that does not answer may have printers: the print
    // goes its usual way, which fails safely, rather than a picture claiming
    // there is no printer.
    return PrintQueueCount() != 0;
}

CPrinter::CPrinter(HWND owner, const char* jobTitle)
{
    std::memset(&m_printDialog, 0, sizeof m_printDialog);
    std::memset(&m_docInfo, 0, sizeof m_docInfo);
    WriteLog("CPrinter::CPrinter: Printer Dialog");
    m_printDialog.hwndOwner = owner;
    HDC printer = GetPrinterDC();
    if (!printer) {
        WriteLog("CPrinter::CPrinter: Unable to get a printer DC");
        ReleaseSettings();
        return;
    }

    m_docInfo.cbSize = kDocInfoSize;
    m_docInfo.lpszDocName = jobTitle;
    if (StartDocA(printer, &m_docInfo) <= 0) {
        WriteLog("CPrinter::CPrinter: StartDoc failed");
    } else if (StartPage(printer) <= 0) {
        WriteLog("CPrinter::CPrinter: StartPage failed");
        // The document was started: abort it, so no empty job is left queued.
        AbortDoc(printer);
    } else {
        RECT framed{0, 0, 0, 0};
        if (g_pPrintedView) g_pPrintedView->GetFramedRect(&framed);
        const RECT placement = PlacePage(framed, GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES));
        if (g_pPrintedView) g_pPrintedView->PrintPage(printer, placement);
        if (EndPage(printer) < 1) WriteLog("CPrinter::CPrinter: EndPage failed");
        if (EndDoc(printer) < 1) WriteLog("CPrinter::CPrinter: EndDoc failed");
    }
    DeleteDC(printer);
    ReleaseSettings();
}

HDC CPrinter::GetPrinterDC()
{
    m_printDialog.lStructSize = kPrintDialogSize;
    m_printDialog.hDevMode = nullptr;
    m_printDialog.hDevNames = nullptr;
    m_printDialog.hDC = nullptr;
    m_printDialog.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    m_printDialog.nFromPage = 0;
    m_printDialog.nToPage = 0;
    m_printDialog.nMinPage = 0;
    m_printDialog.nMaxPage = 0;
    m_printDialog.nCopies = 1;
    PrintDlgA(&m_printDialog);
    if (m_printDialog.hDevMode) PresetLandscape();
    if (m_printDialog.hDC) {
        DeleteDC(m_printDialog.hDC);
        m_printDialog.hDC = nullptr;
    }

    m_printDialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE;
    if (!PrintDlgA(&m_printDialog)) {
        // A dialog that failed after making a DC leaves none behind.
        if (m_printDialog.hDC) DeleteDC(m_printDialog.hDC);
        m_printDialog.hDC = nullptr;
        return nullptr;
    }
    return m_printDialog.hDC;
}

void CPrinter::PresetLandscape()
{
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(m_printDialog.hDevMode));
    if (!mode) return;
    mode->dmFields |= DM_ORIENTATION;
    mode->dmOrientation = DMORIENT_LANDSCAPE;
    if (m_printDialog.hDC) ResetDCA(m_printDialog.hDC, mode);
    GlobalUnlock(m_printDialog.hDevMode);
}

void CPrinter::ReleaseSettings()
{
    if (m_printDialog.hDevMode) GlobalFree(m_printDialog.hDevMode);
    if (m_printDialog.hDevNames) GlobalFree(m_printDialog.hDevNames);
    m_printDialog.hDevMode = nullptr;
    m_printDialog.hDevNames = nullptr;
    m_printDialog.hDC = nullptr;
    // The dialog and the job are over: what they held goes back now, not
    // left in the heap between the page's pictures.
    plat::ReturnFreedMemory();
}
