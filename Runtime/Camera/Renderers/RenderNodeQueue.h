// The queue of render nodes a camera draws: per node the flat record culling and the render loops read
// (source list and index, world matrix, lightmap and probe data, bounds, flags, the renderer and its property
// block), the mesh data mesh renderers add, the callbacks that draw and clean it up, the shared data it holds
// until then, and a byte buffer for per-node variable data (material records, sub-mesh indices).
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

class BaseRenderer;
class Mesh;
class ShaderPropertySheet;
class ThreadSharedObject;
class VertexChannelMap;
struct RenderNode;
struct RenderNodeQueue;

/// What the render loop calls for a queued node instead of its renderer: draw node `node` alone, draw a run
/// of nodes, and release what the node holds once the frame is done with it.
struct RenderNodeCallbacks
{
    void (*draw)(const RenderNodeQueue& queue, uint32_t node, const VertexChannelMap& channels) = nullptr;
    void (*batchDraw)(const RenderNodeQueue& queue, const uint32_t* nodes, int count,
                      const VertexChannelMap& channels) = nullptr;
    void (*cleanup)(RenderNode& node) = nullptr;
};

/// Transform-type bit of a mirrored (odd negative scale) transform.
inline constexpr uint32_t kTransformOddNegativeScale = 4;

/// Node flag bits.
enum RenderNodeFlags : uint8_t
{
    kRenderNodeBatchable = 1,
    kRenderNodeTwoSidedShadows = 2,
    kRenderNodeReceiveShadows = 4,
};

/// One material slot of a node in the queue's byte buffer.
struct RenderNodeMaterial
{
    InstanceID material = kInstanceIDNone; ///< the material drawn (the fallback material for an empty slot)
    ThreadSharedObject* sharedData = nullptr; ///< one reference held until the queue is released
    int32_t tagValue = -1;
};

struct RenderNode
{
    int32_t sourceList = -1;
    int32_t sourceIndex = -1;
    Matrix4x4f worldMatrix;
    uint32_t transformType = 0;
    int32_t materialCount = 0;
    int32_t propertySheetHash = 0;
    int32_t kindValues[2] = {0, 0};
    Vector4f lightmapST{1, 1, 0, 0};
    Vector4f dynamicLightmapST{1, 1, 0, 0};
    uint16_t lightmapIndex = 0xFFFF;
    uint16_t dynamicLightmapIndex = 0xFFFF;
    int32_t reflectionProbeUsage = 0;
    int32_t reflectionProbeData[2] = {-1, -1};
    int32_t reflectionProbeIndex = -1;
    AABB worldBounds;
    uint32_t materialsOffset = 0; ///< RenderNodeMaterial records in the queue's byte buffer
    uint32_t subMeshesOffset = 0; ///< one int32 sub-mesh index per material
    int32_t customDataOffset = -1;
    uint8_t flags = 0;
    uint8_t rendererKind = 0;
    int32_t reserved = 0;
    BaseRenderer* renderer = nullptr;
    ShaderPropertySheet* propertySheet = nullptr; ///< one reference held until the queue is released

    // What mesh renderers add.
    Mesh* mesh = nullptr;
    Mesh* secondMesh = nullptr;
    uint32_t staticBatchIndex = 0; ///< 0: not statically batched
    uint32_t subMesh = 0;
    const ShaderPropertySheet* properties = nullptr; ///< the node's own property block, applied at its draw
    const RenderNodeCallbacks* callbacks = nullptr;  ///< null: drawn by its renderer (or a plain mesh node)
    static constexpr int kSharedDataCount = 4;
    /// References the node holds on shared geometry until its cleanup (null slots hold none).
    ThreadSharedObject* sharedData[kSharedDataCount] = {};
};

/// The name the mesh batching code knows the node by.
using MeshRenderNode = RenderNode;

struct RenderNodeQueue
{
    std::vector<RenderNode> nodes;
    std::vector<uint8_t> data;

    /// Room for `bytes` more bytes of per-node data (capacity doubling), aligned for any record; their offset.
    uint32_t AllocateData(uint32_t bytes);
    template <class T> T* GetData(uint32_t offset) { return reinterpret_cast<T*>(data.data() + offset); }
    template <class T> const T* GetData(uint32_t offset) const
    {
        return reinterpret_cast<const T*>(data.data() + offset);
    }
    /// The node's material records and sub-mesh indices.
    const RenderNodeMaterial* GetMaterials(const RenderNode& node) const
    {
        return GetData<RenderNodeMaterial>(node.materialsOffset);
    }
    const int32_t* GetSubMeshes(const RenderNode& node) const { return GetData<int32_t>(node.subMeshesOffset); }
    /// Drops the references the nodes hold (material data, property sheets, node cleanups) and empties it.
    void Release();
};

/// The mesh data of node `index`: false when the node has no mesh. Inline: the batcher asks it of every node.
inline bool GetRenderNodeMeshData(const RenderNodeQueue& queue, uint32_t index, Mesh*& mesh, Mesh*& secondMesh,
                                  uint32_t& staticBatchIndex, uint32_t& subMesh)
{
    if (index >= queue.nodes.size() || queue.nodes[index].mesh == nullptr)
        return false;
    const RenderNode& node = queue.nodes[index];
    mesh = node.mesh;
    secondMesh = node.secondMesh;
    staticBatchIndex = node.staticBatchIndex;
    subMesh = node.subMesh;
    return true;
}
