// File time values.
#include "Runtime/Core/Utilities/DateTime.h"

#include <ctime>

DateTime DateTimeFromTime(int64_t seconds)
{
    const uint64_t value = uint64_t(seconds);
    DateTime result;
    result.highSeconds = uint16_t(value >> 32);
    result.lowSeconds = uint32_t(value);
    return result;
}

DateTime GetCurrentDateTime()
{
    return DateTimeFromTime(int64_t(std::time(nullptr)));
}
