/*
 * Holds the one shared flag set, created on first use.
 */
#include "Classes/Display/SurfaceFlags.h"

ShellSurfaceFlags& GetShellSurfaceFlags()
{
    static ShellSurfaceFlags flags;
    return flags;
}
