// The foundation, and the solver library's allocation hooks routed to the foundation's allocator.
#include "Platform/PhysicsKit/Foundation.h"

#include <LinearMath/btAlignedAllocator.h>

namespace PhysicsKit
{
namespace
{
// The one live foundation. The allocation hooks use it unchecked, so it must exist while they are
// installed.
Foundation* g_Foundation = nullptr;
bool g_FailsForTesting = false;

void* AlignedAlloc(size_t size, int alignment)
{
    // The block's start is kept just before the aligned pointer handed out.
    size_t total = size + static_cast<size_t>(alignment) + sizeof(void*);
    auto* raw = static_cast<char*>(g_Foundation->GetAllocator().Allocate(total, "solver", __FILE__, __LINE__));
    if (!raw)
        return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(raw + sizeof(void*));
    // Rounds up, which needs a power of two. With alignment 16 and 8-byte pointers, a block at
    // 1008 gives start 1016 and aligned 1024, and the block's address is stored at 1016.
    uintptr_t aligned = (start + static_cast<uintptr_t>(alignment) - 1) & ~(static_cast<uintptr_t>(alignment) - 1);
    reinterpret_cast<void**>(aligned)[-1] = raw;
    return reinterpret_cast<void*>(aligned);
}

void AlignedFree(void* ptr)
{
    if (ptr)
        g_Foundation->GetAllocator().Deallocate(static_cast<void**>(ptr)[-1]);
}

// Goes through AlignedAlloc so that AlignedFree finds the stored address for these blocks too.
void* PlainAlloc(size_t size) { return AlignedAlloc(size, 16); }
} // namespace

Foundation::~Foundation() = default;

void Foundation::Report(ErrorCode code, const char* message, const char* file, int line)
{
    if (static_cast<uint32_t>(code) & m_ReportMask)
        m_Errors.ReportError(code, message, file, line);
}

Foundation* CreateFoundation(uint32_t version, Allocator& allocator, ErrorCallback& errors)
{
    if (g_FailsForTesting || g_Foundation)
        return nullptr;
    if (version != KitVersion)
    {
        // Reported through the argument, since no foundation exists yet.
        errors.ReportError(ErrorCode::InvalidParameter, "Wrong version: foundation version does not match",
                           __FILE__, __LINE__);
        return nullptr;
    }
    g_Foundation = new Foundation(allocator, errors);
    // Installed after g_Foundation is set, because the hooks read it.
    btAlignedAllocSetCustomAligned(AlignedAlloc, AlignedFree);
    btAlignedAllocSetCustom(PlainAlloc, AlignedFree);
    return g_Foundation;
}

void ReleaseFoundation(Foundation* foundation)
{
    if (!foundation || foundation != g_Foundation)
        return;
    // Null brings back Bullet's default allocators. Blocks taken through the hooks must be freed
    // before this, or the wrong function would free them.
    btAlignedAllocSetCustomAligned(nullptr, nullptr);
    btAlignedAllocSetCustom(nullptr, nullptr);
    delete g_Foundation;
    g_Foundation = nullptr;
}

Foundation* GetFoundation() { return g_Foundation; }

void SetFoundationFailsForTesting(bool fails) { g_FailsForTesting = fails; }
} // namespace PhysicsKit
