// RefCountedString: immutable shared text for object names. Copies share one counted heap block; texts equal
// to a common type-tree name point into the constant common-string buffer and cost nothing.
#pragma once

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabel.h"

/// One pointer to a NUL-terminated text that is either static (inside the common-string buffer, never
/// counted) or the characters of a heap block laid out as a 4-byte header (low 16 bits reference count, high
/// 16 bits the memory label to free it with), the characters and a NUL.
class RefCountedString
{
public:
    /// Holds the shared empty text.
    RefCountedString();
    RefCountedString(const RefCountedString& other);
    RefCountedString& operator=(const RefCountedString& other);
    ~RefCountedString();

    /// Releases, then holds the common copy of `text` or, when there is none, a new heap copy under `label`.
    /// Null is taken as "". False (holding "") when the copy could not be allocated.
    bool AssignCString(const char* text, MemoryLabel label);
    /// Releases, then shares the other's text.
    void Assign(const RefCountedString& other);
    /// Drops the text; the string is null afterwards until the next assignment.
    void Release();

    const char* c_str() const { return m_Text; }
    /// True when the text lives in a counted heap block.
    bool IsHeap() const;
    /// The reference count of a heap text; 0 for static texts.
    uint32_t GetRefCount() const;

    /// Highest count a heap text can reach; a further copy gets a private block instead.
    static constexpr uint32_t kMaxRefCount = 0xFFFF;

private:
    const char* m_Text;
};
