// Byte-wise string comparison helpers.
#include "Runtime/Core/Utilities/Word.h"

namespace
{
inline unsigned char FoldWordAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}
} // namespace

int StrCmp(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    while (*x != 0 && *x == *y)
    {
        ++x;
        ++y;
    }
    return int(*x) - int(*y);
}

int StrICmp(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    while (*x != 0 && FoldWordAscii(*x) == FoldWordAscii(*y))
    {
        ++x;
        ++y;
    }
    return int(FoldWordAscii(*x)) - int(FoldWordAscii(*y));
}
