// The blend tree of a controller state: a flat array of nodes (leaves that play one clip and inner nodes that
// weigh their children by one or two parameters or one parameter per child) with their 1D, 2D and direct data.
#pragma once

#include <cstdint>

#include "Runtime/Core/Blobs/BlobAllocatorScope.h"
#include "Runtime/Animation/Gaitrix/Blobs/OffsetPtrArray.h"
#include "Runtime/Core/Math/Vector2f.h"

namespace gaitrix
{
/// How an inner node weighs its children.
enum BlendTreeType : uint32_t
{
    kSimple1D = 0,
    kSimpleDirectional2D = 1,
    kFreeformDirectional2D = 2,
    kFreeformCartesian2D = 3,
    kDirect = 4,
};

/// Clip ID of a node that plays no clip; also "no parameter" for the parameter IDs.
constexpr uint32_t kNoBlendID = 0xFFFFFFFFu;

struct Blend1dDataConstant
{
    static const char* GetTypeString() { return "Blend1dDataConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, "m_ChildThresholdArray", m_ChildThresholdCount, m_ChildThresholdArray);
    }

    uint32_t m_ChildThresholdCount = 0;
    OffsetPtr<float> m_ChildThresholdArray;
};

struct MotionNeighborList
{
    static const char* GetTypeString() { return "MotionNeighborList"; }
    static constexpr uint64_t kBlobMinStoredSize = 4;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, "m_NeighborArray", m_NeighborCount, m_NeighborArray);
    }

    uint32_t m_NeighborCount = 0;
    OffsetPtr<uint32_t> m_NeighborArray;
};

/// Positions and magnitudes per child, pair data at index i + j * n, neighbour lists per child.
struct Blend2dDataConstant
{
    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, "m_ChildPositionArray", m_ChildPositionCount, m_ChildPositionArray);
        TransferBlobArray(transfer, "m_ChildMagnitudeArray", m_ChildMagnitudeCount, m_ChildMagnitudeArray);
        TransferBlobArray(transfer, "m_ChildPairVectorArray", m_ChildPairVectorCount, m_ChildPairVectorArray);
        TransferBlobArray(transfer, "m_ChildPairAvgMagInvArray", m_ChildPairAvgMagInvCount, m_ChildPairAvgMagInvArray);
        TransferBlobArray(transfer, "m_ChildNeighborListArray", m_ChildNeighborListCount, m_ChildNeighborListArray);
    }

    uint32_t m_ChildPositionCount = 0;
    OffsetPtr<Vector2f> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    uint32_t m_ChildPairVectorCount = 0;
    OffsetPtr<Vector2f> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;
};

struct BlendDirectDataConstant
{
    static const char* GetTypeString() { return "BlendDirectDataConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, "m_ChildBlendEventIDArray", m_ChildBlendEventIDCount, m_ChildBlendEventIDArray);
        transfer.Transfer(m_NormalizedBlendValues, "m_NormalizedBlendValues");
        transfer.Align();
    }

    uint32_t m_ChildBlendEventIDCount = 0;
    OffsetPtr<uint32_t> m_ChildBlendEventIDArray;
    bool m_NormalizedBlendValues = false;
};

/// Old data only: the clip IDs of a group of leaves and the clip index of the group's first entry.
struct LeafInfoConstant
{
    static const char* GetTypeString() { return "LeafInfoConstant"; }
    static constexpr uint64_t kBlobMinStoredSize = 8;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, "m_IDArray", m_IDCount, m_IDArray);
        transfer.Transfer(m_IndexOffset, "m_IndexOffset");
    }

    uint32_t m_IDCount = 0;
    OffsetPtr<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;
};

struct BlendTreeNodeConstant
{
    static constexpr int32_t kVersion = 2;
    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kVersion);
        transfer.Transfer(m_BlendType, "m_BlendType");
        transfer.Transfer(m_BlendEventID, "m_BlendEventID");
        transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
        TransferBlobArray(transfer, "m_ChildIndices", m_ChildCount, m_ChildIndices);
        transfer.Transfer(m_Blend1dData, "m_Blend1dData");
        transfer.Transfer(m_Blend2dData, "m_Blend2dData");
        transfer.Transfer(m_BlendDirectData, "m_BlendDirectData");
        transfer.Transfer(m_ClipID, "m_ClipID");
        transfer.Transfer(m_Duration, "m_Duration");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
        if constexpr (TransferFunction::kIsTolerantReading)
        {
            // Version 1 kept the thresholds in the node itself.
            if (transfer.IsVersionAtMost(1))
            {
                Blend1dDataConstant* data = m_Blend1dData.GetOrCreate(GetBlobAllocator(&transfer));
                if (data != nullptr)
                    TransferBlobArray(transfer, "m_ChildThresholdArray", data->m_ChildThresholdCount,
                                      data->m_ChildThresholdArray);
            }
        }
    }

    bool IsLeaf() const { return m_ClipID != kNoBlendID; }

    uint32_t m_BlendType = kSimple1D;
    uint32_t m_BlendEventID = kNoBlendID;
    uint32_t m_BlendEventYID = kNoBlendID;
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    uint32_t m_ClipID = kNoBlendID;
    float m_Duration = 0;
    float m_CycleOffset = 0;
    bool m_Mirror = false;
};

/// Node 0 is the root; every parent comes before its children.
struct BlendTreeConstant
{
    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, "m_NodeArray", m_NodeCount, m_NodeArray);
    }

    uint32_t m_NodeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
};
} // namespace gaitrix
