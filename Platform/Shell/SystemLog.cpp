/*
 * Writes printf-style entries to standard error unless the process is quiet; the variadic form
 * forwards to the va_list form.
 */
#include "Platform/Shell/SystemLog.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
std::atomic<bool> gQuiet{false};
}

void QuarnSetSystemLogQuiet(bool quiet)
{
    gQuiet.store(quiet);
}

void QuarnSystemLogV(const char* format, va_list args)
{
    if (format == nullptr || gQuiet.load())
        return;
    va_list measure;
    // Measuring uses up a va_list, so it works on a copy and `args` stays fresh for the real
    // formatting.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return;
    // One extra byte takes vsnprintf's terminator: "abc" needs 4, then shrinks back to 3.
    std::string text(size_t(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(size_t(length));
    if (text.empty() || text.back() != '\n')
        text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void QuarnSystemLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    QuarnSystemLogV(format, args);
    va_end(args);
}
