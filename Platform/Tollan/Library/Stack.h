// The base library's System.Collections.Stack: objects pushed and popped last in, first out, kept in a
// managed array that starts with room for 16 and doubles when full.
#pragma once

#include <cstdint>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Object.h"

namespace tollan
{
class Image;

/// Layout of System.Collections.Stack: the element array, then the index of the top element (-1: empty).
struct StackObject : Object
{
    Array* array;
    int32_t index;

    /// The base constructor: an array of 16 and index -1.
    void Construct();
    void Push(Object* value);
    /// The top element, removed; System.InvalidOperationException "Stack empty." when there is none.
    Object* Pop();
    /// The top element; the same exception when there is none.
    Object* Peek();
    int32_t GetCount();
    void Clear();
};

/// Registers System.Collections.Stack on the core library image; gives the class.
Class* RegisterStackClass(Image* coreImage);
} // namespace tollan
