// Printing: the print dialog with its two settings blocks (the device mode
// and the device names), printer device contexts and the document and page
// calls. A printer DC draws into a white raster of the sheet's printable area
// at the printer's resolution (GetDeviceCaps HORZRES by VERTRES pixels);
// StretchDIBits onto it scales smoothly. EndDoc hands the finished sheets to
// the printer as one job named after the document.
//
// Which printers exist, and which dialog asks for one, is the current
// backend's affair (its Printers operation): the desktop offers the print
// system's queues and the desktop's print dialog; the headless backend a test
// printer whose dialog is answered from its answer queue, or no printer.
#pragma once

#include "platform/types.h"

// ---- the device mode block: the settings of one printer
#define CCHDEVICENAME 32

#define DM_ORIENTATION 0x00000001u
#define DM_PAPERSIZE 0x00000002u
#define DM_PAPERLENGTH 0x00000004u
#define DM_PAPERWIDTH 0x00000008u
#define DM_COPIES 0x00000100u
#define DM_PRINTQUALITY 0x00000400u
#define DM_YRESOLUTION 0x00002000u

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2

// The paper sizes this layer names; any other sheet is given by its length
// and width.
#define DMPAPER_LETTER 1
#define DMPAPER_A4 9

struct DEVMODEA {
    BYTE dmDeviceName[CCHDEVICENAME];  // the printer's name, cut to fit (DEVNAMES holds it whole)
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;                       // sizeof(DEVMODEA)
    WORD dmDriverExtra;                // 0: no private data follows
    DWORD dmFields;                    // which of the fields below are given
    short dmOrientation;               // DMORIENT_*
    short dmPaperSize;                 // DMPAPER_*, 0 when given by length and width
    short dmPaperLength;               // tenths of a millimetre, the long side of the sheet as fed
    short dmPaperWidth;                // tenths of a millimetre
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality;              // dots per inch across
    short dmYResolution;               // dots per inch down
};
typedef DEVMODEA* LPDEVMODEA;

// ---- the device names block: offsets (in characters from the block's
// start) of three zero-terminated strings that follow the header.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;          // DN_DEFAULTPRN: the names are the default printer's
};
#define DN_DEFAULTPRN 0x0001

// ---- the print dialog record
#define PD_NOSELECTION 0x00000004u
#define PD_NOPAGENUMS 0x00000008u
#define PD_RETURNDC 0x00000100u
#define PD_RETURNDEFAULT 0x00000400u
#define PD_HIDEPRINTTOFILE 0x00100000u

// The record's published size: lStructSize must hold it.
#define PRINTDLGA_SIZE 66u

struct PRINTDLGA {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;       // in: settings to start from (or null); out: the chosen settings
    HGLOBAL hDevNames;      // likewise for the printer's names
    HDC hDC;                // out, with PD_RETURNDC: a DC for the chosen printer
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    void* lpfnPrintHook;    // hooks and templates are not offered: they must be null
    void* lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};
typedef PRINTDLGA* LPPRINTDLGA;

// Why the last PrintDlgA gave FALSE (0 when the user cancelled).
#define CDERR_STRUCTSIZE 0x0001u
#define CDERR_INITIALIZATION 0x0002u
#define PDERR_CREATEICFAILURE 0x100Au
#define PDERR_NODEFAULTPRN 0x1008u
#define PDERR_PRINTERNOTFOUND 0x100Bu
#define PDERR_RETDEFFAILURE 0x1009u

// With PD_RETURNDEFAULT (hDevMode and hDevNames must be null) no dialog is
// shown: the default printer's blocks (and DC, with PD_RETURNDC) are
// returned. Otherwise the print dialog is shown, preset from the blocks given
// (or the default printer); OK fills in the blocks of the printer and settings
// chosen (and the DC). FALSE when cancelled, when there is no printer, or on
// an error. The caller frees the blocks (GlobalFree) and deletes the DC.
BOOL PrintDlgA(LPPRINTDLGA record);
DWORD CommDlgExtendedError();
// How many print queues the system has: 0 when no printer is installed at
// all (or there is no print system), which no dialog can mend;
// kQueueCountUnknown when the print system is there but does not answer.
constexpr int kQueueCountUnknown = -1;
int PrintQueueCount();

// Applies a device mode's orientation (and paper, when given) to a printer DC
// outside a page; returns the DC, or null when it cannot be applied.
HDC ResetDCA(HDC dc, const DEVMODEA* mode);

// ---- documents and pages
struct DOCINFOA {
    int cbSize;             // 20, the record's published size
    LPCSTR lpszDocName;     // the job's name
    LPCSTR lpszOutput;      // null: to the printer
    LPCSTR lpszDatatype;
    DWORD fwType;
};
typedef DOCINFOA* LPDOCINFOA;

#define SP_ERROR (-1)

// The job's number (greater than 0), or SP_ERROR.
int StartDocA(HDC dc, const DOCINFOA* info);
// Each page starts white; greater than 0 on success.
int StartPage(HDC dc);
int EndPage(HDC dc);
// Hands the finished pages to the printer as one job; greater than 0 when
// the printer took it.
int EndDoc(HDC dc);
// Forgets the document and its pages: nothing reaches the printer.
int AbortDoc(HDC dc);

// Device capabilities of printer DCs beyond gdi.h's (printer pixels).
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
