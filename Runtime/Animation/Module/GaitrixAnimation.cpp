/*
 * Keeps a fixed process-wide table of generic bindings, keyed by class and binding kind, and
 * controls the life of the published module object. RegisterModule_Animation hands the start-up
 * and clean-up functions to the engine's lifecycle callbacks, which run them later. Clean-up
 * empties the table by resetting its count, so a binding has to be registered again to be found
 * after it.
 */
#include "Runtime/Animation/Module/GaitrixAnimation.h"

#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Module/AnimatedSkinningHook.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
struct RegisteredBinding
{
    int32_t classID;
    int32_t bindingKind;
    IAnimationGenericBinding* binding;
};

constexpr int kMaxGenericBindings = 32;
// Main thread only: classes register their bindings at class initialisation and remove them at clean-up.
RegisteredBinding gGenericBindings[kMaxGenericBindings];
int gGenericBindingCount = 0;

/// The skinning of animated meshes from evaluated poses comes with the skinned-mesh renderer; until then the
/// installed job has nothing to do.
void SkinAnimatedMesh(void*) {}

void AnimationModuleListed() {}
} // namespace

void GaitrixAnimation::RegisterGenericBinding(int32_t classID, int32_t bindingKind, IAnimationGenericBinding* binding)
{
    for (int i = 0; i < gGenericBindingCount; ++i)
    {
        RegisteredBinding& entry = gGenericBindings[i];
        if (entry.classID != classID || entry.bindingKind != bindingKind)
            continue;
        // A null binding removes the entry by moving the last one into its slot: with three
        // entries, removing index 0 puts entry 2 there and leaves two. Table order is therefore
        // not stable.
        if (binding != nullptr)
            entry.binding = binding;
        else
            entry = gGenericBindings[--gGenericBindingCount];
        return;
    }
    if (binding == nullptr)
        return;
    // Checked after the search, so replacing or removing an entry still works with all 32 slots
    // taken.
    if (gGenericBindingCount == kMaxGenericBindings)
    {
        ErrorString("The animation module cannot hold another generic binding; the class's properties are not animated.");
        return;
    }
    gGenericBindings[gGenericBindingCount++] = {classID, bindingKind, binding};
}

IAnimationGenericBinding* FindRegisteredGenericBinding(int32_t classID, int32_t bindingKind)
{
    for (int i = 0; i < gGenericBindingCount; ++i)
        if (gGenericBindings[i].classID == classID && gGenericBindings[i].bindingKind == bindingKind)
            return gGenericBindings[i].binding;
    return nullptr;
}

void InitializeAnimationModule()
{
    SetAnimatedSkinningHook(&SkinAnimatedMesh);
    if (GetIAnimation() != nullptr)
        return;
    // Survives clean-up, so a second initialisation in the same process does not enter the renames
    // again.
    static bool renamesEntered = false;
    if (!renamesEntered)
    {
        gaitrix::RegisterAvatarRenamedFields();
        renamesEntered = true;
    }
    SetIAnimation(QUARN_NEW(GaitrixAnimation, kMemAnimation)());
}

void CleanupAnimationModule()
{
    SetAnimatedSkinningHook(nullptr);
    // Bindings still registered belong to classes that are gone with the module.
    gGenericBindingCount = 0;
    IAnimation* module = GetIAnimation();
    // Unpublished before it is destroyed, so GetIAnimation does not hand out a dying object.
    SetIAnimation(nullptr);
    if (module != nullptr)
        QuarnDelete(module, kMemAnimation);
}

void RegisterModule_Animation()
{
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    lifecycle.second.Register(&AnimationModuleListed);
    lifecycle.initialize.Register(&InitializeAnimationModule);
    lifecycle.cleanup.Register(&CleanupAnimationModule);
}
