// Bootstrap console printer; replaced by the full console printer.
#include "Runtime/Core/Logging/Console.h"

#include <cstdio>

int ConsolePrintV(int level, const char* format, va_list args)
{
    return std::vfprintf(stdout, format, args);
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

void SetConsolePrintHook(ConsolePrintHook) {}
void ConsolePrintLines(const char* text, int) { std::printf("%s\n", text); }
