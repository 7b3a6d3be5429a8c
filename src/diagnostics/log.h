// The diagnostic log and the assertion box.
#pragma once

// Logging switch: 0 in the program (the log file is then never touched); tests
// and diagnostic runs set it.
extern int LogEnabled;

// Appends "<tenths of a second>:  <message>" and CR LF to "log.txt" in the
// current directory, opened and closed for every line. Returns 1 when written
// or when logging is off, 0 when the file cannot be opened.
int WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Beeps and shows the blocking assertion box; OK returns to the caller, any
// other answer destroys the box's owner window (the active window) first.
void AssertionFailure(const char* expression, const char* file, unsigned line);

#define PW_ASSERT(value) \
    do { \
        if (!(value)) AssertionFailure(#value, __FILE__, __LINE__); \
    } while (0)
