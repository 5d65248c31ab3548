// The GL state cache against the same state stream sent to GL directly: 100,000 state sets (capability
// switches, blend, depth and stencil states, buffer and texture binds), 90% of them repeating the value already
// set, on an OpenGL ES context of the system's GL driver (no window; the software rasteriser on machines
// without a GPU). The cached run goes through the GL device and its dispatch object; the direct run calls the
// same GL entry points for every set. Each change of the stream costs exactly one group of GL calls both ways,
// so a counted pass checks that the cache issues exactly the calls of the changes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "bench/GLBenchDevice.h"

namespace
{
constexpr size_t kSetCount = 100000;
constexpr int kValuesPerKind = 3;

enum Kind : uint8_t
{
    kEnableDither,
    kEnableAlphaToCoverage,
    kEnableSampleCoverage,
    kEnableScissor,
    kBlend,
    kDepth,
    kStencil,
    kBuffer,
    kTexture,
    kKindCount,
};

/// GL calls one change of a kind costs (the same directly and through the cache).
constexpr int kCallsPerChange[kKindCount] = {1, 1, 1, 1, 1, 1, 5, 1, 1};
constexpr GLEnableCap kCaps[4] = {kGLDither, kGLSampleAlphaToCoverage, kGLSampleCoverage, kGLScissorTest};
constexpr GLenum kGLCaps[4] = {GL_DITHER, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_COVERAGE, GL_SCISSOR_TEST};

struct Set
{
    uint8_t kind;
    uint8_t value;
};

struct Fixture
{
    GfxDeviceGLES* device = nullptr;
    std::vector<Set> stream;
    long changes = 0;
    long expectedCalls = 0;
    const DeviceBlendStateGLES* blends[kValuesPerKind] = {};
    const DeviceDepthStateGLES* depths[kValuesPerKind] = {};
    const DeviceStencilStateGLES* stencils[kValuesPerKind] = {};
    GLuint buffers[kValuesPerKind] = {};
    GLuint textures[kValuesPerKind] = {};
    GLenum bufferTarget = 0;
};

Fixture& GetFixture()
{
    static Fixture* s_Fixture = [] {
        auto* f = new Fixture;
        f->device = &CreateBenchDeviceGLES(2);
        GfxDeviceGLES& device = *f->device;
        // Blending on in every blend state, one factor apart; depth tests on, one compare function apart;
        // stencil on, one compare function apart.
        const uint8_t factors[kValuesPerKind] = {kBlendSrcAlpha, kBlendOne, kBlendDstColor};
        const uint8_t depthFuncs[kValuesPerKind] = {kFuncLess, kFuncLEqual, kFuncGreater};
        const uint8_t stencilFuncs[kValuesPerKind] = {kFuncEqual, kFuncNotEqual, kFuncLess};
        for (int i = 0; i < kValuesPerKind; ++i)
        {
            GfxBlendState blend;
            blend.srcBlend = factors[i];
            blend.dstBlend = kBlendOneMinusSrcAlpha;
            f->blends[i] = static_cast<const DeviceBlendStateGLES*>(device.CreateBlendState(blend));
            GfxDepthState depth;
            depth.depthFunc = depthFuncs[i];
            f->depths[i] = static_cast<const DeviceDepthStateGLES*>(device.CreateDepthState(depth));
            GfxStencilState stencil;
            stencil.stencilEnable = 1;
            stencil.stencilFuncFront = stencilFuncs[i];
            stencil.stencilFuncBack = stencilFuncs[i];
            f->stencils[i] = static_cast<const DeviceStencilStateGLES*>(device.CreateStencilState(stencil));
        }
        GLEntryPoints& gl = device.GetDispatch().gl;
        gl.glGenBuffers(kValuesPerKind, f->buffers);
        gl.glGenTextures(kValuesPerKind, f->textures);
        f->bufferTarget = device.GetDispatch().BindBuffer(f->buffers[0], kGLArrayBuffer);

        // 90% of the sets repeat the value their kind holds; the others pick another one.
        uint32_t random = 12345;
        auto next = [&random] {
            random = random * 1664525u + 1013904223u;
            return random >> 8;
        };
        uint8_t current[kKindCount] = {};
        f->stream.reserve(kSetCount);
        for (size_t i = 0; i < kSetCount; ++i)
        {
            const uint8_t kind = uint8_t(next() % kKindCount);
            uint8_t value = current[kind];
            if (next() % 10 == 0)
            {
                const int values = kind <= kEnableScissor ? 2 : kValuesPerKind;
                value = uint8_t((value + 1 + next() % uint32_t(values - 1)) % uint32_t(values));
                ++f->changes;
                f->expectedCalls += kCallsPerChange[kind];
            }
            current[kind] = value;
            f->stream.push_back(Set{kind, value});
        }
        return f;
    }();
    return *s_Fixture;
}

/// Puts every kind to value 0 both in GL and in the cache, outside the timed stream.
void ResetToFirstValues(Fixture& f)
{
    GfxDeviceGLES& device = *f.device;
    GLDispatchGLES& dispatch = device.GetDispatch();
    for (GLEnableCap cap : kCaps)
        dispatch.Disable(cap);
    device.SetBlendState(f.blends[0]);
    device.SetDepthState(f.depths[0]);
    device.SetStencilState(f.stencils[0], 1);
    dispatch.BindBuffer(f.buffers[0], kGLArrayBuffer);
    dispatch.SetTextureUnit(0, f.textures[0], kTexDim2D);
}

void RunCached(Fixture& f)
{
    GfxDeviceGLES& device = *f.device;
    GLDispatchGLES& dispatch = device.GetDispatch();
    for (const Set& set : f.stream)
    {
        switch (set.kind)
        {
        case kEnableDither:
        case kEnableAlphaToCoverage:
        case kEnableSampleCoverage:
        case kEnableScissor:
            if (set.value != 0)
                dispatch.Enable(kCaps[set.kind]);
            else
                dispatch.Disable(kCaps[set.kind]);
            break;
        case kBlend:
            device.SetBlendState(f.blends[set.value]);
            break;
        case kDepth:
            device.SetDepthState(f.depths[set.value]);
            break;
        case kStencil:
            device.SetStencilState(f.stencils[set.value], 1);
            break;
        case kBuffer:
            dispatch.BindBuffer(f.buffers[set.value], kGLArrayBuffer);
            break;
        default:
            dispatch.SetTextureUnit(0, f.textures[set.value], kTexDim2D);
            break;
        }
    }
}

void RunDirect(Fixture& f)
{
    const GLEntryPoints& gl = f.device->GetDispatch().gl;
    const GLConstantTablesGLES& tables = GetGLConstantTables();
    for (const Set& set : f.stream)
    {
        switch (set.kind)
        {
        case kEnableDither:
        case kEnableAlphaToCoverage:
        case kEnableSampleCoverage:
        case kEnableScissor:
            if (set.value != 0)
                gl.glEnable(kGLCaps[set.kind]);
            else
                gl.glDisable(kGLCaps[set.kind]);
            break;
        case kBlend:
        {
            const DeviceBlendStateGLES& blend = *f.blends[set.value];
            gl.glBlendFuncSeparate(blend.srcRGB, blend.dstRGB, blend.srcAlpha, blend.dstAlpha);
            break;
        }
        case kDepth:
            gl.glDepthFunc(f.depths[set.value]->depthFunc);
            break;
        case kStencil:
        {
            const GLStencilRecord& s = f.stencils[set.value]->record;
            gl.glStencilFuncSeparate(GL_FRONT, tables.compareFunction[s.frontCompare], 1, s.readMask);
            gl.glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP);
            gl.glStencilFuncSeparate(GL_BACK, tables.compareFunction[s.backCompare], 1, s.readMask);
            gl.glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
            gl.glStencilMask(s.writeMask);
            break;
        }
        case kBuffer:
            gl.glBindBuffer(f.bufferTarget, f.buffers[set.value]);
            break;
        default:
            gl.glBindTexture(GL_TEXTURE_2D, f.textures[set.value]);
            break;
        }
    }
}

/// GL calls of one pass, counted through forwarders in the dispatch table.
long CountCalls(Fixture& f, void (*run)(Fixture&))
{
    ResetToFirstValues(f);
    GLCallCounter counter(f.device->GetDispatch().gl);
    run(f);
    return GLCallCounter::Total();
}

/// Times `run` over the whole stream, each pass from the first values, and reports the counted calls.
void TimeRuns(benchmark::State& state, Fixture& f, void (*run)(Fixture&), long calls)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        ResetToFirstValues(f);
        state.ResumeTiming();
        run(f);
    }
    state.counters["sets"] = double(kSetCount);
    state.counters["changes"] = double(f.changes);
    state.counters["gl_calls"] = double(calls);
    state.counters["ns_per_set"] =
        benchmark::Counter(double(kSetCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSetCount));
}

void BM_StateSetsThroughTheCache(benchmark::State& state)
{
    Fixture& f = GetFixture();
    const long calls = CountCalls(f, &RunCached);
    if (calls != f.expectedCalls)
    {
        state.SkipWithError("the cache issued other GL calls than the changes need");
        return;
    }
    TimeRuns(state, f, &RunCached, calls);
    state.counters["expected_calls"] = double(f.expectedCalls);
}

void BM_StateSetsSentToGLDirectly(benchmark::State& state)
{
    Fixture& f = GetFixture();
    const long calls = CountCalls(f, &RunDirect);
    TimeRuns(state, f, &RunDirect, calls);
}

/// The cheapest set on its own: one capability switched on and off, cached (every call a change) and direct.
void BM_CapabilityToggleDirect(benchmark::State& state)
{
    const GLEntryPoints& gl = GetFixture().device->GetDispatch().gl;
    bool on = false;
    for (auto _ : state)
    {
        on = !on;
        if (on)
            gl.glEnable(GL_SAMPLE_COVERAGE);
        else
            gl.glDisable(GL_SAMPLE_COVERAGE);
    }
}

void BM_CapabilityRepeatedThroughTheCache(benchmark::State& state)
{
    GLDispatchGLES& dispatch = GetFixture().device->GetDispatch();
    dispatch.Enable(kGLSampleCoverage);
    for (auto _ : state)
    {
        dispatch.Enable(kGLSampleCoverage);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_StateSetsThroughTheCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StateSetsSentToGLDirectly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CapabilityToggleDirect);
BENCHMARK(BM_CapabilityRepeatedThroughTheCache);
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
