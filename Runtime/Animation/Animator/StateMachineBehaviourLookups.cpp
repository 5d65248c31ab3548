#include "Runtime/Animation/Animator/StateMachineBehaviourLookups.h"

#include "Runtime/Animation/Animator/AnimationScriptClasses.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptMethodTable.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"

namespace statemachinelookups
{
ScriptingClassPtr Int32Class()
{
    const ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->GetCoreScriptingClasses().int32 : nullptr;
}

/// The method of that name in the class or a base below StateMachineBehaviour, when its parameters are the
/// short list, or the short list and `extra`, exactly; any other parameter count is taken as it is.
ScriptingMethodPtr Lookup(ScriptingMethodPtr method, ScriptingClassPtr scriptClass, const ScriptingClassPtr* types,
                          int32_t shortCount, ScriptingClassPtr extra)
{
    if (method == nullptr)
        return nullptr;
    // The base's empty bodies are never called.
    ScriptingMethodPtr found = FindScriptingMethodBelow(GetScriptingMethodName(method), scriptClass,
                                                        GetCommonScriptingClasses().stateMachineBehaviour);
    if (found == nullptr)
        return nullptr;
    const int32_t count = GetScriptingMethodParamCount(found);
    if (count != shortCount && count != shortCount + 1)
        return found;
    for (int32_t i = 0; i < count; ++i)
    {
        const ScriptingClassPtr expected = i < shortCount ? types[i] : extra;
        if (expected == nullptr || GetScriptingClassFromType(GetScriptingMethodParamType(found, i)) != expected)
            return nullptr;
    }
    return found;
}
} // namespace statemachinelookups

ScriptingMethodPtr StateMachineBehaviourMethodLookup(ScriptingMethodPtr method, ScriptingClassPtr scriptClass, Object*)
{
    const AnimationScriptClasses& classes = GetAnimationScriptClasses();
    const ScriptingClassPtr types[] = {classes.animator, classes.animatorStateInfo, statemachinelookups::Int32Class()};
    return statemachinelookups::Lookup(method, scriptClass, types, 3, classes.animatorControllerPlayable);
}

ScriptingMethodPtr StateMachineMachineMethodLookup(ScriptingMethodPtr method, ScriptingClassPtr scriptClass, Object*)
{
    const AnimationScriptClasses& classes = GetAnimationScriptClasses();
    const ScriptingClassPtr types[] = {classes.animator, statemachinelookups::Int32Class()};
    return statemachinelookups::Lookup(method, scriptClass, types, 2, classes.animatorControllerPlayable);
}

void RegisterStateMachineBehaviourMethods()
{
    RegisterScriptMethod(kScriptOnStateEnter, &StateMachineBehaviourMethodLookup, "OnStateEnter");
    RegisterScriptMethod(kScriptOnStateExit, &StateMachineBehaviourMethodLookup, "OnStateExit");
    RegisterScriptMethod(kScriptOnStateUpdate, &StateMachineBehaviourMethodLookup, "OnStateUpdate");
    RegisterScriptMethod(kScriptOnStateMove, &StateMachineBehaviourMethodLookup, "OnStateMove");
    RegisterScriptMethod(kScriptOnStateIK, &StateMachineBehaviourMethodLookup, "OnStateIK");
    RegisterScriptMethod(kScriptOnStateMachineEnter, &StateMachineMachineMethodLookup, "OnStateMachineEnter");
    RegisterScriptMethod(kScriptOnStateMachineExit, &StateMachineMachineMethodLookup, "OnStateMachineExit");
}
