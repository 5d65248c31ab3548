#include "Runtime/Meshes/Sprites/SpriteRendererAnimationBinding.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"

namespace spriterendererbinding
{
SpriteRendererAnimationBinding* gSpriteBinding = nullptr;
}

void SpriteRendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, InstanceID value) const
{
    auto* renderer = dynamic_cast<SpriteRenderer*>(bound.targetObject);
    if (renderer == nullptr)
        return;
    if (value == kInstanceIDNone)
    {
        renderer->SetSprite(PPtr<Sprite>());
        return;
    }
    Object* object = ResolvePersistentReference(value);
    if (object != nullptr && dynamic_cast<Sprite*>(object) != nullptr)
        renderer->SetSprite(PPtr<Sprite>(static_cast<Sprite*>(object)));
}

InstanceID SpriteRendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    auto* renderer = dynamic_cast<SpriteRenderer*>(bound.targetObject);
    return renderer != nullptr ? renderer->GetSprite().GetInstanceID() : kInstanceIDNone;
}

bool SpriteRendererAnimationBinding::BindProperty(const char* propertyPath, bool isPPtrCurve) const
{
    return isPPtrCurve && propertyPath != nullptr && std::strcmp(propertyPath, "m_Sprite") == 0;
}

int32_t SpriteRendererAnimationBinding::GetValueType(const BoundCurve&) const
{
    return Sprite::kClassID;
}

void RegisterSpriteRendererAnimationBinding()
{
    using spriterendererbinding::gSpriteBinding;
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || gSpriteBinding != nullptr)
        return;
    gSpriteBinding = QUARN_NEW(SpriteRendererAnimationBinding, kMemAnimation)();
    animation->RegisterGenericBinding(SpriteRenderer::kClassID, SpriteRendererAnimationBinding::kBindingKind,
                                      gSpriteBinding);
}

void UnregisterSpriteRendererAnimationBinding()
{
    using spriterendererbinding::gSpriteBinding;
    if (gSpriteBinding == nullptr)
        return;
    // The module must not keep a pointer to the freed binding.
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterGenericBinding(SpriteRenderer::kClassID, SpriteRendererAnimationBinding::kBindingKind,
                                          nullptr);
    QuarnDelete(gSpriteBinding, kMemAnimation);
    gSpriteBinding = nullptr;
}
