/*
 * Starts and stops the runtime and keeps its process-wide settings. The root domain pointer
 * doubles as the running flag: InitRuntime publishes it once the collector, core classes and
 * domain exist, and ShutdownRuntime clears it after the last finalizers. Unhandled exceptions go
 * to the managed event first and to the log if that does not take them; the policy decides whether
 * the process then ends.
 */
#include "Platform/Tollan/Runtime.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "Platform/Tollan/CallStack.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Internal/Heap.h"
#include "Platform/Tollan/Internal/RuntimeState.h"
#include "Platform/Tollan/Library/AppDomain.h"
#include "Platform/Tollan/Log.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Threads.h"

namespace tollan
{
namespace
{
// Zero lets the process go on after an unhandled exception; any other value aborts it.
std::atomic<int32_t> gPolicy{0};
std::atomic<Domain*> gRootDomain{nullptr};
std::atomic<std::thread::id> gMainThread{};
std::mutex gSettingsMutex;
std::vector<std::string> gArguments;
std::string gConfigFolder;
std::string gDataFolder;
} // namespace

namespace runtime_state
{
Domain* RootDomain()
{
    return gRootDomain.load(std::memory_order_acquire);
}

// False on each thread while no root domain is set, the future main thread included.
bool IsMainThread()
{
    return gRootDomain.load(std::memory_order_acquire) != nullptr &&
           gMainThread.load(std::memory_order_acquire) == std::this_thread::get_id();
}
} // namespace runtime_state

void ReportUnhandledException(Object* exception, const char* where)
{
    const bool terminating = gPolicy.load(std::memory_order_relaxed) != 0;
    if (RaiseUnhandledExceptionEvent(exception, terminating))
    {
        // A handler that took the exception spares the log entry, not the process: the policy
        // still applies.
        if (terminating)
            std::abort();
        return;
    }
    std::string message = StringToUTF8(GetExceptionMessage(exception));
    std::string trace = StringToUTF8(GetExceptionStackTrace(exception));
    LogError("unhandled exception %s.%s in %s: %s\n%s", GetClassNamespace(GetObjectClass(exception)),
             GetClassName(GetObjectClass(exception)), where, message.c_str(), trace.c_str());
    if (terminating)
        std::abort();
}

void SetUnhandledExceptionPolicy(int32_t policy)
{
    gPolicy.store(policy, std::memory_order_relaxed);
}

int32_t GetUnhandledExceptionPolicy()
{
    return gPolicy.load(std::memory_order_relaxed);
}

void SetCommandLineArguments(int argc, const char* const* argv)
{
    std::lock_guard<std::mutex> lock(gSettingsMutex);
    gArguments.clear();
    // A null entry becomes an empty string, so later arguments keep their positions. A null `argv`
    // just clears the list.
    for (int i = 0; argv != nullptr && i < argc; ++i)
        gArguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
}

const std::vector<std::string>& GetCommandLineArguments()
{
    return gArguments;
}

void SetConfigFolder(const char* folder)
{
    std::lock_guard<std::mutex> lock(gSettingsMutex);
    gConfigFolder = folder != nullptr ? folder : "";
}

void SetDataFolder(const char* folder)
{
    std::lock_guard<std::mutex> lock(gSettingsMutex);
    gDataFolder = folder != nullptr ? folder : "";
}

const std::string& GetConfigFolder()
{
    return gConfigFolder;
}

const std::string& GetDataFolder()
{
    return gDataFolder;
}

Domain* InitRuntime(const char* rootDomainName)
{
    if (rootDomainName == nullptr)
    {
        LogError("the runtime needs a root-domain name");
        return nullptr;
    }
    if (gRootDomain.load(std::memory_order_acquire) != nullptr)
    {
        LogError("the runtime runs already");
        return nullptr;
    }
    heap::StartCollector();
    // Called for its effect, with the result unused: the core classes are in place before the
    // domain is created.
    GetCoreClasses();
    Domain* domain = CreateDomain(rootDomainName);
    // Stored before the domain, because IsMainThread reads the domain first: a thread that sees
    // the domain set also sees this id.
    gMainThread.store(std::this_thread::get_id(), std::memory_order_release);
    gRootDomain.store(domain, std::memory_order_release);
    if (AttachThread(domain) == nullptr)
    {
        // Takes the running flag back, so a failed start does not make the next InitRuntime report
        // a running runtime.
        gRootDomain.store(nullptr, std::memory_order_release);
        return nullptr;
    }
    return domain;
}

void ShutdownRuntime()
{
    if (gRootDomain.load(std::memory_order_acquire) == nullptr)
        return;
    if (!runtime_state::IsMainThread())
    {
        LogError("only the main thread shuts the runtime down");
        return;
    }
    // What no one reaches any more is finalized now, as the runtime will collect nothing later: a native
    // record such an object still holds (a scene load's operation whose handle was dropped) is released.
    CollectGarbage();
    // Finalizers run while this thread is still attached, the domain is set and the
    // unhandled-exception handlers are registered, so those steps come after.
    RunPendingFinalizers();
    ClearUnhandledExceptionHandlers();
    DetachThread(GetCurrentThread());
    // Once this is null, IsRuntimeRunning gives false and InitRuntime's check lets a new start
    // through.
    gRootDomain.store(nullptr, std::memory_order_release);
    gMainThread.store(std::thread::id(), std::memory_order_release);
}

bool IsRuntimeRunning()
{
    return gRootDomain.load(std::memory_order_acquire) != nullptr;
}
} // namespace tollan
