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

/// Redirection hook: sees every console print; returning 0 keeps the text off the output file.
using ConsolePrintHook = int (*)(int level, const char* format, va_list args);

/// Prints at `level`: through the hook if one is installed, then (unless it returned 0) to standard output.
int ConsolePrintV(int level, const char* format, va_list args);
/// Plain output (level 5); the others print at the error, assert, warning and log levels.
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintAssert(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Installs the redirection hook; null removes it.
void SetConsolePrintHook(ConsolePrintHook hook);
/// Prints a long text line by line, cutting lines longer than `width` (-1: 1023).
void ConsolePrintLines(const char* text, int width);
