// ScriptPlayableCallbacks: the four methods a managed playable class may override, looked up once per class,
// and their invocation on a node's managed object.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Director/FrameData.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

class Playable;

/// One overridable method: null when the class does not override it.
struct ScriptPlayableMethod
{
    ScriptingMethodPtr method;
    uint8_t lookupResult;
};

/// The overrides of one managed playable class, in the order PrepareFrame, ProcessFrame, OnSetTime,
/// OnSetPlayState.
struct ScriptPlayableCallbacks
{
    enum : int32_t
    {
        kPrepareFrame,
        kProcessFrame,
        kOnSetTime,
        kOnSetPlayState,
        kMethodCount
    };
    ScriptPlayableMethod methods[kMethodCount];
};

/// The value-type argument of the frame callbacks, as the managed struct lays it out.
struct ScriptFrameData
{
    int32_t frameId;
    double time;
    double previousTime;
    float timeScale;
};

/// The method names, in table order.
extern const char* const kScriptPlayableMethodNames[ScriptPlayableCallbacks::kMethodCount];

/// Finds the overrides of `klass` (its own methods and its bases', stopping before the managed base class
/// of playables); true when at least one was found.
bool FindScriptPlayableOverrides(ScriptingClassPtr klass, ScriptPlayableCallbacks& callbacks);
/// The class of a node's managed object.
ScriptingClassPtr GetManagedPlayableClass(ScriptingObjectPtr managed);

/// Clears the native-pointer field ("m_Ptr") of a managed playable; nothing for null.
void ClearManagedPlayablePointer(ScriptingObjectPtr managed);
/// Stores `playable` in that field.
void SetManagedPlayablePointer(ScriptingObjectPtr managed, Playable* playable);
/// The node whose address that field holds, or null.
Playable* GetManagedPlayablePointer(ScriptingObjectPtr managed);

/// The script's PrepareFrame (when overridden).
void InvokeScriptPrepareFrame(const Playable& playable, const FrameData& frame);
/// The script's ProcessFrame with the graph's player data (when overridden).
void InvokeScriptProcessFrame(const Playable& playable, const FrameData& frame);
/// The script's OnSetTime; false when the class does not override it.
bool InvokeScriptSetTime(const Playable& playable, double time);
/// The script's OnSetPlayState; false when the class does not override it.
bool InvokeScriptSetPlayState(const Playable& playable, int32_t state);
