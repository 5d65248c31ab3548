// The console printer: five levels and an optional redirection hook.
#pragma once

#include <cstdarg>

/// Console levels.
enum ConsoleLevel : int
{
    kConsoleError = 0,
    kConsoleAssert = 1,
    kConsoleWarning = 2,
    kConsoleLog = 3,
    kConsolePlain = 5,
};

using ConsolePrintHook = int (*)(int level, const char* format, va_list args);

int ConsolePrintV(int level, const char* format, va_list args);
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintAssert(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetConsolePrintHook(ConsolePrintHook hook);
/// Prints a long text line by line, cutting lines longer than `width` (-1: 1023).
void ConsolePrintLines(const char* text, int width);
