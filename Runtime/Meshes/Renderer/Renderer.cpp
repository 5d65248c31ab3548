// Renderer: class registration, message handlers, animation bindings and the static-batch identity transform.
#include "Runtime/Meshes/Renderer/Renderer.h"

#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Meshes/Renderer/RendererAnimationBindings.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace
{
RendererAnimationBinding* gRendererBinding = nullptr;
RendererMaterialAnimationBinding* gMaterialBinding = nullptr;
/// The transform of the hidden game object; the object itself belongs to the object registry.
Quarn::Transform* gStaticBatchIdentity = nullptr;
} // namespace

Renderer::Renderer(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode)
{
}

Renderer::~Renderer() = default;

void Renderer::RegisterClassCallbacks()
{
    AddClassRegistrationCallback(kClassID, &RegisterClassInfo<Renderer>, &Renderer::InitializeClass,
                                 &Renderer::PostInitializeClass, &Renderer::CleanupClass);
}

void Renderer::InitializeClass()
{
    if (IsMessageHandlerRegistrationOpen())
    {
        AddComponentMessageHandler(kClassID, kOnTransformChanged, &Renderer::OnTransformChanged, 100000);
        AddComponentMessageHandler(kClassID, kOnLayersChanged, &Renderer::OnLayersChanged, 0);
    }
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || gRendererBinding != nullptr)
        return;
    gRendererBinding = QUARN_NEW(RendererAnimationBinding, kMemAnimation)();
    gMaterialBinding = QUARN_NEW(RendererMaterialAnimationBinding, kMemAnimation)();
    animation->RegisterGenericBinding(kClassID, RendererAnimationBinding::kBindingKind, gRendererBinding);
    animation->RegisterGenericBinding(kClassID, RendererMaterialAnimationBinding::kBindingKind, gMaterialBinding);
}

void Renderer::PostInitializeClass()
{
    if (gStaticBatchIdentity != nullptr)
        return;
    Quarn::GameObject* go =
        CreateGameObjectWithHideFlags("", false, kStaticBatchIdentityHideFlags, Quarn::Transform::kClassName, nullptr);
    if (go != nullptr)
        gStaticBatchIdentity = dynamic_cast<Quarn::Transform*>(go->FindTransform());
}

void Renderer::CleanupClass()
{
    gStaticBatchIdentity = nullptr;
    // The module must not keep pointers to the freed bindings.
    if (IAnimation* animation = GetIAnimation(); animation != nullptr && gRendererBinding != nullptr)
    {
        animation->RegisterGenericBinding(kClassID, RendererAnimationBinding::kBindingKind, nullptr);
        animation->RegisterGenericBinding(kClassID, RendererMaterialAnimationBinding::kBindingKind, nullptr);
    }
    QuarnDelete(gRendererBinding, kMemAnimation);
    QuarnDelete(gMaterialBinding, kMemAnimation);
    gRendererBinding = nullptr;
    gMaterialBinding = nullptr;
}

Quarn::Transform* Renderer::GetStaticBatchIdentityTransform()
{
    return gStaticBatchIdentity;
}

Quarn::Transform* Renderer::GetTransformForRendering() const
{
    if (m_SubsetIndices.empty())
        return m_GameObject != nullptr ? dynamic_cast<Quarn::Transform*>(m_GameObject->FindTransform()) : nullptr;
    // Statically batched: the combined mesh is in the root's space, or already in world space.
    if (Quarn::Transform* root = m_StaticBatchRoot)
        return root;
    return gStaticBatchIdentity;
}

void Renderer::SetStaticBatchRoot(const Quarn::Transform* root)
{
    m_StaticBatchRoot = root;
}

void Renderer::OnTransformChanged(Object* receiver, int32_t, MessageArgument*)
{
    if (Renderer* renderer = dynamic_cast<Renderer*>(receiver))
    {
        renderer->m_TransformDirty = true;
        renderer->BoundsChanged();
    }
}

void Renderer::OnLayersChanged(Object*, int32_t, MessageArgument*)
{
    // A renderer takes its layer into the scene when it is drawn; it holds no scene node to update.
}
