// A managed bool as a field holds it: one byte, stored and loaded as it is, of which every value but 0 reads
// as true, so that native code reading a field of hostile data never reads a C++ bool that is neither.
#pragma once

#include <cstdint>

namespace tollan
{
struct BoolField
{
    uint8_t byte;

    operator bool() const { return byte != 0; }
    BoolField& operator=(bool value)
    {
        byte = value ? 1 : 0;
        return *this;
    }
};
static_assert(sizeof(BoolField) == 1 && alignof(BoolField) == 1);
} // namespace tollan
