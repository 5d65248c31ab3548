/*
 * Works out the active colour space from the player settings and keeps the last result in an
 * atomic, so other threads can read it without touching the settings.
 */
#include "Runtime/Player/Modules/ColorSpace.h"

#include <atomic>

#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
std::atomic<int32_t> gCachedActiveColorSpace{-1};
}

int32_t GetActiveColorSpace(bool deviceReadsAndWritesSRGB)
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return -1;
    const int32_t space = settings->GetDesiredColorSpace(deviceReadsAndWritesSRGB);
    gCachedActiveColorSpace.store(space, std::memory_order_relaxed);
    return space;
}

int32_t GetCachedActiveColorSpace()
{
    return gCachedActiveColorSpace.load(std::memory_order_relaxed);
}
