// The shell's console callback: every engine console line passes through it first; returning 0 keeps the
// line off the standard output.
#pragma once

#include "Runtime/Core/Logging/Console.h"

using QuarnLogCallback = ConsolePrintHook;
/// Installs the callback (null removes it).
void QuarnSetLogCallback(QuarnLogCallback callback);
