/*
 * Keeps one static record of class handles, filled on first request and then served by reference.
 * Build fills the record and points gClasses at it, clearing undoes both, and Rebuild does one
 * after the other. The first request also hands Rebuild and the clearing function to the scripting
 * layer, which can then renew or drop the handles.
 */
#include "Runtime/Animation/Animator/AnimationScriptClasses.h"

#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"

namespace animationscriptclasses
{
constexpr const char* kAssembly = "QuarnEngine.dll";
constexpr const char* kEngine = "QuarnEngine";

// Main thread only: built and cleared where the scripting layer resolves its classes, read by bindings.
// The record lives in static storage: it holds handles only, and a build never outlives the program.
AnimationScriptClasses gRecord;
// Null while the record is not built, otherwise the address of gRecord.
AnimationScriptClasses* gClasses = nullptr;
// Survives a clear, so the callbacks are registered once; a failed registration is tried again
// after the next build made on request.
bool gLookupRegistered = false;

void Fill(AnimationScriptClasses& classes)
{
    classes.animationEvent = FindScriptingClassOrLog(kAssembly, kEngine, "AnimationEvent");
    classes.animationState = FindScriptingClass(kAssembly, kEngine, "AnimationState");
    classes.animator = FindScriptingClass(kAssembly, kEngine, "Animator");
    classes.animatorClipInfo = FindScriptingClass(kAssembly, kEngine, "AnimatorClipInfo");
    classes.animatorStateInfo = FindScriptingClassOrLog(kAssembly, kEngine, "AnimatorStateInfo");
    classes.animatorTransitionInfo = FindScriptingClassOrLog(kAssembly, kEngine, "AnimatorTransitionInfo");
    classes.animatorControllerPlayable =
        FindScriptingClass(kAssembly, "QuarnEngine.Experimental.Director", "AnimatorControllerPlayable");
    classes.humanBone = FindScriptingClassOrLog(kAssembly, kEngine, "HumanBone");
    classes.skeletonBone = FindScriptingClassOrLog(kAssembly, kEngine, "SkeletonBone");
}

void Build()
{
    if (gClasses != nullptr)
        return;
    gRecord = AnimationScriptClasses();
    Fill(gRecord);
    gClasses = &gRecord;
}

void Rebuild()
{
    // Without the clear, Build would return at once and the old handles would stay.
    ClearAnimationScriptClasses();
    Build();
}
} // namespace animationscriptclasses

const AnimationScriptClasses& GetAnimationScriptClasses()
{
    using namespace animationscriptclasses;
    if (gClasses == nullptr)
    {
        Build();
        if (!gLookupRegistered)
            gLookupRegistered = RegisterScriptingClassLookup(&Rebuild, &ClearAnimationScriptClasses);
    }
    // The reference stays valid for the life of the program, but its handles turn null after a
    // clear until the next build.
    return *gClasses;
}

void ClearAnimationScriptClasses()
{
    using namespace animationscriptclasses;
    if (gClasses == nullptr)
        return;
    gRecord = AnimationScriptClasses();
    gClasses = nullptr;
}
