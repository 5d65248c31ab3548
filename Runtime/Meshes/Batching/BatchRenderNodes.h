// Drawing a run of mesh render nodes that share one material pass with as few draw calls as they allow:
// nodes of one static batch as one multi-range draw, small meshes transformed on the CPU into the dynamic
// vertex buffer and drawn together, everything else one node at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Meshes/Batching/RenderNodeQueue.h"

class VertexChannelMap;

/// What the batcher reads of a mesh renderer drawn without a render node queue.
struct MeshRendererBatchData
{
    Mesh* mesh = nullptr;
    Mesh* secondMesh = nullptr;
    uint32_t staticBatchIndex = 0; ///< 0: not statically batched
    const ShaderPropertySheet* properties = nullptr;
};

/// One mesh renderer of a directly drawn run: the renderer, where it draws and which sub-mesh.
struct BatchInstance
{
    Matrix4x4f worldMatrix;
    const MeshRendererBatchData* renderer = nullptr;
    uint32_t subMesh = 0;
    uint32_t transformType = 0;
};

/// Largest index count of one static-batch draw.
inline constexpr uint32_t kStaticBatchMaxIndices = 0xC000;
/// Limits of one dynamic batch.
inline constexpr uint32_t kDynamicBatchMaxVertices = 65535;
inline constexpr uint32_t kDynamicBatchMaxIndices = 32000;
/// Largest index count of a sub-mesh that may join a dynamic batch.
inline constexpr uint32_t kDynamicBatchMaxMeshIndices = 31999;

/// Whether a sub-mesh of `vertexCount` vertices with the channels of `channelMask` is small enough to batch.
bool CanBatchDynamically(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount);

/// Draws nodes `nodes[0..count)` of `queue` with `channels`; `dynamicBatching` allows CPU batches. A node
/// whose callbacks draw it otherwise than a mesh node is handed to that draw in its place in the run.
void BatchRenderNodes(const RenderNodeQueue& queue, const uint32_t* nodes, int count, const VertexChannelMap& channels,
                      bool dynamicBatching = true);
/// Draws the renderers of `list` in order the way `BatchRenderNodes` draws a run of their nodes; entries
/// without a renderer or mesh are skipped.
void BatchMeshRenderers(const std::vector<BatchInstance>& list, const VertexChannelMap& channels,
                        bool dynamicBatching = true);
