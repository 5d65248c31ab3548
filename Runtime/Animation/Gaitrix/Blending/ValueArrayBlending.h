// What the mixers do with value arrays: flag and weight sets laid out like them, whole, masked and mapped
// copies, the weighted accumulation of a mixer, the override and additive blend of a layer, and the reference
// subtraction of additive clips. Only the create functions allocate.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

namespace gaitrix
{
/// One weight per int, float, position, quaternion and scale value; bools have none.
struct ValueWeightArray
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<float> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<float> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<float> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<float> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<float> m_ScaleValues;
};

/// `count` entries of `type` with indices 0 .. count - 1; null when memory runs out.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator);
bool InitValueArrayConstant(ValueArrayConstant& constant, uint32_t type, uint32_t count, memory::Allocator& allocator);
/// The first `count` entries of `source` (count at most the source's).
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count, memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);

void SetValueArrayMask(ValueArrayMask& mask, bool flag);
inline void ClearValueArrayMask(ValueArrayMask& mask) { SetValueArrayMask(mask, false); }
void CopyValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source);
void AndValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source);
void InvertValueArrayMask(ValueArrayMask& mask);

/// Weights laid out for `constant`, all 0; null when memory runs out.
ValueWeightArray* CreateValueWeightArray(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyValueWeightArray(ValueWeightArray* weights, memory::Allocator& allocator);
void SetValueWeights(ValueWeightArray& weights, float value);

/// Each array: min(source count, destination count) elements.
void CopyValueArray(const ValueArray& source, ValueArray& destination);
/// `map` has one source entry per destination entry (-1 none); only entries of the same type are copied.
void CopyValueArrayByDestination(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                 const ValueArrayConstant& destinationConstant, ValueArray& destination,
                                 const int32_t* map);
/// `map` has one destination entry per source entry (-1 none); only entries of the same type are copied.
void CopyValueArrayBySource(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                            const ValueArrayConstant& destinationConstant, ValueArray& destination,
                            const int32_t* map);
/// Flagged ints, floats, positions, quaternions and scales; bools have no flag and are not copied.
void CopyValueArrayMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);

/// Adds one input of weight `weight` to a mixer's accumulation; the heaviest input's ints win.
void AccumulateWeighted(ValueArray& accumulator, ValueWeightArray& weights, ValueArrayMask& touched,
                        const ValueArray& source, const ValueArrayMask& sourceMask, float weight);
/// Fills the missing weight of touched values from `defaults` (may be null) and normalizes quaternions.
void FinishWeighted(ValueArray& accumulator, const ValueArrayMask& touched, const ValueWeightArray& weights,
                    const ValueArray* defaults);
/// One layer of the layer mixer onto `output`; a value's base is its default while `unwritten` is set.
void BlendLayer(const ValueArray& defaults, const ValueArray& input, const ValueArrayMask& layerMask, bool additive,
                ValueArray& output, ValueArrayMask& unwritten, float weight);

void SubtractReference(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask);
void AddWeightedDifference(const ValueArray& a, const ValueArray& b, ValueArray& output, const ValueArrayMask& mask,
                           float weight);
} // namespace gaitrix
