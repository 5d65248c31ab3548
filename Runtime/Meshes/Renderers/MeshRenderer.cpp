/*
 * Resolves the mesh reference into a cached pointer and feeds bounds, immediate draws, batches and
 * queued render nodes from that pointer. UpdateCachedMesh is where a new pointer is taken: it also
 * moves this renderer's node into the user list of the new mesh, through which change and delete
 * messages concern it. Those messages end in MeshChanged, which marks the bounds stale. The
 * pointer owns nothing, so it has to be cleared when the mesh is deleted and before the renderer
 * is destroyed.
 */
#include "Runtime/Meshes/Renderers/MeshRenderer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Draw/DrawHelpers.h"
#include "Runtime/Meshes/Batching/MeshRenderNodeCallbacks.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

MeshRenderer::MeshRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(kRendererMesh, label, mode)
{
    // The list node lives inside the renderer, and this back pointer leads from a mesh's user list
    // to the component.
    m_MeshNode.owner = this;
}

MeshRenderer::~MeshRenderer()
{
    // The node's memory goes away with the renderer, so a mesh still listing it would walk into
    // freed memory.
    MeshUserList::Unlink(m_MeshNode);
}

void MeshRenderer::RegisterClassCallbacks()
{
    AddClassRegistrationCallback(kClassID, &RegisterClassInfo<MeshRenderer>, &MeshRenderer::InitializeClass, nullptr,
                                 nullptr);
}

void MeshRenderer::InitializeClass()
{
    if (!IsMessageHandlerRegistrationOpen())
        return;
    // Bounds changes and geometry changes share one handler, because both only require the bounds
    // to be taken anew.
    AddComponentMessageHandler(kClassID, kOnDidModifyMeshBounds, &MeshRenderer::OnMeshModified, 0);
    AddComponentMessageHandler(kClassID, kOnDidModifyMesh, &MeshRenderer::OnMeshModified, 0);
    AddComponentMessageHandler(kClassID, kOnDidModifyMeshDelete, &MeshRenderer::OnMeshDeleted, 0);
}

void MeshRenderer::OnMeshModified(Object* receiver, int32_t, MessageArgument*)
{
    if (MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(receiver))
        renderer->MeshChanged();
}

void MeshRenderer::OnMeshDeleted(Object* receiver, int32_t, MessageArgument*)
{
    // The mesh empties its own user list.
    if (MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(receiver))
    {
        // Cleared before MeshChanged, so that bounds computed from here on see no mesh instead of
        // a dying one. The reference in m_Mesh stays.
        renderer->m_CachedMesh = nullptr;
        renderer->MeshChanged();
    }
}

void MeshRenderer::MeshChanged()
{
    m_TransformDirty = 1;
    BoundsChanged();
}

void MeshRenderer::ReleaseBeforeDestroy()
{
    MeshUserList::Unlink(m_MeshNode);
    m_CachedMesh = nullptr;
    Super::ReleaseBeforeDestroy();
}

void MeshRenderer::AwakeAfterLoad(int32_t mode)
{
    // Transfer does not carry m_Mesh, so it holds a mesh here only if SetMesh ran earlier. If the
    // filter wakes later, its own AwakeAfterLoad delivers the mesh.
    Super::AwakeAfterLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::SetMesh(InstanceID mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh;
    // Compares resolved objects, not IDs, so calling again after a reference starts or stops
    // resolving still updates the cache. With no previous mesh the subset indices below are kept,
    // which lets loaded static batch data survive the first assignment.
    if (mesh == m_CachedMesh)
        return;
    // Subsets of a static batch name sub-meshes of the mesh they were made for.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    // The new pointer must be in place before MeshChanged announces the change, otherwise bounds
    // could be taken from the old mesh.
    m_CachedMesh = mesh;
    MeshChanged();
    // One node can sit in one list only, so it leaves the old mesh's list before joining the new
    // one.
    MeshUserList::Unlink(m_MeshNode);
    if (mesh != nullptr)
        mesh->AddObjectUser(m_MeshNode);
}

Mesh* MeshRenderer::GetAdditionalVertexStreams()
{
    Mesh* streams = m_AdditionalVertexStreams;
    // Without a main mesh there is nothing to compare, and the second mesh is returned as it is.
    // Equal counts pass; 80 vertices against a main mesh of 100 do not.
    if (streams == nullptr || m_CachedMesh == nullptr || streams->GetVertexCount() >= m_CachedMesh->GetVertexCount())
        return streams;
    // Its streams would be read for every vertex of the main mesh.
    if (!m_ReportedShortStreams)
    {
        // The draw paths call this again and again, so the flag keeps one bad mesh from flooding
        // the log.
        m_ReportedShortStreams = true;
        ErrorStringObject(FormatString("Mesh '%s' of the additional vertex streams has %u vertices, fewer than the "
                                       "%u of mesh '%s': it is not drawn.",
                                       streams->GetName(), streams->GetVertexCount(), m_CachedMesh->GetVertexCount(),
                                       m_CachedMesh->GetName()),
                          GetInstanceID());
    }
    return nullptr;
}

void MeshRenderer::UpdateLocalAABB()
{
    const Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
    {
        m_LocalAABB = AABB{};
        return;
    }
    if (GetSubsetIndices().empty())
    {
        m_LocalAABB = mesh->GetLocalAABB();
        return;
    }
    const std::vector<SubMesh>& subs = mesh->GetSubMeshes();
    // A slot whose subset index is negative or beyond the sub-mesh list gives a zero box instead
    // of reading out of range.
    auto boundsOf = [&](int slot) {
        const int index = GetSubsetIndex(slot);
        return index >= 0 && size_t(index) < subs.size() ? subs[size_t(index)].localAABB : AABB{};
    };
    if (GetMaterialCount() == 1)
    {
        m_LocalAABB = boundsOf(0);
        return;
    }
    // Starting from an inverted infinite box lets the first slot replace both corners. Boxes with
    // centre 0, extent 1 and centre 4, extent 2 on one axis give lo -1 and hi 6, hence centre 2.5
    // and extent 3.5.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    Vector3f lo{kInf, kInf, kInf}, hi{-kInf, -kInf, -kInf};
    for (int slot = 0; slot < GetMaterialCount(); ++slot)
    {
        const AABB box = boundsOf(slot);
        const Vector3f a = box.m_Center - box.m_Extent, b = box.m_Center + box.m_Extent;
        lo = Vector3f{std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
        hi = Vector3f{std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
    }
    // With no materials the corners are still infinite and their sum would be NaN, so a zero box
    // is stored instead.
    m_LocalAABB = GetMaterialCount() > 0 ? AABB{(hi + lo) * 0.5f, (hi - lo) * 0.5f} : AABB{};
}

int32_t MeshRenderer::GetStaticBatchIndex() const
{
    // Non-empty subset indices are what marks a renderer as statically batched; renderers sharing
    // one combined mesh therefore report the same value.
    return m_CachedMesh != nullptr && !GetSubsetIndices().empty() ? int32_t(m_CachedMesh->GetInstanceID()) : 0;
}

void MeshRenderer::Render(int subMesh, const VertexChannelMap& channels)
{
    if (m_CachedMesh == nullptr)
        return;
    // The properties go to the device before the draw that is to use them.
    if (const ShaderPropertySheet* block = GetPropertySheet())
        GetGfxDevice().SetShaderProperties(*block);
    DrawMeshSubset(channels, *m_CachedMesh, subMesh, GetAdditionalVertexStreams());
}

void MeshRenderer::RenderBatch(const BatchRecord* records, int count, const VertexChannelMap& channels, bool merge)
{
    // A negative count gives an empty list, since converting it directly to size_t would ask for a
    // huge one.
    std::vector<BatchInstance> list(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        BatchInstance& instance = list[size_t(i)];
        instance.worldMatrix = records[i].worldMatrix;
        // A negative sub-mesh becomes 0 before the unsigned conversion; -1 would otherwise turn
        // into 4294967295.
        instance.subMesh = uint32_t(std::max(records[i].subMesh, 0));
        instance.transformType = records[i].transformType;
        auto* renderer = dynamic_cast<MeshRenderer*>(records[i].renderer);
        // Such a record keeps its place in the list, so instances stay aligned with records, but
        // it gets no batch data.
        if (renderer == nullptr || renderer->m_CachedMesh == nullptr)
            continue;
        // The data sits in the renderer and the instance only points to it, so the renderers must
        // stay alive until BatchMeshRenderers returns. It is refilled for each batch, which picks
        // up changes of mesh or properties.
        MeshRendererBatchData& data = renderer->m_BatchData;
        data.mesh = renderer->m_CachedMesh;
        data.secondMesh = renderer->GetAdditionalVertexStreams();
        data.staticBatchIndex = uint32_t(renderer->GetStaticBatchIndex());
        data.properties = renderer->GetPropertySheet();
        instance.renderer = &data;
    }
    BatchMeshRenderers(list, channels, merge);
}

int MeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, int32_t sourceList, int32_t sourceIndex, int32_t tag)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return -1;
    // Pending vertex or index edits are uploaded before the shared data is acquired below, so the
    // node refers to the current geometry.
    if ((mesh->GetStateFlags() & (Mesh::kVertexDataChanged | Mesh::kIndexDataChanged)) != 0)
        mesh->UploadToDevice();
    const int index = Super::AddAsRenderNode(queue, sourceList, sourceIndex, tag);
    // Leaving before the acquisitions below means a refused node takes no references that nobody
    // would give back.
    if (index < 0)
        return index;
    RenderNode& node = queue.nodes[size_t(index)];
    // Fetched once, so the second mesh and its shared data in the node agree.
    Mesh* second = GetAdditionalVertexStreams();
    node.rendererKind = kRendererMesh;
    node.mesh = mesh;
    node.secondMesh = second;
    node.staticBatchIndex = uint32_t(GetStaticBatchIndex());
    node.properties = GetPropertySheet();
    // Even slots belong to the main mesh and odd ones to the second: 0 and 1 hold geometry, 2 and
    // 3 rendering data. The odd slots are null without a second mesh.
    node.sharedData[0] = mesh->AcquireSharedMeshData();
    node.sharedData[1] = second != nullptr ? second->AcquireSharedMeshData() : nullptr;
    node.sharedData[2] = mesh->AcquireSharedMeshRenderingData();
    node.sharedData[3] = second != nullptr ? second->AcquireSharedMeshRenderingData() : nullptr;
    node.callbacks = &GetMeshRenderNodeCallbacks();
    return index;
}

QUARN_DEFINE_OBJECT_TRANSFERS(MeshRenderer)
