/*
 * Moves animation data between a clip's flat float buffers and typed value arrays, and between
 * value arrays and skeleton poses. An index table gives each destination slot the position of its
 * first curve, with -1 meaning that no curve drives it. CopyClipValues fills the values and a mask
 * from one sample; CopyClipDeltaValues then uses such a mask to fill start, stop and reference
 * values. Euler curves pass through the same polynomial conversion in both, so their results are
 * comparable. The chain and pose functions use per-node indices instead, where -1 again marks an
 * absent component.
 */
#include "Runtime/Animation/Gaitrix/Values/ClipValues.h"

#include <cmath>
#include <cstring>

namespace gaitrix
{
namespace clipvalues
{
// Sign patterns for one rotation order. The six orders share the same eight half-angle products
// and differ only in the signs applied to them.
struct RotationOrder
{
    math::float4 a, b;
};

/// q = A ⊙ cy·(sx·cz, sx·sz, cx·sz, cx·cz) + B ⊙ sy·(cx·sz, cx·cz, sx·cz, sx·sz).
constexpr RotationOrder kRotationOrders[6] = {
    {{1, 1, 1, 1}, {-1, 1, -1, 1}},  // z · y · x
    {{1, 1, 1, 1}, {1, 1, -1, -1}},  // y · z · x
    {{1, -1, 1, 1}, {-1, 1, 1, 1}},  // x · z · y
    {{1, 1, 1, 1}, {-1, 1, 1, -1}},  // z · x · y
    {{1, -1, 1, 1}, {1, 1, -1, 1}},  // y · x · z
    {{1, -1, 1, 1}, {1, 1, 1, -1}},  // x · y · z
};

/// u rounded to the nearest integer by adding and taking away 2^23 with u's sign.
float Nearest(float u)
{
    // At a magnitude of 2^23 adjacent floats are 1 apart, so the addition itself rounds, with ties
    // going to even: 2.5 becomes 2. The sign must follow u, since -2.5 + 8388608 would land where
    // halves are still representable and come back unrounded. Compiler options that reassociate
    // float arithmetic would cancel the two steps.
    const float big = std::copysign(8388608.0f, u);
    return (u + big) - big;
}

// Approximates sin(2πx) for x in turns, valid only from -0.25 to 0.25. At x = 0.25 the bracket
// comes to about 4, giving a result of about 1.
float QuarterWave(float x)
{
    const float x2 = x * x;
    return x * (6.2831855f - 41.283184f * x2 + 76.03546f * x2 * x2);
}

/// Sine and cosine of an angle in radians through the polynomial on turns.
void SinCos(float radians, float& s, float& c)
{
    // Converts to turns, so that one period is 1. The distance to the nearest integer is at most
    // 0.5, which keeps the argument of QuarterWave within ±0.25. For 90 degrees u is 0.25, so the
    // cosine argument is 0; v is 0, so the sine argument is 0.25 and the sine about 1.
    const float u = radians * 0.15915494f;
    c = QuarterWave(0.25f - std::fabs(u - Nearest(u)));
    const float v = u - 0.25f;
    s = QuarterWave(0.25f - std::fabs(v - Nearest(v)));
}

// Reads three consecutive floats from v. A negative order becomes a large unsigned number and so
// ends up in the fallback row of EulerHalfAnglesToQuaternion.
math::float4 EulerDegreesToQuaternion(const float* v, int16_t order)
{
    const float k = 0.017453292f * 0.5f;
    return EulerHalfAnglesToQuaternion({v[0] * k, v[1] * k, v[2] * k, 0}, uint32_t(order));
}

/// The object-table entry of a sampled index; false when it lies outside the table.
bool SelectObject(const ClipValueIndexTable& table, uint32_t stride, float sampled, int32_t& id)
{
    // NaN and negative values select the first entry.
    const double index = sampled > 0 ? std::floor(double(sampled)) : 0.0;
    // The comparison is made in double, before any integer conversion, so huge or infinite samples
    // are rejected rather than overflowing. With 3 entries, 2.9 selects entry 2 and 3.0 selects
    // nothing.
    if (table.objectTable == nullptr || index >= double(table.objectCount))
        return false;
    // Only the first four bytes of an entry are read, whatever the stride; memcpy puts no
    // alignment demand on the table.
    std::memcpy(&id, static_cast<const uint8_t*>(table.objectTable) + uint64_t(index) * stride, sizeof(id));
    return true;
}

// Calls f(slot, first curve) for each flagged slot that has a curve. Both tests are needed:
// CopyClipValues may mark undriven slots with a nonzero defaultMark, so a set flag alone does not
// prove that an index is usable.
template <class F> void ForDrivenEntries(const int16_t* indices, uint32_t count, const ValueArrayMask& mask,
                                         const OffsetPtr<uint8_t>& flags, F f)
{
    (void)mask;
    for (uint32_t j = 0; j < count; ++j)
        if (flags[j] != 0 && indices[j] != -1)
            f(j, indices[j]);
}

// Stores the components that have a slot and drops the others. Indices other than -1 are used
// without a range check.
void WriteNode(const math::xform& x, const NodeValueIndices& at, ValueArray& values)
{
    if (at.positionIndex != -1)
        values.m_PositionValues[at.positionIndex] = x.t;
    if (at.quaternionIndex != -1)
        values.m_QuaternionValues[at.quaternionIndex] = x.q;
    if (at.scaleIndex != -1)
        values.m_ScaleValues[at.scaleIndex] = x.s;
}
} // namespace clipvalues

// Combines the eight products by the signs of the chosen row; an order above 5 uses row 0. For 90
// degrees about x alone, halfAngles.x is 45 degrees in radians, the second term vanishes and the
// result is about (0.707, 0, 0, 0.707).
math::float4 EulerHalfAnglesToQuaternion(const math::float4& halfAngles, uint32_t order)
{
    float sx, cx, sy, cy, sz, cz;
    clipvalues::SinCos(halfAngles.x, sx, cx);
    clipvalues::SinCos(halfAngles.y, sy, cy);
    clipvalues::SinCos(halfAngles.z, sz, cz);
    const clipvalues::RotationOrder& row = clipvalues::kRotationOrders[order < 6 ? order : 0];
    const math::float4 first = math::float4{sx * cz, sx * sz, cx * sz, cx * cz} * cy;
    const math::float4 second = math::float4{cx * sz, cx * cz, sx * cz, sx * sz} * sy;
    return row.a * first + row.b * second;
}

// The defaults, the mask and the table's index lists must each cover the counts of the
// destination, which alone bound the loops.
void CopyClipValues(const ValueArray& defaults, const ClipSampleBuffer& samples, const ClipValueIndexTable& table,
                    uint32_t objectStride, ValueArray& destination, ValueArrayMask& mask, uint8_t defaultMark)
{
    const float* v = samples.values;
    for (uint32_t j = 0; j < destination.m_PositionCount; ++j)
    {
        const int32_t i = table.positionIndices[j];
        if (i == -1)
        {
            destination.m_PositionValues[j] = defaults.m_PositionValues[j];
            mask.m_PositionValues[j] = defaultMark;
            continue;
        }
        // Components sit in consecutive curves, so an index of 4 reads samples 4, 5 and 6.
        destination.m_PositionValues[j] = {v[i], v[i + 1], v[i + 2], 0};
        mask.m_PositionValues[j] = 1;
    }
    for (uint32_t j = 0; j < destination.m_QuaternionCount; ++j)
    {
        const int32_t iq = table.quaternionIndices[j];
        const int32_t ie = table.eulerIndices[j];
        if (iq == -1 && ie == -1)
        {
            destination.m_QuaternionValues[j] = defaults.m_QuaternionValues[j];
            mask.m_QuaternionValues[j] = defaultMark;
            continue;
        }
        // Quaternion curves win when both kinds are bound. Their four samples are copied as they
        // are, without normalizing.
        destination.m_QuaternionValues[j] = iq != -1 ? math::float4{v[iq], v[iq + 1], v[iq + 2], v[iq + 3]}
                                                     : clipvalues::EulerDegreesToQuaternion(v + ie, table.rotationOrders[j]);
        mask.m_QuaternionValues[j] = 1;
    }
    for (uint32_t j = 0; j < destination.m_ScaleCount; ++j)
    {
        const int32_t i = table.scaleIndices[j];
        if (i == -1)
        {
            destination.m_ScaleValues[j] = defaults.m_ScaleValues[j];
            mask.m_ScaleValues[j] = defaultMark;
            continue;
        }
        destination.m_ScaleValues[j] = {v[i], v[i + 1], v[i + 2], 1.0f};
        mask.m_ScaleValues[j] = 1;
    }
    for (uint32_t j = 0; j < destination.m_FloatCount; ++j)
    {
        const int32_t i = table.floatIndices[j];
        destination.m_FloatValues[j] = i == -1 ? defaults.m_FloatValues[j] : v[i];
        mask.m_FloatValues[j] = i == -1 ? defaultMark : 1;
    }
    for (uint32_t j = 0; j < destination.m_IntCount; ++j)
    {
        const int32_t i = table.intIndices[j];
        int32_t id = 0;
        if (i != -1 && clipvalues::SelectObject(table, objectStride, v[i], id))
        {
            destination.m_IntValues[j] = id;
            mask.m_IntValues[j] = 1;
            continue;
        }
        destination.m_IntValues[j] = defaults.m_IntValues[j];
        // Keeps two cases apart: a slot without a curve gets defaultMark, while a curve that
        // selected no object gets 0 even if defaultMark is 1.
        mask.m_IntValues[j] = i == -1 ? defaultMark : 0;
    }
}

// Stop and reference must be laid out like start, whose counts drive the loops.
void CopyClipDeltaValues(const ClipMuscleConstant& muscleClip, const ClipValueIndexTable& table,
                         const ValueArrayMask& mask, ValueArray& start, ValueArray& stop, ValueArray& reference)
{
    const ValueDelta* delta = muscleClip.m_ValueArrayDelta.Get();
    // Bounds the stored test, whose sum is 64-bit: three curves from index 10 need 13 entries, so
    // a count of 12 skips the slot.
    const uint32_t deltaCount = muscleClip.m_ValueArrayDeltaCount;
    const float* pose = muscleClip.m_ValueArrayReferencePose.Get();
    const uint32_t poseCount = muscleClip.m_ValueArrayReferencePoseCount;
    // Whether curves i .. i + n - 1 have stored values.
    auto stored = [&](int32_t i, uint32_t n) { return uint64_t(i) + n <= deltaCount; };
    auto referenced = [&](int32_t i, uint32_t n) { return poseCount != 0 && uint64_t(i) + n <= poseCount; };
    // Gathers n consecutive curves: which is 0 for start, 1 for stop, otherwise the reference
    // pose. The given w survives for n = 3 and is overwritten for n = 4. Callers check the range
    // first.
    auto vector = [&](int32_t i, uint32_t n, float w, int which) {
        math::float4 r{0, 0, 0, w};
        float* out = &r.x;
        for (uint32_t k = 0; k < n; ++k)
            out[k] = which == 0 ? delta[i + int32_t(k)].m_Start : (which == 1 ? delta[i + int32_t(k)].m_Stop : pose[i + int32_t(k)]);
        return r;
    };
    auto triple = [&](const int16_t* indices, uint32_t count, const OffsetPtr<uint8_t>& flags, OffsetPtr<math::float4>& s,
                      OffsetPtr<math::float4>& e, OffsetPtr<math::float4>& r, float w) {
        clipvalues::ForDrivenEntries(indices, count, mask, flags, [&](uint32_t j, int32_t i) {
            if (!stored(i, 3))
                return;
            s[j] = vector(i, 3, w, 0);
            e[j] = vector(i, 3, w, 1);
            // Without a complete reference the start value stands in, so the start must be written
            // before this.
            r[j] = referenced(i, 3) ? vector(i, 3, w, 2) : s[j];
        });
    };
    triple(table.positionIndices, start.m_PositionCount, mask.m_PositionValues, start.m_PositionValues,
           stop.m_PositionValues, reference.m_PositionValues, 0);
    triple(table.scaleIndices, start.m_ScaleCount, mask.m_ScaleValues, start.m_ScaleValues, stop.m_ScaleValues,
           reference.m_ScaleValues, 1.0f);
    for (uint32_t j = 0; j < start.m_QuaternionCount; ++j)
    {
        if (mask.m_QuaternionValues[j] == 0)
            continue;
        const int32_t iq = table.quaternionIndices[j];
        const int32_t ie = table.eulerIndices[j];
        if (iq != -1)
        {
            // A slot with quaternion curves never falls back to its Euler curves, even when the
            // quaternion data is not stored.
            if (!stored(iq, 4))
                continue;
            start.m_QuaternionValues[j] = vector(iq, 4, 0, 0);
            stop.m_QuaternionValues[j] = vector(iq, 4, 0, 1);
            reference.m_QuaternionValues[j] = referenced(iq, 4) ? vector(iq, 4, 0, 2) : start.m_QuaternionValues[j];
        }
        else if (ie != -1 && stored(ie, 3))
        {
            // Euler curves: the three angles converted by the entry's rotation order, as the sampled values are.
            const int16_t order = table.rotationOrders[j];
            const math::float4 s = vector(ie, 3, 0, 0), e = vector(ie, 3, 0, 1);
            start.m_QuaternionValues[j] = clipvalues::EulerDegreesToQuaternion(&s.x, order);
            stop.m_QuaternionValues[j] = clipvalues::EulerDegreesToQuaternion(&e.x, order);
            if (referenced(ie, 3))
            {
                const math::float4 r = vector(ie, 3, 0, 2);
                reference.m_QuaternionValues[j] = clipvalues::EulerDegreesToQuaternion(&r.x, order);
            }
            else
                reference.m_QuaternionValues[j] = start.m_QuaternionValues[j];
        }
    }
    clipvalues::ForDrivenEntries(table.floatIndices, start.m_FloatCount, mask, mask.m_FloatValues,
                                 [&](uint32_t j, int32_t i) {
                                     if (!stored(i, 1))
                                         return;
                                     start.m_FloatValues[j] = delta[i].m_Start;
                                     stop.m_FloatValues[j] = delta[i].m_Stop;
                                     reference.m_FloatValues[j] = referenced(i, 1) ? pose[i] : delta[i].m_Start;
                                 });
}

// Recurses to the parent first, so entries are written from the top of the chain down, and stop
// itself is excluded. With parents 5 → 3 → 1 and stop 1, node 3 is written, then node 5. If stop
// is not an ancestor, the walk runs on until a parent of -1.
void ReadChainFromValues(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                         const NodeValueIndices* nodeIndices, const int32_t* nodeMap, SkeletonPose& destination,
                         int32_t node, int32_t stop)
{
    if (node == -1 || node == stop)
        return;
    ReadChainFromValues(skeleton, defaultPose, values, nodeIndices, nodeMap, destination,
                        skeleton.m_Node[node].m_ParentId, stop);
    // Tested after the recursion, so an unmapped node is skipped without cutting off its
    // ancestors.
    const int32_t c = nodeMap[node];
    if (c == -1)
        return;
    const NodeValueIndices& at = nodeIndices[c];
    math::xform& x = destination.m_X[node];
    // The destination is indexed by the chain's own node, but the default pose and nodeIndices by
    // the mapped one.
    const math::xform& fallback = defaultPose.m_X[c];
    x.t = at.positionIndex != -1 ? values.m_PositionValues[at.positionIndex] : fallback.t;
    x.q = at.quaternionIndex != -1 ? values.m_QuaternionValues[at.quaternionIndex] : fallback.q;
    x.s = at.scaleIndex != -1 ? values.m_ScaleValues[at.scaleIndex] : fallback.s;
}

// Mirrors ReadChainFromValues, with the same recursion and end conditions; components without a
// slot are dropped.
void WriteChainToValues(const Skeleton& skeleton, const SkeletonPose& source, const NodeValueIndices* nodeIndices,
                        const int32_t* nodeMap, ValueArray& values, int32_t node, int32_t stop)
{
    if (node == -1 || node == stop)
        return;
    WriteChainToValues(skeleton, source, nodeIndices, nodeMap, values, skeleton.m_Node[node].m_ParentId, stop);
    const int32_t c = nodeMap[node];
    if (c != -1)
        clipvalues::WriteNode(source.m_X[node], nodeIndices[c], values);
}

// Takes no node map, so nodeIndices must be in the same node order as this skeleton and pose.
void WritePoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, const NodeValueIndices* nodeIndices,
                       ValueArray& values)
{
    for (uint32_t i = 0; i < skeleton.m_NodeCount; ++i)
        clipvalues::WriteNode(pose.m_X[i], nodeIndices[i], values);
}
} // namespace gaitrix
