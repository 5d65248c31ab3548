// The S3TC block decoder the GL device falls back to (DecompressTextureImage), beside libsquish's
// squish::DecompressImage decoding the same 1024 x 1024 DXT1 and DXT5 images into RGBA8. The blocks are
// random but for the endpoints' order, which alternates so that DXT1's three-colour blocks are half of them.
#include <benchmark/benchmark.h>

#include <squish.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Runtime/Textures/Decoders/DXTDecoder.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
constexpr int kSide = 1024;

std::vector<uint8_t> MakeBlocks(size_t blockBytes)
{
    const size_t blocks = size_t(kSide / 4) * size_t(kSide / 4);
    std::vector<uint8_t> data(blocks * blockBytes);
    std::mt19937 random(7);
    for (uint8_t& byte : data)
        byte = uint8_t(random());
    // The colour endpoints sit in the block's last eight bytes (DXT5) or are the block (DXT1).
    const size_t colour = blockBytes - 8;
    for (size_t i = 0; i < blocks; ++i)
    {
        uint8_t* block = &data[i * blockBytes + colour];
        const uint16_t c0 = uint16_t(block[0] | block[1] << 8);
        const uint16_t c1 = uint16_t(block[2] | block[3] << 8);
        if ((c0 > c1) != (i % 2 == 0))
            std::swap(block[0], block[2]), std::swap(block[1], block[3]);
    }
    return data;
}

void BM_DXTDecodeOwn(benchmark::State& state)
{
    const bool dxt5 = state.range(0) == 5;
    const std::vector<uint8_t> blocks = MakeBlocks(dxt5 ? 16 : 8);
    std::vector<uint8_t> rgba(size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        DecompressTextureImage(dxt5 ? kTexFormatDXT5 : kTexFormatDXT1, kSide, kSide, blocks.data(), blocks.size(),
                               kSide, kSide, rgba.data());
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rgba.size()));
}

void BM_DXTDecodeSquish(benchmark::State& state)
{
    const bool dxt5 = state.range(0) == 5;
    const std::vector<uint8_t> blocks = MakeBlocks(dxt5 ? 16 : 8);
    std::vector<uint8_t> rgba(size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        squish::DecompressImage(rgba.data(), kSide, kSide, blocks.data(), dxt5 ? squish::kDxt5 : squish::kDxt1);
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rgba.size()));
}
} // namespace

BENCHMARK(BM_DXTDecodeOwn)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DXTDecodeSquish)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
