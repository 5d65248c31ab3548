// The console printer: an optional redirection hook, then the output file (standard output by default).
#include "Runtime/Core/Logging/Console.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/Log.h"

namespace
{
// Sends formatted text first to an optional hook, which can end the print by returning 0, and then
// to the output file. The variadic printers differ only in the level they pass to ConsolePrintV,
// and ConsolePrintLines feeds it one piece at a time, so the hook sees each piece as a separate
// message. Hook and file are atomics, so printing needs no lock here.
std::atomic<ConsolePrintHook> s_PrintHook{nullptr};
std::atomic<FILE*> s_OutputFile{nullptr};

/// Default piece width of ConsolePrintLines.
constexpr int kDefaultLineWidth = 1023;

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}
} // namespace

int ConsolePrintV(int level, const char* format, va_list args)
{
    if (format == nullptr)
        return 0;

    // Loaded once, so the pointer tested is the pointer called even if another thread replaces the
    // hook in between.
    if (ConsolePrintHook hook = s_PrintHook.load(std::memory_order_acquire))
    {
        // The hook consumes its own copy, so the arguments are still intact for the output file.
        va_list hookArgs;
        va_copy(hookArgs, args);
        const int keepGoing = hook(level, format, hookArgs);
        va_end(hookArgs);
        if (keepGoing == 0)
            return 0;
    }

    FILE* output = s_OutputFile.load(std::memory_order_acquire);
    if (output == nullptr)
    {
        output = stdout;
        // Threads racing through the first print all store the same stdout, so the order does not
        // matter.
        s_OutputFile.store(output, std::memory_order_release);
    }
    if (output == nullptr)
        return 0;

    const int written = std::vfprintf(output, format, args);
    // Hands each message to the system at once, so it is not left in the stdio buffer if the
    // process dies.
    std::fflush(output);
    return written;
}

#define QUARN_CONSOLE_PRINT(name, level)                                                                               \
    void name(const char* format, ...)                                                                                 \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        ConsolePrintV(level, format, args);                                                                            \
        va_end(args);                                                                                                  \
    }
QUARN_CONSOLE_PRINT(ConsolePrintf, kConsolePlain)
QUARN_CONSOLE_PRINT(ConsolePrintError, kConsoleError)
QUARN_CONSOLE_PRINT(ConsolePrintAssert, kConsoleAssert)
QUARN_CONSOLE_PRINT(ConsolePrintWarning, kConsoleWarning)
QUARN_CONSOLE_PRINT(ConsolePrintLog, kConsoleLog)
#undef QUARN_CONSOLE_PRINT

void SetConsolePrintHook(ConsolePrintHook hook)
{
    // Pairs with the acquire load in ConsolePrintV: data written before this call is visible to
    // the hook. Null removes the hook, but a call already under way on another thread may still be
    // running the old one.
    s_PrintHook.store(hook, std::memory_order_release);
}

void ConsolePrintLines(const char* text, int width)
{
    if (text == nullptr)
        return;
    if (width == -1)
        width = kDefaultLineWidth;
    if (width <= 0)
    {
        // A piece of no characters would never advance through the text.
        ErrorString("ConsolePrintLines: the piece width must be positive or -1.");
        return;
    }

    const char* cursor = text;
    // Leading breaks are skipped so that the loop never starts on an empty line.
    while (IsLineBreak(*cursor))
        ++cursor;

    std::string piece;
    while (*cursor != '\0')
    {
        const size_t lineLength = std::strcspn(cursor, "\r\n");
        // With width 4, "abcdefghij" comes out as "abcd", "efgh" and "ij".
        const size_t pieceLength = lineLength > static_cast<size_t>(width) ? static_cast<size_t>(width) : lineLength;
        piece.assign(cursor, pieceLength);
        // Passing the piece as an argument keeps percent signs in the text from being read as
        // format directives.
        ConsolePrintf("%s\n", piece.c_str());
        cursor += pieceLength;
        // Only a piece that reaches the line's end skips breaks. It skips the whole run, so blank
        // lines are not printed.
        if (pieceLength == lineLength)
        {
            while (IsLineBreak(*cursor))
                ++cursor;
        }
    }
}
