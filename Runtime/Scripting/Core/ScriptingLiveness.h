// The collector as the engine drives it: full collections, and the reachability scan of the managed heap
// that the unused-asset collector runs (objects of a filter class reachable from managed statics or from
// given roots are reported to a callback).
#pragma once

#include <cstdint>

#include "Runtime/Objects/Services/ScriptingTypes.h"

struct ScriptingLivenessState;

/// Receives found objects of the filter class: (array of objects, count, user data).
using ScriptingLivenessReport = void (*)(ScriptingObjectPtr* objects, int32_t count, void* userData);
/// Runs around the scan (world stop and start).
using ScriptingLivenessHook = void (*)();

/// Runs a full collection (the calling thread must be attached to the runtime).
void CollectScriptingGarbage();

/// Starts a scan that reports objects of the filter class or classes derived from it, at most `maxCount` per
/// report; the collector stays paused until ScriptingLivenessEnd. Null without a filter class: the engine
/// only ever looks for its own objects.
ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClassPtr filter, int32_t maxCount, ScriptingLivenessReport report,
                                               void* userData, ScriptingLivenessHook onWorldStop,
                                               ScriptingLivenessHook onWorldStart);
/// Reports everything of the filter class reachable from managed static fields before it returns.
void ScriptingLivenessFromStatics(ScriptingLivenessState* state);
/// Reports everything of the filter class reachable from the object before it returns.
void ScriptingLivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state);
/// Ends the scan and frees its state; null is ignored.
void ScriptingLivenessEnd(ScriptingLivenessState* state);
