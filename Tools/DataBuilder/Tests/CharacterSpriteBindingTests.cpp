// The character's sprite curves through the engine's binding cache: the compiler names them by the sprite
// renderer's binding, and the idle clip's objects, written through the bound property, flip the hero's sprite.
#include "Runtime/Animation/Core/CurveBindings/AnimationBindingCache.h"
#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Core/Module/GaitrixAnimation.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Meshes/Sprites/SpriteRendererAnimationBinding.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"

namespace
{
// Checks that the idle clip's sprite curve reaches a live sprite renderer. The fixture brings up
// the animation module and then the sprite renderer's binding, and takes them down in reverse
// before the loading fixture goes. The test inspects the clip's single generic binding, binds it
// to a small hero object, then writes each mapped sprite through the bound property and reads it
// back.
class CharacterSpriteBindingTest : public LoadingTests::LoadingFixture
{
protected:
    void SetUp() override
    {
        LoadingTests::LoadingFixture::SetUp();
        InitializeAnimationModule();
        CreateSpriteRendererAnimationBinding();
    }
    void TearDown() override
    {
        DestroySpriteRendererAnimationBinding();
        CleanupAnimationModule();
        LoadingTests::LoadingFixture::TearDown();
    }
    template <class T> static T* Make()
    {
        return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
};
} // namespace

TEST_F(CharacterSpriteBindingTest, TheIdleClipsSpriteCurveFlipsTheHerosSprite)
{
    const CharacterClipObjects character;
    ASSERT_TRUE(character.IsValid());
    const AnimationClip& idle = *character.GetClips()[0];
    const AnimationClipBindingConstant& constant = idle.GetBindingConstant();
    // An ASSERT, since the next line takes element 0.
    ASSERT_EQ(constant.genericBindings.size(), 1u);
    const GenericBinding& sprite = constant.genericBindings[0];
    EXPECT_EQ(sprite.customType, SpriteRendererAnimationBinding::kBindingKind);
    EXPECT_EQ(sprite.classID, SpriteRenderer::kClassID);
    EXPECT_EQ(sprite.attribute, 0u);
    EXPECT_EQ(sprite.isPPtrCurve, 1);
    // Two entries, one per distinct sprite; the loop below uses the same index for this list and
    // the character's sprites.
    ASSERT_EQ(constant.pptrCurveMapping.size(), 2u);

    Quarn::GameObject* hero = Make<Quarn::GameObject>();
    auto* transform = Make<Quarn::Transform>();
    auto* renderer = Make<SpriteRenderer>();
    hero->AddComponentInternal(transform);
    // Binding receives just the transform, so the renderer has to sit on the same game object to
    // be reached.
    hero->AddComponentInternal(renderer);
    BoundProperty bound;
    // A successful bind returns the class ID of the objects the property holds, here Sprite and
    // not SpriteRenderer.
    ASSERT_EQ(GetAnimationBindingCache()->BindPPtrCurve(sprite, *transform, bound), int32_t(Sprite::kClassID));
    // The idle clip shows the sheet's first two frames, listed once each in order.
    for (size_t i = 0; i < constant.pptrCurveMapping.size(); ++i)
    {
        SCOPED_TRACE(i);
        SetBoundPPtr(bound, constant.pptrCurveMapping[i].GetInstanceID());
        // Asks the renderer directly, so a write that changed only the bound property's own view
        // would fail; the next line checks the read path through the binding.
        EXPECT_EQ(renderer->GetSprite().GetInstanceID(), character.GetSprites()[i]->GetInstanceID());
        EXPECT_EQ(GetBoundPPtr(bound), character.GetSprites()[i]->GetInstanceID());
    }
}
