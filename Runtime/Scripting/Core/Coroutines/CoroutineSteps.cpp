// Coroutines: creating a record, stepping the enumerator, reading what it yielded and scheduling the next
// step, and the starts by name and from an enumerator.
#include "Runtime/Scripting/Core/Coroutines/Coroutine.h"

#include <string>

#include "Platform/Tollan/Object.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/Coroutines/CoroutineDownloadHooks.h"
#include "Runtime/Scripting/Core/Coroutines/CoroutineRecords.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingGCHandle.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"

namespace
{
/// Delayed-call modes of the continuations.
constexpr int32_t kNextFrameMode = kDelayedCallUpdate | kDelayedCallWaitForNextFrame;
constexpr int32_t kFixedStepMode = kDelayedCallFixedStep;
constexpr int32_t kEndOfFrameMode = kDelayedCallEndOfFrame;

/// A managed handle object: its first field after the header points to the native record.
struct ManagedHandle : tollan::Object
{
    // Readable only once the object's class is known: for a managed Coroutine it is a Coroutine
    // record, for an asynchronous operation an AsyncOperation.
    void* pointer;
};

// Overlays the managed wait object, so the field must match its layout; HandleYield checks the
// class before it casts.
struct ManagedWaitForSeconds : tollan::Object
{
    float seconds;
};

InstanceID BehaviourID(const Coroutine& coroutine)
{
    // A stopped coroutine has no behaviour, so messages about it carry kInstanceIDNone instead of
    // reading through null.
    return coroutine.behaviour != nullptr ? coroutine.behaviour->GetInstanceID() : kInstanceIDNone;
}

/// Queues the next step; the caller has added the reference the queued call owns.
void Schedule(Coroutine& coroutine, int32_t mode, float delay)
{
    DelayedCallManager* delayed = GetDelayedCallManager();
    if (delayed == nullptr)
    {
        ErrorStringObject("Coroutine couldn't be continued: there is no delayed-call manager", BehaviourID(coroutine));
        // No queued call will exist to own the caller's reference, so it is returned here;
        // otherwise the record would never reach zero.
        ReleaseCoroutine(&coroutine);
        return;
    }
    // The reference now belongs to the queued call, whose clean-up returns it through
    // ReleaseCoroutine.
    delayed->ScheduleCall(&ContinueCoroutine, BehaviourID(coroutine), &coroutine, &ReleaseCoroutine, mode, delay, 0.0f);
}

void ScheduleNextFrame(Coroutine& coroutine)
{
    Schedule(coroutine, kNextFrameMode, 0.0f);
}

bool IsOfClass(ScriptingClassPtr klass, ScriptingClassPtr expected)
{
    // A class handle that is still null matches nothing, so the yielded value falls through to the
    // later cases.
    return expected != nullptr && klass != nullptr && IsScriptingClassSubclassOf(klass, expected);
}

/// The waiter now continues when `target` finishes; the reference the caller added belongs to the link.
void Link(Coroutine& waiter, Coroutine& target)
{
    // A target has room for one waiter only, so callers must make sure continueWhenFinished is
    // free. Both directions are set together and must be cleared together, as the stop, release
    // and finish paths do.
    target.continueWhenFinished = &waiter;
    waiter.waitingFor = &target;
}

/// Reads what the coroutine yielded and sets up its continuation. True when it resumes at once (it yielded
/// a coroutine that is done): the caller steps it again.
bool HandleYield(Coroutine& coroutine, ScriptingObjectPtr value)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    const ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = GetScriptingObjectClass(value);

    if (IsOfClass(klass, common.waitForSeconds))
    {
        ++coroutine.refCount;
        // The delay comes from the managed object: a yielded wait holding 1.5 queues the step with
        // a delay of 1.5 in the next-frame mode.
        Schedule(coroutine, kNextFrameMode, static_cast<ManagedWaitForSeconds*>(value)->seconds);
        return false;
    }
    if (IsOfClass(klass, common.waitForFixedUpdate))
    {
        ++coroutine.refCount;
        Schedule(coroutine, kFixedStepMode, 0.0f);
        return false;
    }
    if (IsOfClass(klass, common.waitForEndOfFrame))
    {
        ++coroutine.refCount;
        Schedule(coroutine, kEndOfFrameMode, -1.0f);
        return false;
    }
    if (manager != nullptr && IsOfClass(klass, manager->GetCoreScriptingClasses().iEnumerator))
    {
        // Taken before the nested coroutine runs its first step, since that step runs script code.
        // The reference then goes to the link when the nested coroutine is still pending, or to a
        // next-frame call when it has already ended.
        ++coroutine.refCount;
        if (Coroutine* nested = CreateCoroutine(*coroutine.behaviour, value, nullptr))
            Link(coroutine, *nested);
        else
            ScheduleNextFrame(coroutine);
        return false;
    }
    if (IsOfClass(klass, common.coroutine))
    {
        // A finished record can still be read here: ReleaseCoroutine does not delete it while
        // referencedByManaged is set. The cases below are no record (wait a frame), done (resume
        // at once), already awaited (log and add no continuation) and free (link).
        Coroutine* target = static_cast<Coroutine*>(static_cast<ManagedHandle*>(value)->pointer);
        if (target == nullptr)
        {
            ++coroutine.refCount;
            ScheduleNextFrame(coroutine);
        }
        else if (target->done)
            return true;
        else if (target->continueWhenFinished != nullptr)
            LogMessageAt("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can "
                         "wait for another coroutine!",
                         __LINE__, kLogModeLog, BehaviourID(coroutine));
        else
        {
            // Only this branch and the one without a record take a reference. After the refusal
            // above nothing new holds the coroutine, so it ends when its current references are
            // dropped.
            ++coroutine.refCount;
            Link(coroutine, *target);
        }
        return false;
    }
    if (IsOfClass(klass, common.asyncOperation))
    {
        // One reference covers every path of this case: it goes either to the completion callback
        // or to the next-frame call.
        ++coroutine.refCount;
        AsyncOperation* operation = static_cast<AsyncOperation*>(static_cast<ManagedHandle*>(value)->pointer);
        if (operation != nullptr && !operation->IsDone())
        {
            // The operation holds a single completion callback, so a second coroutine must not
            // replace the first one's; it logs and resumes next frame instead of waiting.
            if (operation->HasCompletionCallback())
            {
                ErrorStringObject("This asynchronous operation is already being yielded from another coroutine. An "
                                  "asynchronous operation can only be yielded once.",
                                  BehaviourID(coroutine));
                ScheduleNextFrame(coroutine);
                return false;
            }
            operation->SetCompletionCallback(&ContinueCoroutine, coroutine.behaviour, &coroutine, &ReleaseCoroutine);
            // The record keeps its operation after completion, so a coroutine that yields
            // operation A and later B drops A here. The reference to B goes at the next such yield
            // or at the last release.
            if (coroutine.asyncOperation != nullptr)
                coroutine.asyncOperation->Release();
            operation->Retain();
            coroutine.asyncOperation = operation;
            return false;
        }
        ScheduleNextFrame(coroutine);
        return false;
    }
    if (IsOfClass(klass, common.www))
    {
        // Waits frame by frame until the download is done; a WWW without a download ends the coroutine.
        void* download = static_cast<ManagedHandle*>(value)->pointer;
        const CoroutineDownloadHooks* hooks = GetCoroutineDownloadHooks();
        // Returning without a new reference or continuation is what ends the coroutine.
        if (download == nullptr || hooks == nullptr)
            return false;
        ++coroutine.refCount;
        hooks->waitUntilDone(download, &ContinueCoroutine, coroutine.behaviour, &coroutine, &ReleaseCoroutine);
        return false;
    }
    // Any other object, such as a boxed number, waits one frame just like a yielded null.
    ++coroutine.refCount;
    ScheduleNextFrame(coroutine);
    return false;
}

/// True when the coroutine resumes at once (see HandleYield).
bool HandleCurrent(Coroutine& coroutine)
{
    ScriptingInvocationNoArgs invocation(coroutine.current);
    invocation.object = coroutine.enumerator;
    invocation.objectInstanceIDContextForException = BehaviourID(coroutine);
    ScriptingExceptionPtr exception = nullptr;
    // An exception from the getter leaves the coroutine without a continuation, so it ends once
    // its remaining references are dropped.
    ScriptingObjectPtr value = invocation.Invoke(exception);
    // The getter may have stopped the coroutine (or destroyed its behaviour): nothing is scheduled then.
    if (exception != nullptr || coroutine.behaviour == nullptr)
        return false;
    if (value == nullptr)
    {
        ++coroutine.refCount;
        ScheduleNextFrame(coroutine);
        return false;
    }
    return HandleYield(coroutine, value);
}

// The caller must hold a reference across the call, because the step drops its own before the
// record is used again. That is the creator's reference in CreateCoroutine, the continuation's in
// ContinueCoroutine and the link's when a waiter is resumed.
void RunStep(Coroutine& coroutine)
{
    // A coroutine that yields finished coroutines resumes within the call each time: a loop, so that a script
    // doing it without end does not grow the stack.
    for (;;)
    {
        // Keeps the record alive while MoveNext runs script code that may stop this very
        // coroutine.
        ++coroutine.refCount;
        ScriptingInvocationNoArgs invocation(coroutine.moveNext);
        invocation.object = coroutine.enumerator;
        invocation.objectInstanceIDContextForException = BehaviourID(coroutine);
        ScriptingExceptionPtr exception = nullptr;
        ScriptingObjectPtr result = invocation.Invoke(exception);
        // An exception or a null result counts as no further step, so the value is unboxed only
        // when there is one.
        const bool more =
            exception == nullptr && result != nullptr && *static_cast<const bool*>(UnboxScriptingValue(result));

        // Read before the release, which may delete the record. After an exception the waiter is
        // not stepped; the record's last release cuts the link and drops the waiter's reference.
        const int32_t count = coroutine.refCount;
        ReleaseCoroutine(&coroutine);
        // A count of 1 means the step's reference was the last one: the coroutine was stopped during the step.
        if (count == 1 || exception != nullptr)
            return;

        if (!more)
        {
            if (Coroutine* waiter = coroutine.continueWhenFinished)
            {
                // The link is cut before the waiter runs, so the waiter can wait for something
                // else in that step and a later release of this record cannot drop its reference
                // twice.
                waiter->waitingFor = nullptr;
                coroutine.continueWhenFinished = nullptr;
                if (waiter->behaviour != nullptr)
                    RunStep(*waiter);
                // Returns the link's reference. If the waiter yielded null in its step, its count
                // went from 1 to 2, and this leaves 1 for the queued call.
                ReleaseCoroutine(waiter);
            }
            return;
        }
        // A stop during the first step leaves the creator's reference, so the count test above
        // passes with 2; the cleared behaviour is what ends the loop then.
        if (coroutine.behaviour == nullptr || !HandleCurrent(coroutine))
            return;
    }
}

/// The game object must exist and be active for a start; logs the refusal.
bool CanStartOn(MonoBehaviour& behaviour, const char* name)
{
    // A missing game object is refused with the same message as an inactive one.
    Quarn::GameObject* go = behaviour.GetGameObjectPtr();
    if (go != nullptr && go->IsActive())
        return true;
    if (name != nullptr)
        ErrorStringObject(FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!",
                                       name, behaviour.GetName()),
                          behaviour.GetInstanceID());
    else
        ErrorStringObject(FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!",
                                       behaviour.GetName()),
                          behaviour.GetInstanceID());
    return false;
}
} // namespace

Coroutine* CreateCoroutine(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator, ScriptingMethodPtr startMethod)
{
    const ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr current = nullptr;
    // Without a manager or an enumerator both methods stay null and take the same refusal as an
    // enumerator that lacks them.
    if (manager != nullptr && enumerator != nullptr)
    {
        moveNext = GetScriptingVirtualMethod(enumerator, manager->GetCoreScriptingClasses().iEnumeratorMoveNext);
        current = GetScriptingVirtualMethod(enumerator, manager->GetCoreScriptingClasses().iEnumeratorGetCurrent);
    }
    if (moveNext == nullptr || current == nullptr)
    {
        if (startMethod != nullptr)
            LogMessageAt(FormatString("Coroutine '%s' couldn't be started!", GetScriptingMethodName(startMethod)),
                         __LINE__, kLogModeLog, behaviour.GetInstanceID());
        else
            LogMessageAt("Coroutine couldn't be started!", __LINE__, kLogModeLog, behaviour.GetInstanceID());
        return nullptr;
    }

    Coroutine* coroutine = NewCoroutineRecord();
    coroutine->enumerator = enumerator;
    // The record is native memory, so this handle is what keeps the enumerator from being
    // collected; ReleaseCoroutine frees it with the last reference.
    coroutine->enumeratorHandle = NewScriptingGCHandle(enumerator);
    coroutine->startMethod = startMethod;
    coroutine->moveNext = moveNext;
    coroutine->current = current;
    coroutine->behaviour = &behaviour;
    // Listed before the first step, so that a stop called from within that step finds it.
    behaviour.GetCoroutineList().Append(*coroutine);

    RunStep(*coroutine);

    // Read before the creator's reference is dropped, which may delete the record. If the first
    // step yields null, the count is 2 and the record is returned with 1 left for the queued call;
    // if the enumerator ends at once, the count is 1 and the result is null.
    const int32_t count = coroutine->refCount;
    ReleaseCoroutine(coroutine);
    return count < 2 ? nullptr : coroutine;
}

Coroutine* TryStartCoroutineFromResult(MonoBehaviour& behaviour, ScriptingMethodPtr method, ScriptingObjectPtr result)
{
    const ScriptingManager* manager = GetScriptingManagerPtr();
    if (result == nullptr || method == nullptr || manager == nullptr)
        return nullptr;
    ScriptingClassPtr returned = GetScriptingClassFromType(GetScriptingMethodReturnType(method));
    // Compares the declared return type for identity: a method declared to return another type
    // starts nothing, even if its result could be enumerated.
    if (returned == nullptr || returned != manager->GetCoreScriptingClasses().iEnumerator)
        return nullptr;
    return CreateCoroutine(behaviour, result, method);
}

Coroutine* StartCoroutineByName(MonoBehaviour& behaviour, const char* name, ScriptingObjectPtr argument)
{
    // A null name becomes an empty one, so CanStartOn still picks the message that names a
    // coroutine.
    const char* text = name != nullptr ? name : "";
    if (!CanStartOn(behaviour, text))
        return nullptr;
    ScriptingMethodPtr method = behaviour.FindMethod(text);
    if (method == nullptr)
    {
        ErrorStringObject(FormatString("Coroutine '%s' couldn't be started!", text), behaviour.GetInstanceID());
        return nullptr;
    }
    return behaviour.InvokeAndStartCoroutine(method, argument);
}

ScriptingObjectPtr StartCoroutineByNameManaged(MonoBehaviour& behaviour, const char* name, ScriptingObjectPtr argument)
{
    return CreateManagedCoroutine(StartCoroutineByName(behaviour, name, argument));
}

ScriptingObjectPtr StartCoroutineFromEnumerator(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator)
{
    if (!CanStartOn(behaviour, nullptr))
        return nullptr;
    // No start method is recorded, so StopCoroutineByName never matches a coroutine started this
    // way.
    return CreateManagedCoroutine(CreateCoroutine(behaviour, enumerator, nullptr));
}

ScriptingObjectPtr CreateManagedCoroutine(Coroutine* coroutine)
{
    ScriptingClassPtr klass = GetCommonScriptingClasses().coroutine;
    if (coroutine == nullptr || klass == nullptr)
        return nullptr;
    ScriptingObjectPtr managed = NewScriptingObject(klass);
    // The coroutine keeps running when no managed object can be made; only the script's handle to
    // it is lacking.
    if (managed == nullptr)
        return nullptr;
    // From here the last ReleaseCoroutine leaves the record allocated, and
    // ReleaseCoroutineFromManaged deletes it later.
    coroutine->referencedByManaged = 1;
    static_cast<ManagedHandle*>(managed)->pointer = coroutine;
    return managed;
}

Coroutine* GetCoroutineFromManaged(ScriptingObjectPtr managed)
{
    // The class is not checked, so the caller must pass a managed Coroutine.
    return managed != nullptr ? static_cast<Coroutine*>(static_cast<ManagedHandle*>(managed)->pointer) : nullptr;
}

void ClearManagedCoroutinePointer(ScriptingObjectPtr managed)
{
    // Afterwards, yielding this object waits one frame, since HandleYield finds no record behind
    // it.
    if (managed != nullptr)
        static_cast<ManagedHandle*>(managed)->pointer = nullptr;
}

void ContinueCoroutine(Object* owner, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    // Stopping clears the behaviour, so a late continuation of a stopped coroutine fails this
    // test. No reference is dropped here: the continuation's clean-up does that, whether or not
    // the step ran.
    if (coroutine == nullptr || owner == nullptr || static_cast<Object*>(coroutine->behaviour) != owner)
    {
        ErrorString("Coroutine continue failure");
        return;
    }
    RunStep(*coroutine);
}
