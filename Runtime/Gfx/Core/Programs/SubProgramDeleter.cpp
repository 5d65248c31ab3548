/*
 * Holds the installed deleter in one atomic pointer that each deletion loads once, so the null
 * test and the call see the same function.
 */
#include "Runtime/Gfx/Core/Programs/SubProgramDeleter.h"

#include <atomic>

namespace
{
std::atomic<SubProgramDeleter> g_Deleter{nullptr};
}

void SetSubProgramDeleter(SubProgramDeleter deleter)
{
    g_Deleter.store(deleter, std::memory_order_release);
}

void DeleteSubProgram(SubProgram* subProgram)
{
    const SubProgramDeleter deleter = g_Deleter.load(std::memory_order_acquire);
    if (subProgram != nullptr && deleter != nullptr)
        deleter(subProgram);
}
