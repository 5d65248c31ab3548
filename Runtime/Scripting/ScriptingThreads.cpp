// The domain and thread wrappers, and the counted attach table guarded by its own mutex.
#include "Runtime/Scripting/ScriptingThreads.h"

#include <pthread.h>

#include "Platform/Tollan/Threads.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace
{
struct AttachEntry
{
    // Compared with pthread_equal, as pthread_t is an opaque type.
    pthread_t platformThread;
    ScriptingThreadPtr runtimeThread;
    // Attach calls not yet matched by a detach; 0 marks the entry as free.
    int count;
};

Mutex& AttachTableMutex()
{
    static Mutex mutex;
    return mutex;
}

// Zero-initialized, so every entry starts out free.
AttachEntry gAttachTable[kScriptingAttachTableSize] = {};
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

// Attaches nest. Two calls on one thread reach the runtime once and leave the count at 2; the
// first detach lowers it to 1, and the second detaches the thread from the runtime. On a nested
// call the domain argument is not used.
ScriptingThreadPtr AttachCurrentThreadToScripting(ScriptingDomainPtr domain)
{
    const pthread_t self = pthread_self();
    AutoLock lock(AttachTableMutex());
    // The thread's own entry wins over a free one before it, so a thread never holds two entries.
    for (AttachEntry& entry : gAttachTable)
    {
        // The count is tested first because the thread field of a free entry means nothing.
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
        // The mutex stays held during the runtime's attach, so no other thread can take this entry
        // meanwhile.
        ScriptingThreadPtr thread = tollan::AttachThread(domain);
        if (thread == nullptr)
            return nullptr;
        // Filled in only after a successful attach; a failure leaves the entry free.
        entry = AttachEntry{self, thread, 1};
        return thread;
    }
    // With a full table the result is null, the same as for a failed attach.
    return nullptr;
}

// True means the thread had an entry, not that it is now detached: after two attaches, the first
// call returns true and the thread stays attached.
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
            // Clearing the entry sets its count to 0 and gives it back to later attaches.
            entry = AttachEntry{};
        }
        return true;
    }
    return false;
}
