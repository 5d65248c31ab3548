/*
 * ORs new bits in through a kept pointer, so earlier marks stay set.
 */
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLStateDirtyMask.h"

namespace
{
uint32_t* s_Mask = nullptr;
}

void SetCurrentDeviceStateDirtyMask(uint32_t* mask)
{
    s_Mask = mask;
}

void MarkCurrentDeviceStateDirty(uint32_t bits)
{
    if (s_Mask != nullptr)
        *s_Mask |= bits;
}
