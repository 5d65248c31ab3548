// The index table of one clip bound to a set of values: for every destination value, the position of its
// first curve in the clip's sample buffer (or -1), and the object list its object-reference curves select from.
#pragma once

#include <cstdint>

namespace gaitrix
{
struct ClipValueIndexTable
{
    int16_t* positionIndices = nullptr;   ///< first of x, y, z
    int16_t* quaternionIndices = nullptr; ///< first of x, y, z, w
    int16_t* eulerIndices = nullptr;      ///< first of three angles in degrees, used without quaternion curves
    int16_t* rotationOrders = nullptr;    ///< 0..5, per quaternion value
    int16_t* scaleIndices = nullptr;
    int16_t* floatIndices = nullptr;
    int16_t* intIndices = nullptr;        ///< one curve holding an index into the object table
    /// The clip's object-reference list: one 32-bit instance identifier per entry (the clip owns it).
    const void* objectTable = nullptr;
    /// Entries of the object table; a sampled index at or past it selects nothing.
    uint32_t objectCount = 0;
};
} // namespace gaitrix
