// 1000 world-space line renderers of 32 points each: their camera-facing strips built as geometry jobs on the
// job system's workers into the device's shared chunks (a new camera view every frame, so every strip is
// built again, and the frame's jobs waited for) by a job system of two workers, beside one thread building the
// same strips in a plain loop into one array. The worker count is reported.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Platform/Shell/ProcessorCount.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Renderers/LineGeometry.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "bench/GLBenchDevice.h"

namespace
{
constexpr int kLines = 1000;
constexpr int kPoints = 32;

struct LineFixture
{
    GfxDeviceGLES* device = nullptr;
    std::vector<LineRenderer*> lines;
    std::vector<BaseRenderer*> renderers;
    std::vector<std::vector<Vector3f>> points;
    std::vector<LineVertex> strips;
    int frame = 0;
};

LineFixture& GetLineFixture()
{
    static LineFixture* s_Fixture = [] {
        auto* f = new LineFixture;
        CreateRuntimeStatics();
        InitPropertyNameRegistry();
        RegisterClassInfo<LineRenderer>();
        Object::InitializeAllClasses();
        f->device = &StartBenchDeviceGLES();
        // Three processors as the job system sees them: two workers beside the main thread.
        SetProcessorCountOverride(3);
        CreateJobSystem();
        for (int i = 0; i < kLines; ++i)
        {
            auto* line = static_cast<LineRenderer*>(
                Object::Produce(LineRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            line->SetUseWorldSpace(true);
            std::vector<Vector3f> points(kPoints);
            for (int p = 0; p < kPoints; ++p)
            {
                const float t = float(p) / float(kPoints - 1);
                points[size_t(p)] = {-1.0f + 2.0f * t, float(i % 50) / 25.0f - 1.0f + 0.1f * std::sin(6.0f * t + float(i)),
                                     float(i / 50) * 0.05f};
            }
            line->SetPositions(points.data(), points.size());
            line->SetWidths(0.02f, 0.01f);
            line->SetColors(ColorRGBA32{255, 255, 255, 255}, ColorRGBA32{0, 0, 0, 0});
            f->lines.push_back(line);
            f->renderers.push_back(line);
            f->points.push_back(std::move(points));
        }
        f->strips.resize(size_t(kLines) * 2 * kPoints);
        return f;
    }();
    return *s_Fixture;
}

/// The view of frame `frame`: a camera five units before the lines, moved sideways a little each frame.
void ViewOf(int frame, Matrix4x4f& worldToCamera, Matrix4x4f& cameraToWorld)
{
    const float offset = 0.001f * float(frame % 1000);
    worldToCamera.SetIdentity();
    worldToCamera.Get(0, 3) = offset;
    worldToCamera.Get(2, 3) = -5.0f;
    cameraToWorld.SetIdentity();
    cameraToWorld.Get(0, 3) = -offset;
    cameraToWorld.Get(2, 3) = 5.0f;
}

void BM_LineGeometry_1000LinesAsJobs(benchmark::State& state)
{
    LineFixture& f = GetLineFixture();
    LineRenderer::ResetBuiltGeometryCount();
    for (auto _ : state)
    {
        Matrix4x4f worldToCamera, cameraToWorld;
        ViewOf(++f.frame, worldToCamera, cameraToWorld);
        LineRenderer::BuildGeometry(f.renderers.data(), int(f.renderers.size()), worldToCamera, cameraToWorld);
        f.device->EndAsyncFrame();
        state.PauseTiming();
        f.device->EndFrame();
        f.device->AdvanceDynamicVBOFrame(AdvanceDynamicVBOFrame());
        state.ResumeTiming();
    }
    if (LineRenderer::GetBuiltGeometryCount() != uint32_t(state.iterations()) * kLines)
        state.SkipWithError("not every strip was built every frame");
    state.counters["workers"] = double(GetJobWorkerThreadCount());
}

void BM_LineGeometry_1000LinesOneThread(benchmark::State& state)
{
    LineFixture& f = GetLineFixture();
    for (auto _ : state)
    {
        LineStripInput input;
        ViewOf(++f.frame, input.worldToCamera, input.cameraToWorld);
        for (int i = 0; i < kLines; ++i)
        {
            input.positions = f.points[size_t(i)].data();
            input.count = kPoints;
            input.startWidth = 0.02f;
            input.endWidth = 0.01f;
            input.startColor = ColorRGBA32{255, 255, 255, 255};
            input.endColor = ColorRGBA32{0, 0, 0, 0};
            BuildLineStrip(input, f.strips.data() + size_t(i) * 2 * kPoints);
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_LineGeometry_1000LinesAsJobs)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LineGeometry_1000LinesOneThread)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
