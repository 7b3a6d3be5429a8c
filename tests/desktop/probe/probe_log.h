// The probes' log: one line a call, flushed at once, so a test reading the
// file sees each line as it happens. Nothing is written while g_log is null.
// In a namespace: a global g_log would take the place of GLib's function of
// that name in any probe that came to load GLib.
#pragma once

#include <cstdarg>
#include <cstdio>

namespace probe {

inline FILE* g_log = nullptr;

inline void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void Log(const char* format, ...)
{
    if (!g_log) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(g_log, format, args);
    va_end(args);
    std::fputc('\n', g_log);
    std::fflush(g_log);
}

}  // namespace probe

using probe::g_log;
using probe::Log;
