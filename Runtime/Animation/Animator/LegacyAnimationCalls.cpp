// `this` is resolved with GetNativeOrThrow (a null or destroyed component raises System.NullReferenceException);
// the states are built on first need, one per clip.
#include "Runtime/Animation/Animator/LegacyAnimationCalls.h"

#include <cstdint>

#include "Runtime/Animation/Animator/AnimationScriptClasses.h"
#include "Runtime/Animation/Core/Legacy/Animation.h"
#include "Runtime/Scripting/Core/InternalCalls.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingExceptions.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

namespace LegacyAnimationCalls
{
ScriptingBool Play(ScriptingObjectPtr self, ScriptingStringPtr animation, int32_t mode)
{
    // The mode goes through unchanged, and Play's answer becomes exactly 1 or 0 for the script.
    return GetNativeOrThrow<Animation>(self)->Play(ScriptingStringArg{animation}.ToUTF8(), mode) ? 1 : 0;
}

int32_t GetStateCount(ScriptingObjectPtr self)
{
    Animation* component = GetNativeOrThrow<Animation>(self);
    // Building first lets the count include the clips' states even when nothing has been played
    // yet.
    component->BuildAnimationStates();
    return component->GetStateCount();
}

ScriptingObjectPtr GetStateAtIndex(ScriptingObjectPtr self, int32_t index)
{
    Animation* component = GetNativeOrThrow<Animation>(self);
    // The same build as in GetStateCount runs here, so a script may ask for an index without
    // asking for the count before.
    component->BuildAnimationStates();
    AnimationState* state = component->GetStateAtIndex(index);
    // A null state is reported as a script exception; the return below dereferences the state and
    // so relies on the raise not coming back.
    if (state == nullptr)
        RaiseQuarnException("Animation State out of bounds!");
    // The script object is kept through the state's own holder, so repeated calls for one state
    // can reuse it.
    return GetOrCreateHeldScriptingObject(state->GetManagedHolder(), GetAnimationScriptClasses().animationState);
}
} // namespace LegacyAnimationCalls

void RegisterLegacyAnimationCalls()
{
    using namespace LegacyAnimationCalls;
    RegisterBinding("QuarnEngine.Animation::Play", &Play);
    RegisterBinding("QuarnEngine.Animation::GetStateCount", &GetStateCount);
    RegisterBinding("QuarnEngine.Animation::GetStateAtIndex", &GetStateAtIndex);
}
