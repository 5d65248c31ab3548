// Digests over the system's cryptographic library.
#include "Platform/Shell/Digests.h"

#include <cstdint>

#include <nettle/sha1.h>

// Hashes the whole range in one pass with nettle's SHA-1, then writes each digest byte as two hex
// digits, high half first, so 0x0A becomes "0a". A null or empty range gives the digest of no
// bytes.
std::string ComputeSHA1Hex(const void* bytes, size_t length)
{
    sha1_ctx context;
    sha1_init(&context);
    if (length != 0 && bytes != nullptr)
        sha1_update(&context, length, static_cast<const uint8_t*>(bytes));
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&context, sizeof(digest), digest);

    static const char kHex[] = "0123456789abcdef";
    std::string text(2 * sizeof(digest), '0');
    for (size_t i = 0; i < sizeof(digest); ++i)
    {
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 0xF];
    }
    return text;
}
