// Random 128-bit identifiers.
#include "Runtime/Core/Utilities/UniqueIdentifier.h"

#include <sys/random.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>

std::string FormatUniqueIdentifier(const uint8_t (&bytes)[16])
{
    char text[33];
    for (int word = 0; word < 4; ++word)
    {
        const uint8_t* b = bytes + word * 4;
        const uint32_t value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        std::snprintf(text + word * 8, 9, "%08x", value);
    }
    return std::string(text, 32);
}

namespace
{
/// Fills `bytes` from the kernel's random source; false when it gives fewer bytes.
bool FillRandom(uint8_t (&bytes)[16])
{
    size_t filled = 0;
    while (filled < sizeof(bytes))
    {
        const ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got <= 0)
            return false;
        filled += size_t(got);
    }
    return true;
}

/// Last-resort bytes when the random source is unavailable: time and a counter, mixed so that
/// identifiers made in one process never repeat.
void FillFallback(uint8_t (&bytes)[16])
{
    static std::atomic<uint64_t> counter{0};
    uint64_t a = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    uint64_t b = counter.fetch_add(1, std::memory_order_relaxed) ^ uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    for (uint64_t* v : {&a, &b})
    {
        uint64_t x = *v + 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        *v = x ^ (x >> 31);
    }
    std::memcpy(bytes, &a, 8);
    std::memcpy(bytes + 8, &b, 8);
}
} // namespace

std::string MakeUniqueIdentifierString()
{
    uint8_t bytes[16];
    if (!FillRandom(bytes))
        FillFallback(bytes);
    // Version 4 (random) and the standard variant, as the system's identifier service marks them.
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
    return FormatUniqueIdentifier(bytes);
}
