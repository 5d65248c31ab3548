// `Mesh.vertices` set from a script each frame with 4096 positions, beside the native mesh write of the same
// positions. Items are vertices.
#include <benchmark/benchmark.h>

#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Image.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/QuarnEngineImage.h"
#include "bench/TransformChainBench.h"

namespace
{
// Measures what setting a mesh's positions costs through the scripting setter compared with the
// native call beneath it. Both benchmarks start the same runtime and take the same positions from
// Grid; they differ in the object they write to, a native mesh or a managed wrapper with a managed
// array. Everything but the write itself is prepared before the timed loop.
constexpr int kVertices = 4096;

const ScriptingClassSource* MeshBenchClassSource()
{
    // Being static, the source outlives the call, so the returned pointer stays valid. Only the
    // lookup by name finds classes, in the engine image; the lookups by class ID and by image
    // index answer null.
    static const ScriptingClassSource s_Source{
        [](const char* nameSpace, const char* name) -> ScriptingClassPtr {
            return tollan::FindClass(QuarnEngine::GetQuarnEngineClasses().image, nameSpace, name);
        },
        [](ClassIDType) -> ScriptingClassPtr { return nullptr; }, [](int32_t) -> ScriptingImagePtr { return nullptr; }};
    return &s_Source;
}

/// A 64 x 64 grid of positions.
std::vector<Vector3f> Grid()
{
    // Point i lies at column i % 64 and row i / 64, so point 130 is (2, 2, 0). The count 4096 is
    // exactly 64 * 64.
    std::vector<Vector3f> positions;
    for (int i = 0; i < kVertices; ++i)
        positions.push_back(Vector3f{float(i % 64), float(i / 64), 0.0f});
    return positions;
}

void NativeWrite(benchmark::State& state)
{
    StartTransformBenchRuntime(RegisterEngineApiImage, MeshBenchClassSource());
    const std::vector<Vector3f> positions = Grid();
    auto* mesh = static_cast<Mesh*>(::Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeAfterLoad(4);
    for (auto _ : state)
    {
        mesh->SetVertices(positions.data(), kVertices);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
    ::Object::DeleteObject(mesh);
}

void ScriptWrite(benchmark::State& state)
{
    // Each benchmark starts the runtime itself, since a filter can select either one alone.
    StartTransformBenchRuntime(RegisterEngineApiImage, MeshBenchClassSource());
    const std::vector<Vector3f> positions = Grid();
    auto* mesh = static_cast<QuarnEngine::Mesh*>(tollan::NewObject(QuarnEngine::Mesh::ManagedClass()));
    mesh->ConstructEmpty();
    tollan::Array* array = tollan::NewArray(QuarnEngine::Vector3::ManagedClass(), kVertices);
    // Without a native mesh behind the wrapper, or without an array, there is nothing to time. The
    // return has to come before the loop over state.
    if (GetCachedPtrFromScriptingWrapper(mesh) == nullptr || array == nullptr)
    {
        state.SkipWithError("no managed mesh");
        return;
    }
    // The managed array is filled once, outside the timed loop, and the same array is passed each
    // time.
    auto* elements = static_cast<QuarnEngine::Vector3*>(tollan::GetArrayData(array));
    for (int i = 0; i < kVertices; ++i)
        elements[i] = QuarnEngine::Vector3{positions[size_t(i)].x, positions[size_t(i)].y, positions[size_t(i)].z};
    for (auto _ : state)
    {
        mesh->set_vertices(tollan::ArrayRef<QuarnEngine::Vector3>(array));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
} // namespace

BENCHMARK(NativeWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScriptWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
