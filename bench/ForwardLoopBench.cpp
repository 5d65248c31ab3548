// 1000 test renderers of two materials (two tinted copies of the built-in sprite material the data builder
// writes, both in the opaque queue) drawn through the render object lists and the forward loop (sort, passes
// applied on change, the instance batcher), beside a hand-written GL loop of the same binds, uniforms and
// draws, after a check that both draw the same frame. Each frame ends in glFinish and is timed on the wall
// clock; a counted frame reports the GL calls and draws per renderer.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "bench/ForwardLoopFixture.h"
#include "bench/GLBenchDevice.h"

namespace
{
using namespace forwardbench;

constexpr int kRenderers = 1000;

struct Fixture;

/// A renderer of one material slot drawing the fixture's shared 2 x 2 pixel quad at its place.
class QuadRenderer : public BaseRenderer
{
public:
    QuadRenderer(Fixture& fixture, InstanceID material) : BaseRenderer(kRendererIntermediate), m_Fixture(fixture), m_Material(material) {}
    bool IsBatchable() const override { return true; }
    int GetMaterialCount() const override { return 1; }
    InstanceID GetMaterialID(int) const override { return m_Material; }
    void Render(int, const VertexChannelMap& channels) override;
    void RenderBatch(const BatchRecord* records, int count, const VertexChannelMap& channels, bool) override
    {
        for (int i = 0; i < count; ++i)
        {
            GetGfxDevice().SetWorldMatrixAndType(records[i].worldMatrix, records[i].transformType);
            records[i].renderer->Render(records[i].subMesh, channels);
        }
    }

private:
    Fixture& m_Fixture;
    InstanceID m_Material;
};

struct Fixture : ForwardFixture
{
    std::vector<std::unique_ptr<QuadRenderer>> renderers;
};

void QuadRenderer::Render(int, const VertexChannelMap& channels)
{
    DrawQuad(m_Fixture, channels);
}

/// Each renderer at a place of its own: a grid of 40 x 25 cells over the target.
Matrix4x4f PlaceOf(int i)
{
    Matrix4x4f world;
    world.SetTranslate(Vector3f{(float(i % 40) + 0.5f) / 20.0f - 1.0f, (float(i / 40) + 0.5f) / 12.5f - 1.0f, 0});
    return world;
}

Fixture& GetFixture()
{
    static Fixture* s_Fixture = [] {
        auto* f = new Fixture;
        StartForwardFixture(*f, "ForwardLoopBench");
        f->renderers.reserve(kRenderers);
        for (int i = 0; i < kRenderers; ++i)
            f->renderers.push_back(std::make_unique<QuadRenderer>(*f, f->materials[i % 2]->GetInstanceID()));
        for (int i = 0; i < kRenderers; ++i)
            AddVisibleRenderer(*f, f->renderers[size_t(i)].get(), PlaceOf(i));

        // The shared 2 x 2 pixel quad.
        MakeQuad(*f, 1.0f / kTargetSize);
        return f;
    }();
    return *s_Fixture;
}

void BM_ForwardLoop_1000Renderers(benchmark::State& state)
{
    Run(state, GetFixture(), DrawThroughForwardLoop);
}

void BM_ForwardLoop_1000RenderersByHand(benchmark::State& state)
{
    Run(state, GetFixture(), DrawByHand);
}

BENCHMARK(BM_ForwardLoop_1000Renderers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ForwardLoop_1000RenderersByHand)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
