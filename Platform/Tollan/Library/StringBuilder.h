// System.Text.StringBuilder of the base library: text grown in place in a managed char array.
#pragma once

#include <cstdint>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/String.h"

namespace tollan
{
class Class;
class Image;

/// The builder: its units in `_chars` (a char[] whose length is the capacity), `_length` of them used.
struct StringBuilder : Object
{
    Array* _chars;
    int32_t _length;

    static Class* ManagedClass();
    /// A new empty builder of that capacity (16 for 0). A negative capacity raises
    /// System.ArgumentOutOfRangeException; one the heap cannot give, System.OutOfMemoryException.
    static StringBuilder* New(int32_t capacity = 16);

    void Construct();
    void ConstructWithCapacity(int32_t capacity);
    /// Appends the text (null appends nothing) and gives the builder, for chained calls.
    StringBuilder* Append(String* text);
    StringBuilder* AppendChar(char16_t unit);
    StringBuilder* AppendInt(int32_t value);
    StringBuilder* AppendUTF16(const char16_t* units, int32_t count);
    int32_t GetLength() const { return _length; }
    int32_t GetCapacity() const { return _chars != nullptr ? static_cast<int32_t>(_chars->length) : 0; }
    /// Cuts the text to `length` units or pads it with zero units; a negative length raises
    /// System.ArgumentOutOfRangeException.
    void SetLength(int32_t length);
    String* ToString();

private:
    char16_t* Units() { return static_cast<char16_t*>(GetArrayData(_chars)); }
    void Reserve(int64_t needed);
};

/// Registers System.Text.StringBuilder in the core library image, storing the class in `slot` before its
/// methods are added.
void RegisterStringBuilderClass(Image* coreImage, Class** slot);
} // namespace tollan
