/*
 * Formats printf-style messages and passes them to one handler held in an atomic pointer. The
 * public reporters differ only in the level they give Emit, which calls whichever handler is
 * installed at that moment, so the handler can be swapped while other threads report.
 */
#include "Platform/Tollan/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace tollan
{
namespace
{
void DefaultHandler(LogLevel level, const char* message)
{
    if (level == LogLevel::kDetail)
        return;
    std::fprintf(stderr, "Tollan%s: %s\n", level == LogLevel::kWarning ? " warning" : "", message);
}

std::atomic<LogHandler> gHandler{&DefaultHandler};

void Emit(LogLevel level, const char* format, va_list arguments)
{
    char buffer[4096];
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    // The text lives in this stack frame, so a handler that keeps it must copy it.
    gHandler.load(std::memory_order_acquire)(level, buffer);
}
} // namespace

void SetLogHandler(LogHandler handler)
{
    // Null is never stored, which lets Emit call the handler unchecked.
    gHandler.store(handler != nullptr ? handler : &DefaultHandler, std::memory_order_release);
}

void LogError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Emit(LogLevel::kError, format, arguments);
    va_end(arguments);
}

void LogWarning(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Emit(LogLevel::kWarning, format, arguments);
    va_end(arguments);
}

void LogDetail(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Emit(LogLevel::kDetail, format, arguments);
    va_end(arguments);
}
} // namespace tollan
