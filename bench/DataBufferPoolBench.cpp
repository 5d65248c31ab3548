// The GL buffer pool against fresh GL buffers: each iteration is one frame that acquires a buffer of 1-256 KB,
// uploads it whole, marks it used by the GPU and releases it, then ends the frame (so the pool rotates through
// the buffers that wait out their four frames). The peer makes the same upload with glGenBuffers + glBufferData
// + glDeleteBuffers. Runs on an OpenGL ES 3 context of the system's GL driver (no window).
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Gfx/Backends/GLES/Buffers/DataBufferPoolGLES.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "bench/GLBenchDevice.h"

namespace
{
GfxDeviceGLES& Device()
{
    static GfxDeviceGLES& s_Device = CreateBenchDeviceGLES(2);
    return s_Device;
}

void BM_PoolAcquireUploadRelease(benchmark::State& state)
{
    GfxDeviceGLES& device = Device();
    const int size = int(state.range(0));
    const std::vector<uint8_t> data(size_t(size), 0x5A);
    DataBufferPoolGLES& pool = DataBufferPoolGLES::Get();
    for (auto _ : state)
    {
        DataBufferGLES* buffer = pool.Acquire(size, 1, false);
        buffer->Upload(0, size, data.data());
        buffer->MarkUsedByGPU();
        buffer->Release();
        device.EndFrame();
    }
    device.GetDispatch().gl.glFinish();
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}

void BM_FreshGenDataDelete(benchmark::State& state)
{
    GfxDeviceGLES& device = Device();
    GLDispatchGLES& dispatch = device.GetDispatch();
    const int size = int(state.range(0));
    const std::vector<uint8_t> data(size_t(size), 0x5A);
    for (auto _ : state)
    {
        GLuint name = 0;
        dispatch.gl.glGenBuffers(1, &name);
        dispatch.gl.glBindBuffer(GL_ARRAY_BUFFER, name);
        dispatch.gl.glBufferData(GL_ARRAY_BUFFER, size, data.data(), GL_DYNAMIC_DRAW);
        dispatch.gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        dispatch.gl.glDeleteBuffers(1, &name);
    }
    dispatch.gl.glFinish();
    dispatch.InvalidateState(nullptr);
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}

BENCHMARK(BM_PoolAcquireUploadRelease)->RangeMultiplier(4)->Range(1024, 256 * 1024);
BENCHMARK(BM_FreshGenDataDelete)->RangeMultiplier(4)->Range(1024, 256 * 1024);
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
