// Prints the current page on one sheet: the default printer preset to
// landscape, confirmed in the print dialog, the framed page centred at three
// quarters of the printable width. The whole job runs in the constructor.
#pragma once

#include "platform/types.h"

class CPrinter {
public:
    CPrinter(HWND owner, const char* jobTitle);
    virtual ~CPrinter() = default;
};
