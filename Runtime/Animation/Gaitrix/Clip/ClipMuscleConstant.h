// The compiled form of a clip: its key stream, dense samples and constants (Clip), the value description of
// the compiled curves, and the clip-wide settings of ClipMuscleConstant, the root of the clip's blob.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Blobs/OffsetPtrArray.h"
#include "Runtime/Animation/Gaitrix/Blobs/StaticArrayTransfer.h"
#include "Runtime/Animation/Gaitrix/Clip/HumanPose.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

namespace gaitrix
{
/// Frames of keys in ascending time; each key starts its curve's cubic segment at the frame time.
struct StreamedClip
{
    static const char* GetTypeString() { return "StreamedClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // `dataCount` counts the 32-bit words of `data`, not keys or curves, so the number of
        // curves has to be transferred as a field of its own.
        TransferBlobArray(transfer, "data", dataCount, data);
        transfer.Transfer(curveCount, "curveCount");
    }

    uint32_t dataCount = 0;
    OffsetPtr<uint32_t> data;
    uint32_t curveCount = 0;
};

/// `m_FrameCount` frames of `m_CurveCount` samples taken at `m_SampleRate` from `m_BeginTime`.
struct DenseClip
{
    static const char* GetTypeString() { return "DenseClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FrameCount, "m_FrameCount");
        transfer.Transfer(m_CurveCount, "m_CurveCount");
        transfer.Transfer(m_SampleRate, "m_SampleRate");
        transfer.Transfer(m_BeginTime, "m_BeginTime");
        // The samples bring their own element count. For the frame and curve counts to describe
        // the array it must hold `m_FrameCount * m_CurveCount` floats: 30 frames of 4 curves need
        // 120.
        TransferBlobArray(transfer, "m_SampleArray", m_SampleCount, m_SampleArray);
    }

    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0;
    float m_BeginTime = 0;
    uint32_t m_SampleCount = 0;
    OffsetPtr<float> m_SampleArray;
};

/// One value per constant curve.
struct ConstantClip
{
    static const char* GetTypeString() { return "ConstantClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // With one float per curve, `dataCount` is also the number of constant curves, and
        // ClipCurveCount adds it as such.
        TransferBlobArray(transfer, "data", dataCount, data);
    }

    uint32_t dataCount = 0;
    OffsetPtr<float> data;
};

/// The compiled curves: streamed, then dense, then constant, in one index space.
struct Clip
{
    static const char* GetTypeString() { return "Clip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StreamedClip, "m_StreamedClip");
        transfer.Transfer(m_DenseClip, "m_DenseClip");
        transfer.Transfer(m_ConstantClip, "m_ConstantClip");
        transfer.Transfer(m_Binding, "m_Binding");
    }

    // The order of the three parts fixes the curve indices. With 10 streamed, 4 dense and 3
    // constant curves, indices 0 to 9 are streamed, 10 to 13 dense and 14 to 16 constant, 17 in
    // all. A changed count in one part therefore shifts the indices of the parts after it.
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;
};

// A pair of values, used as the element type of `m_ValueArrayDelta` in ClipMuscleConstant.
struct ValueDelta
{
    static const char* GetTypeString() { return "ValueDelta"; }
    // Two floats of 4 bytes each; a field added to or removed from Transfer changes this sum.
    static constexpr uint64_t kBlobMinStoredSize = 8;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }

    float m_Start = 0;
    float m_Stop = 0;
};

// Holds the clip-wide settings inline and reaches the curves, deltas and reference pose through
// pointers. A newly constructed object has no Clip, a time range from 0 to 1 and every index slot
// at -1.
struct alignas(16) ClipMuscleConstant
{
    static constexpr uint32_t kSlotCount = 155;
    // Handed to SetVersion at the start of Transfer. Raise it when the meaning of stored fields
    // changes, and add a matching conversion for older data, as is done for `m_LoopTime`.
    static constexpr int32_t kVersion = 2;
    static const char* GetTypeString() { return "ClipMuscleConstant"; }

    ClipMuscleConstant()
    {
        // The array has no initializer of its own, so its elements would be indeterminate without
        // this loop. The value -1 also keeps an unfilled slot apart from index 0, which is a
        // possible index.
        for (int32_t& index : m_IndexArray)
            index = -1;
    }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version comes before the fields because the conversion further down asks for it.
        transfer.SetVersion(kVersion);
        transfer.Transfer(m_DeltaPose, "m_DeltaPose");
        transfer.Transfer(m_StartX, "m_StartX");
        transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
        transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
        transfer.Transfer(m_AverageSpeed, "m_AverageSpeed");
        transfer.Transfer(m_Clip, "m_Clip");
        transfer.Transfer(m_StartTime, "m_StartTime");
        transfer.Transfer(m_StopTime, "m_StopTime");
        transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
        transfer.Transfer(m_Level, "m_Level");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
        // A fixed number of slots stored inline in the object, unlike the two arrays that follow,
        // which have a variable count and sit behind a pointer.
        TransferStaticArray(transfer, "m_IndexArray", m_IndexArray, kSlotCount);
        TransferBlobArray(transfer, "m_ValueArrayDelta", m_ValueArrayDeltaCount, m_ValueArrayDelta);
        TransferBlobArray(transfer, "m_ValueArrayReferencePose", m_ValueArrayReferencePoseCount,
                          m_ValueArrayReferencePose);
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Transfer(m_LoopTime, "m_LoopTime");
        transfer.Transfer(m_LoopBlend, "m_LoopBlend");
        // This has to follow the transfer of both flags: earlier, `m_LoopBlend` would still hold
        // its default, or the transfer of `m_LoopTime` could overwrite the result. Version 1 data
        // with `m_LoopBlend` true ends with both flags true. Since the test is made at compile
        // time, transfer functions that don't read tolerantly need no IsVersionAtMost.
        if constexpr (TransferFunction::kIsTolerantReading)
        {
            // Data of version 1 knew only loop blending, which also meant looping.
            if (transfer.IsVersionAtMost(1))
                m_LoopTime = m_LoopBlend;
        }
        transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
        transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
        transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
        transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
        transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
        transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
        transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
        // The run of single-byte flags can end off a four-byte boundary, so the record is aligned
        // once after the last of them.
        transfer.Align();
    }

    HumanPose m_DeltaPose;
    math::xform m_StartX;
    math::xform m_LeftFootStartX;
    math::xform m_RightFootStartX;
    math::float4 m_AverageSpeed;
    // May be null; ClipCurveCount tests for that before it follows the pointer.
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0;
    float m_StopTime = 1;
    float m_OrientationOffsetY = 0;
    float m_Level = 0;
    float m_CycleOffset = 0;
    float m_AverageAngularSpeed = 0;
    int32_t m_IndexArray[kSlotCount];
    // Each count belongs to the pointer declared right after it, and the two are transferred
    // together. Keep them in step, as the pointer alone doesn't tell the length.
    uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    uint32_t m_ValueArrayReferencePoseCount = 0;
    OffsetPtr<float> m_ValueArrayReferencePose;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;
};

/// Curves of the three kinds added; 0 without a Clip.
uint32_t ClipCurveCount(const ClipMuscleConstant& muscleClip);
uint32_t ClipCurveCount(const Clip& clip);
} // namespace gaitrix
