// The domain and thread wrappers, and the counted attach table guarded by its own mutex.
#include "Runtime/Scripting/Core/ScriptingThreads.h"

#include <pthread.h>

#include "Platform/Tollan/Threads.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace
{
struct AttachEntry
{
    pthread_t platformThread;
    ScriptingThreadPtr runtimeThread;
    int count;
};

Mutex& AttachTableMutex()
{
    static Mutex mutex;
    return mutex;
}

AttachEntry gAttachTable[kScriptingAttachTableSize] = {};

/// Frees the calling thread's entry when the thread ends without detaching, so the entry neither stays
/// taken nor keeps pointing at the runtime's record of a thread that is gone.
struct AttachEntryGuard
{
    bool armed = false;
    ~AttachEntryGuard()
    {
        if (!armed)
            return;
        const pthread_t self = pthread_self();
        AutoLock lock(AttachTableMutex());
        for (AttachEntry& entry : gAttachTable)
            if (entry.count > 0 && pthread_equal(entry.platformThread, self))
            {
                if (tollan::GetCurrentThread() == entry.runtimeThread)
                    tollan::DetachThread(entry.runtimeThread);
                entry = AttachEntry{};
            }
    }
};

thread_local AttachEntryGuard tAttachEntryGuard;
} // namespace

ScriptingDomainPtr GetScriptingDomain()
{
    return tollan::GetCurrentDomain();
}

ScriptingThreadPtr GetCurrentScriptingThread()
{
    return tollan::GetCurrentThread();
}

ScriptingThreadPtr AttachScriptingThread(ScriptingDomainPtr domain)
{
    return tollan::AttachThread(domain);
}

void DetachScriptingThread(ScriptingThreadPtr thread)
{
    if (thread != nullptr)
        tollan::DetachThread(thread);
}

ScriptingThreadPtr AttachCurrentThreadToScripting(ScriptingDomainPtr domain)
{
    const pthread_t self = pthread_self();
    AutoLock lock(AttachTableMutex());
    // The thread's own entry wins over a free one before it, so a thread never holds two entries.
    for (AttachEntry& entry : gAttachTable)
    {
        if (entry.count > 0 && pthread_equal(entry.platformThread, self))
        {
            ++entry.count;
            return entry.runtimeThread;
        }
    }
    for (AttachEntry& entry : gAttachTable)
    {
        if (entry.count != 0)
            continue;
        ScriptingThreadPtr thread = tollan::AttachThread(domain);
        if (thread == nullptr)
            return nullptr;
        entry = AttachEntry{self, thread, 1};
        tAttachEntryGuard.armed = true;
        return thread;
    }
    return nullptr;
}

bool DetachCurrentThreadFromScripting()
{
    const pthread_t self = pthread_self();
    AutoLock lock(AttachTableMutex());
    for (AttachEntry& entry : gAttachTable)
    {
        if (entry.count == 0 || !pthread_equal(entry.platformThread, self))
            continue;
        if (--entry.count == 0)
        {
            tollan::DetachThread(entry.runtimeThread);
            entry = AttachEntry{};
        }
        return true;
    }
    return false;
}
