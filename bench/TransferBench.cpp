// Streamed-read throughput of the transfer layer: a 64 MiB float array read through StreamBinaryReader
// side by side with memcpy of the same bytes, and 100000 small objects of 6 fields read one by one, each
// with its own reader bound to its byte range, the way serialized objects are read.
//
// The data lies in memory, cut into the 7168-byte blocks the persistent manager reads files with.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"

namespace
{
constexpr uint64_t kBlockSize = 7168;
// 64 * 1024 * 1024 bytes over 4 bytes a float gives 16777216 elements, which is 2^24.
constexpr size_t kFloatCount = 64 * 1024 * 1024 / sizeof(float);
constexpr size_t kObjectCount = 100000;

/// A contiguous buffer seen as a list of blocks.
struct BlockedBuffer
{
    // Owns the data; `blocks` only points into it, so a resize after Seal(), or a copy of the
    // struct, would leave pointers into another buffer. Moving the struct keeps them valid,
    // because the heap storage moves along.
    std::vector<uint8_t> bytes;
    std::vector<uint8_t*> blocks;

    void Seal()
    {
        blocks.clear();
        // The last block may be short: the float array's 67108868 bytes give 9363 blocks, of which
        // the last holds 2052 bytes. Readers therefore need the total size besides the block list.
        for (size_t offset = 0; offset < bytes.size(); offset += kBlockSize)
            blocks.push_back(bytes.data() + offset);
    }
};

/// Six fields of the usual kinds of a small component.
struct SmallObject
{
    static const char* GetTypeString() { return "SmallObject"; }
    int32_t m_Layer = 0;
    float m_Weight = 0;
    bool m_Enabled = false;
    Vector3f m_Offset;
    int64_t m_Identifier = 0;
    uint16_t m_Flags = 0;

    // The order and the two Align() calls define the layout that MakeSmallObjects writes by hand,
    // so a change here needs the same change there and in kSmallObjectSize.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Layer, "m_Layer");
        transfer.Transfer(m_Weight, "m_Weight");
        transfer.Transfer(m_Enabled, "m_Enabled");
        // The bool ends at byte 9 of the object; aligning moves on to byte 12, where m_Offset
        // starts.
        transfer.Align();
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Identifier, "m_Identifier");
        transfer.Transfer(m_Flags, "m_Flags");
        transfer.Align();
    }
};
// 36 bytes: the third 4 is the bool with 3 bytes of padding, the last 4 the uint16_t with 2.
constexpr uint64_t kSmallObjectSize = 4 + 4 + 4 + 12 + 8 + 4;

BlockedBuffer MakeFloatArray()
{
    BlockedBuffer buffer;
    // The leading 4 bytes hold the element count, which comes before the elements of a serialized
    // array.
    buffer.bytes.resize(4 + kFloatCount * sizeof(float));
    const int32_t count = int32_t(kFloatCount);
    std::memcpy(buffer.bytes.data(), &count, 4);
    for (size_t i = 0; i < kFloatCount; ++i)
    {
        // Every index is below 2^24, so its conversion to float is exact.
        const float value = float(i) * 0.5f;
        std::memcpy(buffer.bytes.data() + 4 + i * 4, &value, 4);
    }
    buffer.Seal();
    return buffer;
}

BlockedBuffer MakeSmallObjects()
{
    BlockedBuffer buffer;
    // resize zero-fills, so the padding at bytes 9 to 11 and 34 to 35 of each object needs no
    // writing.
    buffer.bytes.resize(kObjectCount * kSmallObjectSize);
    for (size_t i = 0; i < kObjectCount; ++i)
    {
        // Objects are packed without regard to block edges: object 199 starts at byte 7164, so its
        // m_Layer ends the first block and its other fields lie in the second.
        uint8_t* at = buffer.bytes.data() + i * kSmallObjectSize;
        const int32_t layer = int32_t(i);
        const float weight = 1.5f;
        std::memcpy(at, &layer, 4);
        std::memcpy(at + 4, &weight, 4);
        at[8] = 1;
        const float offset[3] = {1, 2, 3};
        std::memcpy(at + 12, offset, 12);
        const int64_t identifier = int64_t(i) * 7;
        std::memcpy(at + 24, &identifier, 8);
        const uint16_t flags = 0x55;
        std::memcpy(at + 32, &flags, 2);
    }
    buffer.Seal();
    return buffer;
}

void SetUpRuntime()
{
    // The library may call a benchmark function several times while it settles the iteration
    // count; the flag keeps the set-up to one run per process.
    static bool done = false;
    if (done)
        return;
    done = true;
    SetMainThreadID();
    GetMemoryManager().AttachCurrentThread(0);
}

void BM_FloatArrayMemcpy(benchmark::State& state)
{
    SetUpRuntime();
    BlockedBuffer buffer = MakeFloatArray();
    std::vector<float> out(kFloatCount);
    for (auto _ : state)
    {
        // Skips the 4-byte count, so that just the float payload is copied.
        std::memcpy(out.data(), buffer.bytes.data() + 4, kFloatCount * sizeof(float));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFloatCount * sizeof(float)));
}

void BM_FloatArrayStreamRead(benchmark::State& state)
{
    SetUpRuntime();
    BlockedBuffer buffer = MakeFloatArray();
    // The source is given pointers into `buffer`, which is declared first and so destroyed last.
    // The size, 67108868, fits in an int32_t.
    MemoryCacherReadBlocks source(buffer.blocks.data(), int32_t(buffer.bytes.size()), kBlockSize);
    std::vector<float> out(kFloatCount); // sized once, as a reload of the same object would find it
    for (auto _ : state)
    {
        StreamBinaryReader reader(0, kMemTempAlloc);
        reader.InitRead(source, 0, buffer.bytes.size());
        reader.Transfer(out, "m_Data");
        benchmark::DoNotOptimize(reader.End());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Counts the payload without the 4-byte count, as the memcpy benchmark does, so the two rates
    // compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFloatCount * sizeof(float)));
}

void BM_SmallObjectsStreamRead(benchmark::State& state)
{
    SetUpRuntime();
    BlockedBuffer buffer = MakeSmallObjects();
    MemoryCacherReadBlocks source(buffer.blocks.data(), int32_t(buffer.bytes.size()), kBlockSize);
    std::vector<SmallObject> objects(kObjectCount);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kObjectCount; ++i)
        {
            // Building and binding the reader is inside the timed loop on purpose: this per-object
            // cost is part of what is measured.
            StreamBinaryReader reader(0, kMemTempAlloc);
            // Object i occupies bytes i * 36 up to (i + 1) * 36; object 2, for example, is read
            // from 72 to 108.
            reader.InitRead(source, i * kSmallObjectSize, kSmallObjectSize);
            reader.Transfer(objects[i], "Base");
            benchmark::DoNotOptimize(reader.End());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kObjectCount));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kObjectCount * kSmallObjectSize));
}
} // namespace

BENCHMARK(BM_FloatArrayMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatArrayStreamRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallObjectsStreamRead)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
