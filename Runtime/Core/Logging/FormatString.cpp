// The formatter: vsnprintf into a 10240-byte stack buffer, so it is reentrant and never fails.
#include "Runtime/Core/Logging/FormatString.h"

#include <cstdio>

#include "Runtime/Core/Logging/Log.h"

namespace
{
/// Formats into `buffer` and returns the length of the text it holds (0 on a bad format).
size_t FormatIntoBuffer(char (&buffer)[kFormatBufferSize], const char* format, va_list args)
{
    buffer[0] = '\0';
    if (format == nullptr)
    {
        ErrorString("FormatString: the format text is null.");
        return 0;
    }
    const int wanted = std::vsnprintf(buffer, kFormatBufferSize, format, args);
    if (wanted < 0)
    {
        buffer[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(wanted) < kFormatBufferSize ? static_cast<size_t>(wanted) : kFormatBufferSize - 1;
}
} // namespace

std::string FormatStringV(const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    const size_t length = FormatIntoBuffer(buffer, format, args);
    return std::string(buffer, length);
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatStringV(format, args);
    va_end(args);
    return text;
}

TempString FormatTempString(const char* format, ...)
{
    char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    const size_t length = FormatIntoBuffer(buffer, format, args);
    va_end(args);
    return TempString(buffer, length);
}
