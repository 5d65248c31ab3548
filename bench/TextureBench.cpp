// Texture benchmarks, each beside a peer doing the same work without the engine: decoding a 1024 x 1024 RGBA
// PNG through LoadImageIntoTexture2D and through bare libpng with the same transforms into one buffer;
// BilinearScale of 1024^2 to 512^2 RGBA32 and stb_image_resize's stbir_resize_uint8; 256 Texture2D::Apply of
// 256 x 256 RGBA32 with mips and a hand GL loop uploading the same levels.
#include <benchmark/benchmark.h>

#include <png.h>

#include <cstring>
#include <vector>

#include <stb/stb_image_resize.h>

#include "bench/GLBenchDevice.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLEntryPoints.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Images/ImageLoading.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
constexpr int kPngSide = 1024;

// Google Benchmark may call a benchmark function several times while it settles on an iteration
// count, and two benchmarks here need the classes. The static flag makes the setup run once per
// process, and the lookup avoids registering Texture2D again if it is already known.
void SetUpClasses()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    CreateRuntimeStatics();
    if (Object::FindClassInfo(Texture2D::kClassID) == nullptr)
    {
        RegisterClassInfo<Texture2D>();
        Object::InitializeAllClasses();
    }
}

/// A picture with some texture to it: gradients and a pattern, so the PNG filters have work to do.
std::vector<uint8_t> MakePicture(int width, int height)
{
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // The gradients stop just short of full: at x = 1023 and width 1024, 1023 * 255 / 1024
            // gives 254.
            p[0] = uint8_t(x * 255 / width);
            p[1] = uint8_t(y * 255 / height);
            // The cast keeps the low 8 bits, so the pattern wraps: an x ^ y of 40 gives 280,
            // stored as 24.
            p[2] = uint8_t((x ^ y) * 7);
            // Alpha varies between 192 and 255, so the alpha channel is not a constant that
            // compresses to nothing.
            p[3] = uint8_t(255 - ((x * y) & 63));
        }
    return rgba;
}

// The picture is encoded on the first call and kept for the life of the process. Both PNG
// benchmarks call this ahead of their timed loops, so they decode the same bytes and neither
// measures the encoding.
const std::vector<uint8_t>& PngFile()
{
    static std::vector<uint8_t> s_Png = [] {
        std::vector<uint8_t> rgba = MakePicture(kPngSide, kPngSide);
        dynamic_array<uint8_t> png(kMemTempAlloc);
        EncodeImageToPNG(ImageView(kPngSide, kPngSide, kPngSide * 4, kTexFormatRGBA32, rgba.data()), png);
        return std::vector<uint8_t>(png.begin(), png.end());
    }();
    return s_Png;
}

void BM_PngThroughLoadImageIntoTexture2D(benchmark::State& state)
{
    SetUpClasses();
    const std::vector<uint8_t>& png = PngFile();
    Texture2D texture{kMemBaseObject, kCreateObjectDefault};
    for (auto _ : state)
    {
        if (!LoadImageIntoTexture2D(texture, png.data(), png.size()) || texture.GetDataWidth() != kPngSide)
        {
            // SkipWithError marks the run as failed but does not leave the loop, hence the return.
            state.SkipWithError("the PNG did not decode");
            return;
        }
        benchmark::DoNotOptimize(texture.GetTextureData());
    }
    // The rate counts decoded pixels, 1024 * 1024 * 4 = 4194304 bytes per iteration, not the size
    // of the PNG file.
    state.SetBytesProcessed(int64_t(state.iterations()) * kPngSide * kPngSide * 4);
}

// A read cursor over PNG bytes that it does not own. The position never exceeds size, which the
// read callback relies on when it subtracts the two.
struct PngSource
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

/// libpng alone: the decoder's transforms for an RGBA file into ARGB32, bottom row first, into one buffer.
void BM_PngThroughBareLibpng(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PngFile();
    std::vector<uint8_t> pixels(size_t(kPngSide) * kPngSide * 4);
    std::vector<png_bytep> rows(kPngSide);
    // The row pointers run backwards through the buffer to flip the picture: row 0 of the file
    // lands at byte 1023 * 4096 = 4190208, and row 1023 at byte 0.
    for (int i = 0; i < kPngSide; ++i)
        rows[size_t(i)] = pixels.data() + size_t(kPngSide - 1 - i) * kPngSide * 4;
    for (auto _ : state)
    {
        // A libpng read struct serves a single image, so creating and destroying it belongs to the
        // cost of each decode.
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        PngSource source{file.data(), file.size(), 0};
        png_set_read_fn(png, &source, [](png_structp p, png_bytep out, size_t count) {
            auto* s = static_cast<PngSource*>(png_get_io_ptr(p));
            // Comparing with the bytes left avoids overflow in a sum. png_error does not return,
            // so a short file never reaches the copy.
            if (count > s->size - s->position)
                png_error(p, "Read Error");
            std::memcpy(out, s->data + s->position, count);
            s->position += count;
        });
        png_read_info(png, info);
        // Alpha moves from last to first, RGBA to ARGB. The two calls after it act on 16-bit
        // channels and on pixels packed below 8 bits.
        png_set_swap_alpha(png);
        png_set_strip_16(png);
        png_set_packing(png);
        // A checksum mismatch, in critical and ancillary chunks alike, neither warns nor stops the
        // decode.
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
        png_set_interlace_handling(png);
        // The transforms have to be set before this call, which applies them to the row layout
        // that png_read_image then writes.
        png_read_update_info(png, info);
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPngSide * kPngSide * 4);
}

void BM_BilinearScaleThroughImageView(benchmark::State& state)
{
    std::vector<uint8_t> source = MakePicture(1024, 1024);
    std::vector<uint8_t> destination(size_t(512) * 512 * 4);
    const ImageView from(1024, 1024, 1024 * 4, kTexFormatRGBA32, source.data());
    const ImageView to(512, 512, 512 * 4, kTexFormatRGBA32, destination.data());
    for (auto _ : state)
    {
        ImageView::BlitImage(to, from, kImageBlitBilinearScale);
        benchmark::DoNotOptimize(destination.data());
    }
    // Items are destination pixels, 512 * 512 = 262144 per iteration, in this benchmark and in the
    // stb one.
    state.SetItemsProcessed(int64_t(state.iterations()) * 512 * 512);
}

void BM_BilinearScaleThroughStbImageResize(benchmark::State& state)
{
    std::vector<uint8_t> source = MakePicture(1024, 1024);
    std::vector<uint8_t> destination(size_t(512) * 512 * 4);
    for (auto _ : state)
    {
        // A stride of 0 tells stb that the rows are tightly packed, which matches the explicit
        // 4096 and 2048 byte strides of the ImageView benchmark. The final 4 is the channel count.
        stbir_resize_uint8(source.data(), 1024, 1024, 0, destination.data(), 512, 512, 0, 4);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 512 * 512);
}

constexpr int kApplyCount = 256;
constexpr int kApplySide = 256;

void BM_Texture2DApply(benchmark::State& state)
{
    SetUpClasses();
    GfxDeviceGLES& device = StartBenchDeviceGLES();
    std::vector<Texture2D*> textures;
    const std::vector<uint8_t> picture = MakePicture(kApplySide, kApplySide);
    for (int i = 0; i < kApplyCount; ++i)
    {
        auto* texture = new Texture2D(kMemBaseObject, kCreateObjectDefault);
        texture->Reinitialize(kApplySide, kApplySide, kTexFormatRGBA32, kTexture2DMipChain, 1, -1, 0);
        ImageView level;
        texture->GetWritableImageView(level, 0, 0);
        // Copying row by row through GetRowPtr leaves the row spacing to the view. Only level 0 is
        // filled here; Apply rebuilds the smaller ones.
        for (int y = 0; y < kApplySide; ++y)
            std::memcpy(level.GetRowPtr(y), &picture[size_t(y) * kApplySide * 4], kApplySide * 4);
        textures.push_back(texture);
    }
    // A full chain for 256 x 256 has 9 levels, 256 down to 1. With fewer, Apply would upload less
    // than the hand loop and the comparison would mean nothing.
    if (textures[0]->GetMipmapCount() != CalculateMipMapCount(kApplySide, kApplySide, 1))
    {
        state.SkipWithError("the textures have no full mip chain");
        for (Texture2D* texture : textures)
            delete texture;
        return;
    }
    for (auto _ : state)
    {
        for (Texture2D* texture : textures)
            texture->Apply();
        // One wait after all 256 textures, as in the hand loop, so that pending uploads count
        // towards the time.
        device.GetDispatch().gl.glFinish();
    }
    for (Texture2D* texture : textures)
        delete texture;
    state.SetItemsProcessed(int64_t(state.iterations()) * kApplyCount);
}

/// The same levels (box-filtered in software, as Apply rebuilds them) uploaded by hand into storage made once.
void BM_HandGLUploadLoop(benchmark::State& state)
{
    GfxDeviceGLES& device = StartBenchDeviceGLES();
    const GLEntryPoints& gl = device.GetDispatch().gl;
    const int levels = CalculateMipMapCount(kApplySide, kApplySide, 1);
    std::vector<uint8_t> chain(size_t(ComputeMipChainSize(kApplySide, kApplySide, kTexFormatRGBA32, levels)));
    const std::vector<uint8_t> picture = MakePicture(kApplySide, kApplySide);
    std::vector<GLuint> names(kApplyCount);
    gl.glGenTextures(kApplyCount, names.data());
    for (GLuint name : names)
    {
        gl.glBindTexture(GL_TEXTURE_2D, name);
        // Immutable storage is allocated once per texture, outside the timing, so the loop below
        // only replaces contents.
        gl.glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, kApplySide, kApplySide);
    }
    for (auto _ : state)
    {
        for (int i = 0; i < kApplyCount; ++i)
        {
            // Level 0 is copied and the chain rebuilt for each texture, although the pixels are
            // the same, because Apply also does this work per texture.
            std::memcpy(chain.data(), picture.data(), picture.size());
            GenerateMipMapLevels(chain.data(), kApplySide, kApplySide, 1, kTexFormatRGBA32);
            gl.glBindTexture(GL_TEXTURE_2D, names[size_t(i)]);
            size_t offset = 0;
            for (int m = 0; m < levels; ++m)
            {
                const int side = std::max(1, kApplySide >> m);
                gl.glTexSubImage2D(GL_TEXTURE_2D, m, 0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE,
                                   chain.data() + offset);
                // Levels lie back to back in the chain: level 1 starts at 256 * 256 * 4 = 262144
                // and level 2 at 262144 + 65536 = 327680.
                offset += size_t(side) * size_t(side) * 4;
            }
        }
        gl.glFinish();
    }
    gl.glDeleteTextures(kApplyCount, names.data());
    state.SetItemsProcessed(int64_t(state.iterations()) * kApplyCount);
}

// Benchmarks run in registration order by default, so each engine case is reported directly before
// its peer.
BENCHMARK(BM_PngThroughLoadImageIntoTexture2D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngThroughBareLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BilinearScaleThroughImageView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BilinearScaleThroughStbImageResize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Texture2DApply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandGLUploadLoop)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
