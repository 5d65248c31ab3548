/*
 * Names the fixed curve slots of a human clip, hashes those names into a CRC table, and reads
 * transforms and poses through a clip's slot-to-curve index array. Build fills one shared table
 * under a once flag, and the lookups reach it through Ready, which makes sure it is filled.
 * Reading is layered: SlotValue turns a slot into a curve index, AssembleX joins seven slots into
 * a transform, and FillPose covers a pose. The source of the numbers is a callback, so sampled
 * curves, deltas and plain value arrays share the same defaults for missing curves.
 */
#include "Runtime/Animation/Gaitrix/CurveSlots/MuscleCurveSlots.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "Runtime/Animation/Gaitrix/CurveSlots/HumanNames.h"
#include "Runtime/Core/Utilities/Crc32.h"

namespace gaitrix
{
namespace curveslots
{
struct SlotCRC
{
    uint32_t slot;
    uint32_t crc;
};

// The names are indexed by slot, but the CRC entries are reordered by hash, so an entry's position
// says nothing about its slot; only its slot field does.
struct Tables
{
    char names[kMuscleCurveSlotCount][MuscleClipCurveNames::kNameLength] = {};
    SlotCRC crcs[kMuscleCurveSlotCount] = {};
};

// A function-local static is constructed on first use, so start-up code can reach the table
// whatever the initialisation order between source files.
Tables& GetTables()
{
    static Tables tables;
    return tables;
}

std::once_flag& InitFlag()
{
    static std::once_flag flag;
    return flag;
}

// Joins up to five parts; snprintf cuts the result at 127 characters to keep room for the
// terminator.
void SetName(Tables& tables, int32_t slot, const char* a, const char* b = "", const char* c = "", const char* d = "",
             const char* e = "")
{
    std::snprintf(tables.names[slot], MuscleClipCurveNames::kNameLength, "%s%s%s%s%s", a, b, c, d, e);
}

// Runs inside call_once, so it takes the table from GetTables; going through Ready would enter the
// once flag again while it is held.
void Build()
{
    Tables& tables = GetTables();
    static const char* const kAxes[7] = {".x", ".y", ".z", ".x", ".y", ".z", ".w"};
    // Parts 0 to 2 are translation and 3 to 6 rotation: i = 4 names slot 4 "MotionQ.y" and slot 11
    // "RootQ.y".
    for (int32_t i = 0; i < 7; ++i)
    {
        SetName(tables, kMotionSlot + i, i < 3 ? "MotionT" : "MotionQ", kAxes[i]);
        SetName(tables, kRootSlot + i, i < 3 ? "RootT" : "RootQ", kAxes[i]);
    }
    static const int32_t kGoalBones[4] = {5, 6, 17, 18};
    // Seven slots per goal: goal 1 with i = 3 is slot 14 + 7 + 3 = 24, named from bone 6 followed
    // by "Q.x".
    for (int32_t goal = 0; goal < 4; ++goal)
        for (int32_t i = 0; i < 7; ++i)
            SetName(tables, kGoalSlot + 7 * goal + i, kHumanBoneNames[kGoalBones[goal]], i < 3 ? "T" : "Q", kAxes[i]);
    for (int32_t i = 0; i < kMuscleCount; ++i)
        SetName(tables, kDoFSlot + i, kMuscleNames[i]);
    for (int32_t finger = 0; finger < kFingerCount; ++finger)
        for (int32_t muscle = 0; muscle < kFingerMuscleCount; ++muscle)
        {
            // Finger 2 with muscle 1 has offset 2 * 4 + 1 = 9, which is slot 103 on the left and
            // 123 on the right.
            const int32_t offset = finger * kFingerMuscleCount + muscle;
            SetName(tables, kLeftHandSlot + offset, "LeftHand.", kFingerNames[finger], ".", kFingerMuscleNames[muscle]);
            SetName(tables, kRightHandSlot + offset, "RightHand.", kFingerNames[finger], ".",
                    kFingerMuscleNames[muscle]);
        }
    static const int32_t kTwistBones[7] = {7, 8, 9, 1, 2, 11, 12};
    // Three slots per bone: bone = 2 with i = 1 is slot 134 + 6 + 1 = 141, named from bone 9.
    for (int32_t bone = 0; bone < 7; ++bone)
        for (int32_t i = 0; i < 3; ++i)
            SetName(tables, kTDoFSlot + 3 * bone + i, kHumanBoneNames[kTwistBones[bone]], "TDOF", kAxes[i]);
    // Needs the finished names, so it comes after every SetName; the terminator is not hashed.
    for (int32_t slot = 0; slot < kMuscleCurveSlotCount; ++slot)
        tables.crcs[slot] = {uint32_t(slot),
                             CRC32Finish(CRC32Update(CRC32Begin(), tables.names[slot], std::strlen(tables.names[slot])))};
    // Stability keeps equal CRCs in slot order, so a scan from the front meets the lowest slot
    // first.
    std::stable_sort(std::begin(tables.crcs), std::end(tables.crcs),
                     [](const SlotCRC& a, const SlotCRC& b) { return a.crc < b.crc; });
}

const Tables& Ready()
{
    MuscleClipCurveNames::Init();
    return GetTables();
}

// Built before main so that loading never races the first lookup.
[[maybe_unused]] const bool kBuiltAtStartUp = (MuscleClipCurveNames::Init(), true);

/// Value of `slot` through `read(curveIndex, value)`, which answers false for a missing curve.
template <class Read> bool SlotValue(const ClipMuscleConstant& muscleClip, int32_t slot, Read&& read, float& value)
{
    // A negative index marks a slot the clip has no curve for.
    const int32_t index = muscleClip.m_IndexArray[slot];
    return index >= 0 && read(uint32_t(index), value);
}

/// The seven slots T.x, T.y, T.z, Q.x, Q.y, Q.z, Q.w from `first`: missing translation and rotation parts 0,
/// a missing w 1, the rotation normalised, unit scale.
template <class Read> math::xform AssembleX(const ClipMuscleConstant& muscleClip, int32_t first, Read&& read)
{
    // A failed read leaves the default in place, so with none of the seven curves the result is
    // the identity. With only Q.y present and equal to 1, the rotation (0, 1, 0, 1) is normalised
    // to about (0, 0.707, 0, 0.707).
    float v[7] = {0, 0, 0, 0, 0, 0, 1};
    for (int32_t i = 0; i < 7; ++i)
    {
        float value = 0;
        if (SlotValue(muscleClip, first + i, read, value))
            v[i] = value;
    }
    math::xform x;
    x.t = {v[0], v[1], v[2], 0};
    const math::float4 q{v[3], v[4], v[5], v[6]};
    x.q = q * math::ReciprocalSqrt(math::Dot(q, q));
    x.s = {1, 1, 1, 1};
    return x;
}

math::xform SampledX(const ClipMuscleConstant& muscleClip, ClipCurveCache& cache, int32_t first,
                                           float clipTime)
{
    const Clip* clip = muscleClip.m_Clip.Get();
    return AssembleX(muscleClip, first, [&](uint32_t index, float& value) {
        // Without a clip, or with an index past its curves, the part counts as missing and keeps
        // its default.
        if (clip == nullptr || index >= ClipCurveCount(*clip))
            return false;
        value = SampleClipCurve(*clip, clipTime, cache, index);
        return true;
    });
}

// Reads the stored start or stop values instead of sampling. A null array gets count 0, so the
// callback refuses each index before touching the pointer.
template <bool kStart> math::xform DeltaX(const ClipMuscleConstant& muscleClip, int32_t first)
{
    const ValueDelta* deltas = muscleClip.m_ValueArrayDelta.Get();
    const uint32_t count = deltas == nullptr ? 0u : muscleClip.m_ValueArrayDeltaCount;
    return AssembleX(muscleClip, first, [&](uint32_t index, float& value) {
        if (index >= count)
            return false;
        value = kStart ? deltas[index].m_Start : deltas[index].m_Stop;
        return true;
    });
}

// The callback is used for many slots, so it is handed on as an lvalue and never forwarded.
template <class Read> void FillPose(const ClipMuscleConstant& muscleClip, Read&& read, HumanPose& pose)
{
    const math::xform root = AssembleX(muscleClip, kRootSlot, read);
    pose.m_RootX = root;
    for (int32_t goal = 0; goal < 4; ++goal)
    {
        // Only translation and rotation are copied; the goal's other fields, its scale included,
        // keep what they held.
        const math::xform x = AssembleX(muscleClip, kGoalSlot + 7 * goal, read);
        pose.m_GoalArray[goal].m_X.t = x.t;
        pose.m_GoalArray[goal].m_X.q = x.q;
    }
    // A missing curve writes 0 over the pose's earlier value rather than leaving it.
    auto valueOrZero = [&](int32_t slot) {
        float value = 0;
        return SlotValue(muscleClip, slot, read, value) ? value : 0.0f;
    };
    for (int32_t i = 0; i < kMuscleCount; ++i)
        pose.m_DoFArray[i] = valueOrZero(kDoFSlot + i);
    // Each hand owns 20 slots, five fingers of four muscles; a larger count would run from the
    // left hand into the right hand's slots at 114.
    for (uint32_t i = 0; i < HandPose::kDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = valueOrZero(kLeftHandSlot + int32_t(i));
        pose.m_RightHandPose.m_DoFArray[i] = valueOrZero(kRightHandSlot + int32_t(i));
    }
    // The three slots of k = 2 are 140, 141 and 142.
    for (int32_t k = 0; k < int32_t(HumanPose::kTDoFCount); ++k)
        pose.m_TDoFArray[k] = {valueOrZero(kTDoFSlot + 3 * k), valueOrZero(kTDoFSlot + 3 * k + 1),
                               valueOrZero(kTDoFSlot + 3 * k + 2), 0};
}

// Tests only that a curve is assigned, not its value or whether its index is in range.
bool AnySlot(const ClipMuscleConstant& muscleClip, int32_t first)
{
    for (int32_t i = 0; i < 7; ++i)
        if (muscleClip.m_IndexArray[first + i] >= 0)
            return true;
    return false;
}
} // namespace curveslots

void MuscleClipCurveNames::Init()
{
    std::call_once(curveslots::InitFlag(), curveslots::Build);
}

// The returned text lives in the static table, so the caller must not free it.
const char* MuscleClipCurveNames::GetName(int32_t slot)
{
    if (slot < 0 || slot >= kMuscleCurveSlotCount)
        return "";
    return curveslots::Ready().names[slot];
}

int32_t FindMuscleCurveSlot(uint32_t crc)
{
    // A linear scan; the sorted order matters here only when two names share a CRC.
    for (const curveslots::SlotCRC& entry : curveslots::Ready().crcs)
        if (entry.crc == crc)
            return int32_t(entry.slot);
    return -1;
}

math::xform SampleMotionX(const ClipMuscleConstant& muscleClip, ClipCurveCache& cache, float clipTime)
{
    return curveslots::SampledX(muscleClip, cache, kMotionSlot, clipTime);
}

math::xform SampleRootX(const ClipMuscleConstant& muscleClip, ClipCurveCache& cache, float clipTime)
{
    return curveslots::SampledX(muscleClip, cache, kRootSlot, clipTime);
}

math::xform SampleGoalX(const ClipMuscleConstant& muscleClip, ClipCurveCache& cache, int32_t goal, float clipTime)
{
    // Goal 4 would start at slot 42, among the muscles, so goals out of range give the identity.
    if (goal < 0 || goal > 3)
        return math::xform{};
    return curveslots::SampledX(muscleClip, cache, kGoalSlot + 7 * goal, clipTime);
}

math::xform MotionStartX(const ClipMuscleConstant& muscleClip) { return curveslots::DeltaX<true>(muscleClip, kMotionSlot); }
math::xform MotionStopX(const ClipMuscleConstant& muscleClip) { return curveslots::DeltaX<false>(muscleClip, kMotionSlot); }
math::xform RootStartX(const ClipMuscleConstant& muscleClip) { return curveslots::DeltaX<true>(muscleClip, kRootSlot); }
math::xform RootStopX(const ClipMuscleConstant& muscleClip) { return curveslots::DeltaX<false>(muscleClip, kRootSlot); }

bool HasMotionCurves(const ClipMuscleConstant& muscleClip) { return curveslots::AnySlot(muscleClip, kMotionSlot); }
bool HasRootCurves(const ClipMuscleConstant& muscleClip) { return curveslots::AnySlot(muscleClip, kRootSlot); }

void HumanPoseFromClipValues(const ClipMuscleConstant& muscleClip, const float* values, uint32_t valueCount,
                             HumanPose& pose)
{
    // Null values act as an empty array: the root and goals become identity and the muscles 0.
    const uint32_t count = values == nullptr ? 0u : valueCount;
    curveslots::FillPose(
        muscleClip,
        [&](uint32_t index, float& value) {
            if (index >= count)
                return false;
            value = values[index];
            return true;
        },
        pose);
}

void HumanPoseFromDeltaValues(const ClipMuscleConstant& muscleClip, const ValueDelta* deltas, uint32_t deltaCount,
                              HumanPose& pose)
{
    const uint32_t count = deltas == nullptr ? 0u : deltaCount;
    curveslots::FillPose(
        muscleClip,
        [&](uint32_t index, float& value) {
            // Indices past the array read as missing curves, so a short array is accepted.
            if (index >= count)
                return false;
            value = deltas[index].m_Start;
            return true;
        },
        pose);
}

void HumanPoseFromReferenceValues(const ClipMuscleConstant& muscleClip, HumanPose& pose)
{
    HumanPoseFromClipValues(muscleClip, muscleClip.m_ValueArrayReferencePose.Get(),
                            muscleClip.m_ValueArrayReferencePoseCount, pose);
}

void HumanPoseFromStartValues(const ClipMuscleConstant& muscleClip, HumanPose& pose)
{
    HumanPoseFromDeltaValues(muscleClip, muscleClip.m_ValueArrayDelta.Get(), muscleClip.m_ValueArrayDeltaCount, pose);
}
} // namespace gaitrix
