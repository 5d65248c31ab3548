// The queue of mesh render nodes a camera draws: per node its mesh, the optional additional-streams mesh, its
// static-batch index, sub-mesh, world matrix, transform type, optional property block, the callbacks that draw
// and clean it up, and the shared data it holds until then.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"

class Mesh;
class ShaderPropertySheet;
class ThreadSharedObject;
class VertexChannelMap;
struct MeshRenderNode;
struct RenderNodeQueue;

/// What the render loop calls for a queued node instead of its renderer: draw node `node` alone, draw a run
/// of nodes, and release what the node holds once the frame is done with it.
struct RenderNodeCallbacks
{
    void (*draw)(const RenderNodeQueue& queue, uint32_t node, const VertexChannelMap& channels) = nullptr;
    void (*batchDraw)(const RenderNodeQueue& queue, const uint32_t* nodes, int count,
                      const VertexChannelMap& channels) = nullptr;
    void (*cleanup)(MeshRenderNode& node) = nullptr;
};

/// Transform-type bit of a mirrored (odd negative scale) transform.
inline constexpr uint32_t kTransformOddNegativeScale = 4;

struct MeshRenderNode
{
    Matrix4x4f worldMatrix;
    uint32_t transformType = 0;
    Mesh* mesh = nullptr;
    Mesh* secondMesh = nullptr;
    uint32_t staticBatchIndex = 0; ///< 0: not statically batched
    uint32_t subMesh = 0;
    const ShaderPropertySheet* properties = nullptr; ///< the node's own property block, applied at its draw
    const RenderNodeCallbacks* callbacks = nullptr;  ///< null: a mesh node without cleanup
    static constexpr int kSharedDataCount = 4;
    /// References the node holds on shared geometry until its cleanup (null slots hold none).
    ThreadSharedObject* sharedData[kSharedDataCount] = {};
};

struct RenderNodeQueue
{
    std::vector<MeshRenderNode> nodes;
};

/// The mesh data of node `index`: false when the node has no mesh. Inline: the batcher asks it of every node.
inline bool GetRenderNodeMeshData(const RenderNodeQueue& queue, uint32_t index, Mesh*& mesh, Mesh*& secondMesh,
                                  uint32_t& staticBatchIndex, uint32_t& subMesh)
{
    if (index >= queue.nodes.size() || queue.nodes[index].mesh == nullptr)
        return false;
    const MeshRenderNode& node = queue.nodes[index];
    mesh = node.mesh;
    secondMesh = node.secondMesh;
    staticBatchIndex = node.staticBatchIndex;
    subMesh = node.subMesh;
    return true;
}
