#include "Platform/Tollan/Internal/Heap.h"

#ifndef GC_THREADS
#define GC_THREADS
#endif
#include <gc/gc.h>

#include <cstdio>
#include <cstring>
#include <mutex>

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
} // namespace

void EnsureCollector()
{
    static std::once_flag once;
    std::call_once(once, [] {
        GC_INIT();
        GC_set_finalize_on_demand(1);
        GC_set_warn_proc(&CollectorWarning);
        GC_allow_register_threads();
    });
}

void* Allocate(std::size_t bytes, bool scanned)
{
    if (GetCurrentThread() == nullptr)
    {
        LogError("managed allocation of %zu bytes refused: the calling thread is not attached", bytes);
        return nullptr;
    }
    if (scanned)
        return GC_MALLOC(bytes);
    void* block = GC_MALLOC_ATOMIC(bytes);
    if (block != nullptr)
        std::memset(block, 0, bytes);
    return block;
}

void* AllocateRoot(std::size_t bytes)
{
    EnsureCollector();
    void* block = GC_MALLOC_UNCOLLECTABLE(bytes);
    if (block != nullptr)
        std::memset(block, 0, bytes);
    return block;
}

void FreeRoot(void* block)
{
    if (block != nullptr)
        GC_FREE(block);
}

void RegisterFinalizer(Object* object)
{
    GC_REGISTER_FINALIZER_NO_ORDER(object, &FinalizerEntry, nullptr, nullptr, nullptr);
}

bool IsBlockStart(const void* pointer)
{
    return pointer != nullptr && GC_base(const_cast<void*>(pointer)) == pointer;
}

void PauseCollections()
{
    GC_disable();
}

void ResumeCollections()
{
    GC_enable();
}
} // namespace heap

void CollectGarbage()
{
    heap::EnsureCollector();
    GC_gcollect();
}

uint64_t GetCollectionCount()
{
    heap::EnsureCollector();
    return GC_get_gc_no();
}

std::size_t GetManagedHeapSize()
{
    heap::EnsureCollector();
    return GC_get_heap_size();
}

bool HasPendingFinalizers()
{
    heap::EnsureCollector();
    return GC_should_invoke_finalizers() != 0;
}

int32_t RunPendingFinalizers()
{
    heap::EnsureCollector();
    if (!IsMainThread())
    {
        LogError("pending finalizers run only on the main thread; none were run");
        return 0;
    }
    return GC_invoke_finalizers();
}
} // namespace tollan
