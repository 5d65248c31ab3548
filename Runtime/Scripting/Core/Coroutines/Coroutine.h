// Coroutine: the reference-counted native record of a managed enumerator that a behaviour steps, and the
// operations that start, continue, stop and release coroutines. Records are main-thread state: every
// operation here runs on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

class AsyncOperation;
class MonoBehaviour;
class Object;
struct Coroutine;

/// A behaviour's running coroutines, oldest first (new ones go to the end).
struct CoroutineList
{
    Coroutine* first = nullptr;
    Coroutine* last = nullptr;

    bool IsEmpty() const { return first == nullptr; }
    void Append(Coroutine& coroutine);
    /// Unlinks every member and clears its behaviour (the owner is going away).
    void DetachAll();
};

struct Coroutine
{
    Coroutine* previous = nullptr;
    Coroutine* next = nullptr;
    /// The list that holds the record; null while it is in none.
    CoroutineList* list = nullptr;
    ScriptingObjectPtr enumerator = nullptr;
    ScriptingGCHandle enumeratorHandle = 0;
    /// The method that produced the enumerator; null when started from an enumerator.
    ScriptingMethodPtr startMethod = nullptr;
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr current = nullptr;
    /// The owner; null once the coroutine was stopped.
    MonoBehaviour* behaviour = nullptr;
    int32_t refCount = 1;
    /// 1 while a managed Coroutine object points to the record.
    int32_t referencedByManaged = 0;
    bool done = false;
    /// The coroutine that waits for this one (its link holds one reference of it).
    Coroutine* continueWhenFinished = nullptr;
    /// The coroutine this one waits for.
    Coroutine* waitingFor = nullptr;
    /// The operation this one waits for, with one reference held.
    AsyncOperation* asyncOperation = nullptr;

    bool IsInList() const { return list != nullptr; }
    void RemoveFromList();
};

/// Creates the record for the enumerator, appends it to the behaviour's list and runs the first step. Null
/// when the enumerator has no MoveNext or get_Current (logged) or when the coroutine ended (or was stopped)
/// within that step; otherwise the record, which its pending continuation holds.
Coroutine* CreateCoroutine(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator, ScriptingMethodPtr startMethod);
/// CreateCoroutine when the method returns System.Collections.IEnumerator and the result is not null.
Coroutine* TryStartCoroutineFromResult(MonoBehaviour& behaviour, ScriptingMethodPtr method, ScriptingObjectPtr result);
/// Starts the named method of the behaviour's script with at most one argument; null when the game object
/// is inactive or missing, the method is missing (both logged) or the coroutine ended at once.
Coroutine* StartCoroutineByName(MonoBehaviour& behaviour, const char* name, ScriptingObjectPtr argument);
/// Starts a coroutine from an enumerator and wraps it in a managed Coroutine; null when refused or ended.
ScriptingObjectPtr StartCoroutineFromEnumerator(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator);
/// StartCoroutineByName wrapped in a managed Coroutine; null when refused or ended.
ScriptingObjectPtr StartCoroutineByNameManaged(MonoBehaviour& behaviour, const char* name, ScriptingObjectPtr argument);
/// The managed Coroutine for a running record (marks it referenced by managed code); null for null.
ScriptingObjectPtr CreateManagedCoroutine(Coroutine* coroutine);
/// The record a managed Coroutine points to; null for null or a handle without record.
Coroutine* GetCoroutineFromManaged(ScriptingObjectPtr managed);
/// Clears the managed Coroutine's pointer to its record.
void ClearManagedCoroutinePointer(ScriptingObjectPtr managed);

/// The next step, when `owner` is still the coroutine's behaviour; else logs "Coroutine continue failure".
/// The callback of every scheduled continuation (delayed calls and operation completions).
void ContinueCoroutine(Object* owner, void* coroutine);
/// Drops one reference; the last one finishes the record (and deletes it unless managed code holds it).
/// The clean-up of every scheduled continuation.
void ReleaseCoroutine(void* coroutine);
/// Drops the claim of a managed Coroutine object being finalized (null is ignored).
void ReleaseCoroutineFromManaged(Coroutine* coroutine);

/// Stops the oldest coroutine started by a method of that name.
void StopCoroutineByName(MonoBehaviour& behaviour, const char* name);
/// Stops the oldest coroutine stepping that enumerator; null does nothing.
void StopCoroutineByEnumerator(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator);
/// Stops that coroutine; null does nothing.
void StopCoroutineByObject(MonoBehaviour& behaviour, Coroutine* coroutine);
/// Stops every coroutine of the behaviour.
void StopAllCoroutines(MonoBehaviour& behaviour);

/// Coroutine records that exist (allocated and not yet deleted).
size_t GetCoroutineRecordCount();
