// File time: whole seconds since 1970 split into a 16-bit high part, a zero field and a 32-bit low part.
#pragma once

#include <cstdint>

/// Zero means "unknown" (for instance a file whose status cannot be read).
struct DateTime
{
    uint16_t highSeconds = 0; ///< Bits 32 to 47 of the seconds.
    uint16_t reserved = 0;    ///< Always 0.
    uint32_t lowSeconds = 0;  ///< Bits 0 to 31 of the seconds.

    /// The seconds count again (48 bits).
    uint64_t GetSeconds() const { return uint64_t(highSeconds) << 32 | lowSeconds; }
    bool IsZero() const { return highSeconds == 0 && lowSeconds == 0; }
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

/// DateTime of `seconds` since 1970 (bits above 47 are dropped).
DateTime DateTimeFromTime(int64_t seconds);
/// DateTime of now.
DateTime GetCurrentDateTime();
