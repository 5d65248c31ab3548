// BaseRenderer: the render-side record every drawable thing shares (scene renderer components and per-camera
// intermediate renderers): shadow and lightmap settings, the cached world matrix and bounds, the sorting key,
// the shared property block, and the operation that turns it into a render node.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

class BaseRenderer;
class ShaderPropertySheet;
class ThreadSharedObject;
class VertexChannelMap;
struct RenderNodeQueue;

namespace Quarn
{
class Transform;
} // namespace Quarn

/// Renderer kinds.
enum RendererType : uint8_t
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSprite = 4,
    kRendererParticle = 5,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererIntermediate = 10, ///< one-frame renderers; the tests' stand-in renderers take it too
    kRendererTypeCount = 11,
};

/// Shadow casting 3: only drawn into shadow maps, never by the camera passes.
inline constexpr uint8_t kShadowCastingShadowsOnly = 3;

/// The default sorting key: layer value 0, order 0.
inline constexpr uint32_t kDefaultSortingKey = 0x80008000u;
/// ((layer value + 0x8000) << 16) | (order + 0x8000), each half modulo 65536.
inline uint32_t MakeSortingKey(int32_t layerValue, int32_t order)
{
    return (uint32_t(layerValue + 0x8000) & 0xFFFFu) << 16 | (uint32_t(order + 0x8000) & 0xFFFFu);
}

/// One draw of a run handed to a renderer's batch draw.
struct BatchRecord
{
    Matrix4x4f worldMatrix;
    BaseRenderer* renderer = nullptr;
    int32_t nodeIndex = -1; ///< -1: a renderer queued directly
    int32_t subMesh = 0;
    uint32_t transformType = 0;
};

class BaseRenderer
{
public:
    explicit BaseRenderer(uint8_t rendererKind);
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    /// Draws material slot `subMesh` with the pass's channels (the world matrix is set by the caller); each
    /// kind draws itself, the base draws nothing.
    virtual void Render(int /*subMesh*/, const VertexChannelMap& /*channels*/) {}
    /// Appends a node for this renderer to the queue; returns its index.
    virtual int AddAsRenderNode(RenderNodeQueue& queue, int32_t sourceList, int32_t sourceIndex, int32_t tag);
    /// Appends this renderer to a shadow map's casters as a render node of the node at `nodeIndex` of renderer
    /// list `listIndex` (its material slots with their sub-mesh values, its cleanup callback); its index.
    virtual int AddAsShadowCaster(RenderNodeQueue& casters, int32_t listIndex, int32_t nodeIndex, int32_t tag);
    /// Whether the loops may collect consecutive draws of this kind into one batch draw.
    virtual bool IsBatchable() const { return false; }
    /// Draws a run of collected draws of this renderer kind; `dynamicBatching` allows merging them.
    virtual void RenderBatch(const BatchRecord* records, int count, const VertexChannelMap& channels,
                             bool dynamicBatching);
    virtual void OnBecameVisible() { m_IsVisible = 1; }
    virtual void OnBecameInvisible() { m_IsVisible = 0; }
    virtual uint32_t GetLayer() const { return 0; }
    /// Subtracted from the sort distance.
    virtual float GetSortOffset() const { return 0.0f; }
    virtual int GetMaterialCount() const { return 0; }
    /// Instance ID of the material in slot `index` (callers pass an index below the count).
    virtual InstanceID GetMaterialID(int /*index*/) const { return kInstanceIDNone; }
    virtual int GetSubsetIndex(int index) const { return index; }
    virtual int32_t GetStaticBatchIndex() const { return 0; }
    virtual int32_t GetMeshHandle() const { return 0; }
    /// Refreshes the world matrix (transform dirty) and local bounds (bounds dirty), then the world bounds.
    virtual void UpdateTransformInfo() {}
    /// The renderer scene moved this renderer's node to another index.
    virtual void SetSceneHandle(int32_t /*handle*/) {}

    /// The world bounds, refreshed first when either dirty flag is set.
    const AABB& GetWorldAABB();
    const AABB& GetLocalAABB();
    const Matrix4x4f& GetWorldMatrix();
    uint32_t GetTransformType() const { return m_TransformType; }
    /// The cached values as the last refresh left them, for worker jobs that run after the scene refreshed
    /// its dirty renderers and must not refresh one themselves.
    const AABB& GetCachedLocalAABB() const { return m_LocalAABB; }
    const Matrix4x4f& GetCachedWorldMatrix() const { return m_WorldMatrix; }
    /// Runs UpdateTransformInfo when either dirty flag is set and clears both.
    void RefreshTransformInfo();
    /// Where the cached world matrix lies; the dirty flags sit just before it, the world bounds and transform
    /// type just after. For loops over many renderers to prefetch ahead.
    const void* GetTransformBlockAddress() const { return &m_WorldMatrix; }

    uint8_t GetRendererKind() const { return m_RendererKind; }
    uint8_t GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(uint8_t value) { m_CastShadows = value; }
    bool GetReceiveShadows() const { return m_ReceiveShadows != 0; }
    void SetReceiveShadows(bool value) { m_ReceiveShadows = value ? 1 : 0; }
    bool IsVisibleInScene() const { return m_IsVisible != 0; }
    uint32_t GetSortingKey() const { return m_SortingKey; }
    void SetSortingKey(uint32_t key) { m_SortingKey = key; }
    uint16_t GetLightmapIndex() const { return m_LightmapIndex; }
    uint16_t GetDynamicLightmapIndex() const { return m_LightmapIndexDynamic; }
    const Vector4f& GetLightmapST() const { return m_LightmapST; }
    const Vector4f& GetDynamicLightmapST() const { return m_LightmapSTDynamic; }
    void SetLightmapIndex(uint16_t index) { m_LightmapIndex = index; }
    void SetDynamicLightmapIndex(uint16_t index) { m_LightmapIndexDynamic = index; }
    void SetDynamicLightmapST(const Vector4f& scaleOffset) { m_LightmapSTDynamic = scaleOffset; }
    int32_t GetLightProbeUsage() const { return m_LightProbeUsage; }
    void SetLightProbeUsage(int32_t usage) { m_LightProbeUsage = usage; }
    /// The light-probe cell the last probe lookup ended in, where the next one starts (-1: none yet).
    int32_t GetLightProbeCell() const { return m_LightProbeCell; }
    void SetLightProbeCell(int32_t cell) const { m_LightProbeCell = cell; }
    /// The probe anchor's world position; false when the renderer has no anchor that resolves.
    bool GetProbeAnchorPosition(Vector3f& out) const;
    int32_t GetReflectionProbeUsage() const { return m_ReflectionProbeUsage; }
    /// The property block; null without one.
    ShaderPropertySheet* GetPropertySheet() const { return m_PropertySheet; }
    /// Keeps `sheet` (one reference taken over), releasing any previous one.
    void SetPropertySheet(ShaderPropertySheet* sheet);

    bool IsTransformDirtyFlag() const { return m_TransformDirty != 0; }
    bool IsBoundsDirtyFlag() const { return m_BoundsDirty != 0; }

protected:
    Vector4f m_LightmapST{1, 1, 0, 0};
    Vector4f m_LightmapSTDynamic{1, 1, 0, 0};
    uint16_t m_LightmapIndex = 0xFFFF;
    uint16_t m_LightmapIndexDynamic = 0xFFFF;
    uint8_t m_RendererKind;
    uint8_t m_CastShadows = 1;
    uint8_t m_ReceiveShadows = 1;
    uint8_t m_IsVisible = 0;
    int32_t m_ReflectionProbeUsage = 0;
    uint8_t m_TransformDirty = 1;
    uint8_t m_BoundsDirty = 1;
    // The transform block that culling copies per visible renderer, kept together after its dirty flags.
    Matrix4x4f m_WorldMatrix;
    AABB m_WorldAABB;
    uint32_t m_TransformType = 0;
    AABB m_LocalAABB;
    ShaderPropertySheet* m_PropertySheet = nullptr;
    uint32_t m_SortingKey = kDefaultSortingKey;
    int32_t m_LightProbeUsage = 0;
    int32_t m_ProbeLookupSlot = -1;
    mutable int32_t m_LightProbeCell = -1;
    PPtr<Quarn::Transform> m_ProbeAnchor;
};

/// How render nodes find a material's shared data and tag value, and the fallback for an empty slot; the
/// shader assets' library installs it. Without it a slot's record holds its ID, no data and tag value -1.
struct RenderNodeMaterialHooks
{
    /// Fills the material's shared data (one reference added) and its value for `tag` (-1 when none); false
    /// when the ID does not resolve to a material.
    bool (*resolve)(InstanceID material, int32_t tag, ThreadSharedObject*& sharedData, int32_t& tagValue) = nullptr;
    /// The fallback material drawn in place of an empty slot.
    InstanceID (*fallback)() = nullptr;
    /// Releases one reference to a material's shared data.
    void (*release)(ThreadSharedObject* sharedData) = nullptr;
};
void SetRenderNodeMaterialHooks(const RenderNodeMaterialHooks* hooks);
const RenderNodeMaterialHooks& GetRenderNodeMaterialHooks();
