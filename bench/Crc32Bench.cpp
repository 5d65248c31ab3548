// CRC-32 throughput of the engine's checksum beside zlib's crc32 over the same buffers.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/Utilities/Crc32.h"

namespace
{
// Times two checksum routines over pseudo-random buffers of 64 bytes, 4 KiB and 1 MiB; each
// benchmark fills its buffer before the timed loop from the same fixed seed, so both read
// identical bytes.
std::vector<uint8_t> MakeBuffer(size_t size)
{
    std::vector<uint8_t> bytes(size);
    uint32_t x = 12345;
    for (auto& b : bytes)
    {
        x = x * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat with short periods.
        // The first state is 87628868, which gives byte 5.
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

void BM_EngineCrc32(benchmark::State& state)
{
    std::vector<uint8_t> buffer = MakeBuffer(size_t(state.range(0)));
    uint32_t checksum = 0;
    for (auto _ : state)
    {
        checksum = CRC32Finish(CRC32Update(CRC32Begin(), buffer.data(), buffer.size()));
        benchmark::DoNotOptimize(checksum);
    }
    // Compared once after the timing, so a mismatch shows up as an error instead of a speed.
    if (checksum != uint32_t(crc32(0, buffer.data(), uInt(buffer.size()))))
        state.SkipWithError("checksums differ");
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_ZlibCrc32(benchmark::State& state)
{
    std::vector<uint8_t> buffer = MakeBuffer(size_t(state.range(0)));
    for (auto _ : state)
    {
        uLong checksum = crc32(0, buffer.data(), uInt(buffer.size()));
        benchmark::DoNotOptimize(checksum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
} // namespace

BENCHMARK(BM_EngineCrc32)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_ZlibCrc32)->Arg(64)->Arg(4096)->Arg(1 << 20);

BENCHMARK_MAIN();
