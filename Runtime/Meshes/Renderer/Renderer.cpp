// Renderer: class registration, message handlers, animation bindings, the static-batch identity transform,
// scene membership and the serialized settings.
#include "Runtime/Meshes/Renderer/Renderer.h"

#include <algorithm>

#include "Runtime/Animation/Core/IAnimation.h"
#include "Runtime/Camera/Renderers/RendererSceneInterface.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/AABBOperations.h"
#include "Runtime/Meshes/Renderer/RendererAnimationBindings.h"
#include "Runtime/Meshes/Renderer/RendererUpdateLists.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
// Created together in InitializeClass and freed together in CleanupClass; a non-null
// gRendererBinding stands for both.
RendererAnimationBinding* gRendererBinding = nullptr;
RendererMaterialAnimationBinding* gMaterialBinding = nullptr;
/// The transform of the hidden game object; the object itself belongs to the object registry.
Quarn::Transform* gStaticBatchIdentity = nullptr;

TagManager* FindTagManager()
{
    return dynamic_cast<TagManager*>(GetManagerPtrBySlot(kTagManagerSlot));
}
} // namespace

Renderer::Renderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(kRendererUnknown, label, mode)
{
}

Renderer::Renderer(RendererType type, MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), BaseRenderer(type), m_Materials(label)
{
    m_ReflectionProbeUsage = 1;
    m_LightProbeUsage = 1;
    m_UpdateNode.owner = this;
}

Renderer::~Renderer()
{
    // The update list links to a node inside this object, so a renderer destroyed while queued
    // would leave the list with a dangling pointer.
    Unqueue();
}

// The remapping pass visits just the fields that refer to other objects. The other passes go
// through the settings in a fixed order which, with the Align calls, forms the layout of data
// stored by position, so moving a field changes how existing data is read.
template <class TransferFunction> void Renderer::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    if constexpr (TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_Materials, "m_Materials");
        transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 0x1);
        transfer.Transfer(m_ProbeAnchor, "m_ProbeAnchor");
        // Brings the usage to 0 or 1, as the bool round trip in the other branch does; a value of
        // 3 becomes 0.
        m_LightProbeUsage = m_LightProbeUsage == 1 ? 1 : 0;
    }
    else
    {
        transfer.Transfer(m_Enabled, "m_Enabled", 0x1);
        transfer.Align();
        transfer.Transfer(m_CastShadows, "m_CastShadows");
        // Transferred as a bool but kept as a number. The local carries the value both ways: a
        // write takes it from the field, a read puts it back, and the field ends up as 0 or 1.
        bool receive = m_ReceiveShadows != 0;
        transfer.Transfer(receive, "m_ReceiveShadows");
        m_ReceiveShadows = receive ? 1 : 0;
        transfer.Align();
        transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 0x800001);
        transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic", 0x800001);
        transfer.Transfer(m_LightmapST, "m_LightmapTilingOffset", 0x800001);
        transfer.Transfer(m_LightmapSTDynamic, "m_LightmapTilingOffsetDynamic", 0x800001);
        transfer.Transfer(m_Materials, "m_Materials");
        transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", 0x1);
        transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 0x1);
        bool useProbes = m_LightProbeUsage == 1;
        transfer.Transfer(useProbes, "m_UseLightProbes");
        m_LightProbeUsage = useProbes ? 1 : 0;
        transfer.Align();
        transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
        transfer.Transfer(m_ProbeAnchor, "m_ProbeAnchor");
        transfer.Align();
        transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 0x1);
        transfer.Transfer(m_SortingOrder, "m_SortingOrder", 0x1);
        transfer.Align();
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(Renderer)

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
    // Without the animation module there is nothing to register with, and a repeated call must not
    // replace bindings the module already holds.
    if (animation == nullptr || gRendererBinding != nullptr)
        return;
    gRendererBinding = QUARN_NEW(RendererAnimationBinding, kMemAnimation)();
    gMaterialBinding = QUARN_NEW(RendererMaterialAnimationBinding, kMemAnimation)();
    animation->RegisterCustomBinding(kClassID, RendererAnimationBinding::kBindingKind, gRendererBinding);
    animation->RegisterCustomBinding(kClassID, RendererMaterialAnimationBinding::kBindingKind, gMaterialBinding);
}

void Renderer::PostInitializeClass()
{
    if (gStaticBatchIdentity != nullptr)
        return;
    // Just the pointer to the object's transform is kept. If creation fails it stays null,
    // GetTransformForRendering can then return null for a batched renderer, and
    // UpdateTransformInfo falls back to an identity matrix.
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
        animation->RegisterCustomBinding(kClassID, RendererAnimationBinding::kBindingKind, nullptr);
        animation->RegisterCustomBinding(kClassID, RendererMaterialAnimationBinding::kBindingKind, nullptr);
    }
    QuarnDelete(gRendererBinding, kMemAnimation);
    QuarnDelete(gMaterialBinding, kMemAnimation);
    gRendererBinding = nullptr;
    gMaterialBinding = nullptr;
    RendererUpdateLists::Get().Clear();
}

Quarn::Transform* Renderer::GetStaticBatchIdentityTransform()
{
    return gStaticBatchIdentity;
}

Quarn::Transform* Renderer::GetTransformForRendering() const
{
    // A non-empty subset list is what marks a renderer as statically batched; a batch root alone
    // has no effect. An unbatched renderer without a game object gets null, which callers have to
    // handle.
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

// Object operations.

void Renderer::ReleaseBeforeDestroy()
{
    Unqueue();
    // The scene must not keep the node of a renderer that is going away; its game object may be gone already,
    // so nothing is sent.
    if (m_SceneHandle != -1)
    {
        if (IRendererScene* scene = GetIRendererScene())
            scene->EraseRenderer(m_SceneHandle);
        m_SceneHandle = -1;
        m_IsVisible = 0;
    }
    Component::ReleaseBeforeDestroy();
}

void Renderer::AwakeAfterLoad(int32_t mode)
{
    Component::AwakeAfterLoad(mode);
    // With bit 0 clear, the loaded enable flag may disagree with the current scene membership, so
    // the two are reconciled here.
    if ((mode & 1) == 0)
        SetHasGeometry(m_HasGeometry);
    // Mode bits 0, 2 and 3 refresh the cached layer value; a mode of 2, for instance, keeps the
    // old one. Without a tag manager the value is 0. This has to come before RecomputeSortingKey,
    // which builds the key from it.
    if ((mode & 0xD) != 0)
    {
        const TagManager* tags = FindTagManager();
        m_SortingLayerValue = int16_t(tags != nullptr ? tags->SortingLayerIDToValue(uint32_t(m_SortingLayerID)) : 0);
    }
    // Queues an active renderer even when SetHasGeometry found its membership right, since loaded
    // data can also change what the scene node holds; an inactive one is taken off its list.
    SetNeedsUpdate(m_GameObject != nullptr && m_GameObject->IsActive());
    RecomputeSortingKey();
}

void Renderer::CheckConsistency()
{
    Component::CheckConsistency();
    SyncSubsetIndices();
}

void Renderer::Reset()
{
    Component::Reset();
    SetMaterialCount(1);
}

void Renderer::NotificationMaskChanged(uint32_t mask)
{
    if (IRendererScene* scene = GetIRendererScene(); scene != nullptr && m_SceneHandle != -1)
        if (RendererNode* node = scene->GetNode(m_SceneHandle))
            node->needsCullCallback = (mask & kWillRenderObjectMessageBit) != 0 ? 1 : 0;
}

void Renderer::Deactivate(int32_t)
{
    // Leaving the scene also sends the invisible message if the renderer was visible; unlinking
    // then cancels an update that is still waiting.
    RemoveFromScene();
    Unqueue();
}

// BaseRenderer operations.

void Renderer::OnBecameVisible()
{
    m_IsVisible = 1;
    Object::NotifyEventListeners(this, kObjectEventBecameVisible);
    MessageArgument none;
    SendNativeMessage(kOnBecameVisible, none);
}

void Renderer::OnBecameInvisible()
{
    m_IsVisible = 0;
    MessageArgument none;
    SendNativeMessage(kOnBecameInvisible, none);
    Object::NotifyEventListeners(this, kObjectEventBecameInvisible);
}

uint32_t Renderer::GetLayer() const
{
    return m_GameObject != nullptr ? m_GameObject->GetLayer() : 0;
}

InstanceID Renderer::GetMaterialID(int index) const
{
    if (index < 0 || size_t(index) >= m_Materials.size())
        return kInstanceIDNone;
    return m_Materials[size_t(index)].GetInstanceID();
}

int Renderer::GetSubsetIndex(int index) const
{
    // A stored list shorter than the material slots answers the slot itself past its end.
    if (index >= 0 && size_t(index) < m_SubsetIndices.size())
        return int(m_SubsetIndices[size_t(index)]);
    return index;
}

// Works in dependency order: the matrix, the local bounds, then the world box from both. The dirty
// flags are read here but stay set until ClearDirtyFlags, so a second call before that computes
// the matrix and local bounds again.
void Renderer::UpdateTransformInfo()
{
    const Quarn::Transform* transform = GetTransformForRendering();
    if (m_TransformDirty != 0)
    {
        if (transform != nullptr)
            m_TransformType = transform->GetLocalToWorldMatrix(m_WorldMatrix);
        else
        {
            m_WorldMatrix.SetIdentity();
            m_TransformType = 0;
        }
    }
    if (m_BoundsDirty != 0)
        UpdateLocalAABB();
    m_WorldAABB = TransformAABB(m_LocalAABB, m_WorldMatrix);
}

// Scene membership.

bool Renderer::BelongsInScene() const
{
    // Scene membership does not follow these conditions by itself: after one of them changes,
    // SetHasGeometry or an update has to run, or the scene keeps the old state.
    return m_Enabled && m_HasGeometry && m_GameObject != nullptr && m_GameObject->IsActive();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    SetHasGeometry(m_HasGeometry);
}

// Leaving the scene takes effect at once, while entering it is only queued here; the insertion
// itself is made by UpdateRenderer.
void Renderer::SetHasGeometry(bool hasGeometry)
{
    m_HasGeometry = hasGeometry;
    const bool belongs = BelongsInScene();
    const bool inScene = m_SceneHandle != -1;
    // A renderer switched off while it is queued but not yet inserted also returns here and stays
    // on its list; UpdateRenderer tests BelongsInScene again before it adds anything.
    if (belongs == inScene)
        return;
    if (!belongs)
    {
        RemoveFromScene();
        Unqueue();
        Object::NotifyEventListeners(this, kObjectEventBecameInvisible);
        return;
    }
    if (!IsQueuedForUpdate())
        RendererUpdateLists::Get().Append(m_UpdateNode, RendererUpdateLists::Get().queued);
}

void Renderer::UpdateRenderer()
{
    if (BelongsInScene())
    {
        AddToScene();
        UpdateSceneNode();
    }
    else
        RemoveFromScene();
}

void Renderer::AddToScene()
{
    if (m_SceneHandle != -1)
        return;
    if (IRendererScene* scene = GetIRendererScene())
        m_SceneHandle = scene->InsertRenderer(this);
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == -1)
        return;
    if (IRendererScene* scene = GetIRendererScene())
        scene->EraseRenderer(m_SceneHandle);
    // The handle is cleared before the message goes out, so a handler that calls back into the
    // renderer finds it outside the scene and does not erase the node a second time.
    m_SceneHandle = -1;
    if (m_IsVisible != 0)
        OnBecameInvisible();
}

void Renderer::UpdateSceneNode()
{
    IRendererScene* scene = GetIRendererScene();
    if (scene == nullptr || m_SceneHandle == -1)
        return;
    RendererNode* node = scene->GetNode(m_SceneHandle);
    AABB* bounds = scene->GetNodeBounds(m_SceneHandle);
    if (node == nullptr || bounds == nullptr)
        return;
    *bounds = GetWorldAABB();
    node->boundsDirty = 0;
    node->needsCullCallback =
        m_GameObject != nullptr && (m_GameObject->GetSupportedMessageMask() & kWillRenderObjectMessageBit) != 0;
    node->layer = GetLayer();
    if (node->layer > 31 && !m_LoggedLayerOutOfRange)
    {
        // Culling has no mask bit or distance for such a layer: the renderer is never drawn.
        m_LoggedLayerOutOfRange = true;
        ErrorStringObject("Renderer on a game object whose layer is not between 0 and 31 is not rendered.",
                          GetInstanceID());
    }
    node->lodDataIndex = 0;
    node->lodGroupIndex = 0;
    node->lodMask = 0;
}

void Renderer::BoundsChanged()
{
    // The flag is set outside the scene too, so the next UpdateTransformInfo calls
    // UpdateLocalAABB; the scene itself is told just when it holds a node for this renderer.
    m_BoundsDirty = 1;
    if (m_SceneHandle == -1)
        return;
    if (IRendererScene* scene = GetIRendererScene())
        scene->MarkBoundsDirty(m_SceneHandle);
}

// Material slots and subsets.

void Renderer::SetMaterialCount(int n)
{
    n = std::max(n, 0);
    if (size_t(n) == m_Materials.size())
        return;
    // Builds a new array under the same memory label and copies the slots that survive: [A, B, C]
    // cut to 2 becomes [A, B], and grown to 4 it gains one empty slot at the end. A negative count
    // was raised to 0 above.
    dynamic_array<MaterialReference> resized(m_Materials.get_label());
    resized.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        resized.push_back(size_t(i) < m_Materials.size() ? m_Materials[size_t(i)] : MaterialReference());
    m_Materials = std::move(resized);
    SyncSubsetIndices();
    BoundsChanged();
}

void Renderer::SetMaterial(InstanceID material, int index)
{
    if (index >= 0 && size_t(index) < m_Materials.size())
        m_Materials[size_t(index)] = MaterialReference(material);
}

ShaderPropertySheet& Renderer::GetOrCreatePropertySheet()
{
    // A missing sheet is made, and one that is also held elsewhere is copied so that the other
    // holder keeps its values. A reference from an earlier call may therefore belong to a sheet
    // this renderer no longer uses; fetch it again before writing.
    if (m_PropertySheet == nullptr)
        SetPropertySheet(QUARN_NEW(ShaderPropertySheet, kMemShader)(GetMemoryLabel()));
    else if (m_PropertySheet->GetRefCount() > 1)
        SetPropertySheet(QUARN_NEW(ShaderPropertySheet, kMemShader)(GetMemoryLabel(), *m_PropertySheet));
    return *m_PropertySheet;
}

void Renderer::SetSubsetIndex(int index, uint32_t value)
{
    // With three materials and an empty list, SetSubsetIndex(1, 7) first builds {0, 1, 2} and then
    // stores {0, 7, 2}. As the list is no longer empty, GetTransformForRendering treats the
    // renderer as statically batched from then on.
    if (m_SubsetIndices.empty())
        for (size_t i = 0; i < m_Materials.size(); ++i)
            m_SubsetIndices.push_back(uint32_t(i));
    if (index >= 0 && size_t(index) < m_SubsetIndices.size())
        m_SubsetIndices[size_t(index)] = value;
    BoundsChanged();
}

void Renderer::ClearSubsetIndices()
{
    // Swapping with an empty vector hands the storage back as well, which clear() need not do.
    std::vector<uint32_t>().swap(m_SubsetIndices);
    BoundsChanged();
}

void Renderer::SyncSubsetIndices()
{
    if (!m_SubsetIndices.empty() && m_SubsetIndices.size() != m_Materials.size())
    {
        // The old size is noted before the resize because the added entries must hold their own
        // index, not the zero that resize writes: {5, 6} with four materials becomes {5, 6, 2, 3}.
        // An empty list is left alone, as it means no batching.
        const size_t old = m_SubsetIndices.size();
        m_SubsetIndices.resize(m_Materials.size());
        for (size_t i = old; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = uint32_t(i);
    }
    BoundsChanged();
}

// Sorting.

void Renderer::SetSortingLayerID(int32_t id)
{
    if (id == m_SortingLayerID)
        return;
    // The ID is checked before anything is stored, so a refused one leaves the layer, its value
    // and the sorting key as they were. Without a tag manager a changed ID is refused as well.
    const TagManager* tags = FindTagManager();
    if (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(uint32_t(id)))
    {
        ErrorStringObject(kInvalidSortingLayerError, GetInstanceID());
        return;
    }
    m_SortingLayerID = id;
    m_SortingLayerValue = int16_t(tags->SortingLayerIDToValue(uint32_t(id)));
    RecomputeSortingKey();
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    RecomputeSortingKey();
}

// Update lists.

void Renderer::SetNeedsUpdate(bool needsUpdate)
{
    RendererUpdateLists& lists = RendererUpdateLists::Get();
    if (needsUpdate)
    {
        // A node has one pair of links and so fits on one list at a time; a renderer already on
        // the deferred list stays there.
        if (!IsQueuedForUpdate())
            lists.Append(m_UpdateNode, lists.queued);
    }
    else
        Unqueue();
}

void Renderer::Unqueue()
{
    // ReleaseBeforeDestroy and the destructor both come here, so Unlink also gets nodes that are
    // on no list and has to accept them.
    RendererUpdateLists::Unlink(m_UpdateNode);
}

void Renderer::UpdateQueuedRenderers(bool mergeDeferred)
{
    RendererUpdateLists::Get().Work(mergeDeferred);
}

size_t Renderer::CountQueuedRenderers()
{
    return RendererUpdateLists::Get().queued.Count();
}

size_t Renderer::CountDeferredRenderers()
{
    return RendererUpdateLists::Get().deferred.Count();
}

void Renderer::OnTransformChanged(Object* receiver, int32_t, MessageArgument*)
{
    if (Renderer* renderer = dynamic_cast<Renderer*>(receiver))
    {
        // BoundsChanged alone would not do: UpdateTransformInfo rereads the transform's matrix
        // just when this flag is set.
        renderer->m_TransformDirty = 1;
        renderer->BoundsChanged();
    }
}

void Renderer::OnLayersChanged(Object* receiver, int32_t, MessageArgument*)
{
    Renderer* renderer = dynamic_cast<Renderer*>(receiver);
    if (renderer == nullptr || renderer->m_SceneHandle == -1)
        return;
    // Writes the layer straight into the node without queueing a full update. A renderer outside
    // the scene has no node to change, and UpdateSceneNode fills in its layer on insertion.
    if (IRendererScene* scene = GetIRendererScene())
        if (RendererNode* node = scene->GetNode(renderer->m_SceneHandle))
            node->layer = renderer->GetLayer();
}
