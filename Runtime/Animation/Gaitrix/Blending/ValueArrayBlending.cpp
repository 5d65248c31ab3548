/*
 * Blends typed arrays of animation values under per-value masks, and creates, copies and frees the
 * layouts and weights that go with them. Sources are mixed by calling AccumulateWeighted once per
 * source and then FinishWeighted once; the touched mask must be cleared before the first call.
 * BlendLayer stacks results in layer order, using its unwritten mask to decide whether a value
 * still starts from the defaults. SubtractReference produces the differences that additive layers
 * expect. Loops stop at the shortest array involved, and bools, which have no mask or weight, are
 * copied but not blended.
 */
#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"

#include <algorithm>
#include <new>

namespace gaitrix
{
namespace valueblending
{
using math::float4;

inline uint32_t Min(uint32_t a, uint32_t b) { return a < b ? a : b; }
inline uint32_t Min(uint32_t a, uint32_t b, uint32_t c) { return Min(Min(a, b), c); }

// Returns null for a count of 0 as well as on failure, so callers test the count too before
// treating null as an error. The size is computed in 64 bits so that a large count does not wrap.
template <class T> T* AllocateElements(memory::Allocator& allocator, uint32_t count, uint32_t alignment)
{
    if (count == 0)
        return nullptr;
    return static_cast<T*>(allocator.Allocate(uint64_t(count) * sizeof(T), alignment));
}

/// Calls f(flags, count) for the five flagged arrays of a mask.
template <class F> void ForEachMaskArray(ValueArrayMask& mask, F f)
{
    f(mask.m_IntValues.Get(), mask.m_IntCount);
    f(mask.m_FloatValues.Get(), mask.m_FloatCount);
    f(mask.m_PositionValues.Get(), mask.m_PositionCount);
    f(mask.m_QuaternionValues.Get(), mask.m_QuaternionCount);
    f(mask.m_ScaleValues.Get(), mask.m_ScaleCount);
}

// Copies as many elements as both sides have; any further destination elements keep their values.
template <class T> void CopyPrefix(T* destination, uint32_t destinationCount, const T* source, uint32_t sourceCount)
{
    const uint32_t count = Min(destinationCount, sourceCount);
    for (uint32_t i = 0; i < count; ++i)
        destination[i] = source[i];
}

/// Calls f(destination values, count, source values, count) for each kind of value of two arrays.
template <class F> void ForEachValueKind(ValueArray& destination, const ValueArray& source, F f)
{
    f(destination.m_BoolValues.Get(), destination.m_BoolCount, source.m_BoolValues.Get(), source.m_BoolCount);
    f(destination.m_IntValues.Get(), destination.m_IntCount, source.m_IntValues.Get(), source.m_IntCount);
    f(destination.m_FloatValues.Get(), destination.m_FloatCount, source.m_FloatValues.Get(), source.m_FloatCount);
    f(destination.m_PositionValues.Get(), destination.m_PositionCount, source.m_PositionValues.Get(),
      source.m_PositionCount);
    f(destination.m_QuaternionValues.Get(), destination.m_QuaternionCount, source.m_QuaternionValues.Get(),
      source.m_QuaternionCount);
    f(destination.m_ScaleValues.Get(), destination.m_ScaleCount, source.m_ScaleValues.Get(), source.m_ScaleCount);
}

/// Calls f(destination flags, count, source flags, count) for the five flagged arrays of two masks.
template <class F> void ForEachMaskArrayPair(ValueArrayMask& destination, const ValueArrayMask& source, F f)
{
    f(destination.m_IntValues.Get(), destination.m_IntCount, source.m_IntValues.Get(), source.m_IntCount);
    f(destination.m_FloatValues.Get(), destination.m_FloatCount, source.m_FloatValues.Get(), source.m_FloatCount);
    f(destination.m_PositionValues.Get(), destination.m_PositionCount, source.m_PositionValues.Get(),
      source.m_PositionCount);
    f(destination.m_QuaternionValues.Get(), destination.m_QuaternionCount, source.m_QuaternionValues.Get(),
      source.m_QuaternionCount);
    f(destination.m_ScaleValues.Get(), destination.m_ScaleCount, source.m_ScaleValues.Get(), source.m_ScaleCount);
}

// Copies one value between the arrays that hold `type`. The result tells whether the type is
// known, not whether a value was copied: an index out of range is skipped and still returns true.
// Triggers are stored with the bools.
bool SameLayoutValue(uint32_t type, const ValueArray& source, uint32_t sourceIndex, ValueArray& destination,
                     uint32_t destinationIndex)
{
    const auto copyOne = [&](auto* to, uint32_t toCount, const auto* from, uint32_t fromCount) {
        if (sourceIndex < fromCount && destinationIndex < toCount)
            to[destinationIndex] = from[sourceIndex];
    };
    switch (type)
    {
    case kFloatType:
        copyOne(destination.m_FloatValues.Get(), destination.m_FloatCount, source.m_FloatValues.Get(),
                source.m_FloatCount);
        return true;
    case kIntType:
        copyOne(destination.m_IntValues.Get(), destination.m_IntCount, source.m_IntValues.Get(), source.m_IntCount);
        return true;
    case kBoolType:
    case kTriggerType:
        copyOne(destination.m_BoolValues.Get(), destination.m_BoolCount, source.m_BoolValues.Get(), source.m_BoolCount);
        return true;
    case kPositionType:
        copyOne(destination.m_PositionValues.Get(), destination.m_PositionCount, source.m_PositionValues.Get(),
                source.m_PositionCount);
        return true;
    case kQuaternionType:
        copyOne(destination.m_QuaternionValues.Get(), destination.m_QuaternionCount, source.m_QuaternionValues.Get(),
                source.m_QuaternionCount);
        return true;
    case kScaleType:
        copyOne(destination.m_ScaleValues.Get(), destination.m_ScaleCount, source.m_ScaleValues.Get(),
                source.m_ScaleCount);
        return true;
    default:
        return false;
    }
}

// `s` and `d` are positions in the two constants, while each entry's m_Index is the place in the
// array of its type; the two differ as soon as types are mixed. The types must be equal, so a
// trigger is not copied to a bool even though both live in the bool array.
void CopyMapped(const ValueArrayConstant& sourceConstant, const ValueArray& source, uint32_t s,
                const ValueArrayConstant& destinationConstant, ValueArray& destination, uint32_t d)
{
    if (s >= sourceConstant.m_Count || d >= destinationConstant.m_Count)
        return;
    const ValueConstant& from = sourceConstant.m_ValueArray[s];
    const ValueConstant& to = destinationConstant.m_ValueArray[d];
    if (from.m_Type == to.m_Type)
        SameLayoutValue(from.m_Type, source, from.m_Index, destination, to.m_Index);
}

template <class T> void CopyFlagged(T* destination, const T* source, const uint8_t* flags, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (flags[i] != 0)
            destination[i] = source[i];
}

/// Positions, scales and floats accumulate w * source.
template <class T> void AccumulateLinear(T* values, float* weights, uint8_t* touched, const T* source,
                                         const uint8_t* sourceMask, uint32_t count, float w)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (sourceMask[i] == 0)
            continue;
        // The first source to reach a value clears it, so the accumulator and weights may hold old
        // data beforehand. That relies on `touched` being 0 at the start; a leftover 1 would add
        // to the old sum.
        if (touched[i] == 0)
        {
            values[i] = T{};
            weights[i] = 0;
            touched[i] = 1;
        }
        weights[i] += w;
        values[i] = values[i] + source[i] * w;
    }
}

// Fills the weight missing up to 1 with the default: a sum of 12.5 at weight 0.75 with default 4
// becomes 12.5 + 4 * 0.25 = 13.5. The weights are not updated, so a second call would add the
// default share again. Untouched values are left alone.
template <class T> void FinishLinear(T* values, const float* weights, const uint8_t* touched, const T* defaults,
                                     uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (touched[i] != 0 && weights[i] < 1.0f)
            values[i] = values[i] + defaults[i] * (1.0f - weights[i]);
}

// Puts one layer over the result so far. With default 2, a first layer of 6 at weight 0.25 gives 2
// + (6 - 2) * 0.25 = 3; an additive layer of 1 at weight 0.5 on top then gives 3.5. An override
// weight of 1 or more copies the input exactly and does not extrapolate.
template <class T> void BlendLinear(T* output, const T* defaults, const T* input, const uint8_t* layerMask,
                                    uint8_t* unwritten, uint32_t count, bool additive, float w)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (layerMask[i] == 0)
            continue;
        // Until a layer has written this value, the output may hold stale data, so the default is
        // the base.
        const T base = unwritten[i] != 0 ? defaults[i] : output[i];
        if (additive)
            output[i] = base + input[i] * w;
        else if (w < 1.0f)
            output[i] = base + (input[i] - base) * w;
        else
            output[i] = input[i];
        // From here on, later layers build on the output. Values outside the layer mask keep their
        // flag, so what remains set after the last layer marks values no layer wrote.
        unwritten[i] = 0;
    }
}
} // namespace valueblending
using namespace valueblending;

// Gives the entries one shared type and consecutive indices from 0. The constant must not own an
// array yet, because an earlier pointer is overwritten without being freed.
bool InitValueArrayConstant(ValueArrayConstant& constant, uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    // Emptied first and given its count last, so a failed allocation leaves an empty constant and
    // not a count without entries.
    constant.m_Count = 0;
    constant.m_ValueArray.Set(nullptr);
    ValueConstant* entries = AllocateElements<ValueConstant>(allocator, count, 4);
    if (count != 0 && entries == nullptr)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        entries[i] = ValueConstant{0, 0, type, i};
    constant.m_ValueArray.Set(entries);
    constant.m_Count = count;
    return true;
}

// Returns null if either allocation fails; the outer block is released when the entries cannot be
// allocated, so nothing is left for the caller to free. A successful result goes to
// DestroyValueArrayConstant with the same allocator.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ValueArrayConstant), 8);
    if (memory == nullptr)
        return nullptr;
    ValueArrayConstant* constant = new (memory) ValueArrayConstant();
    if (!InitValueArrayConstant(*constant, type, count, allocator))
    {
        allocator.Deallocate(constant);
        return nullptr;
    }
    return constant;
}

// Copies at most the first `count` entries, limited to what the source has. kLastType is just a
// filler that the loop overwrites. Entries keep their original m_Index, so they still refer to the
// layout of the source's value arrays.
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count, memory::Allocator& allocator)
{
    count = Min(count, source.m_Count);
    ValueArrayConstant* constant = CreateValueArrayConstant(kLastType, count, allocator);
    if (constant != nullptr)
        for (uint32_t i = 0; i < count; ++i)
            constant->m_ValueArray[i] = source.m_ValueArray[i];
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // The entries go first, since the pointer to them lives inside the block freed next.
    if (!constant->m_ValueArray.IsNull())
        allocator.Deallocate(constant->m_ValueArray.Get());
    allocator.Deallocate(constant);
}

void SetValueArrayMask(ValueArrayMask& mask, bool flag)
{
    ForEachMaskArray(mask, [flag](uint8_t* flags, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            flags[i] = flag ? 1 : 0;
    });
}

// Destination flags beyond the end of the source keep their state, unlike in AndValueArrayMask,
// which clears them.
void CopyValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachMaskArrayPair(destination, source, [](uint8_t* d, uint32_t dCount, const uint8_t* s, uint32_t sCount) {
        CopyPrefix(d, dCount, s, sCount);
    });
}

void AndValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachMaskArrayPair(destination, source, [](uint8_t* d, uint32_t dCount, const uint8_t* s, uint32_t sCount) {
        // A flag the source does not have counts as 0, so a shorter source switches off the rest.
        // Results are written as exactly 0 or 1, whatever non-zero value was there.
        for (uint32_t i = 0; i < dCount; ++i)
            d[i] = (d[i] != 0 && i < sCount && s[i] != 0) ? 1 : 0;
    });
}

void InvertValueArrayMask(ValueArrayMask& mask)
{
    ForEachMaskArray(mask, [](uint8_t* flags, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            flags[i] = flags[i] != 0 ? 0 : 1;
    });
}

// Builds one zeroed weight per int, float, position, quaternion and scale entry of the constant.
// Bools and triggers fall to the default case and get none. A null constant gives an object with
// empty arrays, while a null result means an allocation failed.
ValueWeightArray* CreateValueWeightArray(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    uint32_t counts[5] = {0, 0, 0, 0, 0}; // int, float, position, quaternion, scale
    for (uint32_t i = 0; constant != nullptr && i < constant->m_Count; ++i)
        switch (constant->m_ValueArray[i].m_Type)
        {
        case kIntType: ++counts[0]; break;
        case kFloatType: ++counts[1]; break;
        case kPositionType: ++counts[2]; break;
        case kQuaternionType: ++counts[3]; break;
        case kScaleType: ++counts[4]; break;
        default: break;
        }
    void* memory = allocator.Allocate(sizeof(ValueWeightArray), 8);
    if (memory == nullptr)
        return nullptr;
    ValueWeightArray* weights = new (memory) ValueWeightArray();
    // The pointer tables follow the same order as `counts`, so index k means the same kind in all
    // three; a reordering has to be made in each of them.
    uint32_t* countFields[5] = {&weights->m_IntCount, &weights->m_FloatCount, &weights->m_PositionCount,
                                &weights->m_QuaternionCount, &weights->m_ScaleCount};
    OffsetPtr<float>* arrays[5] = {&weights->m_IntValues, &weights->m_FloatValues, &weights->m_PositionValues,
                                   &weights->m_QuaternionValues, &weights->m_ScaleValues};
    for (int k = 0; k < 5; ++k)
    {
        float* values = AllocateElements<float>(allocator, counts[k], 4);
        if (counts[k] != 0 && values == nullptr)
        {
            // Arrays from earlier rounds are already attached and get freed with the object; the
            // one that failed is still null and is skipped.
            DestroyValueWeightArray(weights, allocator);
            return nullptr;
        }
        std::fill(values, values + counts[k], 0.0f);
        arrays[k]->Set(values);
        *countFields[k] = counts[k];
    }
    return weights;
}

void DestroyValueWeightArray(ValueWeightArray* weights, memory::Allocator& allocator)
{
    if (weights == nullptr)
        return;
    for (OffsetPtr<float>* array : {&weights->m_IntValues, &weights->m_FloatValues, &weights->m_PositionValues,
                                    &weights->m_QuaternionValues, &weights->m_ScaleValues})
        if (!array->IsNull())
            allocator.Deallocate(array->Get());
    allocator.Deallocate(weights);
}

// Sets every weight to one value. AccumulateWeighted does not depend on it, because it restarts a
// weight at the first touch of its value.
void SetValueWeights(ValueWeightArray& weights, float value)
{
    std::fill(weights.m_IntValues.Get(), weights.m_IntValues.Get() + weights.m_IntCount, value);
    std::fill(weights.m_FloatValues.Get(), weights.m_FloatValues.Get() + weights.m_FloatCount, value);
    std::fill(weights.m_PositionValues.Get(), weights.m_PositionValues.Get() + weights.m_PositionCount, value);
    std::fill(weights.m_QuaternionValues.Get(), weights.m_QuaternionValues.Get() + weights.m_QuaternionCount, value);
    std::fill(weights.m_ScaleValues.Get(), weights.m_ScaleValues.Get() + weights.m_ScaleCount, value);
}

// Matches values by position, bools included, without looking at any constant, so both arrays need
// the same layout for the result to make sense. Use the mapped copies below when the layouts
// differ.
void CopyValueArray(const ValueArray& source, ValueArray& destination)
{
    ForEachValueKind(destination, source, [](auto* d, uint32_t dCount, const auto* s, uint32_t sCount) {
        CopyPrefix(d, dCount, s, sCount);
    });
}

// `map` holds one source position per destination entry, with a negative number for none. One
// source value may therefore feed several destinations, and unmapped destinations keep their
// values.
void CopyValueArrayByDestination(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                 const ValueArrayConstant& destinationConstant, ValueArray& destination,
                                 const int32_t* map)
{
    for (uint32_t d = 0; d < destinationConstant.m_Count; ++d)
        if (map[d] >= 0)
            CopyMapped(sourceConstant, source, uint32_t(map[d]), destinationConstant, destination, d);
}

// The reverse form: `map` holds one destination position per source entry. If two sources name the
// same destination, the later one wins.
void CopyValueArrayBySource(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                            const ValueArrayConstant& destinationConstant, ValueArray& destination,
                            const int32_t* map)
{
    for (uint32_t s = 0; s < sourceConstant.m_Count; ++s)
        if (map[s] >= 0)
            CopyMapped(sourceConstant, source, s, destinationConstant, destination, uint32_t(map[s]));
}

// Copies flagged values and leaves the others as they are. Bools have no flags and are not copied.
void CopyValueArrayMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    CopyFlagged(destination.m_PositionValues.Get(), source.m_PositionValues.Get(), mask.m_PositionValues.Get(),
                Min(destination.m_PositionCount, source.m_PositionCount, mask.m_PositionCount));
    CopyFlagged(destination.m_QuaternionValues.Get(), source.m_QuaternionValues.Get(), mask.m_QuaternionValues.Get(),
                Min(destination.m_QuaternionCount, source.m_QuaternionCount, mask.m_QuaternionCount));
    CopyFlagged(destination.m_ScaleValues.Get(), source.m_ScaleValues.Get(), mask.m_ScaleValues.Get(),
                Min(destination.m_ScaleCount, source.m_ScaleCount, mask.m_ScaleCount));
    CopyFlagged(destination.m_FloatValues.Get(), source.m_FloatValues.Get(), mask.m_FloatValues.Get(),
                Min(destination.m_FloatCount, source.m_FloatCount, mask.m_FloatCount));
    CopyFlagged(destination.m_IntValues.Get(), source.m_IntValues.Get(), mask.m_IntValues.Get(),
                Min(destination.m_IntCount, source.m_IntCount, mask.m_IntCount));
}

// Adds one weighted source. Positions, scales, floats and quaternions become running sums that are
// unfinished until FinishWeighted, while ints take the value of the heaviest source. Values the
// source mask leaves out gain no weight, which is how a source that lacks a value leaves room for
// the defaults.
void AccumulateWeighted(ValueArray& accumulator, ValueWeightArray& weights, ValueArrayMask& touched,
                        const ValueArray& source, const ValueArrayMask& sourceMask, float weight)
{
    auto count = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) { return Min(Min(a, b, c), Min(d, e)); };
    AccumulateLinear(accumulator.m_PositionValues.Get(), weights.m_PositionValues.Get(), touched.m_PositionValues.Get(),
                     source.m_PositionValues.Get(), sourceMask.m_PositionValues.Get(),
                     count(accumulator.m_PositionCount, weights.m_PositionCount, touched.m_PositionCount,
                           source.m_PositionCount, sourceMask.m_PositionCount),
                     weight);
    AccumulateLinear(accumulator.m_ScaleValues.Get(), weights.m_ScaleValues.Get(), touched.m_ScaleValues.Get(),
                     source.m_ScaleValues.Get(), sourceMask.m_ScaleValues.Get(),
                     count(accumulator.m_ScaleCount, weights.m_ScaleCount, touched.m_ScaleCount, source.m_ScaleCount,
                           sourceMask.m_ScaleCount),
                     weight);
    AccumulateLinear(accumulator.m_FloatValues.Get(), weights.m_FloatValues.Get(), touched.m_FloatValues.Get(),
                     source.m_FloatValues.Get(), sourceMask.m_FloatValues.Get(),
                     count(accumulator.m_FloatCount, weights.m_FloatCount, touched.m_FloatCount, source.m_FloatCount,
                           sourceMask.m_FloatCount),
                     weight);

    const uint32_t quaternions = count(accumulator.m_QuaternionCount, weights.m_QuaternionCount,
                                       touched.m_QuaternionCount, source.m_QuaternionCount, sourceMask.m_QuaternionCount);
    for (uint32_t i = 0; i < quaternions; ++i)
    {
        if (sourceMask.m_QuaternionValues[i] == 0)
            continue;
        float4& value = accumulator.m_QuaternionValues[i];
        if (touched.m_QuaternionValues[i] == 0)
        {
            value = float4{0, 0, 0, 0};
            weights.m_QuaternionValues[i] = 0;
            touched.m_QuaternionValues[i] = 1;
        }
        weights.m_QuaternionValues[i] += weight;
        // q and -q are the same rotation, so the source is aligned with the running sum before it
        // is added; otherwise two equal rotations with opposite signs could cancel out. The sum is
        // not of unit length at this point.
        value = value + math::QuatAlign(value, source.m_QuaternionValues[i]) * weight;
    }

    const uint32_t ints =
        count(accumulator.m_IntCount, weights.m_IntCount, touched.m_IntCount, source.m_IntCount, sourceMask.m_IntCount);
    for (uint32_t i = 0; i < ints; ++i)
    {
        if (sourceMask.m_IntValues[i] == 0)
            continue;
        if (touched.m_IntValues[i] == 0)
        {
            // Ints keep the largest weight here, not a sum. Starting at -1 lets even a source of
            // weight 0 supply the value, and the strict comparison below makes the earlier source
            // win a tie: 7 at 0.4, 9 at 0.6 and 3 at 0.6 give 9.
            weights.m_IntValues[i] = -1;
            accumulator.m_IntValues[i] = 0;
            touched.m_IntValues[i] = 1;
        }
        if (weights.m_IntValues[i] < weight)
        {
            weights.m_IntValues[i] = weight;
            accumulator.m_IntValues[i] = source.m_IntValues[i];
        }
    }
}

// Completes the sums once all sources are in. With null defaults the missing weight is not filled,
// but quaternions are still normalized. Ints need no finishing, as they already hold one source's
// value.
void FinishWeighted(ValueArray& accumulator, const ValueArrayMask& touched, const ValueWeightArray& weights,
                    const ValueArray* defaults)
{
    const uint32_t quaternions = Min(accumulator.m_QuaternionCount, touched.m_QuaternionCount, weights.m_QuaternionCount);
    if (defaults != nullptr)
    {
        FinishLinear(accumulator.m_PositionValues.Get(), weights.m_PositionValues.Get(), touched.m_PositionValues.Get(),
                     defaults->m_PositionValues.Get(),
                     Min(Min(accumulator.m_PositionCount, touched.m_PositionCount, weights.m_PositionCount),
                         defaults->m_PositionCount));
        FinishLinear(accumulator.m_ScaleValues.Get(), weights.m_ScaleValues.Get(), touched.m_ScaleValues.Get(),
                     defaults->m_ScaleValues.Get(),
                     Min(Min(accumulator.m_ScaleCount, touched.m_ScaleCount, weights.m_ScaleCount), defaults->m_ScaleCount));
        FinishLinear(accumulator.m_FloatValues.Get(), weights.m_FloatValues.Get(), touched.m_FloatValues.Get(),
                     defaults->m_FloatValues.Get(),
                     Min(Min(accumulator.m_FloatCount, touched.m_FloatCount, weights.m_FloatCount), defaults->m_FloatCount));
        for (uint32_t i = 0; i < Min(quaternions, defaults->m_QuaternionCount); ++i)
        {
            const float w = weights.m_QuaternionValues[i];
            if (touched.m_QuaternionValues[i] != 0 && w < 1.0f)
            {
                float4& value = accumulator.m_QuaternionValues[i];
                // The default joins the raw sum before normalizing, so its share stays in
                // proportion to the accumulated weight. Normalizing first would make a sum of
                // total weight 0.2 as strong as a full one.
                value = value + math::QuatAlign(value, defaults->m_QuaternionValues[i]) * (1.0f - w);
            }
        }
    }
    // Runs over the full quaternion range, not the one limited by the defaults, so that touched
    // sums without a default are normalized as well.
    for (uint32_t i = 0; i < quaternions; ++i)
        if (touched.m_QuaternionValues[i] != 0)
            accumulator.m_QuaternionValues[i] = math::QuatNormalize(accumulator.m_QuaternionValues[i]);
}

// Applies one layer to the output. Call it in layer order with the same `unwritten` mask, whose
// flags must start non-zero for the first layer to build on the defaults. Additive input is
// expected to be a difference, such as SubtractReference makes.
void BlendLayer(const ValueArray& defaults, const ValueArray& input, const ValueArrayMask& layerMask, bool additive,
                ValueArray& output, ValueArrayMask& unwritten, float weight)
{
    auto count = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) { return Min(Min(a, b, c), Min(d, e)); };
    BlendLinear(output.m_PositionValues.Get(), defaults.m_PositionValues.Get(), input.m_PositionValues.Get(),
                layerMask.m_PositionValues.Get(), unwritten.m_PositionValues.Get(),
                count(input.m_PositionCount, defaults.m_PositionCount, layerMask.m_PositionCount, output.m_PositionCount,
                      unwritten.m_PositionCount),
                additive, weight);
    BlendLinear(output.m_ScaleValues.Get(), defaults.m_ScaleValues.Get(), input.m_ScaleValues.Get(),
                layerMask.m_ScaleValues.Get(), unwritten.m_ScaleValues.Get(),
                count(input.m_ScaleCount, defaults.m_ScaleCount, layerMask.m_ScaleCount, output.m_ScaleCount,
                      unwritten.m_ScaleCount),
                additive, weight);

    const uint32_t floats = count(input.m_FloatCount, defaults.m_FloatCount, layerMask.m_FloatCount, output.m_FloatCount,
                                  unwritten.m_FloatCount);
    for (uint32_t i = 0; i < floats; ++i)
    {
        if (layerMask.m_FloatValues[i] == 0)
            continue;
        const float base = unwritten.m_FloatValues[i] != 0 ? defaults.m_FloatValues[i] : output.m_FloatValues[i];
        const float in = input.m_FloatValues[i];
        if (additive)
            output.m_FloatValues[i] = in * weight + base;
        else
            output.m_FloatValues[i] = weight < 1.0f ? in * weight + (1.0f - weight) * base : in;
        unwritten.m_FloatValues[i] = 0;
    }

    const uint32_t quaternions = count(input.m_QuaternionCount, defaults.m_QuaternionCount, layerMask.m_QuaternionCount,
                                       output.m_QuaternionCount, unwritten.m_QuaternionCount);
    for (uint32_t i = 0; i < quaternions; ++i)
    {
        if (layerMask.m_QuaternionValues[i] == 0)
            continue;
        const float4 base =
            unwritten.m_QuaternionValues[i] != 0 ? defaults.m_QuaternionValues[i] : output.m_QuaternionValues[i];
        const float4 in = input.m_QuaternionValues[i];
        // Scaling x, y and z but not w shrinks the angle once normalized: (0, 0, 0.6, 0.8) at
        // weight 0.5 becomes (0, 0, 0.3, 0.8) before normalizing. The difference is multiplied on
        // the right of the base, matching the order SubtractReference uses; swapping the operands
        // would turn about the wrong axes.
        if (additive)
            output.m_QuaternionValues[i] =
                math::QuatMul(base, math::QuatNormalize(float4{weight * in.x, weight * in.y, weight * in.z, in.w}));
        else if (weight < 1.0f)
            output.m_QuaternionValues[i] = math::QuatNormalize(base + (math::QuatAlign(base, in) - base) * weight);
        else
            output.m_QuaternionValues[i] = in;
        unwritten.m_QuaternionValues[i] = 0;
    }

    const uint32_t ints =
        count(input.m_IntCount, defaults.m_IntCount, layerMask.m_IntCount, output.m_IntCount, unwritten.m_IntCount);
    for (uint32_t i = 0; i < ints; ++i)
    {
        if (layerMask.m_IntValues[i] == 0)
            continue;
        const int32_t base = unwritten.m_IntValues[i] != 0 ? defaults.m_IntValues[i] : output.m_IntValues[i];
        // Ints cannot be mixed, so the input replaces the base above half weight, and exactly 0.5
        // keeps the base. The additive flag plays no part. The base is written out even when it
        // wins, so a default reaches the output before the unwritten flag is cleared.
        output.m_IntValues[i] = weight > 0.5f ? input.m_IntValues[i] : base;
        unwritten.m_IntValues[i] = 0;
    }
}

// Turns values into differences from a reference, in place, so running it twice subtracts twice.
// For scale, 1.5 against a reference of 1 leaves 0.5, and an additive layer at weight 0.5 over a
// base of 1 then gives 1.25. Ints are left unchanged.
void SubtractReference(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    const uint32_t positions = Min(values.m_PositionCount, reference.m_PositionCount, mask.m_PositionCount);
    for (uint32_t i = 0; i < positions; ++i)
        if (mask.m_PositionValues[i] != 0)
            values.m_PositionValues[i] = values.m_PositionValues[i] - reference.m_PositionValues[i];
    const uint32_t scales = Min(values.m_ScaleCount, reference.m_ScaleCount, mask.m_ScaleCount);
    for (uint32_t i = 0; i < scales; ++i)
        if (mask.m_ScaleValues[i] != 0)
            values.m_ScaleValues[i] = values.m_ScaleValues[i] - reference.m_ScaleValues[i];
    const uint32_t floats = Min(values.m_FloatCount, reference.m_FloatCount, mask.m_FloatCount);
    for (uint32_t i = 0; i < floats; ++i)
        if (mask.m_FloatValues[i] != 0)
            values.m_FloatValues[i] -= reference.m_FloatValues[i];
    const uint32_t quaternions = Min(values.m_QuaternionCount, reference.m_QuaternionCount, mask.m_QuaternionCount);
    for (uint32_t i = 0; i < quaternions; ++i)
        if (mask.m_QuaternionValues[i] != 0)
            values.m_QuaternionValues[i] = math::QuatNormalize(
                math::QuatMul(math::QuatConj(reference.m_QuaternionValues[i]), values.m_QuaternionValues[i]));
}

// Moves the output by a weighted step from b to a, without any default or unwritten handling: an
// output of 10 with a = 4, b = 2 and weight 0.5 becomes 11. Flagged values are changed in place,
// and ints are not touched.
void AddWeightedDifference(const ValueArray& a, const ValueArray& b, ValueArray& output, const ValueArrayMask& mask,
                           float weight)
{
    auto count = [](uint32_t o, uint32_t x, uint32_t y, uint32_t m) { return Min(Min(o, x), Min(y, m)); };
    const uint32_t positions = count(output.m_PositionCount, a.m_PositionCount, b.m_PositionCount, mask.m_PositionCount);
    for (uint32_t i = 0; i < positions; ++i)
        if (mask.m_PositionValues[i] != 0)
            output.m_PositionValues[i] =
                output.m_PositionValues[i] + (a.m_PositionValues[i] - b.m_PositionValues[i]) * weight;
    const uint32_t scales = count(output.m_ScaleCount, a.m_ScaleCount, b.m_ScaleCount, mask.m_ScaleCount);
    for (uint32_t i = 0; i < scales; ++i)
        if (mask.m_ScaleValues[i] != 0)
            output.m_ScaleValues[i] = output.m_ScaleValues[i] + (a.m_ScaleValues[i] - b.m_ScaleValues[i]) * weight;
    const uint32_t floats = count(output.m_FloatCount, a.m_FloatCount, b.m_FloatCount, mask.m_FloatCount);
    for (uint32_t i = 0; i < floats; ++i)
        if (mask.m_FloatValues[i] != 0)
            output.m_FloatValues[i] += (a.m_FloatValues[i] - b.m_FloatValues[i]) * weight;
    const uint32_t quaternions =
        count(output.m_QuaternionCount, a.m_QuaternionCount, b.m_QuaternionCount, mask.m_QuaternionCount);
    for (uint32_t i = 0; i < quaternions; ++i)
    {
        if (mask.m_QuaternionValues[i] == 0)
            continue;
        // The rotation from b to a, in the same operand order as SubtractReference.
        const float4 d = math::QuatMul(math::QuatConj(b.m_QuaternionValues[i]), a.m_QuaternionValues[i]);
        // Scaled the way an additive layer scales its input. At weight 0 the vector part vanishes,
        // leaving no rotation as long as d.w is not 0.
        const float4 scaled = math::QuatNormalize(float4{weight * d.x, weight * d.y, weight * d.z, d.w});
        output.m_QuaternionValues[i] = math::QuatNormalize(math::QuatMul(output.m_QuaternionValues[i], scaled));
    }
}
} // namespace gaitrix
