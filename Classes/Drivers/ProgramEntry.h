// The steps of program entry around the engine's command line, in the shell's order.
#pragma once

#include <cstdio>

/// Before the engine: installs the uncaught-exception hook, writes the OS-version switches, then writes one
/// newline to `out` and, when `out` cannot report a position (it is not a file), installs the console hook
/// that sends every engine console line to the system log as well (the line is written once where the system
/// log and the standard output are one file). True when the hook was installed.
bool BeginProgramEntry(FILE* out);
/// After the command line reached the engine: logs the modules line, sets the gyroscope switch on and the
/// stylus-precision switch off and ignores SIGPIPE.
void FinishProgramEntry();
