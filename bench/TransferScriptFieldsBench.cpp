// Reading the script fields of 100000 existing behaviours, each with eight fields (int, float, bool,
// Vector3, string, object reference, an int array of 4, a nested struct of 2 floats), through the cached
// command list, side by side with the native transfer of the same fields in a C++ struct. Each object has
// its own reader bound to its byte range, the way serialized objects are read; the data lies in memory in
// the persistent manager's 7168-byte blocks. The references are null (file ID 0), so neither side looks an
// object up.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptingClassSource.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestImage.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "bench/ScriptFieldsBenchClasses.h"

namespace
{
constexpr uint64_t kBlockSize = 7168;
constexpr size_t kObjectCount = 100000;
// int, float, bool + 3, Vector3, "hero", reference, 4 ints, 2 floats.
constexpr uint64_t kObjectSize = 4 + 4 + 4 + 12 + (4 + 4) + 12 + (4 + 16) + 8;

struct NativePair
{
    static const char* GetTypeString() { return "Pair"; }
    float a = 0, b = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
    }
};

/// The same eight fields as a native class transfers them.
struct NativeObject
{
    static const char* GetTypeString() { return "NativeObject"; }
    int32_t count = 0;
    float speed = 0;
    bool active = false;
    Vector3f position;
    LabelledString label;
    PPtr<Object> target;
    dynamic_array<int32_t> values{kMemDynamicArray};
    NativePair pair;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(count, "count");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(active, "active");
        transfer.Align();
        transfer.Transfer(position, "position");
        transfer.Transfer(label, "label");
        transfer.Transfer(target, "target");
        transfer.Transfer(values, "values");
        transfer.Transfer(pair, "pair");
    }
};

struct BlockedBuffer
{
    std::vector<uint8_t> bytes;
    std::vector<uint8_t*> blocks;
};

BlockedBuffer MakeObjects()
{
    BlockedBuffer buffer;
    buffer.bytes.resize(kObjectCount * kObjectSize);
    for (size_t i = 0; i < kObjectCount; ++i)
    {
        uint8_t* at = buffer.bytes.data() + i * kObjectSize;
        auto put = [&](const void* value, size_t size) {
            std::memcpy(at, value, size);
            at += size;
        };
        const int32_t count = int32_t(i);
        const float speed = 2.5f;
        const uint8_t active[4] = {1, 0, 0, 0};
        const float position[3] = {1, 2, 3};
        const int32_t length = 4;
        const uint8_t reference[12] = {};
        const int32_t values[5] = {4, 10, 20, 30, 40};
        const float pair[2] = {0.5f, 0.25f};
        put(&count, 4);
        put(&speed, 4);
        put(active, 4);
        put(position, 12);
        put(&length, 4);
        put("hero", 4);
        put(reference, 12);
        put(values, 20);
        put(pair, 8);
    }
    for (size_t offset = 0; offset < buffer.bytes.size(); offset += kBlockSize)
        buffer.blocks.push_back(buffer.bytes.data() + offset);
    return buffer;
}

void SetUpRuntime()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    SetMainThreadID();
    GetMemoryManager().AttachCurrentThread(0);
    ScriptingTests::GetScriptingTestImage();
    SetScriptingClassSource(&ScriptingTests::GetScriptingTestClassSource());
    bench_fields::GetScriptFieldsBenchClasses();
    GetCommonScriptingClasses();
}

void NativeTransfer(benchmark::State& state)
{
    SetUpRuntime();
    BlockedBuffer buffer = MakeObjects();
    MemoryCacherReadBlocks source(buffer.blocks.data(), int32_t(buffer.bytes.size()), kBlockSize);
    std::vector<NativeObject> objects(kObjectCount);
    for (auto _ : state)
        for (size_t i = 0; i < kObjectCount; ++i)
        {
            StreamBinaryReader reader(0, kMemTempAlloc);
            reader.InitRead(source, i * kObjectSize, kObjectSize);
            objects[i].Transfer(reader);
            benchmark::DoNotOptimize(reader.End());
        }
    if (objects[7].count != 7 || objects[7].values.size() != 4)
        state.SkipWithError("the native read gave other values");
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kObjectCount));
}

void TransferScriptFields(benchmark::State& state)
{
    SetUpRuntime();
    BlockedBuffer buffer = MakeObjects();
    MemoryCacherReadBlocks source(buffer.blocks.data(), int32_t(buffer.bytes.size()), kBlockSize);
    ScriptingClassPtr klass = bench_fields::BenchScript::ManagedClass();
    MonoScriptCache* cache = CreateMonoScriptCache(klass, nullptr);
    // The objects live in a managed array (on this frame) so that the collector sees them.
    tollan::Array* holder = tollan::NewArray(klass, int64_t(kObjectCount));
    auto** objects = static_cast<bench_fields::BenchScript**>(tollan::GetArrayData(holder));
    for (size_t i = 0; i < kObjectCount; ++i)
        objects[i] = static_cast<bench_fields::BenchScript*>(NewScriptingObject(klass));
    for (auto _ : state)
        for (size_t i = 0; i < kObjectCount; ++i)
        {
            StreamBinaryReader reader(0, kMemTempAlloc);
            reader.InitRead(source, i * kObjectSize, kObjectSize);
            ::TransferScriptFields(reader, objects[i], klass, cache);
            benchmark::DoNotOptimize(reader.End());
        }
    if (objects[7]->count != 7 || objects[7]->values == nullptr || objects[7]->values.Length() != 4 ||
        objects[7]->pair.b != 0.25f)
        state.SkipWithError("the script read gave other values");
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kObjectCount));
    benchmark::DoNotOptimize(holder);
    cache->Release();
}
} // namespace

BENCHMARK(NativeTransfer)->Unit(benchmark::kMillisecond);
BENCHMARK(TransferScriptFields)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
