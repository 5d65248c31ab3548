// The active colour space of the player (0 gamma, 1 linear) and its cached copy for other threads.
#pragma once

#include <cstdint>

/// -1 before the player settings are loaded (the cache is left alone); else the stored colour space when the
/// device reads and writes sRGB, otherwise 0. A result other than -1 is cached.
int32_t GetActiveColorSpace(bool deviceReadsAndWritesSRGB);
/// The last cached value; -1 until one was computed.
int32_t GetCachedActiveColorSpace();
