#include "Runtime/Animation/Core/Module/GaitrixAnimation.h"

#include "Runtime/Animation/Core/AnimationClasses.h"
#include "Runtime/Animation/Core/CurveBindings/AnimationBindingCache.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Core/Module/AnimatedSkinningHook.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"

namespace
{
/// The skinning of animated meshes from evaluated poses comes with the skinned-mesh renderer; until then the
/// installed job has nothing to do.
void SkinAnimatedMesh(void*) {}

void AnimationModuleListed() {}
} // namespace

void GaitrixAnimation::RegisterCustomBinding(int32_t classID, int32_t number, IAnimationBinding* binding)
{
    if (AnimationBindingCache* cache = GetAnimationBindingCache())
        cache->RegisterCustomBinding(classID, number, binding);
}

void InitializeAnimationModule()
{
    SetAnimatedSkinningHook(&SkinAnimatedMesh);
    if (GetIAnimation() != nullptr)
        return;
    CreateAnimationBindingCache();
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
    DestroyAnimationBindingCache();
    IAnimation* module = GetIAnimation();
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
