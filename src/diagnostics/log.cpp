#include "diagnostics/log.h"

#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/types.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

// The window system provides these; without it (tools, unit tests) the box has
// no owner and a Cancel destroys nothing.
HWND GetActiveWindow() __attribute__((weak));
BOOL DestroyWindow(HWND window) __attribute__((weak));

int LogEnabled = 0;

namespace {

std::string FormatV(const char* format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}

// The log is a text file with CR LF line ends: every line feed of the message
// and the one that ends the line are stored as CR LF.
void WriteWithLineEnds(std::FILE* file, const std::string& text)
{
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') continue;
        std::fwrite(text.data() + start, 1, i - start, file);
        std::fwrite("\r\n", 1, 2, file);
        start = i + 1;
    }
    std::fwrite(text.data() + start, 1, text.size() - start, file);
}

}  // namespace

int WriteLog(const char* format, ...)
{
    // Tenths of a second, from the clock read as a signed value (a clock past
    // 2^31 ms gives a negative stamp).
    const int32_t stamp = static_cast<int32_t>(timeGetTime()) / 100;
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "%i:  ", stamp);
    if (!LogEnabled) return 1;

    std::FILE* file = std::fopen("log.txt", "ab+");
    if (!file) return 0;
    va_list args;
    va_start(args, format);
    std::string message = format ? FormatV(format, args) : std::string();
    va_end(args);
    std::fputs(prefix, file);
    WriteWithLineEnds(file, message + "\n");
    std::fclose(file);
    return 1;
}

void AssertionFailure(const char* expression, const char* file, unsigned line)
{
    const char* format = "at line %u in file %s: \"%s\": OK to continue.";
    const char* fileText = file ? file : "";
    const char* expressionText = expression ? expression : "";
    int length = std::snprintf(nullptr, 0, format, line, fileText, expressionText);
    std::string text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
    if (length > 0) std::snprintf(text.data(), text.size(), format, line, fileText, expressionText);
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);

    MessageBeep(0);
    HWND owner = GetActiveWindow ? GetActiveWindow() : nullptr;
    int answer = MessageBoxA(owner, text.c_str(), "ASSERTION FAILURE: Value tested to 0",
                             MB_OKCANCEL | MB_ICONERROR | MB_TASKMODAL);
    if (answer != IDOK && owner && DestroyWindow) DestroyWindow(owner);
}
