/*
 * Connects native playable nodes to their managed objects in both directions.
 * FindScriptPlayableOverrides fills a class's callback table by method name, and the Invoke
 * functions fetch that table from the director manager through the node's callback index, then
 * call the method on the node's managed object. A node without a table, or a class without the
 * override, makes the call do nothing. The pointer functions share one field lookup to read, set
 * or clear the node address kept in the managed object.
 */
#include "Runtime/Animation/Director/ScriptPlayableCallbacks.h"

#include <cstring>

#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingFieldQueries.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"

// The position of a name is its index in the callback table, so the order must match the enum in
// ScriptPlayableCallbacks.
const char* const kScriptPlayableMethodNames[ScriptPlayableCallbacks::kMethodCount] = {
    "PrepareFrame", "ProcessFrame", "OnSetTime", "OnSetPlayState"};

namespace scriptplayable
{
/// The managed base class of every script playable.
bool IsPlayableBaseClass(ScriptingClassPtr klass)
{
    const char* name = GetScriptingClassName(klass);
    const char* nameSpace = GetScriptingClassNamespace(klass);
    return name != nullptr && nameSpace != nullptr && std::strcmp(name, "Playable") == 0 &&
           std::strcmp(nameSpace, "QuarnEngine.Experimental.Director") == 0;
}

// Searches from the most derived class upwards, so the override nearest to `klass` wins. The walk
// stops before the managed base class, whose own declarations therefore never count as overrides.
// Only the name is compared, not the parameters.
ScriptingMethodPtr FindOverriddenMethod(ScriptingClassPtr klass, const char* name)
{
    dynamic_array<ScriptingMethodPtr> methods(kMemTempAlloc);
    for (ScriptingClassPtr c = klass; c != nullptr && !IsPlayableBaseClass(c); c = GetScriptingParentClass(c))
    {
        methods.clear();
        GetScriptingClassMethods(c, methods);
        for (ScriptingMethodPtr method : methods)
        {
            const char* methodName = GetScriptingMethodName(method);
            if (methodName != nullptr && std::strcmp(methodName, name) == 0)
                return method;
        }
    }
    return nullptr;
}

/// The address of the native-pointer field of a managed playable, or null when its class has none.
Playable** NativePointerField(ScriptingObjectPtr managed)
{
    if (managed == nullptr)
        return nullptr;
    // Unlike the override search, this one looks in the managed base class too before it stops,
    // since the field may be declared there.
    for (ScriptingClassPtr c = GetScriptingObjectClass(managed); c != nullptr; c = GetScriptingParentClass(c))
    {
        // The result points into the managed object itself, so writing through it changes the
        // script's field directly.
        if (ScriptingFieldPtr field = GetScriptingClassField(c, "m_Ptr"))
            return reinterpret_cast<Playable**>(reinterpret_cast<char*>(managed) + GetScriptingFieldOffset(field));
        if (IsPlayableBaseClass(c))
            break;
    }
    return nullptr;
}

const ScriptPlayableCallbacks* CallbacksOf(const Playable& playable)
{
    // Index 0 counts as "no callbacks", as does the initial -1, so real tables start at 1.
    if (playable.GetCallbackIndex() < 1 || playable.GetManagedObject() == nullptr)
        return nullptr;
    return GetDirectorManager().GetScriptCallbacks(playable.GetCallbackIndex());
}

void InvokeWithFrame(const Playable& playable, ScriptingMethodPtr method, const FrameData& frame, bool withPlayerData)
{
    // Filled by position, so the values must follow the member order of ScriptFrameData. The
    // struct is declared before the invocation that is given its address and so outlives it.
    ScriptFrameData data{frame.frameId, frame.time, frame.previousTime, frame.timeScale};
    ScriptingInvocation invocation(method);
    invocation.object = playable.GetManagedObject();
    invocation.Arguments().AddStruct(&data);
    // Arguments are added in the order of the script method's parameters: the frame data first,
    // then the player data for ProcessFrame only.
    if (withPlayerData)
        invocation.Arguments().AddObject(frame.playerData);
    ScriptingExceptionPtr raised = nullptr;
    invocation.Invoke(raised);
}
} // namespace scriptplayable

bool FindScriptPlayableOverrides(ScriptingClassPtr klass, ScriptPlayableCallbacks& callbacks)
{
    bool any = false;
    for (int32_t i = 0; i < ScriptPlayableCallbacks::kMethodCount; ++i)
    {
        // Every entry is written, found or not, so the caller need not initialize the table and a
        // null method reliably means "not overridden".
        callbacks.methods[i].method = scriptplayable::FindOverriddenMethod(klass, kScriptPlayableMethodNames[i]);
        callbacks.methods[i].lookupResult = callbacks.methods[i].method != nullptr ? 1 : 0;
        any = any || callbacks.methods[i].method != nullptr;
    }
    return any;
}

ScriptingClassPtr GetManagedPlayableClass(ScriptingObjectPtr managed)
{
    // Null stands for a node with no managed object and gives a null class.
    return managed != nullptr ? GetScriptingObjectClass(managed) : nullptr;
}

void ClearManagedPlayablePointer(ScriptingObjectPtr managed)
{
    if (Playable** field = scriptplayable::NativePointerField(managed))
        *field = nullptr;
}

void SetManagedPlayablePointer(ScriptingObjectPtr managed, Playable* playable)
{
    if (Playable** field = scriptplayable::NativePointerField(managed))
        *field = playable;
}

Playable* GetManagedPlayablePointer(ScriptingObjectPtr managed)
{
    // Null can mean either that the object has no such field or that the field holds no node.
    Playable** field = scriptplayable::NativePointerField(managed);
    return field != nullptr ? *field : nullptr;
}

void InvokeScriptPrepareFrame(const Playable& playable, const FrameData& frame)
{
    const ScriptPlayableCallbacks* callbacks = scriptplayable::CallbacksOf(playable);
    if (callbacks != nullptr && callbacks->methods[ScriptPlayableCallbacks::kPrepareFrame].method != nullptr)
        scriptplayable::InvokeWithFrame(playable, callbacks->methods[ScriptPlayableCallbacks::kPrepareFrame].method,
                                        frame, false);
}

void InvokeScriptProcessFrame(const Playable& playable, const FrameData& frame)
{
    const ScriptPlayableCallbacks* callbacks = scriptplayable::CallbacksOf(playable);
    if (callbacks != nullptr && callbacks->methods[ScriptPlayableCallbacks::kProcessFrame].method != nullptr)
        scriptplayable::InvokeWithFrame(playable, callbacks->methods[ScriptPlayableCallbacks::kProcessFrame].method,
                                        frame, true);
}

bool InvokeScriptSetTime(const Playable& playable, double time)
{
    // False tells the caller that no script code ran, either because the node has no table or
    // because its class lacks OnSetTime.
    const ScriptPlayableCallbacks* callbacks = scriptplayable::CallbacksOf(playable);
    if (callbacks == nullptr || callbacks->methods[ScriptPlayableCallbacks::kOnSetTime].method == nullptr)
        return false;
    ScriptingInvocation invocation(callbacks->methods[ScriptPlayableCallbacks::kOnSetTime].method);
    invocation.object = playable.GetManagedObject();
    // The script receives the time in single precision: 16777217.0 arrives as 16777216.
    invocation.Arguments().AddFloat(float(time));
    ScriptingExceptionPtr raised = nullptr;
    invocation.Invoke(raised);
    return true;
}

bool InvokeScriptSetPlayState(const Playable& playable, int32_t state)
{
    const ScriptPlayableCallbacks* callbacks = scriptplayable::CallbacksOf(playable);
    if (callbacks == nullptr || callbacks->methods[ScriptPlayableCallbacks::kOnSetPlayState].method == nullptr)
        return false;
    ScriptingInvocation invocation(callbacks->methods[ScriptPlayableCallbacks::kOnSetPlayState].method);
    invocation.object = playable.GetManagedObject();
    // The state is passed as an enum argument, with the node's integer value unchanged; 1 is
    // "playing".
    invocation.Arguments().AddEnum(state);
    ScriptingExceptionPtr raised = nullptr;
    invocation.Invoke(raised);
    return true;
}
