// FatalCheck: whether a failed fatal check may let the program go on.
#pragma once

/// Always false on this platform: the fatal checks that consult it stop the program with a trap.
inline bool FatalCheckMayContinue()
{
    return false;
}
