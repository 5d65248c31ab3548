// The animator's root pose follows its transform: an object whose animator applies root motion, moved or
// turned by a script between two frames, stays where the script put it rather than jumping back to where the
// animator last saw it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Binding/AnimationBindingCache.h"
#include "Runtime/Animation/Clip/AnimationClip.h"
#include "Runtime/Animation/Controller/AnimatorController.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"

using namespace EngineApiTests;

namespace
{
// Builds what an animated character needs in dependency order: message handlers, binding cache,
// clips, then the controller made from those clips. TearDown goes the other way, so nothing is
// released while something built on it still exists.
class AnimatorRootPose : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        // The engine fixture builds its message table after the classes started: this one takes the classes'
        // native message handlers, the animator's among them.
        DestroyMessageHandlerTable();
        CreateMessageHandlerTable();
        ::Object::CallClassInitializeCallbacks();
        FinishMessageHandlerRegistration();
        // Has to be read before the create call below, after which the pointer no longer tells who
        // made the cache. TearDown destroys the cache only if none existed at this point.
        m_OwnsCache = GetAnimationBindingCache() == nullptr;
        CreateAnimationBindingCache();
        character = std::make_unique<CharacterClipObjects>();
        // A failure here leaves SetUp early with no controller. gtest then skips the test body but
        // still runs TearDown, where resetting an empty pointer does nothing.
        ASSERT_TRUE(character->IsValid());
        controller = std::make_unique<CharacterControllerObject>(character->GetClips());
    }
    void TearDown() override
    {
        // The objects go first because their animators play the controller and clips that are
        // released below.
        for (Quarn::GameObject* go : objects)
            DestroyGameObjectImmediate(go);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
        controller.reset();
        character.reset();
        if (m_OwnsCache)
            DestroyAnimationBindingCache();
        ObjectApiFixture::TearDown();
    }

    /// An animator playing the character's controller with root motion applied, on a new active object.
    ::Animator* NewAnimator()
    {
        // The checks in this method are EXPECT because gtest's ASSERT macros return without a
        // value, which a function returning a pointer can't do.
        auto* go = static_cast<Quarn::GameObject*>(
            ::Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(go);
        go->Reset();
        go->Activate();
        std::string error;
        EXPECT_NE(AddComponent(go, Quarn::Transform::kClassID, nullptr, &error), nullptr) << error;
        auto* animator = static_cast<::Animator*>(AddComponent(go, ::Animator::kClassID, nullptr, &error));
        EXPECT_NE(animator, nullptr) << error;
        // Root motion and the controller are both set before binding, so the animator binds in the
        // state the test is about.
        animator->SetApplyRootMotion(true);
        animator->SetRuntimeAnimatorController(controller->Get());
        animator->EnsureBound();
        return animator;
    }

    // Plays one frame of 1/60 second: time moves first, then the animation phase runs, then the
    // phase after it. The graph can be null, in which case only the phases run.
    static void Frame(::Animator& animator)
    {
        if (animator.GetGraph() != nullptr)
            animator.GetGraph()->AdvanceTime(1.0f / 60.0f, 1.0f);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAfterAnimation);
    }

    std::unique_ptr<CharacterClipObjects> character;
    std::unique_ptr<CharacterControllerObject> controller;
    std::vector<Quarn::GameObject*> objects;
    bool m_OwnsCache = false;
};
} // namespace

TEST_F(AnimatorRootPose, AScriptsMoveBetweenFramesStandsUnderAnAnimatorApplyingRootMotion)
{
    // The angle is half of pi in radians, a quarter turn about z, or roughly (0, 0, 0.707, 0.707)
    // as a quaternion.
    const Quaternionf quarterTurn = EulerToQuaternion(Vector3f{0.0f, 0.0f, 1.5707964f});
    const struct
    {
        const char* name;
        bool move, turn;
    } cases[] = {
        {"moved", true, false},
        {"turned", false, true},
        {"moved and turned at once", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::Animator* animator = NewAnimator();
        ASSERT_TRUE(animator->IsBound());
        Quarn::Transform& transform = *static_cast<Quarn::Transform*>(animator->GetGameObject().FindTransform());
        ASSERT_TRUE(transform.SendsChangeMessages()) << "the animator hears its transform move";
        // One frame before the script's change lets the animator see the object at the origin.
        // That is the stale pose it would jump back to if it missed the change.
        Frame(*animator);
        ASSERT_TRUE(transform.GetPosition() == Vector3f()) << "the character's clips carry no root motion";

        const Vector3f to = c.move ? Vector3f{5.0f, -2.0f, 0.0f} : Vector3f();
        const Quaternionf facing = c.turn ? quarterTurn : Quaternionf();
        // Each case goes through a different setter, so all three ways of changing the transform
        // have to reach the animator.
        if (c.move && c.turn)
            transform.SetPositionAndRotation(to, facing);
        else if (c.move)
            transform.SetPosition(to);
        else
            transform.SetRotation(facing);
        // Several frames are played because a stale pose could be written back later than the
        // first one.
        for (int frame = 0; frame < 3; ++frame)
            Frame(*animator);

        const Vector3f at = transform.GetPosition();
        const Quaternionf facingNow = transform.GetRotation();
        EXPECT_NEAR(at.x, to.x, 1e-5f);
        EXPECT_NEAR(at.y, to.y, 1e-5f);
        // A quaternion and its negation are the same rotation, hence the absolute value. A turn
        // that was lost would give about 0.707 here, far outside the tolerance.
        EXPECT_NEAR(std::fabs(Dot(facingNow, facing)), 1.0f, 1e-5f);
    }
}
