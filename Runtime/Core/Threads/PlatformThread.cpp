/*
 * Starts, prioritises, names and joins POSIX threads on behalf of Thread records. Create runs on
 * the starting thread while the new one waits in ThreadEntryTrampoline for m_Published; the new
 * thread then names itself through ApplyName. Priority changes are computed from the priority the
 * system gave at creation, so Create reads that before it first calls UpdatePriority. Join clears
 * the handle, and from then until the next Create both Join and UpdatePriority leave the record
 * alone.
 */
#include "Runtime/Core/Threads/PlatformThread.h"

#include <cstring>

#include <dlfcn.h>
#include <sched.h>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
// Keeps a null name away from the %s conversions in the log messages.
const char* NameOrEmpty(const Thread& thread)
{
    return thread.GetName() != nullptr ? thread.GetName() : "";
}
} // namespace

int32_t MapEnginePriority(int32_t enginePriority, int32_t policyMinimum, int32_t policyMaximum,
                          int32_t creationPriority)
{
    switch (enginePriority)
    {
    case kHighestPriority:
        return policyMaximum;
    case kNormalPriority:
        return creationPriority;
    case kBelowNormalPriority:
        // With a range of 1 to 99 and a creation priority of 50 this gives 1 + 49 / 2 = 25.
        return policyMinimum + (creationPriority - policyMinimum) / 2;
    default:
        return policyMinimum;
    }
}

bool PlatformThread::Create(Thread& thread, size_t stackSize, int32_t processor)
{
    PlatformThread& platform = thread.m_Thread;
    platform.m_CreationPriority = 0;
    platform.m_Processor = processor;
    platform.m_HasHandle = false;
    // A record can be run again after a join, so the flag left true by the previous run must be
    // cleared before pthread_create, or the new thread would pass WaitForCreator early.
    platform.m_Published.store(false, std::memory_order_relaxed);

    pthread_attr_t attributes;
    pthread_attr_t* usedAttributes = nullptr;
    if (stackSize != 0)
    {
        pthread_attr_init(&attributes);
        int result = pthread_attr_setstacksize(&attributes, stackSize);
        if (result != 0)
        {
            pthread_attr_destroy(&attributes);
            LogMessageAt(FormatString("Could not create thread '%s': stack size %zu refused (error %d)",
                                      NameOrEmpty(thread), stackSize, result),
                         __LINE__, kLogModeError);
            return false;
        }
        usedAttributes = &attributes;
    }

    pthread_t handle;
    int result = pthread_create(&handle, usedAttributes, ThreadEntryTrampoline, &thread);
    if (usedAttributes != nullptr)
        pthread_attr_destroy(usedAttributes);
    if (result != 0)
    {
        LogMessageAt(FormatString("Could not create thread '%s': error %d", NameOrEmpty(thread), result), __LINE__,
                     kLogModeError);
        return false;
    }
    platform.m_Handle = handle;
    platform.m_HasHandle = true;

    int policy;
    sched_param parameters;
    if (pthread_getschedparam(handle, &policy, &parameters) == 0)
        platform.m_CreationPriority = parameters.sched_priority;

    // Normal maps to the creation priority, which the thread already has, so only other values
    // need the call. It relies on the handle and creation priority stored above.
    if (thread.m_Priority != kNormalPriority)
        UpdatePriority(thread);
    // Only now may the thread run its entry: it may read its handle or change its own priority.
    platform.m_Published.store(true, std::memory_order_release);
    // Wakes the new thread if it already blocks in WaitForCreator; its acquire wait pairs with the
    // release store, making the fields written above visible to it.
    platform.m_Published.notify_all();
    return true;
}

void PlatformThread::UpdatePriority(Thread& thread)
{
    PlatformThread& platform = thread.m_Thread;
    if (!platform.m_HasHandle)
        return;
    int policy;
    sched_param parameters;
    if (pthread_getschedparam(platform.m_Handle, &policy, &parameters) != 0)
        return;
    const int32_t mapped = MapEnginePriority(thread.m_Priority, sched_get_priority_min(policy),
                                             sched_get_priority_max(policy), platform.m_CreationPriority);
    // Where a policy's minimum and maximum coincide, as for SCHED_OTHER on Linux (0 and 0), the
    // mapping usually changes nothing and the call is skipped.
    if (mapped == parameters.sched_priority)
        return;
    parameters.sched_priority = mapped;
    pthread_setschedparam(platform.m_Handle, policy, &parameters);
}

void PlatformThread::Join(Thread& thread)
{
    PlatformThread& platform = thread.m_Thread;
    if (platform.m_HasHandle && pthread_equal(platform.m_Handle, pthread_self()))
        LogMessageAt(FormatString("***Thread '%s' tried to join itself!***", NameOrEmpty(thread)), __LINE__,
                     kLogModeError);
    if (platform.m_HasHandle)
    {
        int result = pthread_join(platform.m_Handle, nullptr);
        if (result != 0)
            LogMessageAt(FormatString("Error joining threads: %d", result), __LINE__, kLogModeError);
        // Forgotten even after a failed join, because joining the same handle twice is undefined.
        platform.m_Handle = pthread_t{};
        platform.m_HasHandle = false;
    }
}

void PlatformThread::ApplyName(Thread& thread)
{
    if (thread.GetName() == nullptr)
        return;
    using SetNameFunction = int (*)(pthread_t, const char*);
    // Looked up every time: a system without the call runs unnamed threads.
    void* symbol = dlsym(RTLD_DEFAULT, "pthread_setname_np");
    if (symbol == nullptr)
        return;
    char name[kMaxPlatformThreadNameLength + 1];
    std::strncpy(name, thread.GetName(), kMaxPlatformThreadNameLength);
    // strncpy adds no terminator when the name has 15 or more characters: "BackgroundLoader01" is
    // stored as "BackgroundLoade" and ended here.
    name[kMaxPlatformThreadNameLength] = '\0';
    reinterpret_cast<SetNameFunction>(symbol)(pthread_self(), name);
}
