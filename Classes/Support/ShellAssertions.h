// Assertion failures of the shell: programming errors in the start sequence, the display manager and the
// surfaces. A failure is reported through the installed handler (by default a line on standard error) and
// the call goes on; a fatal one ends the process after the report.
#pragma once

/// Receives the message of every failure; null restores the default.
using ShellAssertionHandler = void (*)(const char* message);
void SetShellAssertionHandler(ShellAssertionHandler handler);

void ReportShellAssertion(const char* message);
/// Reports "<condition> (<source>)" and aborts.
[[noreturn]] void FatalShellAssertion(const char* condition, const char* source);
