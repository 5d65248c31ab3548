// The managed value-type math beside the engine's native records: Vector3 add, scale, dot, normalise and
// Lerp, Quaternion product and point rotation over 1M values; Slerp and Euler through their internal calls
// beside SlerpQuaternion and EulerToQuaternion. "ns/op" is per value; "heapGrowth" is what the managed heap grew
// by during the timed loops (the math boxes nothing, so it stays 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/Runtime.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Scripting/Bindings/CoreBindings.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/QuarnEngineImage.h"

namespace
{
using QuarnEngine::Quaternion;
using QuarnEngine::Vector3;

// Times pairs of equivalent vector and quaternion operations, one through the scripting API's
// types and one through the native types. Both sides read the same numbers from one shared Data
// object, built on first use and constant afterwards. Each benchmark fetches that data and hands a
// small lambda to RunOverValues, which starts the scripting API if needed, runs the lambda for
// every index and fills in the counters. Data is fetched before RunOverValues starts its loop, so
// building it is never timed.
constexpr size_t kCount = 1 << 20;

// Does its work once per process through the static's initializer; later calls only pass the
// guard. A runtime that is already running is kept.
void StartApi()
{
    static const bool started = [] {
        if (!tollan::IsRuntimeRunning())
            tollan::InitRuntime("TOLLAN Root Domain");
        RegisterCoreBindings();
        RegisterEngineApiImage();
        return true;
    }();
    (void)started;
}

// Holds each random value twice, once per type family, so index i means the same input on the
// managed and the native side.
struct Data
{
    std::vector<Vector3> managed;
    std::vector<Vector3f> native;
    std::vector<Quaternion> managedRotations;
    std::vector<Quaternionf> nativeRotations;
    Data()
    {
        uint32_t seed = 12345;
        // Yields floats in [-1, 1). The shift leaves 24 bits, which a float holds exactly, so the
        // division cannot round up to 1. The first state is 87628868, which becomes 342300 after
        // the shift and about -0.959 as the result.
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1 << 24) * 2.0f - 1.0f;
        };
        for (size_t i = 0; i < kCount; ++i)
        {
            // Declarators are initialized from left to right, so the draws always land in the
            // order x, y, z, w and the data is the same in every run.
            const float x = next(), y = next(), z = next(), w = next();
            managed.push_back({x, y, z});
            native.push_back({x, y, z});
            // Only the rotations are scaled to unit length, as rotating and Slerp expect; the
            // vectors keep their raw lengths. For example, (0.5, 0.5, 0.5, 0.5) has length 1 and
            // stays unchanged.
            const float length = std::sqrt(x * x + y * y + z * z + w * w);
            managedRotations.push_back({x / length, y / length, z / length, w / length});
            nativeRotations.push_back({x / length, y / length, z / length, w / length});
        }
    }
};

const Data& GetData()
{
    static const Data data;
    return data;
}

/// Runs `body(i)` over every value each iteration and reports ns per value and allocations.
template <class Body>
void RunOverValues(benchmark::State& state, size_t count, Body body)
{
    // Comes before the heap reading, so memory allocated while the runtime starts is not counted
    // as growth.
    StartApi();
    const std::size_t heapBefore = tollan::GetManagedHeapSize();
    for (auto _ : state)
        for (size_t i = 0; i < count; ++i)
            body(i);
    // Rate and invert together give elapsed seconds divided by values processed. With 10
    // iterations over 1048576 values, 10485760 values share the measured time.
    state.counters["ns/op"] = benchmark::Counter(double(state.iterations()) * double(count),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["heapGrowth"] = double(tollan::GetManagedHeapSize() - heapBefore);
}

void ManagedAdd(benchmark::State& state)
{
    const Data& d = GetData();
    RunOverValues(state, kCount, [&](size_t i) {
        // The partner comes from the mirrored index: value 0 meets value 1048575, value 1 meets
        // 1048574. Both operands therefore vary through the loop, and one array is read from both
        // ends. The other two-operand benchmarks pair their inputs the same way.
        benchmark::DoNotOptimize(Vector3::Add(d.managed[i], d.managed[kCount - 1 - i]));
    });
}
void NativeAdd(benchmark::State& state)
{
    const Data& d = GetData();
    RunOverValues(state, kCount, [&](size_t i) { benchmark::DoNotOptimize(d.native[i] + d.native[kCount - 1 - i]); });
}
void ManagedScale(benchmark::State& state)
{
    const Data& d = GetData();
    RunOverValues(state, kCount, [&](size_t i) { benchmark::DoNotOptimize(Vector3::Multiply(d.managed[i], 1.5f)); });
}
void NativeScale(benchmark::State& state)
{
    const Data& d = GetData();
    RunOverValues(state, kCount, [&](size_t i) { benchmark::DoNotOptimize(d.native[i] * 1.5f); });
}
void ManagedDot(benchmark::State& state)
{
    const Data& d = GetData();
    RunOverValues(state, kCount, [&](size_t i) {
        benchmark::DoNotOptimize(Vector3::Dot(d.managed[i], d.managed[kCount - 1 - i]));
    });
}
void NativeDot(benchmark::State& state)
{
    const Data& d = GetData();
    RunOverValues(state, kCount, [&](size_t i) { benchmark::DoNotOptimize(Dot(d.native[i], d.native[kCount - 1 - i])); });
}
void ManagedNormalize(benchmark::State& state)
{
    const Data& d = GetData();
    RunOverValues(state, kCount, [&](size_t i) { benchmark::DoNotOptimize(Vector3::Normalize(d.managed[i])); });
}
void NativeNormalize(benchmark::State& state)
{
    const Data& d = GetData();
    // The length is computed once and reused for the division. Vectors no longer than 1e-05 give
    // zero instead of being divided by a tiny or zero length.
    RunOverValues(state, kCount, [&](size_t i) { const float m = Magnitude(d.native[i]);
        benchmark::DoNotOptimize(m > 1e-05f ? d.native[i] / m : Vector3f{}); });
}
void ManagedLerp(benchmark::State& state)
{
    const Data& d = GetData();
    RunOverValues(state, kCount, [&](size_t i) {
        benchmark::DoNotOptimize(Vector3::Lerp(d.managed[i], d.managed[kCount - 1 - i], 0.25f));
    });
}
void NativeLerp(benchmark::State& state)
{
    const Data& d = GetData();
    RunOverValues(state, kCount, [&](size_t i) {
        // The clamp leaves 0.25 as it is and stands for the range check of a general Lerp. With
        // components 0.8 and -0.4 the result is 0.8 + (-1.2) * 0.25 = 0.5.
        const float t = std::clamp(0.25f, 0.0f, 1.0f);
        benchmark::DoNotOptimize(d.native[i] + (d.native[kCount - 1 - i] - d.native[i]) * t);
    });
}
void ManagedQuaternionProduct(benchmark::State& state)
{
    const Data& d = GetData();
    RunOverValues(state, kCount, [&](size_t i) {
        benchmark::DoNotOptimize(Quaternion::op_Multiply(d.managedRotations[i], d.managedRotations[kCount - 1 - i]));
    });
}
void NativeQuaternionProduct(benchmark::State& state)
{
    const Data& d = GetData();
    RunOverValues(state, kCount, [&](size_t i) {
        benchmark::DoNotOptimize(d.nativeRotations[i] * d.nativeRotations[kCount - 1 - i]);
    });
}
void ManagedRotatePoint(benchmark::State& state)
{
    const Data& d = GetData();
    RunOverValues(state, kCount, [&](size_t i) {
        benchmark::DoNotOptimize(Quaternion::RotatePoint(d.managedRotations[i], d.managed[i]));
    });
}
void NativeRotatePoint(benchmark::State& state)
{
    const Data& d = GetData();
    RunOverValues(state, kCount, [&](size_t i) {
        benchmark::DoNotOptimize(RotateVectorByQuat(d.nativeRotations[i], d.native[i]));
    });
}
void ManagedSlerp(benchmark::State& state)
{
    const Data& d = GetData();
    RunOverValues(state, kCount, [&](size_t i) {
        benchmark::DoNotOptimize(Quaternion::Slerp(d.managedRotations[i], d.managedRotations[kCount - 1 - i], 0.3f));
    });
}
void NativeSlerp(benchmark::State& state)
{
    const Data& d = GetData();
    RunOverValues(state, kCount, [&](size_t i) {
        benchmark::DoNotOptimize(SlerpQuaternion(d.nativeRotations[i], d.nativeRotations[kCount - 1 - i], 0.3f));
    });
}
void ManagedEuler(benchmark::State& state)
{
    const Data& d = GetData();
    // Passes the raw vector, whereas the native peer scales it first, because the angles here are
    // in degrees.
    RunOverValues(state, kCount, [&](size_t i) { benchmark::DoNotOptimize(Quaternion::EulerVector(d.managed[i])); });
}
void NativeEuler(benchmark::State& state)
{
    const Data& d = GetData();
    RunOverValues(state, kCount, [&](size_t i) {
        // Converts degrees to radians, since 180 * 0.017453292 is about pi. The multiplication is
        // inside the timed body, so it counts towards the native cost.
        benchmark::DoNotOptimize(EulerToQuaternion(d.native[i] * 0.017453292f));
    });
}
} // namespace

// Each native benchmark is registered just before its managed peer, which puts the two results on
// neighbouring rows.
BENCHMARK(NativeAdd);
BENCHMARK(ManagedAdd);
BENCHMARK(NativeScale);
BENCHMARK(ManagedScale);
BENCHMARK(NativeDot);
BENCHMARK(ManagedDot);
BENCHMARK(NativeNormalize);
BENCHMARK(ManagedNormalize);
BENCHMARK(NativeLerp);
BENCHMARK(ManagedLerp);
BENCHMARK(NativeQuaternionProduct);
BENCHMARK(ManagedQuaternionProduct);
BENCHMARK(NativeRotatePoint);
BENCHMARK(ManagedRotatePoint);
BENCHMARK(NativeSlerp);
BENCHMARK(ManagedSlerp);
BENCHMARK(NativeEuler);
BENCHMARK(ManagedEuler);
BENCHMARK_MAIN();
