// Presenting one 1136 x 640 frame from a layer's renderbuffer to the PNG frame sink, with its readback and
// its encoding apart, beside the same work done bare (glReadPixels, then libpng writing the rows with the
// sink's compression settings) on the same context.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <GLES3/gl3.h>
#include <png.h>
#include <unistd.h>

#include "Platform/Display/FrameSink.h"
#include "Platform/Display/GLContext.h"
#include "Platform/Display/GLLayer.h"

namespace
{
constexpr int kWidth = 1136;
constexpr int kHeight = 640;

/// Takes frames and drops them: what is left of a present is its readback.
struct DiscardingSink : FrameSink
{
    // Touching the first byte keeps the compiler from treating the frame as unused, and returning
    // true makes the present count as a success.
    bool PutFrame(const FrameImage& frame) override
    {
        benchmark::DoNotOptimize(frame.top[0]);
        return true;
    }
};

/// One context with a layer-backed renderbuffer holding a picture with gradients and edges, so the encoder has
/// real work; and a folder for the files.
struct Scene
{
    GLContext* context = nullptr;
    GLLayer layer;
    GLuint renderbuffer = 0;
    GLuint framebuffer = 0;
    std::string folder;

    Scene()
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/quarn-present-bench-XXXXXX";
        folder = mkdtemp(pattern);
        context = GLContext::Create(kGLContextAPIOpenGLES3);
        // The context must be current before the first gl call below.
        GLContext::SetCurrent(context);
        // The bounds are half the pixel size: 568 x 320 at a scale of 2 gives 1136 x 640. Both are
        // set before RenderbufferStorageFromLayer, which takes the storage from the layer.
        layer.SetBounds(kWidth / 2.0f, kHeight / 2.0f);
        layer.SetContentsScale(2.0f);
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        context->RenderbufferStorageFromLayer(GL_RENDERBUFFER, &layer);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);

        std::vector<uint8_t> picture(size_t(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                uint8_t* p = &picture[(size_t(y) * kWidth + x) * 4];
                // Tiles are 71 x 53 pixels, 16 to a row, and every third one along a row or column
                // has a flat green of 200. Its borders are the hard edges in the picture.
                const bool tile = ((x / 71) + (y / 53)) % 3 == 0;
                p[0] = uint8_t(x * 255 / kWidth);
                p[1] = tile ? 200 : uint8_t(y * 255 / kHeight);
                // The product reaches 1135 * 639 = 725265, which shifted is 1416 and wraps to 136
                // in a byte, so blue runs through several ramps.
                p[2] = uint8_t((x * y) >> 9);
                p[3] = 255;
            }
        GLuint texture = 0;
        GLuint source = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
        glGenFramebuffers(1, &source);
        // Only the read binding changes. The layer's framebuffer stays bound for drawing, so the
        // blit below copies the picture from the texture into the renderbuffer.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &source);
        glDeleteTextures(1, &texture);
        // Waits for the upload and the blit, so that none of that work falls into the first timed
        // iteration.
        glFinish();
    }

    ~Scene()
    {
        GLContext::Destroy(context);
        // rmdir removes only an empty folder, so each run has to delete its own files through
        // Clean first.
        rmdir(folder.c_str());
    }

    /// The path of the bare writer's frame `index` (new files each time, as the sink writes them).
    std::string BarePath(int index) const
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/bare-%06d.png", index);
        return folder + name;
    }

    /// Removes the files a run wrote.
    void Clean(int frames) const
    {
        // Numbering starts at 1, which the sink's file names and the bare writer's must both
        // follow. A run writes only one of the two kinds; removing the other name simply fails and
        // is ignored.
        for (int i = 1; i <= frames; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "/frame-%06d.png", i);
            std::remove((folder + name).c_str());
            std::remove(BarePath(i).c_str());
        }
    }
};

Scene& TheScene()
{
    static Scene s_Scene;
    return s_Scene;
}

/// The bare readback: the renderbuffer's pixels as GL gives them (bottom row first).
void BareReadPixels(std::vector<uint8_t>& pixels)
{
    // `pixels` must already hold kWidth * kHeight * 4 bytes, since glReadPixels writes through the
    // bare pointer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, TheScene().framebuffer);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

/// The bare encoding: libpng with the sink's level and filter, rows handed top-down.
void BareWritePng(const std::string& path, const std::vector<uint8_t>& pixels, std::vector<png_bytep>& rows)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handlers given above, libpng reports a failure by jumping back to this point,
    // where the structures and the file are released.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return;
    }
    png_init_io(png, file);
    png_set_compression_level(png, kFramePngCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kFramePngFilter);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    // GL's first row is the bottom one, so the row pointers run backwards and no pixels are
    // copied: row 0 of the file starts at byte 639 * 4544 = 2903616. `rows` must already have
    // kHeight entries.
    for (int y = 0; y < kHeight; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(&pixels[size_t(kHeight - 1 - y) * kWidth * 4]);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void PresentToPngSink(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::unique_ptr<FrameSink> sink = CreatePngFrameSink(scene.folder.c_str());
    scene.layer.SetFrameSink(sink.get());
    // PresentRenderbuffer is given the binding point and not a name, so the scene's renderbuffer
    // has to be bound there.
    glBindRenderbuffer(GL_RENDERBUFFER, scene.renderbuffer);
    int frames = 0;
    for (auto _ : state)
    {
        if (!scene.context->PresentRenderbuffer(GL_RENDERBUFFER))
            state.SkipWithError("present failed");
        ++frames;
    }
    // The layer was given a bare pointer, so it is cleared before `sink` is destroyed at the end
    // of the function.
    scene.layer.SetFrameSink(nullptr);
    scene.Clean(frames);
}

void PresentReadbackOnly(benchmark::State& state)
{
    Scene& scene = TheScene();
    DiscardingSink sink;
    scene.layer.SetFrameSink(&sink);
    glBindRenderbuffer(GL_RENDERBUFFER, scene.renderbuffer);
    for (auto _ : state)
        if (!scene.context->PresentRenderbuffer(GL_RENDERBUFFER))
            state.SkipWithError("present failed");
    scene.layer.SetFrameSink(nullptr);
}

void PngSinkEncodingOnly(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    // The pixels are read once ahead of the loop, so the timed part is the sink's work alone.
    BareReadPixels(pixels);
    std::unique_ptr<FrameSink> sink = CreatePngFrameSink(scene.folder.c_str());
    const ptrdiff_t stride = ptrdiff_t(kWidth) * 4;
    // `top` points at the last row in memory and the stride is negative, so stepping by -4544
    // bytes walks the bottom-up GL pixels from the top of the picture down.
    const FrameImage frame{pixels.data() + stride * (kHeight - 1), kWidth, kHeight, -stride};
    int frames = 0;
    for (auto _ : state)
    {
        if (!sink->PutFrame(frame))
            state.SkipWithError("encoding failed");
        ++frames;
    }
    scene.Clean(frames);
}

void BareReadPixelsAndLibpng(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    std::vector<png_bytep> rows(kHeight);
    int frames = 0;
    for (auto _ : state)
    {
        BareReadPixels(pixels);
        // The increment comes first, so the files are numbered from 1, as Clean expects.
        BareWritePng(scene.BarePath(++frames), pixels, rows);
    }
    scene.Clean(frames);
}

void BareReadPixelsOnly(benchmark::State& state)
{
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    // Builds the scene before timing starts. If this benchmark ran alone, BareReadPixels would
    // otherwise build it inside the first iteration.
    TheScene();
    for (auto _ : state)
    {
        BareReadPixels(pixels);
        benchmark::DoNotOptimize(pixels[0]);
    }
}

void BareLibpngOnly(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    std::vector<png_bytep> rows(kHeight);
    BareReadPixels(pixels);
    int frames = 0;
    for (auto _ : state)
        BareWritePng(scene.BarePath(++frames), pixels, rows);
    scene.Clean(frames);
}
} // namespace

// The benchmarks are registered in pairs, the engine's route and then its bare counterpart: whole
// frame, readback, encoding. Wall time is used because waiting for GL or the disk need not show up
// as CPU time.
BENCHMARK(PresentToPngSink)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareReadPixelsAndLibpng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PresentReadbackOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareReadPixelsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PngSinkEncodingOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareLibpngOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
