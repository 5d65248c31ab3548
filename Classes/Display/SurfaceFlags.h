// The shell-wide surface flags, set once when graphics start (GLES from the context's extensions; Metal sets
// multisampling only) and read by every surface operation.
#pragma once

struct ShellSurfaceFlags
{
    bool discardAvailable = false;
    bool msaaAvailable = false;
    bool packedDepthStencilAvailable = false;
};

ShellSurfaceFlags& GetShellSurfaceFlags();
