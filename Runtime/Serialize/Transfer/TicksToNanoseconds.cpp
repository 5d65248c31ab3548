// Tick conversion. The steady clock used for ticks on this platform already counts nanoseconds, so the
// timebase is 1/1; it is still read once and kept like a queried timebase.
#include "Runtime/Serialize/Transfer/TicksToNanoseconds.h"

namespace
{
struct Timebase
{
    uint32_t numerator;
    uint32_t denominator;
};

Timebase QueryTimebase()
{
    return Timebase{1, 1};
}
} // namespace

uint64_t TicksToNanoseconds(uint64_t ticks, uint32_t numerator, uint32_t denominator)
{
    if (denominator == 0)
        return 0;
    // The product is formed in 128 bits so large tick counts do not wrap before the division.
    const unsigned __int128 product = static_cast<unsigned __int128>(ticks) * numerator;
    return static_cast<uint64_t>(product / denominator);
}

uint64_t TicksToNanoseconds(uint64_t ticks)
{
    static const Timebase timebase = QueryTimebase();
    return TicksToNanoseconds(ticks, timebase.numerator, timebase.denominator);
}
