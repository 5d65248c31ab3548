// The queue of mesh render nodes a camera draws: per node its mesh, the optional additional-streams mesh, its
// static-batch index, sub-mesh, world matrix, transform type and optional property block.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"

class Mesh;
class ShaderPropertySheet;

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
