// ParseTreeArena: the memory of one shader parse tree. Nodes and container storage are handed out by bumping
// a pointer through blocks taken under label Shader, and the blocks go back all at once with the tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

class ParseTreeArena
{
public:
    ParseTreeArena() = default;
    ParseTreeArena(const ParseTreeArena&) = delete;
    ParseTreeArena& operator=(const ParseTreeArena&) = delete;
    /// Frees every block; whatever lives in them must have been destroyed.
    ~ParseTreeArena();

    /// `size` bytes at `alignment` (a power of two up to 16); throws std::bad_alloc when memory ran out.
    void* Allocate(size_t size, size_t alignment)
    {
        const uintptr_t aligned = (reinterpret_cast<uintptr_t>(m_Free) + (alignment - 1)) & ~uintptr_t(alignment - 1);
        if (m_Free != nullptr && aligned <= reinterpret_cast<uintptr_t>(m_End) &&
            reinterpret_cast<uintptr_t>(m_End) - aligned >= size)
        {
            m_Free = reinterpret_cast<char*>(aligned + size);
            return reinterpret_cast<void*>(aligned);
        }
        return AllocateInNewBlock(size, alignment);
    }
    /// Takes back the last `size` bytes handed out when `block` is them (the old buffer of a growing
    /// container); any other block stays until the arena goes.
    void Release(void* block, size_t size)
    {
        if (static_cast<char*>(block) + size == m_Free)
            m_Free = static_cast<char*>(block);
    }

    /// Constructs a T in the arena. It is destroyed by calling its destructor; its memory goes with the arena.
    template <typename T, typename... Args> T* New(Args&&... args)
    {
        static_assert(alignof(T) <= 16);
        return new (Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
    }

    /// Bytes of the blocks taken so far.
    size_t GetReservedBytes() const { return m_Reserved; }

private:
    struct Block
    {
        Block* previous;
        size_t size;
    };
    void* AllocateInNewBlock(size_t size, size_t alignment);

    Block* m_Blocks = nullptr;
    char* m_Free = nullptr;
    char* m_End = nullptr;
    size_t m_Reserved = 0;
};

/// Standard-container allocator over a ParseTreeArena; without an arena it uses the global heap. A copy of a
/// container made by copy construction uses the heap, so it may outlive the tree; assignment keeps each
/// container's own allocator.
template <typename T> class TreeAllocator
{
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::false_type;
    using propagate_on_container_swap = std::false_type;
    using is_always_equal = std::false_type;

    TreeAllocator() noexcept = default;
    explicit TreeAllocator(ParseTreeArena* arena) noexcept : m_Arena(arena) {}
    template <typename U> TreeAllocator(const TreeAllocator<U>& other) noexcept : m_Arena(other.GetArena()) {}

    T* allocate(size_t count)
    {
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        if (m_Arena != nullptr)
            return static_cast<T*>(m_Arena->Allocate(count * sizeof(T), alignof(T)));
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* block, size_t count) noexcept
    {
        if (m_Arena != nullptr)
            m_Arena->Release(block, count * sizeof(T));
        else
            ::operator delete(block);
    }
    TreeAllocator select_on_container_copy_construction() const { return TreeAllocator(); }

    ParseTreeArena* GetArena() const { return m_Arena; }
    template <typename U> bool operator==(const TreeAllocator<U>& other) const { return m_Arena == other.GetArena(); }

private:
    ParseTreeArena* m_Arena = nullptr;
};

template <typename T> using TreeVector = std::vector<T, TreeAllocator<T>>;
/// Tag key ID to tag value ID, as the parse tree keeps them.
using ParsedTagMap = std::map<int32_t, int32_t, std::less<int32_t>, TreeAllocator<std::pair<const int32_t, int32_t>>>;
