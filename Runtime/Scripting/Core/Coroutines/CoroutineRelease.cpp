// Coroutines: the behaviour's list, reference release, the claim of the managed Coroutine object, and the
// stops (by name, enumerator, object and all).
#include "Runtime/Scripting/Core/Coroutines/Coroutine.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Scripting/Core/Coroutines/CoroutineDownloadHooks.h"
#include "Runtime/Scripting/Core/Coroutines/CoroutineRecords.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptingGCHandle.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"

namespace
{
size_t gRecordCount = 0;

/// The common part of every stop; scheduled continuations were cancelled before.
void CleanupCoroutine(Coroutine& coroutine)
{
    coroutine.RemoveFromList();
    coroutine.behaviour = nullptr;
    if (Coroutine* target = coroutine.waitingFor)
    {
        target->continueWhenFinished = nullptr;
        coroutine.waitingFor = nullptr;
        ReleaseCoroutine(&coroutine);
    }
    else if (AsyncOperation* operation = coroutine.asyncOperation)
    {
        // The pending completion owns one reference: dropping it runs its clean-up, which returns it.
        if (operation->HasCompletionCallback())
            operation->DiscardCompletionCallback();
    }
}

bool MatchesStartMethodName(void* userData, void* name)
{
    const Coroutine* coroutine = static_cast<const Coroutine*>(userData);
    return coroutine->startMethod != nullptr &&
           std::strcmp(GetScriptingMethodName(coroutine->startMethod), static_cast<const char*>(name)) == 0;
}

bool MatchesRecord(void* userData, void* coroutine)
{
    return userData == coroutine;
}

const CoroutineDownloadHooks* gDownloadHooks = nullptr;

void CancelContinuations(MonoBehaviour& behaviour, DelayedCallPredicate predicate, void* argument)
{
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->CancelCalls(behaviour.GetInstanceID(), &ContinueCoroutine, predicate, argument);
    if (gDownloadHooks != nullptr)
        gDownloadHooks->cancelWaits(behaviour.GetInstanceID(), predicate, argument);
}
} // namespace

void SetCoroutineDownloadHooks(const CoroutineDownloadHooks* hooks)
{
    gDownloadHooks = hooks;
}

const CoroutineDownloadHooks* GetCoroutineDownloadHooks()
{
    return gDownloadHooks;
}

// --- Records and the list ---

Coroutine* NewCoroutineRecord()
{
    ++gRecordCount;
    return QUARN_NEW(Coroutine, kMemScriptManager)();
}

void DeleteCoroutineRecord(Coroutine* coroutine)
{
    --gRecordCount;
    QuarnDelete(coroutine, kMemScriptManager);
}

size_t GetCoroutineRecordCount()
{
    return gRecordCount;
}

void CoroutineList::Append(Coroutine& coroutine)
{
    coroutine.RemoveFromList();
    coroutine.list = this;
    coroutine.previous = last;
    coroutine.next = nullptr;
    if (last != nullptr)
        last->next = &coroutine;
    else
        first = &coroutine;
    last = &coroutine;
}

void CoroutineList::DetachAll()
{
    while (Coroutine* coroutine = first)
    {
        coroutine->RemoveFromList();
        coroutine->behaviour = nullptr;
    }
}

void Coroutine::RemoveFromList()
{
    if (list == nullptr)
        return;
    if (previous != nullptr)
        previous->next = next;
    else
        list->first = next;
    if (next != nullptr)
        next->previous = previous;
    else
        list->last = previous;
    previous = next = nullptr;
    list = nullptr;
}

// --- Release ---

void ReleaseCoroutine(void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (coroutine->refCount-- > 1)
        return;
    coroutine->done = true;
    if (Coroutine* waiter = coroutine->continueWhenFinished)
    {
        coroutine->continueWhenFinished = nullptr;
        waiter->waitingFor = nullptr;
        ReleaseCoroutine(waiter);
    }
    if (Coroutine* target = coroutine->waitingFor)
    {
        target->continueWhenFinished = nullptr;
        coroutine->waitingFor = nullptr;
    }
    coroutine->RemoveFromList();
    if (AsyncOperation* operation = coroutine->asyncOperation)
    {
        coroutine->asyncOperation = nullptr;
        operation->Release();
    }
    FreeScriptingGCHandle(coroutine->enumeratorHandle);
    coroutine->enumeratorHandle = 0;
    coroutine->enumerator = nullptr;
    if (coroutine->referencedByManaged == 0)
        DeleteCoroutineRecord(coroutine);
}

void ReleaseCoroutineFromManaged(Coroutine* coroutine)
{
    if (coroutine == nullptr || coroutine->referencedByManaged == 0)
        return;
    if (coroutine->refCount > 0)
    {
        // The last ReleaseCoroutine deletes it.
        coroutine->referencedByManaged = 0;
        return;
    }
    if (coroutine->IsInList())
    {
        // Deleting a listed record would leave the behaviour's list pointing at freed memory.
        coroutine->RemoveFromList();
        ErrorString("coroutine->IsInList()");
    }
    DeleteCoroutineRecord(coroutine);
}

// --- Stops ---

void StopCoroutineByName(MonoBehaviour& behaviour, const char* name)
{
    // Only the oldest of that name stops: its own continuations are cancelled, the others' stay queued.
    const char* text = name != nullptr ? name : "";
    for (Coroutine* c = behaviour.GetCoroutineList().first; c != nullptr; c = c->next)
        if (MatchesStartMethodName(c, const_cast<char*>(text)))
        {
            StopCoroutineByObject(behaviour, c);
            return;
        }
}

void StopCoroutineByEnumerator(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator)
{
    if (enumerator == nullptr)
        return;
    for (Coroutine* c = behaviour.GetCoroutineList().first; c != nullptr; c = c->next)
        if (c->enumerator == enumerator)
        {
            StopCoroutineByObject(behaviour, c);
            return;
        }
}

void StopCoroutineByObject(MonoBehaviour& behaviour, Coroutine* coroutine)
{
    // A finished record has nothing left to stop.
    if (coroutine == nullptr || coroutine->refCount <= 0)
        return;
    // Held while its continuations go, since their clean-ups may drop the last reference.
    ++coroutine->refCount;
    CancelContinuations(behaviour, &MatchesRecord, coroutine);
    // A record of another behaviour, or one already stopped, is left alone.
    if (coroutine->list == &behaviour.GetCoroutineList())
        CleanupCoroutine(*coroutine);
    ReleaseCoroutine(coroutine);
}

void StopAllCoroutines(MonoBehaviour& behaviour)
{
    CoroutineList& list = behaviour.GetCoroutineList();
    if (list.IsEmpty())
        return;
    CancelContinuations(behaviour, nullptr, nullptr);
    while (!list.IsEmpty())
        CleanupCoroutine(*list.first);
}
