/*
 * Caches a renderer's transform and bounds and copies them, with its materials and lightmap
 * settings, into a node of a RenderNodeQueue. The bounds and matrix getters here and
 * AddAsRenderNode first run RefreshTransformInfo, which calls the virtual UpdateTransformInfo only
 * when a dirty flag is set. Material data comes through process-wide hooks, copied when installed.
 * The property sheet is reference-counted: the renderer holds one reference and each node takes
 * its own.
 */
#include "Runtime/Camera/Renderers/BaseRenderer.h"

#include "Runtime/Camera/Renderers/RenderNodeQueue.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
RenderNodeMaterialHooks gRenderNodeMaterialHooks;
} // namespace

void SetRenderNodeMaterialHooks(const RenderNodeMaterialHooks* hooks)
{
    gRenderNodeMaterialHooks = hooks != nullptr ? *hooks : RenderNodeMaterialHooks{};
}

const RenderNodeMaterialHooks& GetRenderNodeMaterialHooks()
{
    return gRenderNodeMaterialHooks;
}

BaseRenderer::BaseRenderer(uint8_t rendererKind) : m_RendererKind(rendererKind)
{
}

BaseRenderer::~BaseRenderer()
{
    SetPropertySheet(nullptr);
}

bool BaseRenderer::GetProbeAnchorPosition(Vector3f& out) const
{
    // Resolved once into a local, so the null test and the read use the same pointer.
    const Quarn::Transform* anchor = m_ProbeAnchor;
    if (anchor == nullptr)
        return false;
    out = anchor->GetPosition();
    return true;
}

void BaseRenderer::RenderBatch(const BatchRecord*, int, const VertexChannelMap&, bool)
{
}

void BaseRenderer::RefreshTransformInfo()
{
    if (m_TransformDirty != 0 || m_BoundsDirty != 0)
    {
        // The flags are cleared only after the update, so an override can still see which of the
        // two is set.
        UpdateTransformInfo();
        m_TransformDirty = 0;
        m_BoundsDirty = 0;
    }
}

const AABB& BaseRenderer::GetWorldAABB()
{
    RefreshTransformInfo();
    return m_WorldAABB;
}

const AABB& BaseRenderer::GetLocalAABB()
{
    RefreshTransformInfo();
    return m_LocalAABB;
}

const Matrix4x4f& BaseRenderer::GetWorldMatrix()
{
    RefreshTransformInfo();
    return m_WorldMatrix;
}

void BaseRenderer::SetPropertySheet(ShaderPropertySheet* sheet)
{
    if (m_PropertySheet != nullptr)
        m_PropertySheet->Release(kMemShader);
    m_PropertySheet = sheet;
}

int BaseRenderer::AddAsShadowCaster(RenderNodeQueue& casters, int32_t listIndex, int32_t nodeIndex, int32_t tag)
{
    // By default a caster is an ordinary render node whose source is the given list and node
    // index.
    return AddAsRenderNode(casters, listIndex, nodeIndex, tag);
}

int BaseRenderer::AddAsRenderNode(RenderNodeQueue& queue, int32_t sourceList, int32_t sourceIndex, int32_t tag)
{
    RefreshTransformInfo();
    const int index = int(queue.nodes.size());
    // A full queue doubles its capacity (1, 2, 4, 8), so appending many renderers one by one moves
    // the existing nodes only rarely.
    if (queue.nodes.capacity() == queue.nodes.size())
        queue.nodes.reserve(queue.nodes.empty() ? 1 : 2 * queue.nodes.size());
    queue.nodes.emplace_back();
    RenderNode& node = queue.nodes.back();
    node.sourceList = sourceList;
    node.sourceIndex = sourceIndex;
    node.worldMatrix = m_WorldMatrix;
    node.transformType = m_TransformType;
    // A negative count becomes 0; otherwise the unsigned casts below would turn -1 into a huge
    // allocation size.
    const int materialCount = GetMaterialCount() > 0 ? GetMaterialCount() : 0;
    node.materialCount = materialCount;
    node.propertySheetHash = m_PropertySheet != nullptr ? m_PropertySheet->GetHash() : 0;
    node.lightmapST = m_LightmapST;
    node.dynamicLightmapST = m_LightmapSTDynamic;
    node.lightmapIndex = m_LightmapIndex;
    node.dynamicLightmapIndex = m_LightmapIndexDynamic;
    node.reflectionProbeUsage = m_ReflectionProbeUsage;
    node.worldBounds = m_WorldAABB;
    // No reflection probes exist: an anchor only moves the bounds centre used for probe lookups.
    if (const Quarn::Transform* anchor = m_ProbeAnchor)
        node.worldBounds.m_Center = anchor->GetPosition();
    node.flags = uint8_t((IsBatchable() ? kRenderNodeBatchable : 0) |
                         (m_CastShadows == 2 ? kRenderNodeTwoSidedShadows : 0) |
                         (m_ReceiveShadows != 0 ? kRenderNodeReceiveShadows : 0));
    node.rendererKind = m_RendererKind;
    node.renderer = this;

    const uint32_t materialBytes = uint32_t(materialCount) * uint32_t(sizeof(RenderNodeMaterial));
    // Two parallel arrays with one entry per material slot: index i holds the slot's material
    // record in one and its subset index in the other. The node stores offsets, which GetData
    // turns into addresses at each write.
    node.materialsOffset = queue.AllocateData(materialBytes);
    node.subMeshesOffset = queue.AllocateData(uint32_t(materialCount) * uint32_t(sizeof(int32_t)));
    const RenderNodeMaterialHooks& hooks = GetRenderNodeMaterialHooks();
    for (int i = 0; i < materialCount; ++i)
    {
        RenderNodeMaterial record;
        record.material = GetMaterialID(i);
        if (hooks.resolve == nullptr ||
            !hooks.resolve(record.material, tag, record.sharedData, record.tagValue))
        {
            // An empty or lost slot draws with the fallback material and no tag value.
            record.material = hooks.fallback != nullptr ? hooks.fallback() : kInstanceIDNone;
            // The fallback supplies its shared data, but its own tag value is discarded and -1
            // stored instead. With no hooks installed, the record ends up with kInstanceIDNone,
            // null data and -1.
            int32_t ignored = -1;
            if (hooks.resolve == nullptr || !hooks.resolve(record.material, tag, record.sharedData, ignored))
                record.sharedData = nullptr;
            record.tagValue = -1;
        }
        queue.GetData<RenderNodeMaterial>(node.materialsOffset)[i] = record;
        queue.GetData<int32_t>(node.subMeshesOffset)[i] = GetSubsetIndex(i);
    }
    if (m_PropertySheet != nullptr)
    {
        // The node's own reference keeps the sheet alive if the renderer replaces or drops its
        // sheet while the node is still queued.
        m_PropertySheet->AddRef();
        node.propertySheet = m_PropertySheet;
    }
    return index;
}
