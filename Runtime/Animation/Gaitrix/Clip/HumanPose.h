// The human pose records a compiled clip carries: goals, hand poses and the pose itself, fixed-capacity arrays
// inline.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Blobs/StaticArrayTransfer.h"
#include "Runtime/Animation/Gaitrix/Math/Float4.h"

namespace gaitrix
{
// One goal of a HumanPose: a transform with two weights, and a hint position that has a weight of
// its own. All three weights start at 0.
struct alignas(16) HumanGoal
{
    static const char* GetTypeString() { return "HumanGoal"; }
    static constexpr uint64_t kBlobMinStoredSize = 76;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_WeightT, "m_WeightT");
        transfer.Transfer(m_WeightR, "m_WeightR");
        transfer.Transfer(m_HintT, "m_HintT");
        transfer.Transfer(m_HintWeightT, "m_HintWeightT");
    }

    math::xform m_X;
    float m_WeightT = 0;
    float m_WeightR = 0;
    math::float4 m_HintT;
    float m_HintWeightT = 0;
};

// The pose of one hand, held twice by HumanPose, for left and right. Its `kDoFCount` of 20 is
// separate from the constant of the same name in HumanPose, which is 52.
struct alignas(16) HandPose
{
    static constexpr uint32_t kDoFCount = 20;
    static const char* GetTypeString() { return "HandPose"; }
    static constexpr uint64_t kBlobMinStoredSize = 148;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GrabX, "m_GrabX");
        // The count passed here is the same constant that sizes the member, so the transfer can't
        // run past the array.
        TransferStaticArray(transfer, "m_DoFArray", m_DoFArray, kDoFCount);
        transfer.Transfer(m_Override, "m_Override");
        transfer.Transfer(m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(m_InOut, "m_InOut");
        transfer.Transfer(m_Grab, "m_Grab");
    }

    math::xform m_GrabX;
    float m_DoFArray[kDoFCount] = {};
    float m_Override = 0;
    float m_CloseOpen = 0;
    float m_InOut = 0;
    float m_Grab = 0;
};

// The goals, both hands and the value arrays lie inside the record itself, with no pointers to
// follow or free. ClipMuscleConstant embeds one as `m_DeltaPose`, so a change of size here also
// moves the fields behind it there.
struct alignas(16) HumanPose
{
    // These three capacities size the member arrays and are passed to their transfers, so changing
    // one alters both the memory layout and the stored form.
    static constexpr uint32_t kGoalCount = 4;
    static constexpr uint32_t kDoFCount = 52;
    static constexpr uint32_t kTDoFCount = 7;
    static const char* GetTypeString() { return "HumanPose"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
        transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
        TransferStaticArray(transfer, "m_GoalArray", m_GoalArray, kGoalCount);
        transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
        transfer.Transfer(m_RightHandPose, "m_RightHandPose");
        TransferStaticArray(transfer, "m_DoFArray", m_DoFArray, kDoFCount);
        TransferStaticArray(transfer, "m_TDoFArray", m_TDoFArray, kTDoFCount);
    }

    math::xform m_RootX;
    math::float4 m_LookAtPosition;
    math::float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    // The braces set all 52 values to 0; without them a default-constructed pose would hold
    // indeterminate floats.
    float m_DoFArray[kDoFCount] = {};
    math::float4 m_TDoFArray[kTDoFCount];
};
} // namespace gaitrix
