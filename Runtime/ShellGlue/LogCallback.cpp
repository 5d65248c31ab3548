/*
 * Passes the shell's callback on as the console's print hook.
 */
#include "Runtime/ShellGlue/LogCallback.h"

void QuarnSetLogCallback(QuarnLogCallback callback)
{
    SetConsolePrintHook(callback);
}
