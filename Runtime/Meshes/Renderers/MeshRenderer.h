// MeshRenderer: the renderer that draws the mesh its MeshFilter hands over, one draw per sub-mesh and material,
// optionally with the vertex streams of a second mesh. It caches the resolved mesh, listens to its changes as
// one of its users, takes its local bounds from it (or from the sub-meshes of a static batch) and queues render
// nodes that hold counted references to the mesh's geometry and device buffers.
#pragma once

#include <cstdint>

#include "Runtime/Meshes/Batching/BatchRenderNodes.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderer/Renderer.h"

class MeshRenderer : public Renderer
{
    QUARN_DECLARE_CLASS(MeshRenderer, Renderer)

public:
    MeshRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~MeshRenderer() override;

    static void RegisterClassCallbacks();
    /// Registers the handlers of the mesh's change and delete messages.
    static void InitializeClass();
    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void ReleaseBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;

    /// Stores the mesh reference and re-resolves the cached mesh.
    void SetMesh(InstanceID mesh);
    InstanceID GetMeshID() const { return m_Mesh.GetInstanceID(); }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    /// The second mesh whose streams are drawn with the main mesh; null when it does not resolve or has fewer
    /// vertices than the main mesh (reported once per renderer).
    Mesh* GetAdditionalVertexStreams();
    void SetAdditionalVertexStreams(InstanceID mesh) { m_AdditionalVertexStreams = PPtr<Mesh>(mesh); }

    // Renderer and BaseRenderer operations.
    /// The mesh's bounds, or those of the statically batched sub-meshes; zero without a mesh.
    void UpdateLocalAABB() override;
    bool IsBatchable() const override { return true; }
    /// Draws one sub-mesh of the cached mesh under the current world matrix, with the property block.
    void Render(int subMesh, const VertexChannelMap& channels) override;
    /// Draws a run of mesh renderers through the mesh batcher.
    void RenderBatch(const BatchRecord* records, int count, const VertexChannelMap& channels, bool merge) override;
    /// No node without a mesh (-1); the node carries the meshes and one reference on each's shared data.
    int AddAsRenderNode(RenderNodeQueue& queue, int32_t sourceList, int32_t sourceIndex, int32_t tag) override;
    /// The cached mesh's instance ID for a statically batched renderer, else 0.
    int32_t GetStaticBatchIndex() const override;
    int32_t GetMeshHandle() const override { return m_CachedMesh != nullptr ? int32_t(m_CachedMesh->GetMeshID()) : 0; }

private:
    void UpdateCachedMesh();
    void MeshChanged();
    static void OnMeshModified(Object* receiver, int32_t messageID, MessageArgument* argument);
    static void OnMeshDeleted(Object* receiver, int32_t messageID, MessageArgument* argument);

    MeshUserNode m_MeshNode;
    Mesh* m_CachedMesh = nullptr;
    PPtr<Mesh> m_Mesh;
    PPtr<Mesh> m_AdditionalVertexStreams;
    MeshRendererBatchData m_BatchData;
    bool m_ReportedShortStreams = false;
};

template <class TransferFunction> void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", 0x1);
}
