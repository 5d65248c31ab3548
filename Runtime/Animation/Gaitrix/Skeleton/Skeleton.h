// Skeletons and skeleton poses: the node hierarchy of a rig with its identifiers and joint frames, and one
// transform (or one affine matrix) per node.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Blobs/OffsetPtrArray.h"
#include "Runtime/Animation/Gaitrix/Math/Float4.h"

namespace gaitrix
{
struct Node
{
    static const char* GetTypeString() { return "Node"; }
    static constexpr uint64_t kBlobMinStoredSize = 8;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ParentId, "m_ParentId");
        transfer.Transfer(m_AxesId, "m_AxesId");
    }

    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;
};

struct alignas(16) Limit
{
    static const char* GetTypeString() { return "Limit"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Min, "m_Min");
        transfer.Transfer(m_Max, "m_Max");
    }

    /// The minimum starts above the maximum.
    math::float4 m_Min{1, 1, 1, 1};
    math::float4 m_Max{-1, -1, -1, -1};
};

struct alignas(16) Axes
{
    static const char* GetTypeString() { return "Axes"; }
    static constexpr uint64_t kBlobMinStoredSize = 88;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PreQ, "m_PreQ");
        transfer.Transfer(m_PostQ, "m_PostQ");
        transfer.Transfer(m_Sgn, "m_Sgn");
        transfer.Transfer(m_Limit, "m_Limit");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(m_Type, "m_Type");
    }

    math::float4 m_PreQ{0, 0, 0, 1};
    math::float4 m_PostQ{0, 0, 0, 1};
    math::float4 m_Sgn{1, 1, 1, 1};
    Limit m_Limit;
    float m_Length = 1.0f;
    uint32_t m_Type = 3;
};

/// Nodes are stored parents first. `m_ID` has one entry per node and no count of its own: the stream repeats
/// the node count before it, and a read keeps that stored count in `m_IDCount` so a check after loading can
/// refuse a skeleton whose two counts disagree.
struct Skeleton
{
    static const char* GetTypeString() { return "Skeleton"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, "m_Node", m_NodeCount, m_Node);
        if constexpr (!TransferFunction::kIsReading)
            m_IDCount = m_NodeCount;
        TransferBlobArray(transfer, "m_ID", m_IDCount, m_ID);
        TransferBlobArray(transfer, "m_AxesArray", m_AxesCount, m_AxesArray);
    }

    uint32_t m_NodeCount = 0;
    uint32_t m_IDCount = 0;
    OffsetPtr<Node> m_Node;
    OffsetPtr<uint32_t> m_ID;
    uint32_t m_AxesCount = 0;
    OffsetPtr<Axes> m_AxesArray;
};

struct SkeletonPose
{
    static const char* GetTypeString() { return "SkeletonPose"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, "m_X", m_Count, m_X);
    }

    uint32_t m_Count = 0;
    OffsetPtr<math::xform> m_X;
};

/// Columns 0-2 are the rotated unit axes times the scale components, column 3 the translation.
struct alignas(16) AffineX
{
    math::float4 c0{1, 0, 0, 0};
    math::float4 c1{0, 1, 0, 0};
    math::float4 c2{0, 0, 1, 0};
    math::float4 c3{0, 0, 0, 0};
    bool operator==(const AffineX&) const = default;
};

struct SkeletonMatrixPose
{
    uint32_t m_Count = 0;
    OffsetPtr<AffineX> m_X;
};
} // namespace gaitrix
