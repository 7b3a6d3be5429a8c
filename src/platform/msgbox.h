// Message boxes and beeps, shown by the running backend.
#pragma once

#include "platform/types.h"

#define MB_OK 0x0u
#define MB_OKCANCEL 0x1u
#define MB_ICONERROR 0x10u
#define MB_ICONQUESTION 0x20u
#define MB_ICONEXCLAMATION 0x30u
#define MB_ICONINFORMATION 0x40u
#define MB_TASKMODAL 0x2000u

#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// Returns the button chosen. With no backend (or one without message boxes)
// the caption and text go to stderr and the answer is IDOK.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL MessageBeep(UINT type);
