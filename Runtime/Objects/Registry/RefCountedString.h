// RefCountedString: immutable shared text for object names. Copies share one counted heap block; texts equal
// to a common type-tree name point into the constant common-string buffer and cost nothing.
#pragma once

#include <cstddef>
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
    friend class RefCountedStringShareScope;
    const char* m_Text;
};

/// While one lives on a thread, heap texts that AssignCString makes there are remembered, and a later
/// AssignCString of an equal text under the same label on that thread shares the remembered block instead of
/// allocating: a load of many objects named alike keeps one block per name. The scope holds one count of each
/// text it remembers and drops them when it ends. Scopes nest; the innermost one is used. Not copyable; it
/// must end on the thread that made it.
class RefCountedStringShareScope
{
public:
    RefCountedStringShareScope();
    ~RefCountedStringShareScope();
    RefCountedStringShareScope(const RefCountedStringShareScope&) = delete;
    RefCountedStringShareScope& operator=(const RefCountedStringShareScope&) = delete;

    /// The calling thread's innermost scope, or null.
    static RefCountedStringShareScope* Current();
    /// A remembered text equal to the `length` characters of `text` under `label`, with one more holder
    /// counted; null when none (or its count is full).
    const char* Share(const char* text, size_t length, MemoryLabel label);
    /// Remembers a new heap text, taking one count of it (forgetting the text it displaces).
    void Remember(const char* text, size_t length);

private:
    static constexpr size_t kSlotCount = 16;
    static size_t SlotOf(const char* text, size_t length, MemoryLabel label);

    const char* m_Texts[kSlotCount] = {};
    RefCountedStringShareScope* m_Outer;
};
