// Collections and the reachability scan over the managed runtime's collector and live-object search.
#include "Runtime/Scripting/Core/ScriptingLiveness.h"

#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/LiveObjects.h"

namespace
{
// The engine's scan state is the runtime's, seen through an opaque type of the engine's own.
tollan::LivenessState* ToRuntime(ScriptingLivenessState* state)
{
    return reinterpret_cast<tollan::LivenessState*>(state);
}
} // namespace

void CollectScriptingGarbage()
{
    tollan::CollectGarbage();
}

ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClassPtr filter, int32_t maxCount, ScriptingLivenessReport report,
                                               void* userData, ScriptingLivenessHook onWorldStop,
                                               ScriptingLivenessHook onWorldStart)
{
    // Without a filter the runtime would report every object, and the callers read engine fields from what
    // is reported.
    if (filter == nullptr || report == nullptr)
        return nullptr;
    return reinterpret_cast<ScriptingLivenessState*>(
        tollan::LivenessBegin(filter, maxCount, report, userData, onWorldStop, onWorldStart));
}

void ScriptingLivenessFromStatics(ScriptingLivenessState* state)
{
    if (state != nullptr)
        tollan::LivenessFromStatics(ToRuntime(state));
}

void ScriptingLivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state)
{
    if (state != nullptr)
        tollan::LivenessFromRoot(root, ToRuntime(state));
}

void ScriptingLivenessEnd(ScriptingLivenessState* state)
{
    tollan::LivenessEnd(ToRuntime(state));
}
