// Prints the current page on one sheet: the default printer preset to
// landscape, confirmed in the print dialog, the framed page centred at three
// quarters of the printable width. The whole job runs in the constructor.
#pragma once

#include "platform/print.h"
#include "platform/types.h"

class COffScreenBufferView;

class CPrinter {
public:
    CPrinter(HWND owner, const char* jobTitle);
    virtual ~CPrinter() = default;

    // Where the framed page (framed.right by framed.bottom) lands on a sheet
    // whose printable area is horzRes by vertRes printer pixels: x, y, width
    // and height (not right and bottom).
    static RECT PlacePage(const RECT& framed, int horzRes, int vertRes);
    // False when no printer is installed at all: no dialog can offer one.
    static bool AnyPrintQueue();

private:
    HDC GetPrinterDC();
    void PresetLandscape();
    void ReleaseSettings();

    PRINTDLGA m_printDialog;
    DOCINFOA m_docInfo;
};

// The page that printing prints: the application hands over its page view at
// start-up; without one a job prints an empty sheet.
void SetPrintedPageView(COffScreenBufferView* view);
