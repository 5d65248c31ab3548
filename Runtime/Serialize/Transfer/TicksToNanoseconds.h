// TicksToNanoseconds: converts the platform's steady tick count to nanoseconds.
#pragma once

#include <cstdint>

/// ticks × numerator / denominator of the platform timebase (queried once, cached); 0 when the
/// denominator is 0.
uint64_t TicksToNanoseconds(uint64_t ticks);

/// The conversion with an explicit timebase.
uint64_t TicksToNanoseconds(uint64_t ticks, uint32_t numerator, uint32_t denominator);
