#include "Runtime/Core/Allocator/IphoneNewLabelAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"

namespace
{
/// Offset of the block from the system allocation when no alignment above 16 is asked for.
constexpr size_t kPrefix = 16;

inline void ReportSizeOverflow()
{
    LogMessageWithContext("Size overflow in allocator.", 0, "", __LINE__, kLogModeAllocatorError, 0, 0, 0);
}

inline void WritePrefix(char* block, size_t offset, size_t size)
{
    const uint64_t words[2] = {uint64_t(offset), uint64_t(size)};
    std::memcpy(block - kPrefix, words, sizeof(words));
}

inline size_t Offset(const void* block)
{
    uint64_t offset;
    std::memcpy(&offset, static_cast<const char*>(block) - kPrefix, sizeof(offset));
    return size_t(offset);
}

inline size_t StoredSize(const void* block)
{
    uint64_t size;
    std::memcpy(&size, static_cast<const char*>(block) - sizeof(uint64_t), sizeof(size));
    return size_t(size);
}

/// The offset (and system alignment) for an alignment: 16, or the power of two at or above it.
inline size_t OffsetFor(size_t alignment)
{
    if (alignment <= kPrefix)
        return kPrefix;
    if ((alignment & (alignment - 1)) != 0)
        alignment = size_t(1) << (64 - __builtin_clzll(alignment));
    return alignment;
}
} // namespace

bool IphoneNewLabelAllocator::Record(void* block)
{
    return m_Tracker.AddUnder(m_Mutex, block, m_TrackerBytes);
}

void IphoneNewLabelAllocator::Forget(void* block)
{
    AutoLock lock(m_Mutex);
    m_Tracker.Remove(block, m_TrackerBytes);
}

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t alignment)
{
    const size_t offset = OffsetFor(alignment);
    size_t total;
    if (__builtin_add_overflow(size, offset, &total))
    {
        ReportSizeOverflow();
        return nullptr;
    }
    void* system = nullptr;
    if (alignment > 8)
    {
        if (posix_memalign(&system, offset, total) != 0)
            return nullptr;
    }
    else
    {
        system = std::malloc(total);
        if (system == nullptr)
            return nullptr;
    }
    char* block = static_cast<char*>(system) + offset;
    WritePrefix(block, offset, size);
    if (!Record(block))
    {
        std::free(system);
        return nullptr;
    }
    return block;
}

void* IphoneNewLabelAllocator::Reallocate(void* block, size_t size, size_t alignment)
{
    if (block == nullptr)
        return Allocate(size, alignment);

    const size_t oldSize = StoredSize(block);
    if (size != 0 && alignment > 8)
    {
        void* moved = Allocate(size, alignment);
        if (moved == nullptr)
            return nullptr;
        std::memcpy(moved, block, oldSize < size ? oldSize : size);
        Deallocate(block);
        return moved;
    }

    // The system allocation keeps the block at the same offset, which stays suitably aligned.
    const size_t offset = Offset(block);
    size_t total;
    if (__builtin_add_overflow(size, offset, &total))
    {
        ReportSizeOverflow();
        return nullptr;
    }
    char* oldSystem = static_cast<char*>(block) - offset;
    // The block leaves the tracker before the system may hand its address to another thread.
    Forget(block);
    char* system = static_cast<char*>(std::realloc(oldSystem, total));
    if (system == nullptr)
    {
        if (!Record(block))
            ErrorString("A reallocated block could not be recorded by its allocator.");
        return nullptr;
    }
    char* result = system + offset;
    WritePrefix(result, offset, size);
    if (!Record(result))
        ErrorString("A reallocated block could not be recorded by its allocator.");
    return result;
}

void IphoneNewLabelAllocator::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    Forget(block);
    std::free(static_cast<char*>(block) - Offset(block));
}

bool IphoneNewLabelAllocator::Owns(const void* block) const
{
    if (block == nullptr)
        return false;
    AutoLock lock(m_Mutex);
    return m_Tracker.Contains(block);
}

size_t IphoneNewLabelAllocator::BlockSize(const void* block) const
{
    return block == nullptr ? 0 : StoredSize(block);
}
