// Renderer: the abstract component every renderer in the scene derives from, joined with its BaseRenderer
// record: the serialized settings (enable flag, material slots, subset indices, sorting layer and order,
// lightmap and probe settings), the renderer scene membership it keeps up to date through the process-wide
// update lists, and the transform it renders in. Statically batched renderers (those with subset indices)
// whose batch root does not resolve render in a hidden identity transform the class makes when graphics start.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/Component.h"

namespace Quarn
{
class Transform;
} // namespace Quarn

/// The class name material references are stored under (the material class lives above this library).
struct RendererMaterialClass
{
    static constexpr const char* kClassName = "Material";
};
using MaterialReference = PPtr<RendererMaterialClass>;

class Renderer : public Quarn::Component, public BaseRenderer
{
    QUARN_DECLARE_CLASS(Renderer, Quarn::Component)

public:
    /// Hide flags of the hidden game object that holds the static-batch identity transform.
    static constexpr uint32_t kStaticBatchIdentityHideFlags = 61;
    /// Bit of the game object's message mask set when a script handles "OnWillRenderObject".
    static constexpr uint32_t kWillRenderObjectMessageBit = 1u << 4;
    /// The error an unknown sorting layer ID logs.
    static constexpr const char* kInvalidSortingLayerError =
        "Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list).";

    Renderer(MemoryLabel label, ObjectCreationMode mode);
    Renderer(RendererType type, MemoryLabel label, ObjectCreationMode mode);
    ~Renderer() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Adds the class's registration record: the class info, the class initialiser, the post-initialiser run
    /// when graphics start, and the clean-up.
    static void RegisterClassCallbacks();
    /// Registers the message handlers and, when the animation module exists, the two animation bindings.
    static void InitializeClass();
    /// Creates the hidden game object with the static-batch identity transform.
    static void PostInitializeClass();
    /// Forgets the identity transform and frees the animation bindings.
    static void CleanupClass();
    /// The static-batch identity transform; null before graphics start and after clean-up.
    static Quarn::Transform* GetStaticBatchIdentityTransform();

    // Object and component operations.
    void ReleaseBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void NotificationMaskChanged(uint32_t mask) override;
    void Deactivate(int32_t mode) override;

    // BaseRenderer operations.
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    uint32_t GetLayer() const override;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    InstanceID GetMaterialID(int index) const override;
    /// The slot's sub-mesh: its subset index when the list has one for it, else the index itself.
    int GetSubsetIndex(int index) const override;
    void UpdateTransformInfo() override;
    /// The local bounds; nothing in the base (subclasses set m_LocalAABB).
    virtual void UpdateLocalAABB() {}
    /// Adds the renderer to the scene or removes it, and refreshes its node.
    virtual void UpdateRenderer();

    /// The game object's transform; for a statically batched renderer the batch root, or the identity
    /// transform when the root does not resolve.
    Quarn::Transform* GetTransformForRendering() const;

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool HasGeometry() const { return m_HasGeometry; }
    /// Stores the flag and reconciles scene membership.
    void SetHasGeometry(bool hasGeometry);
    /// Resizes the slots to n (new slots empty).
    void SetMaterialCount(int n);
    void SetMaterial(InstanceID material, int index);
    const dynamic_array<MaterialReference>& GetMaterials() const { return m_Materials; }
    /// The property block to write: made when missing, copied first while shared with the render side.
    ShaderPropertySheet& GetOrCreatePropertySheet();

    const std::vector<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    void SetSubsetIndices(std::vector<uint32_t> indices) { m_SubsetIndices = std::move(indices); }
    /// Fills the list with 0, 1, ... first when it is empty; an index outside it is ignored.
    void SetSubsetIndex(int index, uint32_t value);
    void ClearSubsetIndices();
    /// A non-empty list whose size differs from the material count is resized to it.
    void SyncSubsetIndices();
    void SetStaticBatchRoot(const Quarn::Transform* root);

    int32_t GetSortingLayerID() const { return m_SortingLayerID; }
    /// An ID the tag manager does not know is refused with an error.
    void SetSortingLayerID(int32_t id);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int16_t order);
    int16_t GetSortingLayerValue() const { return m_SortingLayerValue; }

    int32_t GetSceneHandle() const { return m_SceneHandle; }
    /// Called by the renderer scene when it moves this renderer's node.
    void SetSceneHandle(int32_t handle) override { m_SceneHandle = handle; }

    bool IsTransformDirty() const { return m_TransformDirty != 0; }
    bool IsBoundsDirty() const { return m_BoundsDirty != 0; }
    /// Clears both dirty flags: the world bounds were read.
    void ClearDirtyFlags() { m_TransformDirty = m_BoundsDirty = 0; }
    /// Marks the bounds for recomputation and queues the scene node for a bounds refresh.
    void BoundsChanged();

    /// true: appends the renderer to the update list unless it is on a list; false: unlinks it.
    void SetNeedsUpdate(bool needsUpdate);
    bool IsQueuedForUpdate() const { return m_UpdateNode.list != nullptr; }
    /// Works off the update list; with `mergeDeferred` the deferred list is merged in first.
    static void UpdateQueuedRenderers(bool mergeDeferred);
    static size_t CountQueuedRenderers();
    static size_t CountDeferredRenderers();

private:
    friend struct RendererUpdateLists;
    struct UpdateNode
    {
        UpdateNode* previous = nullptr;
        UpdateNode* next = nullptr;
        Renderer* owner = nullptr;
        void* list = nullptr;
    };

    bool BelongsInScene() const;
    void AddToScene();
    void RemoveFromScene();
    void UpdateSceneNode();
    void RecomputeSortingKey() { m_SortingKey = MakeSortingKey(m_SortingLayerValue, m_SortingOrder); }
    void Unqueue();

    static void OnTransformChanged(Object* receiver, int32_t messageID, MessageArgument* argument);
    static void OnLayersChanged(Object* receiver, int32_t messageID, MessageArgument* argument);

    int32_t m_SceneHandle = -1;
    dynamic_array<MaterialReference> m_Materials;
    std::vector<uint32_t> m_SubsetIndices;
    PPtr<Quarn::Transform> m_StaticBatchRoot;
    UpdateNode m_UpdateNode;
    bool m_Enabled = true;
    bool m_HasGeometry = true;
    bool m_LoggedLayerOutOfRange = false;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int16_t m_SortingLayerValue = 0;
};
