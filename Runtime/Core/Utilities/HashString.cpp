// HashString: the 32-bit hash of C strings.
#include "Runtime/Core/Utilities/HashString.h"

uint32_t HashString(const char* text)
{
    uint32_t h = 2166136261u;
    if (text != nullptr)
    {
        for (const char* p = text; *p != 0; ++p)
        {
            h ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
            h *= 16777619u;
        }
    }
    h += h << 13;
    h ^= h >> 7;
    h += h << 3;
    h ^= h >> 17;
    h += h << 5;
    return h;
}
