// Animator culling: with mode 0 the animator is visible and watches nothing; with modes 1 and 2 it watches
// the first renderer of every object of its hierarchy, is invisible without one, follows its renderers'
// visibility events and their going away, rewatches when a renderer is added to its object, and stops
// watching when deactivated or destroyed.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace animatorcullingtests
{
/// The renderers the test's culling reports visible.
std::set<InstanceID>& VisibleRenderers()
{
    static std::set<InstanceID> visible;
    return visible;
}

bool IsVisibleForTest(Object* renderer)
{
    return VisibleRenderers().count(renderer->GetInstanceID()) != 0;
}

class AnimatorCullingTest : public LoadingTests::LoadingFixture
{
protected:
    void SetUp() override
    {
        LoadingTests::LoadingFixture::SetUp();
        CreateMessageHandlerTable();
        InitializeAnimatorClass();
        FinishMessageHandlerRegistration();
        VisibleRenderers().clear();
        SetAnimatorRendererVisibilityQuery(&IsVisibleForTest);
    }
    void TearDown() override
    {
        for (Quarn::GameObject* go : roots)
            DestroyObjectWithChecks(go, true);
        SetAnimatorRendererVisibilityQuery(nullptr);
        LoadingTests::LoadingFixture::TearDown();
    }

    /// An active game object with a transform, optionally under `parent`.
    Quarn::GameObject* NewObject(Quarn::GameObject* parent = nullptr)
    {
        auto* go = static_cast<Quarn::GameObject*>(
            Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        go->Reset();
        go->Activate();
        std::string error;
        auto* transform = static_cast<Quarn::Transform*>(AddComponent(go, Quarn::Transform::kClassID, nullptr, &error));
        EXPECT_NE(transform, nullptr) << error;
        if (parent != nullptr)
            transform->SetParent(static_cast<Quarn::Transform*>(parent->FindTransform()));
        else
            roots.push_back(go);
        return go;
    }

    static SpriteRenderer* AddSprite(Quarn::GameObject* go)
    {
        std::string error;
        auto* renderer = static_cast<SpriteRenderer*>(AddComponent(go, SpriteRenderer::kClassID, nullptr, &error));
        EXPECT_NE(renderer, nullptr) << error;
        return renderer;
    }

    /// An animator of culling mode `mode` on `go`, awake.
    static Animator* AddAnimator(Quarn::GameObject* go, int32_t mode)
    {
        auto* animator =
            static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        animator->SetCullingMode(mode);
        go->AddComponentInternal(animator);
        animator->AwakeAfterLoad(0);
        return animator;
    }

    static bool Watches(Animator* animator, Object* renderer)
    {
        return Object::HasEventListener(renderer, &Animator::OnRendererEvent, animator);
    }

    std::vector<Quarn::GameObject*> roots;
};

TEST_F(AnimatorCullingTest, TheModeAndTheHierarchysRenderersDecideWhatIsWatched)
{
    for (int32_t mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        Animator* bare = AddAnimator(NewObject(), mode);
        EXPECT_EQ(bare->IsVisible(), mode == 0) << "without renderers only mode 0 is visible";
        EXPECT_TRUE(bare->GetRendererListeners().empty());

        // The object, its child and grandchild each with a renderer, a childless sibling without: watched
        // depth first, the object's own first.
        Quarn::GameObject* root = NewObject();
        SpriteRenderer* own = AddSprite(root);
        Quarn::GameObject* child = NewObject(root);
        SpriteRenderer* childSprite = AddSprite(child);
        SpriteRenderer* grandchildSprite = AddSprite(NewObject(child));
        NewObject(root);
        Animator* animator = AddAnimator(root, mode);
        if (mode == 0)
        {
            EXPECT_TRUE(animator->IsVisible());
            EXPECT_TRUE(animator->GetRendererListeners().empty());
            EXPECT_FALSE(Watches(animator, own));
            continue;
        }
        const std::vector<InstanceID> expected = {own->GetInstanceID(), childSprite->GetInstanceID(),
                                                  grandchildSprite->GetInstanceID()};
        EXPECT_EQ(std::vector<InstanceID>(animator->GetRendererListeners().begin(), animator->GetRendererListeners().end()),
                  expected);
        for (SpriteRenderer* renderer : {own, childSprite, grandchildSprite})
            EXPECT_TRUE(Watches(animator, renderer));
        EXPECT_FALSE(animator->IsVisible()) << "found renderers keep the flag as it was";
    }
}

TEST_F(AnimatorCullingTest, ASpriteRendererAddedToACullingAnimatorsObjectIsWatched)
{
    Quarn::GameObject* culling = NewObject();
    Animator* animator = AddAnimator(culling, 1);
    ASSERT_TRUE(animator->GetRendererListeners().empty());
    SpriteRenderer* renderer = AddSprite(culling);
    ASSERT_EQ(animator->GetRendererListeners().size(), 1u);
    EXPECT_EQ(animator->GetRendererListeners()[0], renderer->GetInstanceID());
    EXPECT_TRUE(Watches(animator, renderer));

    Quarn::GameObject* always = NewObject();
    Animator* always0 = AddAnimator(always, 0);
    AddSprite(always);
    EXPECT_TRUE(always0->GetRendererListeners().empty());
    EXPECT_TRUE(always0->IsVisible());
}

TEST_F(AnimatorCullingTest, TheFlagFollowsTheRenderersEventsAndTheirGoingAway)
{
    Quarn::GameObject* root = NewObject();
    SpriteRenderer* own = AddSprite(root);
    SpriteRenderer* child = AddSprite(NewObject(root));
    Animator* animator = AddAnimator(root, 2);
    ASSERT_EQ(animator->GetRendererListeners().size(), 2u);

    VisibleRenderers() = {own->GetInstanceID()};
    Object::NotifyEventListeners(own, kObjectEventBecameVisible);
    EXPECT_TRUE(animator->IsVisible());
    VisibleRenderers() = {child->GetInstanceID()};
    Object::NotifyEventListeners(own, kObjectEventBecameInvisible);
    EXPECT_TRUE(animator->IsVisible()) << "the child's renderer is still visible";
    Object::NotifyEventListeners(own, 7);
    EXPECT_TRUE(animator->IsVisible()) << "other events change nothing";

    // The visible renderer goes away: dropped from the list, and the flag follows the one that is left.
    DestroyObjectWithChecks(child, true);
    ASSERT_EQ(animator->GetRendererListeners().size(), 1u);
    EXPECT_EQ(animator->GetRendererListeners()[0], own->GetInstanceID());
    EXPECT_FALSE(animator->IsVisible());

    // Deactivation stops the watching; reactivation (an awake) starts it again.
    root->Deactivate(0);
    EXPECT_TRUE(animator->GetRendererListeners().empty());
    EXPECT_FALSE(Watches(animator, own));
    root->Activate();
    animator->AwakeAfterLoad(0);
    EXPECT_TRUE(Watches(animator, own));

    // An animator destroyed before its renderer leaves no listener behind.
    DestroyObjectWithChecks(animator, true);
    EXPECT_FALSE(Watches(animator, own));
    Object::NotifyEventListeners(own, kObjectEventBecameVisible);
}
} // namespace animatorcullingtests
