// SharedMeshData: a mesh's geometry (vertex data, 16-bit indices, sub-meshes, bind poses and skin with its
// cached 2- and 1-bone forms), shared copy-on-write with the jobs and threads that draw it.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Meshes/VertexData/VertexData.h"

/// One sub-mesh: its draw range and the second index range used when its topology is drawn as triangles.
/// Index positions count 16-bit indices (a byte offset is twice the position).
struct SubMesh
{
    uint32_t topology = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    /// The vertex range the indices reference: the smallest index, and largest - smallest + 1.
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t triangleFirstIndex = 0;
    uint32_t triangleIndexCount = 0;
    /// Bounds of the vertices the indices reference.
    AABB localAABB{};
};

struct BoneInfluence
{
    float weight[4] = {0, 0, 0, 0};
    int32_t boneIndex[4] = {0, 0, 0, 0};
};

struct BoneInfluence2
{
    float weight[2] = {0, 0};
    int32_t boneIndex[2] = {0, 0};
};

class SharedMeshData : public ThreadSharedObject
{
public:
    SharedMeshData() { m_SubMeshes.emplace_back(); }
    /// A deep copy.
    SharedMeshData(const SharedMeshData& other)
        : ThreadSharedObject(), m_VertexData(other.m_VertexData), m_IndexBuffer(other.m_IndexBuffer),
          m_SubMeshes(other.m_SubMeshes), m_BindPose(other.m_BindPose), m_Skin(other.m_Skin),
          m_CachedSkin2(other.m_CachedSkin2), m_CachedSkin1(other.m_CachedSkin1)
    {
    }

    VertexData m_VertexData;
    std::vector<uint16_t> m_IndexBuffer;
    std::vector<SubMesh> m_SubMeshes;
    std::vector<Matrix4x4f> m_BindPose;
    std::vector<BoneInfluence> m_Skin;
    std::vector<BoneInfluence2> m_CachedSkin2;
    std::vector<int32_t> m_CachedSkin1;
};
