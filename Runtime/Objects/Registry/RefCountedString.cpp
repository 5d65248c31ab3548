// Shared name text: heap blocks with a 16-bit count and the label they free with; common names point into
// the type-tree common-string buffer.
#include "Runtime/Objects/Registry/RefCountedString.h"

#include <atomic>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeCommonStrings.h"

namespace
{
constexpr size_t kHeaderSize = 4;
constexpr uint32_t kCountMask = 0xFFFFu;

const char* SharedEmptyText()
{
    return CommonString::kBufferEnd;
}

std::atomic<uint32_t>* HeaderOf(const char* text)
{
    return reinterpret_cast<std::atomic<uint32_t>*>(const_cast<char*>(text - kHeaderSize));
}

/// A new block holding `length` characters of `text` with count 1, or null.
const char* AllocateHeapText(const char* text, size_t length, MemoryLabel label)
{
    static_assert(sizeof(std::atomic<uint32_t>) == kHeaderSize, "the header is one 32-bit word");
    char* block = static_cast<char*>(AllocateLabelled(length + kHeaderSize + 1, 16, label, kAllocateOptionNone, "", __LINE__));
    if (block == nullptr)
        return nullptr;
    const uint32_t header = 1u | (static_cast<uint32_t>(label) << 16);
    new (block) std::atomic<uint32_t>(header);
    std::memcpy(block + kHeaderSize, text, length);
    block[kHeaderSize + length] = '\0';
    return block + kHeaderSize;
}

/// Drops one holder of a heap text, freeing the block with the label from its header after the last.
void ReleaseHeapText(const char* text)
{
    std::atomic<uint32_t>* header = HeaderOf(text);
    const uint32_t before = header->fetch_sub(1, std::memory_order_seq_cst);
    if ((before & kCountMask) == 1)
    {
        const MemoryLabel label = static_cast<MemoryLabel>(before >> 16);
        header->~atomic();
        FreeLabelled(const_cast<char*>(text - kHeaderSize), label);
    }
}

/// Adds one holder to a heap text when its count has room; false when the count is full.
bool TryRetain(const char* text)
{
    std::atomic<uint32_t>* header = HeaderOf(text);
    uint32_t value = header->load(std::memory_order_relaxed);
    for (;;)
    {
        if ((value & kCountMask) >= RefCountedString::kMaxRefCount)
            return false;
        if (header->compare_exchange_weak(value, value + 1, std::memory_order_seq_cst, std::memory_order_relaxed))
            return true;
    }
}
} // namespace

RefCountedString::RefCountedString() : m_Text(SharedEmptyText())
{
}

RefCountedString::RefCountedString(const RefCountedString& other) : m_Text(SharedEmptyText())
{
    Assign(other);
}

RefCountedString& RefCountedString::operator=(const RefCountedString& other)
{
    Assign(other);
    return *this;
}

RefCountedString::~RefCountedString()
{
    Release();
}

bool RefCountedString::IsHeap() const
{
    return m_Text != nullptr && !IsCommonString(m_Text) && m_Text != SharedEmptyText();
}

uint32_t RefCountedString::GetRefCount() const
{
    return IsHeap() ? (HeaderOf(m_Text)->load(std::memory_order_acquire) & kCountMask) : 0;
}

bool RefCountedString::AssignCString(const char* text, MemoryLabel label)
{
    if (text == nullptr)
        text = "";
    if (IsCommonString(text) || text == SharedEmptyText())
    {
        Release();
        m_Text = text;
        return true;
    }
    if (text[0] == '\0')
    {
        Release();
        m_Text = SharedEmptyText();
        return true;
    }
    const size_t length = std::strlen(text);
    RefCountedStringShareScope* scope = RefCountedStringShareScope::Current();
    // A remembered text is never a common one (it was made because the set did not know it), so it is looked
    // for first.
    if (scope != nullptr)
    {
        if (const char* shared = scope->Share(text, length, label))
        {
            Release();
            m_Text = shared;
            return true;
        }
    }
    if (const char* common = CommonStringSet::Find(text))
    {
        Release();
        m_Text = common;
        return true;
    }
    // Copy before releasing: `text` may be this string's own heap text.
    const char* copy = AllocateHeapText(text, length, label);
    if (copy != nullptr && scope != nullptr)
        scope->Remember(copy, length);
    Release();
    if (copy == nullptr)
    {
        ErrorString("Could not allocate the name text");
        m_Text = SharedEmptyText();
        return false;
    }
    m_Text = copy;
    return true;
}

void RefCountedString::Assign(const RefCountedString& other)
{
    if (&other == this || other.m_Text == m_Text)
        return;
    const char* text = other.m_Text != nullptr ? other.m_Text : SharedEmptyText();
    if (!other.IsHeap())
    {
        Release();
        m_Text = text;
        return;
    }
    if (TryRetain(text))
    {
        Release();
        m_Text = text;
        return;
    }
    // The shared block's 16-bit count is full: give this holder a private copy under the same label rather
    // than letting the count run into the label bits.
    const MemoryLabel label = static_cast<MemoryLabel>(HeaderOf(text)->load(std::memory_order_acquire) >> 16);
    const char* copy = AllocateHeapText(text, std::strlen(text), label);
    Release();
    if (copy == nullptr)
    {
        ErrorString("Could not allocate the name text");
        m_Text = SharedEmptyText();
        return;
    }
    m_Text = copy;
}

void RefCountedString::Release()
{
    if (IsHeap())
        ReleaseHeapText(m_Text);
    m_Text = nullptr;
}

// ---- Sharing within a scope ----

namespace
{
thread_local RefCountedStringShareScope* t_ShareScope = nullptr;
} // namespace

RefCountedStringShareScope::RefCountedStringShareScope() : m_Outer(t_ShareScope)
{
    t_ShareScope = this;
}

RefCountedStringShareScope::~RefCountedStringShareScope()
{
    t_ShareScope = m_Outer;
    for (const char* text : m_Texts)
        if (text != nullptr)
            ReleaseHeapText(text);
}

RefCountedStringShareScope* RefCountedStringShareScope::Current()
{
    return t_ShareScope;
}

size_t RefCountedStringShareScope::SlotOf(const char* text, size_t length, MemoryLabel label)
{
    // Names of one load tend to differ in their last characters ("Enemy", "Enemy (1)").
    uint32_t hash = (uint32_t(length) ^ (uint32_t(label) << 8)) * 0x9E3779B1u;
    for (size_t i = length > 8 ? length - 8 : 0; i < length; ++i)
        hash = (hash ^ uint8_t(text[i])) * 0x01000193u;
    return (hash >> 16) % kSlotCount;
}

const char* RefCountedStringShareScope::Share(const char* text, size_t length, MemoryLabel label)
{
    const char* remembered = m_Texts[SlotOf(text, length, label)];
    if (remembered == nullptr ||
        static_cast<MemoryLabel>(HeaderOf(remembered)->load(std::memory_order_relaxed) >> 16) != label ||
        std::strncmp(remembered, text, length + 1) != 0) // stops at the end of a shorter remembered text
        return nullptr;
    return TryRetain(remembered) ? remembered : nullptr;
}

void RefCountedStringShareScope::Remember(const char* text, size_t length)
{
    if (!TryRetain(text))
        return;
    const MemoryLabel label = static_cast<MemoryLabel>(HeaderOf(text)->load(std::memory_order_relaxed) >> 16);
    const char*& slot = m_Texts[SlotOf(text, length, label)];
    if (slot != nullptr)
        ReleaseHeapText(slot);
    slot = text;
}
