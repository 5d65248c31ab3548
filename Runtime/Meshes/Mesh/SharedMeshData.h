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

    static const char* GetTypeString() { return "SubMesh"; }
    /// Stored with byte offsets; an odd stored offset reads as a position past any buffer.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint32_t firstByte = firstIndex * 2;
        transfer.Transfer(firstByte, "firstByte");
        if constexpr (TransferFunction::kIsReading)
            firstIndex = firstByte % 2 == 0 ? firstByte / 2 : UINT32_MAX;
        transfer.Transfer(indexCount, "indexCount");
        int32_t storedTopology = int32_t(topology);
        transfer.Transfer(storedTopology, "topology");
        if constexpr (TransferFunction::kIsReading)
            topology = uint32_t(storedTopology);
        if constexpr (TransferFunction::kIsTolerantReading)
        {
            // Records of version 1 said only whether they were strips.
            if (transfer.IsVersionAtMost(1))
            {
                uint32_t isTriStrip = 0;
                transfer.Transfer(isTriStrip, "isTriStrip");
                topology = isTriStrip != 0 ? 1 : 0;
            }
        }
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(localAABB, "localAABB");
    }
};

struct BoneInfluence
{
    float weight[4] = {0, 0, 0, 0};
    int32_t boneIndex[4] = {0, 0, 0, 0};

    static const char* GetTypeString() { return "BoneInfluence"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kWeights[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
        static const char* const kIndices[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(weight[i], kWeights[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(boneIndex[i], kIndices[i]);
    }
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
