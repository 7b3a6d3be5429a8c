// The desktop's print dialog lives in a module of its own, loaded the first
// time a print dialog is asked for: the program neither links the toolkit
// nor pays for starting it unless someone prints. These are the module's
// entry points, in plain C so that either side can be built alone.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define PLUMWIK_PRINT_DIALOG_VERSION 1
#define PLUMWIK_PRINT_DIALOG_ENTRY "plumwik_print_dialog"
#define PLUMWIK_PRINT_DIALOG_CANCEL_ENTRY "plumwik_print_dialog_cancel"

struct PlumwikPrintChoice {
    int version;                 // PLUMWIK_PRINT_DIALOG_VERSION
    const char* title;           // the dialog's caption
    unsigned long parentWindow;  // the X11 window to stand over, 0 for none
    int hidePrintToFile;         // offer only the print system's printers
    // In: the preset; out: the choice.
    char printer[256];           // queue name ("queue" or "queue/instance")
    int landscape;               // 1 landscape, 0 portrait
    char paperName[64];          // PWG media name ("iso_a4_210x297mm"), "" unknown
    int paperWidth;              // hundredths of a millimetre, upright
    int paperHeight;
    int copies;
};

// 1: the user chose Print (the choice is filled in); 0: cancelled; -1: no
// dialog could be shown (no display, toolkit failed to start).
typedef int (*PlumwikPrintDialogFunction)(struct PlumwikPrintChoice* choice);
// Cancels the dialog standing (when one does) as if the user had; safe to
// call from any thread, any number of times.
typedef void (*PlumwikPrintDialogCancelFunction)(void);

#ifdef __cplusplus
}
#endif
