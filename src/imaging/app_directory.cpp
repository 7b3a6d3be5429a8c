#include "imaging/app_directory.h"

#include "platform/files.h"

#include <vector>

std::string AppDirectory;

void CaptureAppDirectory()
{
    // The first call asks for the length, terminating zero included.
    DWORD needed = GetCurrentDirectoryA(0, nullptr);
    std::vector<char> buffer(needed, '\0');
    if (needed > 0) GetCurrentDirectoryA(needed, buffer.data());
    std::string captured;
    for (char c : buffer) {
        if (c == '\0') break;
        captured.push_back(c);
    }
    AppDirectory = captured;
}
