// The 4-wide transform kernels side by side with their scalar reference loops: vertex transforms (every
// table entry), sprite vertices, skinning and matrix-array products, in vertices (or matrices) per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Simd/MatrixKernels.h"
#include "Runtime/Core/Math/Simd/SkinningKernels.h"
#include "Runtime/Core/Math/Simd/SpriteVertexKernels.h"
#include "Runtime/Core/Math/Simd/VertexTransformKernels.h"

namespace
{
// Vertices per timed call for the transform, sprite and skinning benchmarks. It sizes their
// buffers, sets the end pointer given to the kernel and scales the reported rate, so all three
// uses must keep sharing this one constant.
constexpr size_t kVertices = 4096;
constexpr int kBones = 32;

// The seed fixes the data, so the simd and scalar runs of one entry read identical bytes. The 16
// extra bytes let a 16-byte load that starts anywhere inside the requested range stay within the
// allocation; they are filled with floats too. For 12 requested bytes the vector holds 28, which
// is seven floats.
std::vector<uint8_t> RandomFloats(size_t bytes, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<uint8_t> data(bytes + 16);
    for (size_t at = 0; at + 4 <= data.size(); at += 4)
    {
        const float f = value(random);
        std::memcpy(data.data() + at, &f, 4);
    }
    return data;
}

// Only the x translation depends on the seed. The four rotation values have squares that sum to
// about 0.9993, so the quaternion is close to unit length without a normalising step.
Matrix4x4f SomeMatrix(float seed)
{
    Matrix4x4f m;
    m.SetTRS({seed, 2.0f, 3.0f}, {0.1f, 0.2f, 0.3f, 0.927f}, {1.0f, 1.5f, 2.0f});
    return m;
}

// The entry number must be the table index of the function passed in, because the stride and the
// output size are worked out from it and not from the function itself.
void TransformVertices(benchmark::State& state, Simd::TransformVerticesFunction function, int entry)
{
    // Six consecutive entries share a layout. Entry 4 gives 4 / 6 = 0 and entry 13 gives 13 / 6 =
    // 2; the position-only layout uses three floats per vertex, and the other layouts use six.
    const int stride = entry / 6 == Simd::kTransformLayoutP ? 12 : 24;
    const std::vector<uint8_t> in = RandomFloats(kVertices * size_t(stride), 1);
    const std::vector<uint8_t> extra = RandomFloats(kVertices * size_t(stride), 2);
    const std::vector<uint8_t> tangents = RandomFloats(kVertices * size_t(stride), 3);
    // Allocated and zeroed before the loop, so that cost is not timed. There is no slack here as
    // there is on the inputs: a kernel's last store has to end within the last vertex.
    std::vector<uint8_t> out(kVertices * size_t(Simd::TransformVerticesOutputSize(entry)));
    const Matrix4x4f m = SomeMatrix(1.0f);
    for (auto _ : state)
    {
        // The end pointer is computed from the vertex count, not from in.size(), which would count
        // the 16 slack bytes as vertex data.
        function(in.data(), in.data() + kVertices * size_t(stride), extra.data(), m, out.data(), stride,
                 tangents.data());
        // Nothing reads the output afterwards. Exposing the pointer and then clobbering memory
        // makes the compiler treat the stores as observed in each iteration.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kVertices));
}

// The form is the zero-based table index and decides only the output size; the input is an array
// of SpriteVertex for every form.
void TransformSprites(benchmark::State& state, Simd::TransformSpriteVerticesFunction function, int form)
{
    const std::vector<uint8_t> in = RandomFloats(kVertices * sizeof(Simd::SpriteVertex), 4);
    std::vector<uint8_t> out(kVertices * size_t(Simd::TransformSpriteVerticesOutputSize(form)));
    const Matrix4x4f m = SomeMatrix(2.0f);
    for (auto _ : state)
    {
        function(in.data(), in.data() + kVertices * sizeof(Simd::SpriteVertex), m, out.data(), 0xFF8040FFu);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kVertices));
}

// Entries run through three vertex layouts within each influence form, so entry 5 splits into form
// 5 / 3 = 1 and layout 5 % 3 = 2.
void Skin(benchmark::State& state, Simd::SkinVerticesFunction function, int entry)
{
    const int form = entry / 3;
    const size_t vertexSize = size_t(Simd::SkinningVertexSize(entry % 3));
    const size_t influenceSize = size_t(Simd::SkinningInfluenceSize(form));
    const std::vector<uint8_t> in = RandomFloats(kVertices * vertexSize, 5);
    std::vector<uint8_t> influences = RandomFloats(kVertices * influenceSize, 6);
    // Valid bone indices after the weights.
    const size_t bonesPerVertex = influenceSize == 4 ? 1 : influenceSize / 8;
    // A 4-byte influence is a lone bone index at offset 0. Larger ones store all weights first,
    // then all indices, at 8 bytes per bone: 32 bytes means 4 bones, with weights in bytes 0 to 15
    // and indices from byte 16.
    const size_t indexOffset = influenceSize == 4 ? 0 : 4 * bonesPerVertex;
    for (size_t v = 0; v < kVertices; ++v)
        for (size_t k = 0; k < bonesPerVertex; ++k)
        {
            // Overwrites the random float bits, which would be meaningless as an index, with a
            // value from 0 to 31. Vertex 10, influence 1 gives (70 + 3) % 32 = 9. The step of 3
            // keeps the bones of one vertex distinct.
            const int32_t index = int32_t((v * 7 + k * 3) % kBones);
            std::memcpy(influences.data() + v * influenceSize + indexOffset + 4 * k, &index, 4);
        }
    std::vector<Matrix4x4f> bones(kBones);
    for (int b = 0; b < kBones; ++b)
        bones[size_t(b)] = SomeMatrix(float(b));
    // Skinned vertices keep the size of the input vertices, so one vertexSize serves both buffers.
    std::vector<uint8_t> out(kVertices * vertexSize);
    for (auto _ : state)
    {
        function(bones.data(), kBones, in.data(), in.data() + kVertices * vertexSize, influences.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kVertices));
}

using MatrixArrayFunction = void (*)(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                     Matrix4x4f* out, size_t count);

// All matrix benchmarks go through this one signature. The base matrix is passed every time, and
// the variants that have no base ignore it.
void MultiplyArrays(benchmark::State& state, MatrixArrayFunction function)
{
    constexpr size_t kCount = 1024;
    std::vector<Matrix4x4f> a(kCount), b(kCount), out(kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        a[i] = SomeMatrix(float(i));
        b[i] = SomeMatrix(float(i) * 0.5f);
    }
    const Matrix4x4f base = SomeMatrix(3.0f);
    for (auto _ : state)
    {
        function(base, a.data(), b.data(), out.data(), kCount);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Items are matrix products here, 1024 per iteration, so these rates do not compare directly
    // with the per-vertex ones.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCount));
}

// Each simd function is registered next to the scalar one from the same table index, under names
// that differ only in the suffix. This has to run before the benchmarks are started, since the
// names and arguments exist only once registered.
void RegisterAll()
{
    const char* const layouts[3] = {"P", "PN", "PNT"};
    // The index splits into layout and extra word count: entry 8 becomes
    // "TransformVertices/8_PN+2words". With three layout names and six entries each, the kernel
    // count must not go above 18 unless the names are extended.
    for (int entry = 0; entry < Simd::kTransformVerticesKernelCount; ++entry)
    {
        const std::string name = std::string("TransformVertices/") + std::to_string(entry) + "_" +
                                 layouts[entry / 6] + "+" + std::to_string(entry % 6) + "words";
        benchmark::RegisterBenchmark((name + "/simd").c_str(), TransformVertices,
                                     Simd::kTransformVerticesKernels[entry], entry);
        benchmark::RegisterBenchmark((name + "/scalar").c_str(), TransformVertices,
                                     Simd::kTransformVerticesReference[entry], entry);
    }
    for (int form = 0; form < 3; ++form)
    {
        // The name counts from 1 while the tables count from 0, so table index 0 is reported as
        // form1.
        const std::string name = "SpriteVertices/form" + std::to_string(form + 1);
        benchmark::RegisterBenchmark((name + "/simd").c_str(), TransformSprites,
                                     Simd::kTransformSpriteVerticesKernels[form], form);
        benchmark::RegisterBenchmark((name + "/scalar").c_str(), TransformSprites,
                                     Simd::kTransformSpriteVerticesReference[form], form);
    }
    const char* const forms[3] = {"1bone", "2bones", "4bones"};
    for (int entry = 0; entry < Simd::kSkinningKernelCount; ++entry)
    {
        // The layout names are reused, but here the layout is the remainder and the bone count the
        // quotient: entry 7 is "SkinVertices/4bones_PN". Nine entries is the most these two arrays
        // can name.
        const std::string name = std::string("SkinVertices/") + forms[entry / 3] + "_" + layouts[entry % 3];
        benchmark::RegisterBenchmark((name + "/simd").c_str(), Skin, Simd::kSkinVerticesKernels[entry], entry);
        benchmark::RegisterBenchmark((name + "/scalar").c_str(), Skin, Simd::kSkinVerticesReference[entry], entry);
    }
    // The lambda adapts a three-input kernel to MatrixArrayFunction by dropping the base. It must
    // stay captureless, because only then does it convert to a plain function pointer.
    benchmark::RegisterBenchmark("MatrixArray/simd", MultiplyArrays,
                                 [](const Matrix4x4f&, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                    size_t count) { Simd::MultiplyMatrixArray4x4(a, b, out, count); });
    benchmark::RegisterBenchmark("MatrixArray/scalar", MultiplyArrays,
                                 [](const Matrix4x4f&, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                    size_t count) { Simd::Reference::MultiplyMatrixArray4x4(a, b, out, count); });
    benchmark::RegisterBenchmark("MatrixArrayWithBase/simd", MultiplyArrays, &Simd::MultiplyMatrixArrayWithBase4x4);
    benchmark::RegisterBenchmark("MatrixArrayWithBase/scalar", MultiplyArrays,
                                 &Simd::Reference::MultiplyMatrixArrayWithBase4x4);
}
} // namespace

int main(int argc, char** argv)
{
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows from argv, so whatever is left is an
    // unknown argument and ends the program with status 1 before anything is timed.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
