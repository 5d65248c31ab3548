// Storage of the object model's process-wide flags; plain bytes used on the main thread.
#include "Runtime/Objects/ProcessFlags.h"

#include <cstdint>

namespace
{
uint8_t gImmediateDestroyForbidden = 0;
const uint8_t gIsInPlayMode = 1;
} // namespace

void SetImmediateDestroyForbidden(bool forbidden)
{
    gImmediateDestroyForbidden = forbidden ? 1 : 0;
}

bool IsImmediateDestroyForbidden()
{
    return gImmediateDestroyForbidden != 0;
}

bool IsInPlayMode()
{
    return gIsInPlayMode != 0;
}
