// The transfer body of AnimationClip, one template for every traversal kind: the flags, the rotation curves in
// their plain or compressed form, the other curves, the compiled clip in the clip's own blocks, the bindings
// and the events, with the upgrades of older data in the tolerant read.
#pragma once

#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Core/Curves/CompressedAnimationCurve.h"
#include "Runtime/Core/Blobs/BlobAllocatorScope.h"
#include "Runtime/Animation/Gaitrix/Blobs/BlobReserve.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"

inline constexpr TransferMetaFlags kClipFlagFlags = TransferMetaFlags(16);

// Every branch passes the same two names in the same order, plain array first, so the stored
// layout matches across traversal kinds. m_Compressed picks the branch taken while reading or
// writing, so it has to be transferred before this is called.
template <class TransferFunction> void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    // The skip flag counts only for a compressed clip. An uncompressed one transfers its
    // compressed array even with the flag set.
    const bool skipCompressed = m_Compressed && (transfer.GetFlags() & kSkipCompressedRotationCurves) != 0;
    if constexpr (TransferFunction::kIsTypeTreeBuilding || TransferFunction::kIsRemapping)
    {
        // Describing the layout or remapping does not depend on m_Compressed for the plain array:
        // the member itself is visited, beside a temporary compressed array.
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kCurveArrayFlags);
        std::vector<CompressedAnimationCurve> compressed;
        if (!skipCompressed)
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kCurveArrayFlags);
    }
    else if constexpr (TransferFunction::kIsReading)
    {
        // Takes the plain array stored with a compressed clip, so that the read moves past it
        // without touching m_RotationCurves.
        std::vector<QuaternionCurve> dropped;
        std::vector<CompressedAnimationCurve> compressed;
        if (m_Compressed)
        {
            transfer.Transfer(dropped, "m_RotationCurves", kCurveArrayFlags);
            if (!skipCompressed)
            {
                transfer.Transfer(compressed, "m_CompressedRotationCurves", kCurveArrayFlags);
                // A tolerant read may not find the field. The rebuild is then left out, and
                // m_RotationCurves keeps what it held instead of being rebuilt from an array that
                // was never read.
                bool found = true;
                if constexpr (TransferFunction::kIsTolerantReading)
                    found = transfer.DidReadLastProperty();
                if (found)
                    DecompressRotationCurves(compressed);
            }
        }
        else
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kCurveArrayFlags);
            // Read for its place in the data only; the result is discarded because the plain
            // curves were just loaded.
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kCurveArrayFlags);
        }
    }
    else
    {
        // A compressed clip writes this empty array under the plain name, so its rotations are
        // stored once, in the compressed form made below. The member curves stay as they are.
        std::vector<QuaternionCurve> empty;
        std::vector<CompressedAnimationCurve> compressed;
        if (m_Compressed)
        {
            transfer.Transfer(empty, "m_RotationCurves", kCurveArrayFlags);
            if (!skipCompressed)
            {
                CompressRotationCurves(compressed);
                transfer.Transfer(compressed, "m_CompressedRotationCurves", kCurveArrayFlags);
            }
        }
        else
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kCurveArrayFlags);
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kCurveArrayFlags);
        }
    }
}

template <class TransferFunction> void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    // Comes first because the reservation below needs the size before the clip itself is read. A
    // remapping pass stops after it and does not enter the compiled clip.
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else if constexpr (TransferFunction::kIsTypeTreeBuilding)
    {
        gaitrix::BlobAllocatorScope blobScope(&transfer, &m_BlobAllocator);
        // A default record is enough to describe the layout, and m_MuscleClip stays null.
        gaitrix::ClipMuscleConstant temporary;
        transfer.Transfer(temporary, "m_MuscleClip");
    }
    else
    {
        // An existing root is reused and transferred in place. Without one, a default root is
        // created even when writing, so the field is still written. Transfers that cannot report
        // their remaining bytes go without the reservation, and the blocks grow on demand.
        if (m_MuscleClip == nullptr)
        {
            // The stored size is reserved as one block; a size the bytes left could not build is refused.
            if constexpr (requires { transfer.GetRemainingBytes(); })
                gaitrix::ReserveBlobBlock(m_BlobAllocator, m_MuscleClipSize, transfer.GetRemainingBytes());
            if (GetOrCreateMuscleClip() == nullptr)
            {
                ErrorStringObject("Animation clip: no memory for its compiled clip.", GetInstanceID());
                return;
            }
        }
        // Ties the clip's allocator to the transfer for the nested data of the record, so that it
        // shares the lifetime of the root and goes with it in ReleaseMuscleClip.
        gaitrix::BlobAllocatorScope blobScope(&transfer, &m_BlobAllocator);
        transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
    }
}

// The order of the calls is the stored layout, so a field moved here changes the format for reads
// that are not tolerant. Flags precede the curves that depend on them, and the compiled clip
// precedes the bindings that are rebuilt against it.
template <class TransferFunction> void AnimationClip::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kVersion);
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed", kClipFlagFlags);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kClipFlagFlags);
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_EulerCurves, "m_EulerCurves", kCurveArrayFlags);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kCurveArrayFlags);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kCurveArrayFlags);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kCurveArrayFlags);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kCurveArrayFlags);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    if constexpr (TransferFunction::kIsTolerantReading)
    {
        // Clips of version 4 and before kept the root motion of generic clips under the motion names.
        if (transfer.IsVersionAtMost(4) && !IsHumanMotion())
            RenameOldRootMotionCurves();
        // The two upgrades add up: a version 4 clip passes both tests, a version 5 clip only this
        // one.
        if (transfer.IsVersionAtMost(5))
        {
            // Replaces the m_Legacy transferred above. A stored 1 gives a legacy clip and a stored
            // 2 does not; the starting value makes the clip legacy when the read leaves the
            // variable untouched.
            int32_t animationType = 1;
            transfer.Transfer(animationType, "m_AnimationType");
            m_Legacy = animationType == 1;
        }
    }
    TransferMuscleClip(transfer);
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    // Needs both the compiled clip and the bindings, hence its place after the two. Reads that are
    // not tolerant take the bindings as stored.
    if constexpr (TransferFunction::kIsTolerantReading)
        RebuildGenericBindings(m_ClipBindingConstant, m_MuscleClip);
    transfer.Transfer(m_Events, "m_Events", kCurveArrayFlags);
}

