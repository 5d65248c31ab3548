// Batched vertex transformation over 100000 position-and-normal vertices: TransformVertices beside a plain
// scalar loop writing the same output.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Meshes/Batching/TransformVertices.h"

namespace
{
constexpr uint32_t kVertices = 100000;

// Six floats, 24 bytes without padding, with the normal at byte 12.
struct PNVertex
{
    float p[3];
    float n[3];
};

struct TransformFixture
{
    std::vector<PNVertex> source;
    std::vector<PNVertex> output;
    Matrix4x4f matrix;
    TransformFixture() : source(kVertices), output(kVertices)
    {
        // The three moduli are pairwise coprime, so no position repeats within the 100000
        // vertices, while coordinates stay below 97.
        for (uint32_t i = 0; i < kVertices; ++i)
            source[i] = PNVertex{{float(i % 97), float(i % 89), float(i % 83)}, {0, 0, 1}};
        // Column-major: a rotation about z with cosine 0.8 and sine 0.6, then a shift of 3 along
        // x. The position (1, 1, 1) becomes (3.2, 1.4, 1).
        matrix.SetIdentity();
        matrix.m_Data[0] = 0.8f;
        matrix.m_Data[1] = 0.6f;
        matrix.m_Data[4] = -0.6f;
        matrix.m_Data[5] = 0.8f;
        matrix.m_Data[12] = 3.0f;
    }
};

TransformFixture& Fixture()
{
    // Built on first use and shared by both benchmarks, so they read the same vertices and write
    // to the same memory.
    static TransformFixture fixture;
    return fixture;
}

void BM_TransformVertices(benchmark::State& state)
{
    TransformFixture& f = Fixture();
    for (auto _ : state)
    {
        // The literal 12 equals the byte offset of `n` in PNVertex and must follow any change to
        // that struct.
        TransformVertices(f.output.data(), f.matrix, kVertices, f.source.data(), 12, -1, sizeof(PNVertex), nullptr, 0, 0);
        benchmark::DoNotOptimize(f.output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}

void BM_PlainScalarLoop(benchmark::State& state)
{
    TransformFixture& f = Fixture();
    const float* m = f.matrix.m_Data;
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < kVertices; ++i)
        {
            const PNVertex& in = f.source[i];
            PNVertex& out = f.output[i];
            for (int r = 0; r < 3; ++r)
            {
                out.p[r] = m[r] * in.p[0] + m[4 + r] * in.p[1] + m[8 + r] * in.p[2] + m[12 + r];
                // Leaves out m[12 + r], since a translation must not move a direction. Lengths
                // survive without normalising because the matrix only rotates.
                out.n[r] = m[r] * in.n[0] + m[4 + r] * in.n[1] + m[8 + r] * in.n[2];
            }
        }
        benchmark::DoNotOptimize(f.output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}

BENCHMARK(BM_TransformVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainScalarLoop)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
