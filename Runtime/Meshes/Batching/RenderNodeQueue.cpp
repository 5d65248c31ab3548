/*
 * Copies one queue node's mesh fields to the caller, or returns false with the outputs untouched
 * when the index is out of range or the mesh is null.
 */
#include "Runtime/Meshes/Batching/RenderNodeQueue.h"

bool GetRenderNodeMeshData(const RenderNodeQueue& queue, uint32_t index, Mesh*& mesh, Mesh*& secondMesh,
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
