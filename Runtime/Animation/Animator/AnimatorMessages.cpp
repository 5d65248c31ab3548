// The animator's class initialisation: the native messages of the assets it depends on, the queries the
// animation module below asks of animators, the state machine behaviours' script methods, and the release of
// every animator's bindings when script classes go away.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/StateMachineBehaviourLookups.h"
#include "Runtime/Animation/Core/Module/AnimatorQueries.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"

namespace animatormessages
{
/// An asset the animator depends on changed or goes away: the bindings go, and the next use rebinds.
void OnDidModifyAvatar(Object* receiver, int32_t, MessageArgument*)
{
    static_cast<Animator*>(receiver)->ReleaseBindings();
}

/// The animator's transform moved: the root pose follows it.
void OnTransformChanged(Object* receiver, int32_t, MessageArgument* argument)
{
    if (argument != nullptr)
        static_cast<Animator*>(receiver)->OnTransformChanged(uint32_t(argument->value.intValue));
}

/// A renderer added to the animator's game object is watched at once.
void OnDidAddComponent(Object* receiver, int32_t, MessageArgument* argument)
{
    auto* added = argument != nullptr ? static_cast<Object*>(argument->value.pointerValue) : nullptr;
    if (added != nullptr && IsDerivedFromClassID(added->GetClassID(), ClassIDOf("Renderer")))
        static_cast<Animator*>(receiver)->RefreshRendererVisibility();
}

/// The object as an animator, or null for an object of another class.
Animator* AsAnimator(Object* object)
{
    return object != nullptr && object->GetClassID() == Animator::kClassID ? static_cast<Animator*>(object) : nullptr;
}

bool HasTransformHierarchy(Object* object)
{
    Animator* animator = AsAnimator(object);
    return animator != nullptr && animator->GetHasTransformHierarchy();
}

const gaitrix::AvatarConstant* BoundAvatarConstant(Object* object)
{
    Animator* animator = AsAnimator(object);
    return animator != nullptr ? animator->GetBoundAvatarConstant() : nullptr;
}

NamedObject* AvatarOf(Object* object)
{
    Animator* animator = AsAnimator(object);
    return animator != nullptr ? animator->GetAvatar() : nullptr;
}

const AnimatorQueries kAnimatorQueries{&HasTransformHierarchy, &BoundAvatarConstant, &AvatarOf};

/// Script classes are going away: every animator lets go of its bindings (some address managed objects) and
/// binds again at its next use.
void ReleaseEveryAnimatorsBindings()
{
    dynamic_array<Object*> animators(kMemTempAlloc);
    Object::FindObjectsOfClass(Animator::kClassID, animators, false);
    for (Object* animator : animators)
        static_cast<Animator*>(animator)->ReleaseBindings();
}
} // namespace animatormessages

void InitializeAnimatorClass()
{
    using namespace animatormessages;
    SetAnimatorQueries(&kAnimatorQueries);
    // Once, however often the class starts.
    GetEngineEventCallbacks().list1.Unregister(&ReleaseEveryAnimatorsBindings);
    GetEngineEventCallbacks().list1.Register(&ReleaseEveryAnimatorsBindings);
    RegisterStateMachineBehaviourMethods();
    if (!IsMessageHandlerRegistrationOpen())
        return;
    AddComponentMessageHandler(Animator::kClassID, kOnTransformChanged, &OnTransformChanged,
                               kOnTransformChanged.parameterKind);
    AddComponentMessageHandler(Animator::kClassID, kOnDidModifyAvatar, &OnDidModifyAvatar, 0);
    // The controller's and its clips' changes release the bindings the same way.
    AddComponentMessageHandler(Animator::kClassID, kOnDidModifyAnimatorController, &OnDidModifyAvatar, 0);
    AddComponentMessageHandler(Animator::kClassID, kOnDidModifyMotion, &OnDidModifyAvatar, 0);
    AddComponentMessageHandler(Animator::kClassID, kOnDidDeleteMotion, &OnDidModifyAvatar, 0);
    AddComponentMessageHandler(Animator::kClassID, kOnDidAddComponent, &OnDidAddComponent, 2);
}
