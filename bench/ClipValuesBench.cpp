// Copying a sampled clip into a value array: 20 positions, 20 quaternions (half driven by Euler curves), 20
// floats and 4 object-reference ints through CopyClipValues, beside a plain loop doing the same copies and the
// same Euler conversion through the same index table; and the generic root-motion chain of a 30-node
// skeleton read from and written to values.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Gaitrix/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Animation/Gaitrix/Values/ClipValues.h"

namespace
{
// Each benchmark builds its setup struct once, ahead of the timed loop, and the loop then works on
// the same arrays in every pass. ClipCopySetup fills a sample buffer and the index arrays that
// point into it; the library call and the plain loop each construct their own, and both get equal
// samples and equal indices because the constructor has no varying input. ChainSetup serves the
// read and the write of the node chain in the same way. Both lay out their value arrays through
// MakeConstant.
constexpr uint32_t kPositions = 20, kQuaternions = 20, kFloats = 20, kInts = 4;

gaitrix::ValueArrayConstant* MakeConstant(gaitrix::memory::Allocator& allocator, const std::vector<uint32_t>& types)
{
    auto* constant = new (allocator.Allocate(sizeof(gaitrix::ValueArrayConstant), 8)) gaitrix::ValueArrayConstant();
    gaitrix::OffsetPtrArray<gaitrix::ValueConstant> entries(constant->m_ValueArray, constant->m_Count, &allocator);
    entries.Resize(uint32_t(types.size()));
    // Counts the entries met so far of each type, which gives every entry its index among its own
    // type. With 20 positions first, entry 21 is the second quaternion and becomes {21, 0,
    // kQuaternionType, 1}. Type values index this array, so they must stay below 16.
    uint32_t perType[16] = {};
    for (uint32_t i = 0; i < types.size(); ++i)
        entries[i] = {i, 0, types[i], perType[types[i]]++};
    return constant;
}

// The table and the buffer keep raw pointers into the vectors, so the vectors must not be resized
// once the constructor has ended.
struct ClipCopySetup
{
    gaitrix::memory::ChainedAllocator chain{1 << 16};
    std::vector<float> samples;
    std::vector<int16_t> positions, quaternions, eulers, orders, scales, floats, ints;
    std::vector<int32_t> objects = {11, 12, 13, 14, 15, 16};
    gaitrix::ClipValueIndexTable table;
    gaitrix::ClipSampleBuffer buffer;
    gaitrix::ValueArray* defaults;
    gaitrix::ValueArray* values;
    gaitrix::ValueArrayMask* mask;

    ClipCopySetup()
    {
        std::vector<uint32_t> types;
        types.insert(types.end(), kPositions, gaitrix::kPositionType);
        types.insert(types.end(), kQuaternions, gaitrix::kQuaternionType);
        types.insert(types.end(), kFloats, gaitrix::kFloatType);
        types.insert(types.end(), kInts, gaitrix::kIntType);
        gaitrix::ValueArrayConstant* constant = MakeConstant(chain, types);
        defaults = gaitrix::CreateValueArray(constant, chain);
        values = gaitrix::CreateValueArray(constant, chain);
        mask = gaitrix::CreateValueArrayMask(constant, chain);
        // Curves in the order a clip keeps them, bound in reverse so that the table scatters.
        auto take = [&](uint32_t n) {
            // The sample count before the push is the index of the first new curve. The whole
            // setup makes 60 + 70 + 20 + 4 = 154 samples, which int16_t holds easily.
            const int16_t at = int16_t(samples.size());
            for (uint32_t k = 0; k < n; ++k)
                samples.push_back(0.37f * float(samples.size() % 17) + (n == 1 ? 0.0f : 10.0f));
            return at;
        };
        positions.resize(kPositions);
        quaternions.assign(kQuaternions, -1);
        eulers.assign(kQuaternions, -1);
        orders.assign(kQuaternions, 0);
        floats.resize(kFloats);
        ints.resize(kInts);
        // The decrement sits in the test, so the unsigned j runs from 19 down to 0 and the loop
        // still ends. positions[19] gets 0 and positions[0] gets 57.
        for (uint32_t j = kPositions; j-- > 0;)
            positions[j] = take(3);
        for (uint32_t j = kQuaternions; j-- > 0;)
        {
            // A row gets one source and keeps -1 in the other array. Row 19 is Euler and takes
            // samples 60 to 62; row 18 takes 63 to 66.
            if (j % 2 == 0)
                quaternions[j] = take(4);
            else
            {
                eulers[j] = take(3);
                // Only odd rows come here, so the orders in use are 1, 3 and 5.
                orders[j] = int16_t(j % 6);
            }
        }
        for (uint32_t j = kFloats; j-- > 0;)
            floats[j] = take(1);
        for (uint32_t j = kInts; j-- > 0;)
        {
            ints[j] = take(1);
            // Replaces the generated sample with an index into objects; the added half keeps
            // truncation on j. For j = 3 the sample 3.5 becomes 3 and selects 14.
            samples[size_t(ints[j])] = float(j) + 0.5f;
        }
        table = {positions.data(), quaternions.data(), eulers.data(), orders.data(), nullptr,
                 floats.data(),    ints.data(),        objects.data(), uint32_t(objects.size())};
        // Taken after the last push_back, since growing samples can move its storage.
        buffer = {samples.data(), uint32_t(samples.size())};
    }
};

void BM_CopyClipValues(benchmark::State& state)
{
    ClipCopySetup setup;
    for (auto _ : state)
    {
        gaitrix::CopyClipValues(*setup.defaults, setup.buffer, setup.table, 4, *setup.values, *setup.mask, 1);
        benchmark::DoNotOptimize(setup.values->m_QuaternionValues.Get());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyClipValues);

/// The same copies written out plainly: every entry driven, the Euler rows inlined.
void BM_PlainClipValueLoop(benchmark::State& state)
{
    ClipCopySetup setup;
    const float* v = setup.samples.data();
    gaitrix::ValueArray& out = *setup.values;
    gaitrix::ValueArrayMask& mask = *setup.mask;
    gaitrix::math::float4* positions = out.m_PositionValues.Get();
    gaitrix::math::float4* quaternions = out.m_QuaternionValues.Get();
    float* floats = out.m_FloatValues.Get();
    int32_t* ints = out.m_IntValues.Get();
    // Degrees to radians, halved because the conversion takes half angles: sample 60 is 13.33
    // degrees and gives about 0.116.
    const float k = 0.017453292f * 0.5f;
    for (auto _ : state)
    {
        for (uint32_t j = 0; j < kPositions; ++j)
        {
            const int i = setup.positions[j];
            positions[j] = {v[i], v[i + 1], v[i + 2], 0};
            mask.m_PositionValues[j] = 1;
        }
        for (uint32_t j = 0; j < kQuaternions; ++j)
        {
            const int iq = setup.quaternions[j];
            // -1 marks a row without quaternion curves. The setup gives such a row an Euler index,
            // so ie is not tested.
            if (iq >= 0)
                quaternions[j] = {v[iq], v[iq + 1], v[iq + 2], v[iq + 3]};
            else
            {
                const int ie = setup.eulers[j];
                quaternions[j] = gaitrix::EulerHalfAnglesToQuaternion({v[ie] * k, v[ie + 1] * k, v[ie + 2] * k, 0},
                                                                      uint32_t(setup.orders[j]));
            }
            mask.m_QuaternionValues[j] = 1;
        }
        for (uint32_t j = 0; j < kFloats; ++j)
        {
            floats[j] = v[setup.floats[j]];
            mask.m_FloatValues[j] = 1;
        }
        for (uint32_t j = 0; j < kInts; ++j)
        {
            ints[j] = setup.objects[uint32_t(v[setup.ints[j]])];
            mask.m_IntValues[j] = 1;
        }
        benchmark::DoNotOptimize(quaternions);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainClipValueLoop);

struct ChainSetup
{
    // Members are initialised in declaration order, so the allocator has to stay ahead of the
    // skeleton, and the skeleton ahead of the poses built from it.
    gaitrix::memory::ChainedAllocator chain{1 << 16};
    gaitrix::Skeleton* skeleton = gaitrix::CreateSkeleton(30, 0, chain);
    gaitrix::SkeletonPose* defaults = gaitrix::CreateSkeletonPose(*skeleton, chain);
    gaitrix::SkeletonPose* pose = gaitrix::CreateSkeletonPose(*skeleton, chain);
    std::vector<int32_t> map = std::vector<int32_t>(30);
    std::vector<gaitrix::NodeValueIndices> indices = std::vector<gaitrix::NodeValueIndices>(30);
    gaitrix::ValueArray* values;

    ChainSetup()
    {
        std::vector<uint32_t> types;
        for (uint32_t i = 0; i < 30; ++i)
        {
            skeleton->m_Node[i].m_ParentId = int32_t(i) - 1; // one chain: the root-motion bone deepest
            map[i] = int32_t(i);
            // Every third node has a scale: node 27 uses scale 9 and node 28 has -1. That makes
            // ten, matching the ten scale entries added below.
            indices[i] = {int32_t(i), int32_t(i), i % 3 == 0 ? int32_t(i / 3) : -1};
        }
        types.insert(types.end(), 30, gaitrix::kPositionType);
        types.insert(types.end(), 30, gaitrix::kQuaternionType);
        types.insert(types.end(), 10, gaitrix::kScaleType);
        values = gaitrix::CreateValueArray(MakeConstant(chain, types), chain);
    }
};

void BM_ReadRootMotionChain(benchmark::State& state)
{
    ChainSetup setup;
    for (auto _ : state)
    {
        // 29 is the deepest node and 0 the root, so the two ends span the whole chain.
        gaitrix::ReadChainFromValues(*setup.skeleton, *setup.defaults, *setup.values, setup.indices.data(),
                                     setup.map.data(), *setup.pose, 29, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadRootMotionChain);

void BM_WriteRootMotionChain(benchmark::State& state)
{
    ChainSetup setup;
    for (auto _ : state)
    {
        gaitrix::WriteChainToValues(*setup.skeleton, *setup.pose, setup.indices.data(), setup.map.data(), *setup.values,
                                    29, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WriteRootMotionChain);
} // namespace

BENCHMARK_MAIN();
