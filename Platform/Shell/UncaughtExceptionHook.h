// The hook that logs an exception nobody caught, with its type, message and call stack, before the process
// ends, and then hands it to the handler that was installed before (a crash reporter, say).
#pragma once

/// Saves the current termination handler and installs the shell's. Called once at program entry.
void QuarnInstallUncaughtExceptionHandler();
/// Ends the process at once with a trap.
[[noreturn]] void QuarnAbortWithTrap();
