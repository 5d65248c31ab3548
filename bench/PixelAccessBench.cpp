// Pixel access benchmarks, each beside a peer doing the same work without the engine: Texture2D::ReadPixels of a
// 1024 x 1024 render texture into an ARGB32 texture and bare glReadPixels of the same target into one buffer;
// one million GetImagePixelBilinear samples of a 256 x 256 RGBA32 image and a plain bilinear loop over the same
// bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/GLBenchDevice.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLEntryPoints.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Textures/Image/ImagePixelAccess.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
constexpr int kReadSide = 1024;
constexpr int kSampleSide = 256;
constexpr int kSamples = 1000000;

void SetUpClasses()
{
    // The benchmark library may call a benchmark function several times while it settles on an
    // iteration count, and both read benchmarks come through here, so every call after the first
    // returns at once.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    CreateRuntimeStatics();
    // Texture2D stands for both classes: if it is already registered, RenderTexture is taken to be
    // registered too. InitializeAllClasses comes after both registrations so that it sees the
    // pair.
    if (Object::FindClassInfo(Texture2D::kClassID) == nullptr)
    {
        RegisterClassInfo<Texture2D>();
        RegisterClassInfo<RenderTexture>();
        Object::InitializeAllClasses();
    }
}

/// A render texture of the read size, current and cleared.
RenderTexture* StartReadTarget(GfxDeviceGLES& device)
{
    auto* target = new RenderTexture(kMemBaseObject, kCreateObjectDefault);
    target->SetWidth(kReadSide);
    target->SetHeight(kReadSide);
    target->SetDepthFormat(0);
    // A target that could not be made current is returned uncleared. The caller owns the result
    // either way, and tests IsCreated before using it.
    if (!RenderTexture::SetActive(target, 0, -1, 0))
        return target;
    // Red 0.2 becomes 0.2 * 255 = 51 in an 8-bit channel, the value both read benchmarks look for.
    // Changing this colour means changing those checks as well.
    const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    device.Clear(1, color, 1.0f, 0);
    return target;
}

void BM_Texture2DReadPixels(benchmark::State& state)
{
    SetUpClasses();
    GfxDeviceGLES& device = StartBenchDeviceGLES();
    RenderTexture* target = StartReadTarget(device);
    if (!target->IsCreated())
    {
        state.SkipWithError("the render texture was not created");
        delete target;
        return;
    }
    auto* texture = new Texture2D(kMemBaseObject, kCreateObjectDefault);
    texture->Reinitialize(kReadSide, kReadSide, kTexFormatARGB32, 0, 1, -1, 0);
    // One read outside the timed loop keeps first-use work out of the measurement and gives the
    // check below something to look at.
    texture->ReadPixels(0, 0, 0, kReadSide, kReadSide, 0, 0, false, false);
    ColorRGBA32 first{};
    // The clear made the whole target one colour, so a single pixel is enough to test. `first`
    // starts at zero, so a read that delivers nothing fails the comparison with 51.
    if (!texture->GetPixels32Region(5, 5, 1, 1, 0, &first, 0) || first.r != 51)
    {
        std::fprintf(stderr, "engine read: first pixel %d %d %d %d\n", first.r, first.g, first.b, first.a);
        state.SkipWithError("the render texture was not read");
        delete texture;
        delete target;
        return;
    }
    for (auto _ : state)
    {
        texture->ReadPixels(0, 0, 0, kReadSide, kReadSide, 0, 0, false, false);
        // glFinish blocks until the GL has completed its commands, so no iteration leaves work to
        // the next one. The bare peer ends its iterations the same way, which keeps the two times
        // comparable.
        device.GetDispatch().gl.glFinish();
    }
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    delete texture;
    delete target;
    // One iteration moves 1024 * 1024 * 4 = 4,194,304 bytes. The peer reports the same figure, so
    // the two throughputs can be compared directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * kReadSide * kReadSide * 4);
}

void BM_BareGlReadPixels(benchmark::State& state)
{
    SetUpClasses();
    GfxDeviceGLES& device = StartBenchDeviceGLES();
    RenderTexture* target = StartReadTarget(device);
    if (!target->IsCreated())
    {
        state.SkipWithError("the render texture was not created");
        delete target;
        return;
    }
    // Pending target changes are applied before the framebuffer is asked for, because the handle
    // bound below is used for every read and is not looked up again.
    device.ApplyPendingTargets();
    const GLEntryPoints& gl = device.GetDispatch().gl;
    // The peer reads the render texture's framebuffer as it stands, bound once.
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, device.CurrentTargetFramebuffer());
    // GL_RGBA with GL_UNSIGNED_BYTE takes four bytes a pixel. A row is 4096 bytes, a multiple of
    // every pack alignment GL allows, so no padding is added and this size is exact.
    std::vector<uint8_t> pixels(size_t(kReadSide) * kReadSide * 4);
    gl.glReadPixels(0, 0, kReadSide, kReadSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const GLenum error = gl.glGetError();
    // The buffer starts zeroed, so a read that wrote nothing leaves 0 where 51 is expected. Both
    // tests run before timing, as the loop itself checks nothing.
    if (error != 0 || pixels[0] != 51)
    {
        std::fprintf(stderr, "bare read: error 0x%x, first pixel %d %d %d %d\n", error, pixels[0], pixels[1], pixels[2],
                     pixels[3]);
        state.SkipWithError("the render texture was not read");
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        delete target;
        return;
    }
    for (auto _ : state)
    {
        gl.glReadPixels(0, 0, kReadSide, kReadSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.glFinish();
        benchmark::DoNotOptimize(pixels.data());
    }
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    delete target;
    state.SetBytesProcessed(int64_t(state.iterations()) * kReadSide * kReadSide * 4);
}

// A row is 256 * 4 = 1024 bytes, so `i >> 10` is the row number. Without it all rows would be
// equal, since 1024 * 7 is a multiple of 256; with it byte 1024 becomes 7169 mod 256 = 1 where
// byte 0 is 0.
std::vector<uint8_t> SampleImage()
{
    std::vector<uint8_t> bytes(size_t(kSampleSide) * kSampleSide * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + (i >> 10));
    return bytes;
}

/// The sample positions both loops take: a spiral over the image, partly outside it.
float SampleU(int i)
{
    // The result stays between about -0.1 and 1.1, so some samples need wrapping on either side.
    // The radius grows over 997 samples and then drops back to zero, where the position is the
    // centre, 0.5.
    return 0.5f + 0.6f * std::cos(float(i) * 0.001f) * float(i % 997) / 997.0f;
}
// The radius here repeats after 991 samples instead of 997, so the two coordinates drift out of
// step and the path does not retrace itself every turn.
float SampleV(int i)
{
    return 0.5f + 0.6f * std::sin(float(i) * 0.001f) * float(i % 991) / 991.0f;
}

void BM_GetImagePixelBilinear(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = SampleImage();
    const ImagePixels image{bytes.data(), bytes.size(), kSampleSide, kSampleSide, kTexFormatRGBA32};
    for (auto _ : state)
    {
        // Adding up one channel and handing the sum to DoNotOptimize gives the samples a visible
        // use, so the compiler cannot drop the loop.
        float sum = 0.0f;
        for (int i = 0; i < kSamples; ++i)
            sum += GetImagePixelBilinear(image, 0, SampleU(i), SampleV(i)).r;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSamples);
}

/// The same weights and wrapping written out over the bytes.
void BM_PlainBilinearLoop(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = SampleImage();
    // The remainder in C++ takes the sign of the dividend, so negative texels need the extra step:
    // -26 % 256 is -26, which becomes 230, while 256 becomes 0.
    const auto wrap = [](int v) {
        const int m = v % kSampleSide;
        return m < 0 ? m + kSampleSide : m;
    };
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kSamples; ++i)
        {
            const float x = float(kSampleSide) * SampleU(i);
            const float y = float(kSampleSide) * SampleV(i);
            // Floor, not a plain cast, keeps the fraction in 0 to 1 left of the image: u = -0.1
            // gives x = -25.6, floor -26 and fraction 0.4, where a cast would give -25 and -0.6.
            const float fx0 = std::floor(x), fy0 = std::floor(y);
            const float fx = x - fx0, fy = y - fy0;
            const int x0 = wrap(int(fx0)), y0 = wrap(int(fy0));
            // The neighbour is wrapped again because the first texel may be the last of its row:
            // 255 + 1 goes to 0.
            const int x1 = wrap(x0 + 1), y1 = wrap(y0 + 1);
            float channels[4];
            for (int c = 0; c < 4; ++c)
            {
                const auto at = [&](int px, int py) {
                    return float(bytes[(size_t(py) * kSampleSide + size_t(px)) * 4 + size_t(c)]) / 255.0f;
                };
                // Blends along x on both rows, then along y between the results. With texels 10
                // and 20 and a fraction of 0.4 a row gives 14.
                const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
                const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
                channels[c] = top + (bottom - top) * fy;
            }
            sum += channels[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSamples);
}

BENCHMARK(BM_Texture2DReadPixels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGlReadPixels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetImagePixelBilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBilinearLoop)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
