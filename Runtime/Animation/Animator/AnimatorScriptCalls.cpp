// Thin adapters: `this` is resolved with GetNativeOrThrow (a null or destroyed animator raises
// System.NullReferenceException and nothing else happens); names cross as UTF-8 and are hashed. A name no
// parameter has, or a parameter of another type, leaves the animator as it was and reports nothing.
#include "Runtime/Animation/Animator/AnimatorScriptCalls.h"

#include <cstdint>
#include <string>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/LegacyAnimationCalls.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

// Named, so that these calls stay apart from other families' in one unit.
namespace AnimatorCalls
{
// Every by-name call below and StringToHash get their number here, so a hash a script computes
// ahead agrees with the one made from the same name. A null name gives 0 without being converted.
uint32_t HashOf(ScriptingStringPtr name)
{
    if (name == nullptr)
        return 0;
    // The converted text needs a named local: c_str() points into it and must stay valid while the
    // hash is computed.
    const std::string text = ScriptingStringToUTF8(name);
    return uint32_t(Animator::StringToHash(text.c_str()));
}

AnimatorStateInfo GetCurrentAnimatorStateInfo(ScriptingObjectPtr self, int32_t layer)
{
    AnimatorStateInfo info;
    // The layer index is passed on as given; GetAnimatorStateInfo decides what an index out of
    // range yields.
    GetNativeOrThrow<Animator>(self)->GetAnimatorStateInfo(layer, 0, info);
    return info;
}

void set_speed(ScriptingObjectPtr self, float speed)
{
    GetNativeOrThrow<Animator>(self)->SetSpeed(speed);
}

ScriptingObjectPtr get_runtimeAnimatorController(ScriptingObjectPtr self)
{
    return TwinOf(GetNativeOrThrow<Animator>(self)->GetRuntimeAnimatorController());
}

int32_t StringToHash(ScriptingStringPtr name)
{
    // The cast keeps the 32 bits and changes only the sign reading: a hash of 0xFFFFFFFF reaches
    // the script as -1.
    return int32_t(HashOf(name));
}

void SetFloatString(ScriptingObjectPtr self, ScriptingStringPtr name, float value)
{
    // The animator is resolved before the name is hashed, so a null or destroyed one raises before
    // any string work. The other by-name calls keep this order.
    Animator* animator = GetNativeOrThrow<Animator>(self);
    animator->SetFloat(HashOf(name), value);
}

float GetFloatString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Animator* animator = GetNativeOrThrow<Animator>(self);
    // GetFloat's result is not looked at, so this 0.0f is what the script receives whenever
    // GetFloat writes nothing.
    float value = 0.0f;
    animator->GetFloat(HashOf(name), value);
    return value;
}

void SetBoolString(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingBool value)
{
    Animator* animator = GetNativeOrThrow<Animator>(self);
    // The script's boolean arrives as a number; the comparison turns any nonzero value, 2 as well
    // as 1, into true.
    animator->SetBool(HashOf(name), value != 0);
}

void SetIntegerString(ScriptingObjectPtr self, ScriptingStringPtr name, int32_t value)
{
    Animator* animator = GetNativeOrThrow<Animator>(self);
    animator->SetInteger(HashOf(name), value);
}

void SetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Animator* animator = GetNativeOrThrow<Animator>(self);
    animator->SetTrigger(HashOf(name));
}

void ResetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Animator* animator = GetNativeOrThrow<Animator>(self);
    animator->ResetTrigger(HashOf(name));
}
} // namespace AnimatorCalls

// Each string pairs a script-side method with its function here, so renaming either side means
// changing the entry with it.
void RegisterAnimatorBindings()
{
    using namespace AnimatorCalls;
    RegisterBinding("QuarnEngine.Animator::GetCurrentAnimatorStateInfo", &GetCurrentAnimatorStateInfo);
    RegisterBinding("QuarnEngine.Animator::set_speed", &set_speed);
    RegisterBinding("QuarnEngine.Animator::get_runtimeAnimatorController", &get_runtimeAnimatorController);
    RegisterBinding("QuarnEngine.Animator::StringToHash", &StringToHash);
    RegisterBinding("QuarnEngine.Animator::SetFloatString", &SetFloatString);
    RegisterBinding("QuarnEngine.Animator::GetFloatString", &GetFloatString);
    RegisterBinding("QuarnEngine.Animator::SetBoolString", &SetBoolString);
    RegisterBinding("QuarnEngine.Animator::SetIntegerString", &SetIntegerString);
    RegisterBinding("QuarnEngine.Animator::SetTriggerString", &SetTriggerString);
    RegisterBinding("QuarnEngine.Animator::ResetTriggerString", &ResetTriggerString);
    // The legacy component's calls are entered from here too, so one call to this function
    // registers both families.
    RegisterLegacyAnimationCalls();
}
