#include "Platform/Tollan/Internal/Heap.h"

#ifndef GC_THREADS
#define GC_THREADS
#endif
#include <gc/gc.h>

#include <cstdio>
#include <cstring>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/Internal/Finalizers.h"
#include "Platform/Tollan/Log.h"
#include "Platform/Tollan/Threads.h"

namespace tollan
{
namespace heap
{
namespace
{
void CollectorWarning(char* format, GC_word argument)
{
    char text[512];
    std::snprintf(text, sizeof(text), format, static_cast<unsigned long>(argument));
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        text[--length] = '\0';
    LogWarning("collector: %s", text);
}

void FinalizerEntry(void* object, void*)
{
    RunFinalizer(static_cast<Object*>(object));
}

std::atomic<bool> gStarted{false};
/// The bytes asked of the collector's heap since the start, by objects and roots alike.
std::atomic<uint64_t> gBytesAllocated{0};

/// Root blocks handed out before the collector started: C heap memory registered as roots at the start.
struct EarlyRoots
{
    std::mutex mutex;
    std::vector<std::pair<void*, std::size_t>> blocks;
};

EarlyRoots& Early()
{
    static EarlyRoots* roots = new EarlyRoots;
    return *roots;
}
} // namespace

void StartCollector()
{
    static std::once_flag once;
    std::call_once(once, [] {
        GC_INIT();
        GC_set_finalize_on_demand(1);
        GC_set_warn_proc(&CollectorWarning);
        GC_allow_register_threads();
        EarlyRoots& early = Early();
        std::lock_guard<std::mutex> lock(early.mutex);
        for (const auto& block : early.blocks)
            GC_add_roots(block.first, static_cast<char*>(block.first) + block.second);
        gStarted.store(true, std::memory_order_release);
    });
}

bool CollectorStarted()
{
    return gStarted.load(std::memory_order_acquire);
}

void* Allocate(std::size_t bytes, bool scanned)
{
    if (GetCurrentThread() == nullptr)
    {
        LogError("managed allocation of %zu bytes refused: the calling thread is not attached", bytes);
        return nullptr;
    }
    gBytesAllocated.fetch_add(bytes, std::memory_order_relaxed);
    if (scanned)
        return GC_MALLOC(bytes);
    void* block = GC_MALLOC_ATOMIC(bytes);
    if (block != nullptr)
        std::memset(block, 0, bytes);
    return block;
}

void* AllocateRoot(std::size_t bytes)
{
    EarlyRoots& early = Early();
    {
        std::lock_guard<std::mutex> lock(early.mutex);
        if (!CollectorStarted())
        {
            void* block = std::calloc(1, bytes);
            if (block != nullptr)
                early.blocks.emplace_back(block, bytes);
            return block;
        }
    }
    gBytesAllocated.fetch_add(bytes, std::memory_order_relaxed);
    void* block = GC_MALLOC_UNCOLLECTABLE(bytes);
    if (block != nullptr)
        std::memset(block, 0, bytes);
    return block;
}

void FreeRoot(void* block)
{
    if (block == nullptr)
        return;
    EarlyRoots& early = Early();
    {
        std::lock_guard<std::mutex> lock(early.mutex);
        for (auto it = early.blocks.begin(); it != early.blocks.end(); ++it)
            if (it->first == block)
            {
                if (CollectorStarted())
                    GC_remove_roots(block, static_cast<char*>(block) + it->second);
                std::free(block);
                early.blocks.erase(it);
                return;
            }
    }
    GC_FREE(block);
}

void RegisterFinalizer(Object* object)
{
    GC_REGISTER_FINALIZER_NO_ORDER(object, &FinalizerEntry, nullptr, nullptr, nullptr);
}

bool IsBlockStart(const void* pointer)
{
    return pointer != nullptr && CollectorStarted() && GC_base(const_cast<void*>(pointer)) == pointer;
}

void PauseCollections()
{
    GC_disable();
}

void ResumeCollections()
{
    GC_enable();
}

void StopWorld()
{
    GC_stop_world_external();
}

void StartWorld()
{
    GC_start_world_external();
}
} // namespace heap

void CollectGarbage()
{
    if (!heap::CollectorStarted())
        return;
    GC_gcollect();
}

uint64_t GetCollectionCount()
{
    if (!heap::CollectorStarted())
        return 0;
    return GC_get_gc_no();
}

std::size_t GetManagedHeapSize()
{
    if (!heap::CollectorStarted())
        return 0;
    return GC_get_heap_size();
}

uint64_t GetManagedBytesAllocated()
{
    // The collector's own total grows by whole refills of a thread's free lists, so a 32-byte object can
    // read as 4 KB: the heap counts the bytes each allocation asks for instead.
    return heap::gBytesAllocated.load(std::memory_order_relaxed);
}

bool HasPendingFinalizers()
{
    if (!heap::CollectorStarted())
        return false;
    return GC_should_invoke_finalizers() != 0;
}

int32_t RunPendingFinalizers()
{
    if (!heap::CollectorStarted())
        return 0;
    if (!IsMainThread())
    {
        LogError("pending finalizers run only on the main thread; none were run");
        return 0;
    }
    return GC_invoke_finalizers();
}
} // namespace tollan
