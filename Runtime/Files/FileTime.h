// FileTime: a file's modification time in whole seconds since 1970.
#pragma once

#include <cstdint>

/// Bits 32-47 of the seconds, a zero field, bits 0-31. The zero value means no time.
struct FileTime
{
    uint16_t high = 0;
    uint16_t reserved = 0;
    uint32_t low = 0;

    static FileTime FromSeconds(uint64_t seconds)
    {
        FileTime time;
        time.high = uint16_t(seconds >> 32);
        time.low = uint32_t(seconds);
        return time;
    }
    uint64_t ToSeconds() const { return (uint64_t(high) << 32) | low; }
    bool IsZero() const { return high == 0 && low == 0; }
    bool operator==(const FileTime&) const = default;
};
static_assert(sizeof(FileTime) == 8);
