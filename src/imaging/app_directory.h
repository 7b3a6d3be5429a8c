// The application directory: the current directory as it was at start-up,
// without a trailing separator; every data and save name is appended to it.
#pragma once

#include <string>

extern std::string AppDirectory;

// Sets AppDirectory to the process's current directory (empty if it cannot be read).
void CaptureAppDirectory();
