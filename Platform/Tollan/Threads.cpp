#include "Platform/Tollan/Threads.h"

#ifndef GC_THREADS
#define GC_THREADS
#endif
#include <gc/gc.h>

#include <atomic>
#include <string>
#include <thread>

#include "Platform/Tollan/Internal/Heap.h"
#include "Platform/Tollan/Internal/RuntimeState.h"
#include "Platform/Tollan/Log.h"

namespace tollan
{
class Domain
{
public:
    std::string name;
    /// The domain made before this one: every domain stays on the list until the process ends.
    Domain* previous = nullptr;
};

class Thread
{
public:
    std::thread::id id;
    Domain* domain = nullptr;
    /// False for the thread the collector started on, which it knows without registration.
    bool registered = false;
};

namespace
{
thread_local Thread* tCurrentThread = nullptr;
/// The last domain made; its list holds every domain of the process.
std::atomic<Domain*> gDomains{nullptr};

void DetachCurrent()
{
    Thread* thread = tCurrentThread;
    tCurrentThread = nullptr;
    if (thread->registered)
        GC_unregister_my_thread();
    delete thread;
}

/// Detaches a thread that ends while still attached, so the collector never waits for a thread that is gone.
struct ThreadExitGuard
{
    ~ThreadExitGuard()
    {
        if (tCurrentThread != nullptr)
            DetachCurrent();
    }
};
} // namespace

Domain* CreateDomain(const char* name)
{
    // Domains live for the process, so a handle kept past a shutdown never dangles; the list keeps them
    // reachable after the runtime has let go of them.
    Domain* domain = new Domain;
    domain->name = name;
    domain->previous = gDomains.load(std::memory_order_relaxed);
    while (!gDomains.compare_exchange_weak(domain->previous, domain, std::memory_order_release,
                                           std::memory_order_relaxed))
    {
    }
    return domain;
}

Domain* GetCurrentDomain()
{
    return runtime_state::RootDomain();
}

const char* GetDomainName(const Domain* domain)
{
    return domain != nullptr ? domain->name.c_str() : "";
}

Thread* AttachThread(Domain* domain)
{
    if (domain == nullptr || domain != runtime_state::RootDomain())
    {
        LogError("cannot attach a thread to a domain that is not running");
        return nullptr;
    }
    if (tCurrentThread != nullptr)
        return tCurrentThread;

    static thread_local ThreadExitGuard guard;
    (void)guard;

    Thread* thread = new Thread;
    thread->id = std::this_thread::get_id();
    thread->domain = domain;
    GC_stack_base base;
    if (GC_get_stack_base(&base) != GC_SUCCESS)
    {
        LogError("cannot attach a thread whose stack cannot be found");
        delete thread;
        return nullptr;
    }
    int result = GC_register_my_thread(&base);
    thread->registered = result == GC_SUCCESS;
    tCurrentThread = thread;
    return thread;
}

bool DetachThread(Thread* thread)
{
    if (thread == nullptr)
        return false;
    if (thread != tCurrentThread)
    {
        LogError("a thread can only detach itself");
        return false;
    }
    DetachCurrent();
    return true;
}

Thread* GetCurrentThread()
{
    return tCurrentThread;
}

bool IsMainThread()
{
    return runtime_state::IsMainThread();
}
} // namespace tollan
