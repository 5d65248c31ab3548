// The reachability scan while no managed runtime runs: there is no managed heap, so nothing is reported.
#include "Runtime/Scripting/ScriptingLiveness.h"

ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClassPtr, int32_t, ScriptingLivenessReport, void*,
                                               ScriptingLivenessHook, ScriptingLivenessHook)
{
    return nullptr;
}

void ScriptingLivenessFromStatics(ScriptingLivenessState*)
{
}

void ScriptingLivenessFromRoot(ScriptingObjectPtr, ScriptingLivenessState*)
{
}

void ScriptingLivenessEnd(ScriptingLivenessState*)
{
}
