// The stored form of a float curve, shared by every visitor kind: an "AnimationCurve" node (version 2) with the
// key array "m_Curve" ("Keyframe": time, value, inSlope, outSlope), then the two wrap modes and the rotation
// order. A read ends with the evaluation caches invalidated.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

/// One float key: four floats, no references.
template <> struct SerializeTraits<Keyframe>
{
    static const char* GetTypeString() { return "Keyframe"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = false;
    static constexpr uint64_t kMinStoredSize = 16;
    template <class TransferFunction> static void Transfer(Keyframe& key, TransferFunction& transfer, TransferMetaFlags)
    {
        transfer.Transfer(key.time, "time");
        transfer.Transfer(key.value, "value");
        transfer.Transfer(key.inSlope, "inSlope");
        transfer.Transfer(key.outSlope, "outSlope");
    }
};

/// Transfers `curve` under the field name given to transfer.Transfer: `AnimationCurveTransfer c{curve};`.
struct AnimationCurveTransfer
{
    static const char* GetTypeString() { return "AnimationCurve"; }

    AnimationCurve& curve;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(curve.GetKeys(), "m_Curve");
        int32_t pre = curve.GetPreInfinity(), post = curve.GetPostInfinity(), order = curve.GetRotationOrder();
        transfer.Transfer(pre, "m_PreInfinity");
        transfer.Transfer(post, "m_PostInfinity");
        transfer.Transfer(order, "m_RotationOrder");
        if constexpr (TransferFunction::kIsReading)
        {
            curve.SetPreInfinity(pre);
            curve.SetPostInfinity(post);
            curve.SetRotationOrder(order);
            curve.InvalidateCache();
        }
    }
};
