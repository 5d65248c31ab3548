// Value array blending: the mixer's accumulation and finish, the layer blend in both modes, the additive-clip
// difference operations, masks, weights and mapped copies, over arrays of one value of every kind.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"
#include "Runtime/Animation/Gaitrix/Memory/ChainedAllocator.h"

using gaitrix::math::float4;

namespace
{
/// Counts what goes through it, so a test can show an operation allocates nothing.
class CountingAllocator : public gaitrix::memory::Allocator
{
public:
    // Only requests made through this object are counted; the chain's own growth and the calls to
    // Deallocate leave the counter alone.
    void* Allocate(uint64_t size, uint64_t alignment) override
    {
        ++allocations;
        return chain.Allocate(size, alignment);
    }
    void Deallocate(void* address) override { chain.Deallocate(address); }
    gaitrix::memory::ChainedAllocator chain{8192};
    int allocations = 0;
};

// Fixture with one entry of each kind, so element 0 of each typed array belongs to exactly one
// entry. The constant, the arrays and the masks all take their memory from the object's own
// members, so nothing obtained from it may be used after it is gone.
struct Arrays
{
    CountingAllocator allocator;
    gaitrix::ValueArrayConstant constant;
    gaitrix::ValueConstant entries[6] = {{1, 0, gaitrix::kFloatType, 0},      {2, 0, gaitrix::kIntType, 0},
                                         {3, 0, gaitrix::kPositionType, 0},   {4, 0, gaitrix::kQuaternionType, 0},
                                         {5, 0, gaitrix::kScaleType, 0},      {6, 0, gaitrix::kBoolType, 0}};
    // The entries are already initialized when the body runs, since members are built before it;
    // the constant then refers to them in place rather than owning storage.
    Arrays() { constant.m_Count = 6, constant.m_ValueArray.Set(entries); }
    // Each call allocates from the counting allocator, so a test reads the counter only after its
    // last array is made. The bool is not a parameter and keeps the value that creation gave it; a
    // test that needs it true sets it afterwards.
    gaitrix::ValueArray* Values(float f, int32_t i, float4 p, float4 q, float4 s)
    {
        gaitrix::ValueArray* values = gaitrix::CreateValueArray(&constant, allocator);
        values->m_FloatValues[0] = f;
        values->m_IntValues[0] = i;
        values->m_PositionValues[0] = p;
        values->m_QuaternionValues[0] = q;
        values->m_ScaleValues[0] = s;
        return values;
    }
    // The flag is written to every kind that has one; true lets an operation reach all of them,
    // false gives a clear mask to collect into or to block with.
    gaitrix::ValueArrayMask* Mask(bool flag)
    {
        gaitrix::ValueArrayMask* mask = gaitrix::CreateValueArrayMask(&constant, allocator);
        gaitrix::SetValueArrayMask(*mask, flag);
        return mask;
    }
};

// Divides by the length, so the input must not be all zero.
float4 Normalized(float4 q)
{
    const float length = std::sqrt(gaitrix::math::Dot(q, q));
    return q * (1.0f / length);
}

// Compares component by component, so q and -q count as different although they are the same
// rotation. EXPECT lets all four components report in one run.
void ExpectNear(const float4& a, const float4& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
    EXPECT_NEAR(a.w, b.w, 1e-5f) << what;
}

const float4 kP{1, 2, 3, 0};
const float4 kDefaultP{-4, 0, 8, 0};
// kQ and kR have a positive dot product, about 0.65, so they lie in the same hemisphere. The
// expected blends can therefore be plain weighted sums without a sign flip.
const float4 kQ = Normalized({0.2f, 0.4f, -0.1f, 0.9f});
const float4 kR = Normalized({-0.3f, 0.1f, 0.5f, 0.8f});
const float4 kS{2, 2, 2, 1};
const float4 kUnitS{1, 1, 1, 1};
} // namespace

TEST(ValueArrayBlending, MixersLayersAndDifferencesGiveTheirResults)
{
    struct Case
    {
        const char* name;
        std::function<void(Arrays&)> run;
    };
    const Case cases[] = {
        {"weight 0.25 finished with defaults",
         [](Arrays& a) {
             gaitrix::ValueArray* input = a.Values(8, 7, kP, kQ, kS);
             gaitrix::ValueArray* defaults = a.Values(4, 1, kDefaultP, kR, kUnitS);
             // The output starts as zeros, the quaternion included, so the expected numbers can
             // only come from the calls below.
             gaitrix::ValueArray* out = a.Values(0, 0, {}, {}, {});
             gaitrix::ValueArrayMask* touched = a.Mask(false);
             gaitrix::ValueArrayMask* all = a.Mask(true);
             gaitrix::ValueWeightArray* weights = gaitrix::CreateValueWeightArray(&a.constant, a.allocator);
             // Read after all setup allocations; the accumulation and the finish together must
             // leave it unchanged.
             const int before = a.allocator.allocations;
             gaitrix::AccumulateWeighted(*out, *weights, *touched, *input, *all, 0.25f);
             // The weights add up to only 0.25, so the finish fills the missing 0.75 from the
             // defaults.
             gaitrix::FinishWeighted(*out, *touched, *weights, defaults);
             EXPECT_EQ(a.allocator.allocations, before);
             // 0.25 * 8 + 0.75 * 4 = 2 + 3 = 5. The position follows the same rule: x is 0.25 * 1
             // + 0.75 * -4 = -2.75.
             EXPECT_FLOAT_EQ(out->m_FloatValues[0], 0.25f * 8 + 0.75f * 4);
             ExpectNear(out->m_PositionValues[0], kP * 0.25f + kDefaultP * 0.75f, "position");
             ExpectNear(out->m_ScaleValues[0], kS * 0.25f + kUnitS * 0.75f, "scale");
             // The blend is a weighted sum brought back to unit length, not a spherical
             // interpolation; the two differ at weights such as 0.25.
             ExpectNear(out->m_QuaternionValues[0], Normalized(kQ * 0.25f + kR * 0.75f), "quaternion");
             // Ints are picked, not averaged: the only input wins with 7 even at weight 0.25, and
             // the default 1 takes no share.
             EXPECT_EQ(out->m_IntValues[0], 7);
         }},
        {"q and -q accumulate to 2wq",
         [](Arrays& a) {
             gaitrix::ValueArray* first = a.Values(0, 0, {}, kQ, {});
             // The same rotation with the opposite sign. Summed as it stands, 0.5q - 0.5q would be
             // zero and could not be normalized, so the accumulation has to flip it first.
             gaitrix::ValueArray* second = a.Values(0, 0, {}, -kQ, {});
             gaitrix::ValueArray* out = a.Values(0, 0, {}, {}, {});
             gaitrix::ValueArrayMask* touched = a.Mask(false);
             gaitrix::ValueArrayMask* all = a.Mask(true);
             gaitrix::ValueWeightArray* weights = gaitrix::CreateValueWeightArray(&a.constant, a.allocator);
             gaitrix::AccumulateWeighted(*out, *weights, *touched, *first, *all, 0.5f);
             gaitrix::AccumulateWeighted(*out, *weights, *touched, *second, *all, 0.5f);
             // With w = 0.5 the sum 2wq is q itself, so the sign handling is checked before any
             // normalization could hide a wrong length.
             ExpectNear(out->m_QuaternionValues[0], kQ, "before the finish");
             // The weights already total 1, so there is no remainder to fill and no defaults are
             // passed.
             gaitrix::FinishWeighted(*out, *touched, *weights, nullptr);
             ExpectNear(out->m_QuaternionValues[0], kQ, "normalized");
         }},
        {"ints follow the heaviest input, the earlier on a tie",
         [](Arrays& a) {
             // In the first row 0.6 beats 0.3 and the second input's 20 replaces 10. In the second
             // row 0.6 does not exceed 0.6, so the 10 stays; the total of 1.2 plays no part in the
             // choice.
             const float weights[2][2] = {{0.3f, 0.6f}, {0.6f, 0.6f}};
             const int32_t expected[2] = {20, 10};
             for (int k = 0; k < 2; ++k)
             {
                 // Output, touched mask and weights are made anew for each row, because the
                 // accumulated state of the first row would otherwise decide the second.
                 gaitrix::ValueArray* out = a.Values(0, 0, {}, {}, {});
                 gaitrix::ValueArrayMask* touched = a.Mask(false);
                 gaitrix::ValueArrayMask* all = a.Mask(true);
                 gaitrix::ValueWeightArray* w = gaitrix::CreateValueWeightArray(&a.constant, a.allocator);
                 gaitrix::AccumulateWeighted(*out, *w, *touched, *a.Values(0, 10, {}, kQ, {}), *all, weights[k][0]);
                 gaitrix::AccumulateWeighted(*out, *w, *touched, *a.Values(0, 20, {}, kQ, {}), *all, weights[k][1]);
                 // Checked without a finish: the int is already settled during accumulation.
                 EXPECT_EQ(out->m_IntValues[0], expected[k]) << k;
             }
         }},
        {"untouched values keep what they held",
         [](Arrays& a) {
             gaitrix::ValueArray* out = a.Values(5, 3, kP, kR, kS);
             gaitrix::ValueArrayMask* touched = a.Mask(false);
             gaitrix::ValueArrayMask* none = a.Mask(false);
             gaitrix::ValueWeightArray* w = gaitrix::CreateValueWeightArray(&a.constant, a.allocator);
             // Full weight, but a mask with no flag set: the input's 9s must not reach the output,
             // and the values must not count as touched either.
             gaitrix::AccumulateWeighted(*out, *w, *touched, *a.Values(9, 9, {}, kQ, {}), *none, 1.0f);
             gaitrix::FinishWeighted(*out, *touched, *w, a.Values(0, 0, {}, kQ, {}));
             // Exact comparison. The finish may neither put in the default 0 or kQ for an
             // untouched value nor renormalize kR, which could change its last bits.
             EXPECT_EQ(out->m_FloatValues[0], 5.0f);
             EXPECT_EQ(out->m_QuaternionValues[0], kR);
         }},
        {"override layers",
         [](Arrays& a) {
             gaitrix::ValueArray* defaults = a.Values(4, 1, kDefaultP, kR, kUnitS);
             gaitrix::ValueArray* input = a.Values(8, 7, kP, kQ, kS);
             gaitrix::ValueArrayMask* all = a.Mask(true);
             gaitrix::ValueArray* out = a.Values(0, 0, {}, {}, {});
             // Starts fully set, meaning that no layer has written anything yet; the layer blend
             // clears the flag of a value it writes, as the check on the float flag below shows.
             gaitrix::ValueArrayMask* unwritten = a.Mask(true);
             const int before = a.allocator.allocations;
             gaitrix::BlendLayer(*defaults, *input, *all, false, *out, *unwritten, 1.0f);
             EXPECT_EQ(a.allocator.allocations, before);
             // At weight 1 the results are compared exactly: the input has to arrive without
             // rounding, the quaternion included.
             EXPECT_EQ(out->m_FloatValues[0], 8.0f);
             EXPECT_EQ(out->m_IntValues[0], 7);
             EXPECT_EQ(out->m_PositionValues[0], kP);
             EXPECT_EQ(out->m_QuaternionValues[0], kQ);
             EXPECT_EQ(unwritten->m_FloatValues[0], 0);
             // A fresh output and fresh flags make the defaults the base again: 4 + (8 - 4) * 0.5
             // = 6.
             gaitrix::ValueArray* half = a.Values(0, 0, {}, {}, {});
             gaitrix::ValueArrayMask* unwrittenHalf = a.Mask(true);
             gaitrix::BlendLayer(*defaults, *input, *all, false, *half, *unwrittenHalf, 0.5f);
             EXPECT_FLOAT_EQ(half->m_FloatValues[0], 6.0f);
             EXPECT_EQ(half->m_IntValues[0], 1) << "an int keeps its base at weight 0.5";
             ExpectNear(half->m_PositionValues[0], (kP + kDefaultP) * 0.5f, "position");
             ExpectNear(half->m_QuaternionValues[0], Normalized((kQ + kR) * 0.5f), "quaternion");
         }},
        {"additive layers",
         [](Arrays& a) {
             gaitrix::ValueArray* defaults = a.Values(4, 1, kDefaultP, kR, kUnitS);
             gaitrix::ValueArray* input = a.Values(8, 7, kP, kQ, kS);
             gaitrix::ValueArrayMask* all = a.Mask(true);
             gaitrix::ValueArray* out = a.Values(0, 0, {}, {}, {});
             gaitrix::ValueArrayMask* unwritten = a.Mask(true);
             // Weight 0 still writes the values: they become the base with nothing added, so the
             // float is 4 + 0 * 8 = 4. The quaternion is only compared closely, since its
             // arithmetic may round.
             gaitrix::BlendLayer(*defaults, *input, *all, true, *out, *unwritten, 0.0f);
             EXPECT_EQ(out->m_FloatValues[0], 4.0f);
             EXPECT_EQ(out->m_PositionValues[0], kDefaultP);
             EXPECT_EQ(out->m_ScaleValues[0], kUnitS);
             ExpectNear(out->m_QuaternionValues[0], kR, "an identity rotation added");
             // Uses the output and flags left by the weight 0 call, where the float is 4: 4 + 1 *
             // 8 = 12.
             gaitrix::BlendLayer(*defaults, *input, *all, true, *out, *unwritten, 1.0f);
             EXPECT_EQ(out->m_FloatValues[0], 12.0f) << "onto the written value, not the default";
             // The base stands on the left and the added rotation on the right; quaternion
             // products do not commute, so swapping them gives another rotation.
             ExpectNear(out->m_QuaternionValues[0], gaitrix::math::QuatMul(kR, kQ), "quaternion");
             // Ints do not add up even in additive mode: the result is the input's 7, not 1 + 7.
             EXPECT_EQ(out->m_IntValues[0], 7);
         }},
        {"SubtractReference and AddWeightedDifference",
         [](Arrays& a) {
             gaitrix::ValueArrayMask* all = a.Mask(true);
             gaitrix::ValueArray* values = a.Values(8, 7, kP, kQ, kS);
             gaitrix::ValueArray* reference = a.Values(3, 2, kDefaultP, kR, kUnitS);
             // The reference comes first and the values are changed in place: the float becomes 8
             // - 3 = 5 and the position {5, 2, -5}, while the int stays 7 instead of turning into
             // 7 - 2.
             gaitrix::SubtractReference(*reference, *values, *all);
             EXPECT_EQ(values->m_FloatValues[0], 5.0f);
             EXPECT_EQ(values->m_IntValues[0], 7);
             EXPECT_EQ(values->m_PositionValues[0], kP - kDefaultP);
             // With the conjugate on the left, r * (conj(r) * q) gives q back, which matches the
             // order in which an additive layer applies its rotation.
             ExpectNear(values->m_QuaternionValues[0],
                        Normalized(gaitrix::math::QuatMul(gaitrix::math::QuatConj(kR), kQ)), "conj(r) q");
             gaitrix::ValueArray* qs = a.Values(8, 0, kP, kQ, kS);
             gaitrix::ValueArray* rs = a.Values(3, 0, kDefaultP, kR, kUnitS);
             // Starts equal to the reference, so adding the full difference must lead to the first
             // operand: 3 + 1 * (8 - 3) = 8, and kR * conj(kR) * kQ = kQ.
             gaitrix::ValueArray* out = a.Values(3, 0, kDefaultP, kR, kUnitS);
             const int before = a.allocator.allocations;
             gaitrix::AddWeightedDifference(*qs, *rs, *out, *all, 1.0f);
             EXPECT_EQ(a.allocator.allocations, before);
             EXPECT_EQ(out->m_FloatValues[0], 8.0f);
             ExpectNear(out->m_PositionValues[0], kP, "position");
             ExpectNear(out->m_QuaternionValues[0], kQ, "q up to rounding");
         }},
        {"masks, weights and copies",
         [](Arrays& a) {
             gaitrix::ValueArrayMask* mask = a.Mask(true);
             EXPECT_EQ(mask->m_BoolCount, 0u);
             mask->m_FloatValues[0] = 0;
             gaitrix::ValueArrayMask* other = a.Mask(true);
             other->m_IntValues[0] = 0;
             // The result goes into the first argument. The float flag is cleared by the second
             // mask and the int flag by the first, so both end at 0 while the position keeps 1.
             gaitrix::AndValueArrayMask(*other, *mask);
             EXPECT_EQ(other->m_FloatValues[0], 0);
             EXPECT_EQ(other->m_IntValues[0], 0);
             EXPECT_EQ(other->m_PositionValues[0], 1);
             // Inverted in place, the mask now selects just the float and the int, which is the
             // selection the masked copy below relies on.
             gaitrix::InvertValueArrayMask(*other);
             EXPECT_EQ(other->m_FloatValues[0], 1);
             EXPECT_EQ(other->m_PositionValues[0], 0);
             gaitrix::ValueArray* source = a.Values(8, 7, kP, kQ, kS);
             // Set to true so that the masked copy, which leaves the bool false, can be told from
             // the whole copy, which carries it over.
             source->m_BoolValues[0] = true;
             gaitrix::ValueArray* masked = a.Values(1, 1, {}, kR, kUnitS);
             gaitrix::CopyValueArrayMasked(*source, *masked, *other);
             EXPECT_EQ(masked->m_FloatValues[0], 8.0f);
             EXPECT_EQ(masked->m_IntValues[0], 7);
             EXPECT_EQ(masked->m_QuaternionValues[0], kR);
             EXPECT_FALSE(masked->m_BoolValues[0]) << "bools have no flag and are not copied";
             gaitrix::ValueArray* whole = a.Values(0, 0, {}, {}, {});
             gaitrix::CopyValueArray(*source, *whole);
             EXPECT_TRUE(whole->m_BoolValues[0]);
             EXPECT_EQ(whole->m_ScaleValues[0], kS);

             gaitrix::ValueArrayConstant* floats = gaitrix::CreateValueArrayConstant(gaitrix::kFloatType, 2, a.allocator);
             // A failed ASSERT leaves only this lambda, so the remaining cases still run; it also
             // guards the read of entry 1.
             ASSERT_EQ(floats->m_Count, 2u);
             EXPECT_EQ(floats->m_ValueArray[1].m_Index, 1u);
             gaitrix::ValueArray* two = gaitrix::CreateValueArray(floats, a.allocator);
             // Indexed by destination entry, with the source entry as the value; -1 means no
             // source, so float 0 keeps its initial 0 while float 1 receives 8.
             const int32_t byDestination[2] = {-1, 0}; // destination float 1 <- source entry 0 (a float)
             gaitrix::CopyValueArrayByDestination(a.constant, *source, *floats, *two, byDestination);
             EXPECT_EQ(two->m_FloatValues[0], 0.0f);
             EXPECT_EQ(two->m_FloatValues[1], 8.0f);
             // Indexed by source entry, so it needs one element for each of the six entries, with
             // the destination entry as the value.
             const int32_t bySource[6] = {0, 1, -1, -1, -1, -1}; // the int of entry 1 meets a float: not copied
             // Clears the 8 left by the previous copy; otherwise the check that the int was not
             // copied could not hold.
             two->m_FloatValues[1] = 0;
             gaitrix::CopyValueArrayBySource(a.constant, *source, *floats, *two, bySource);
             EXPECT_EQ(two->m_FloatValues[0], 8.0f);
             EXPECT_EQ(two->m_FloatValues[1], 0.0f);

             gaitrix::ValueArrayConstant* bools = gaitrix::CreateValueArrayConstant(gaitrix::kBoolType, 3, a.allocator);
             gaitrix::ValueWeightArray* none = gaitrix::CreateValueWeightArray(bools, a.allocator);
             // Bools carry no weight, so a constant of three bools still yields a weight array,
             // but one whose counts are all zero.
             EXPECT_EQ(none->m_IntCount + none->m_FloatCount + none->m_PositionCount + none->m_QuaternionCount +
                           none->m_ScaleCount,
                       0u);
             gaitrix::ValueWeightArray* weights = gaitrix::CreateValueWeightArray(&a.constant, a.allocator);
             gaitrix::SetValueWeights(*weights, 0.5f);
             EXPECT_EQ(weights->m_QuaternionValues[0], 0.5f);
             gaitrix::DestroyValueWeightArray(weights, a.allocator);
             gaitrix::DestroyValueWeightArray(none, a.allocator);
             gaitrix::DestroyValueArrayConstant(bools, a.allocator);
             gaitrix::DestroyValueArrayConstant(nullptr, a.allocator);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so no array, flag or allocation count carries over from one
        // case to the next.
        Arrays arrays;
        c.run(arrays);
    }
}
