/*
 * Fans one registration call out to the four parts of the family: time, input, random and debug.
 */
#include "Runtime/Scripting/Bindings/TimeAndInput/TimeAndInputBindings.h"

void RegisterTimeAndInputBindings()
{
    RegisterTimeBindings();
    RegisterInputBindings();
    RegisterRandomBindings();
    RegisterDebugBindings();
}
