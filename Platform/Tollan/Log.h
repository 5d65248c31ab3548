// Diagnostics of the runtime: every error, warning or detail it reports goes to one replaceable handler.
#pragma once

namespace tollan
{
enum class LogLevel
{
    kError,
    kWarning,
    /// A developer's diagnostic behind a warning (the names a warning counts): for a log file, not a console.
    kDetail,
};

/// Receives one finished message (no trailing newline).
using LogHandler = void (*)(LogLevel level, const char* message);

/// Installs the handler; null restores the default, which prints errors and warnings as "Tollan: <message>"
/// to standard error and drops details.
void SetLogHandler(LogHandler handler);

/// printf-style report through the current handler; messages are cut at 4095 bytes.
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogDetail(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace tollan
