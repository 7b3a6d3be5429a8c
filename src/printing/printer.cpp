// Until the platform offers printers, there is never a printer device context.
#include "printing/printer.h"

#include "diagnostics/log.h"

CPrinter::CPrinter(HWND owner, const char* jobTitle)
{
    WriteLog("CPrinter::CPrinter: Printer Dialog");
    WriteLog("CPrinter::CPrinter: Unable to get a printer DC");
}
