/*
 * Fills 16 bytes with randomness, stamps the version and variant bits over them, and formats the
 * result as text.
 */
#include "Platform/Tollan/Library/Guid.h"

#include <cstdint>
#include <cstdio>
#include <random>

#include <sys/random.h>

#include "Platform/Tollan/String.h"

namespace tollan
{
namespace
{
/// 16 bytes from the system's random source; the standard library's device when that fails.
void RandomBytes(uint8_t (&bytes)[16])
{
    // getrandom may deliver fewer bytes than asked, so the loop continues after those already
    // filled.
    size_t filled = 0;
    while (filled < sizeof bytes)
    {
        const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got <= 0)
            break;
        filled += size_t(got);
    }
    if (filled < sizeof bytes)
    {
        // The fallback rewrites all 16 bytes, including those the loop had filled.
        std::random_device device;
        for (uint8_t& byte : bytes)
            byte = uint8_t(device());
    }
}
} // namespace

std::string NewGuidText()
{
    uint8_t b[16];
    RandomBytes(b);
    // Only the upper four bits change: 0xAB becomes 0x4B.
    b[6] = uint8_t((b[6] & 0x0F) | 0x40); // version 4
    b[8] = uint8_t((b[8] & 0x3F) | 0x80); // variant 1
    // 32 hex digits, four hyphens and the terminating null.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2],
                  b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

String* NewGuidString()
{
    return NewString(NewGuidText().c_str());
}
} // namespace tollan
