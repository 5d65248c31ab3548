// The sprite renderer's animation binding: a sprite curve is named by the binding's number, binds to the
// renderer of its game object through the binding cache, and writes the renderer's sprite.
#include <gtest/gtest.h>

#include "Runtime/Animation/Core/CurveBindings/AnimationBindingCache.h"
#include "Runtime/Animation/Core/Module/GaitrixAnimation.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Meshes/Sprites/SpriteRendererAnimationBinding.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

namespace
{
class SpriteBindingTest : public ObjectTests::ObjectFixture
{
protected:
    // The sprite binding is created after the animation module is up, and TearDown undoes the
    // steps in reverse.
    void SetUp() override
    {
        ObjectFixture::SetUp();
        InitializeAnimationModule();
        CreateSpriteRendererAnimationBinding();
    }
    void TearDown() override
    {
        DestroySpriteRendererAnimationBinding();
        CleanupAnimationModule();
        ObjectFixture::TearDown();
    }
    // The cast is unchecked; it holds because the class ID handed to Produce is T's own.
    template <class T> T* Make()
    {
        return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
};
} // namespace

TEST_F(SpriteBindingTest, ASpriteCurveBindsToTheRenderersSpriteAndWritesIt)
{
    AnimationBindingCache* cache = GetAnimationBindingCache();
    ASSERT_NE(cache, nullptr);
    // The last argument asks for an object-reference curve. With false, or with another attribute
    // name, the custom type stays 0, as the checks below show.
    const GenericBinding binding = cache->GenerateBinding("", "m_Sprite", SpriteRenderer::kClassID, kInstanceIDNone, true);
    EXPECT_EQ(binding.customType, SpriteRendererAnimationBinding::kBindingKind);
    EXPECT_EQ(binding.attribute, 0u);
    EXPECT_EQ(binding.isPPtrCurve, 1);
    // Only object-reference curves on the sprite are the binding's.
    EXPECT_EQ(cache->GenerateBinding("", "m_Sprite", SpriteRenderer::kClassID, kInstanceIDNone, false).customType, 0);
    EXPECT_EQ(cache->GenerateBinding("", "m_Color", SpriteRenderer::kClassID, kInstanceIDNone, true).customType, 0);

    Quarn::GameObject* hero = Make<Quarn::GameObject>();
    auto* transform = Make<Quarn::Transform>();
    auto* renderer = Make<SpriteRenderer>();
    // The renderer must be attached before binding: the cache is given only the transform and
    // reaches the renderer through their shared game object.
    hero->AddComponentInternal(transform);
    hero->AddComponentInternal(renderer);
    Sprite* idle0 = Make<Sprite>();
    Sprite* idle1 = Make<Sprite>();

    BoundProperty bound;
    // A successful bind returns the class ID of the objects the curve refers to; a failed one
    // returns -1.
    ASSERT_EQ(cache->BindPPtrCurve(binding, *transform, bound), int32_t(Sprite::kClassID));
    EXPECT_EQ(bound.kind, SpriteRendererAnimationBinding::kBindingKind);
    EXPECT_EQ(bound.target, renderer);
    // Returning to idle0 shows that a later write replaces the earlier sprite, even with one
    // already used. Each value is read back from the renderer and through the binding.
    for (Sprite* frame : {idle0, idle1, idle0})
    {
        SetBoundPPtr(bound, frame->GetInstanceID());
        EXPECT_EQ(renderer->GetSprite().GetInstanceID(), frame->GetInstanceID());
        EXPECT_EQ(GetBoundPPtr(bound), frame->GetInstanceID());
    }

    // A game object without a sprite renderer binds nothing.
    Quarn::GameObject* bare = Make<Quarn::GameObject>();
    auto* bareTransform = Make<Quarn::Transform>();
    bare->AddComponentInternal(bareTransform);
    BoundProperty none;
    // The same binding is reused: it names no particular object, so the transform passed in
    // decides whether a target is found.
    EXPECT_EQ(cache->BindPPtrCurve(binding, *bareTransform, none), -1);
    EXPECT_EQ(none.kind, 0);
}
