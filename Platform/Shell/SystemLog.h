// The system log of this platform: the process's standard error, one line per entry. A quiet process (the
// player's "--quiet") writes none.
#pragma once

#include <cstdarg>

/// Writes one formatted entry, ending it with a newline when the text has none.
void QuarnSystemLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void QuarnSystemLogV(const char* format, va_list args);
/// Drops every entry from now on (true) or writes them again (false).
void QuarnSetSystemLogQuiet(bool quiet);
