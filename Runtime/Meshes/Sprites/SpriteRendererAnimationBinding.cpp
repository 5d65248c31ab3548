/*
 * Lets animation curves of object references change the sprite of a sprite renderer.
 * GenerateBinding accepts the property path, BindValue checks the target object's type, and
 * SetPPtrValue and GetPPtrValue then carry the sprite across as an instance ID. One global binding
 * object serves all renderers: it holds no renderer itself and finds it in the BoundProperty
 * passed to each call. Creation registers it with the animation module, and destruction withdraws
 * it before freeing it.
 */
#include "Runtime/Meshes/Sprites/SpriteRendererAnimationBinding.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"

namespace spritebinding
{
// Owned by the create and destroy functions below; null means that nothing is registered.
SpriteRendererAnimationBinding* gSpriteBinding = nullptr;

SpriteRenderer* BoundSpriteRenderer(const BoundProperty& bound)
{
    // Null for a null target or an object of another class, so callers test the result.
    return dynamic_cast<SpriteRenderer*>(bound.target);
}
} // namespace spritebinding

void SpriteRendererAnimationBinding::SetPPtrValue(const BoundProperty& bound, InstanceID value) const
{
    if (SpriteRenderer* renderer = spritebinding::BoundSpriteRenderer(bound))
        renderer->SetSprite(PPtr<Sprite>(value));
}

InstanceID SpriteRendererAnimationBinding::GetPPtrValue(const BoundProperty& bound) const
{
    const SpriteRenderer* renderer = spritebinding::BoundSpriteRenderer(bound);
    return renderer != nullptr ? renderer->GetSprite().GetInstanceID() : kInstanceIDNone;
}

bool SpriteRendererAnimationBinding::GenerateBinding(const char* propertyPath, bool isPPtrCurve,
                                                     GenericBinding& binding) const
{
    // The null test has to come before strcmp, which may not be given a null string.
    if (!isPPtrCurve || propertyPath == nullptr || std::strcmp(propertyPath, "m_Sprite") != 0)
        return false;
    binding.attribute = 0;
    return true;
}

int32_t SpriteRendererAnimationBinding::BindValue(Object& target, const GenericBinding&, BoundProperty&) const
{
    // Casting the address gives null on a mismatch, where a reference cast would throw.
    return dynamic_cast<SpriteRenderer*>(&target) != nullptr ? int32_t(Sprite::kClassID) : kBoundValueNone;
}

void CreateSpriteRendererAnimationBinding()
{
    using namespace spritebinding;
    IAnimation* animation = GetIAnimation();
    // Without the module nothing is allocated, so a later call can still succeed; a second call
    // keeps the first binding.
    if (animation == nullptr || gSpriteBinding != nullptr)
        return;
    gSpriteBinding = QUARN_NEW(SpriteRendererAnimationBinding, kMemAnimation)();
    animation->RegisterCustomBinding(SpriteRenderer::kClassID, SpriteRendererAnimationBinding::kBindingKind,
                                     gSpriteBinding);
}

void DestroySpriteRendererAnimationBinding()
{
    using namespace spritebinding;
    if (gSpriteBinding == nullptr)
        return;
    // The module must not keep a pointer to the freed binding.
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterCustomBinding(SpriteRenderer::kClassID, SpriteRendererAnimationBinding::kBindingKind,
                                         nullptr);
    QuarnDelete(gSpriteBinding, kMemAnimation);
    // Null again, so that a later create call makes and registers a new binding.
    gSpriteBinding = nullptr;
}
