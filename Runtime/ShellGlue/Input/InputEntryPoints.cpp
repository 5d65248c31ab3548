/*
 * Runs the touch update unless the player is paused; reports arriving meanwhile collect in their
 * slots.
 */
#include "Runtime/ShellGlue/Input/InputEntryPoints.h"

#include "Runtime/ShellGlue/EngineEntryPoints.h"
#include "Runtime/ShellGlue/Input/TouchTracking.h"

void QuarnBeginFrameInput()
{
    if (QuarnIsPaused())
        return;
    UpdateTouches();
}
