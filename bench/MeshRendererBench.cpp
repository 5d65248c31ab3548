// 500 mesh renderers of one 256-vertex mesh (a 16 x 16 grid of two pixels across) and two materials (two tinted
// copies of the built-in sprite material the data builder writes, both in the opaque queue) drawn through the
// render object lists and the forward loop (sort, passes applied on change, the instance batcher, the mesh
// renderers' run draw from the mesh's own upload), beside a hand-written GL loop of the same binds, uniforms
// and draws from buffers of the same vertex bytes, after a check that both draw the same frame. Each frame
// ends in glFinish and is timed on the wall clock; a counted frame reports the GL calls and draws per renderer.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "bench/ForwardLoopFixture.h"
#include "bench/GLBenchDevice.h"

namespace
{
using namespace forwardbench;

constexpr int kRenderers = 500;
/// Grid points a side of the mesh: 256 vertices.
constexpr int kGrid = 16;
constexpr int kMeshIndices = (kGrid - 1) * (kGrid - 1) * 6;

struct Fixture : ForwardFixture
{
    Mesh* mesh = nullptr;
    std::vector<MeshRenderer*> renderers;
};

/// Each renderer at a place of its own: a grid of 25 x 20 cells over the target.
Matrix4x4f PlaceOf(int i)
{
    Matrix4x4f world;
    world.SetTranslate(Vector3f{(float(i % 25) + 0.5f) / 12.5f - 1.0f, (float(i / 25) + 0.5f) / 10.0f - 1.0f, 0});
    return world;
}

/// The grid mesh, white, its texture coordinates over it; null when it cannot be made.
Mesh* MakeGridMesh()
{
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> positions;
    std::vector<ColorRGBA32> colors;
    std::vector<float> uvs;
    const float half = 1.0f / kTargetSize;
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
        {
            const float u = float(x) / float(kGrid - 1), v = float(y) / float(kGrid - 1);
            positions.push_back({-half + 2.0f * half * u, -half + 2.0f * half * v, 0});
            colors.push_back(ColorRGBA32{255, 255, 255, 255});
            uvs.insert(uvs.end(), {u, v});
        }
    std::vector<uint16_t> triangles;
    for (int y = 0; y + 1 < kGrid; ++y)
        for (int x = 0; x + 1 < kGrid; ++x)
        {
            const uint16_t a = uint16_t(y * kGrid + x), b = uint16_t(a + 1), c = uint16_t(a + kGrid), d = uint16_t(c + 1);
            triangles.insert(triangles.end(), {a, b, d, a, d, c});
        }
    const uint32_t n = uint32_t(positions.size());
    if (mesh == nullptr || !mesh->SetVertices(positions.data(), n) || !mesh->SetColors32(colors.data(), n) ||
        !mesh->SetUVs(0, uvs.data(), 2, n) ||
        !mesh->SetIndices(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles, Mesh::kIndices16Bit))
        return nullptr;
    mesh->RecalculateBounds();
    return mesh;
}

Fixture& GetFixture()
{
    static Fixture* s_Fixture = [] {
        auto* f = new Fixture;
        StartForwardFixture(*f, "MeshRendererBench");
        f->mesh = MakeGridMesh();
        if (f->mesh == nullptr || f->mesh->GetVertexCount() != 256u)
            Fail(*f, "the grid mesh cannot be made");
        f->renderers.reserve(kRenderers);
        for (int i = 0; i < kRenderers; ++i)
        {
            auto* renderer = static_cast<MeshRenderer*>(
                Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            if (renderer == nullptr)
                Fail(*f, "no mesh renderer");
            renderer->SetMesh(f->mesh->GetInstanceID());
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(f->materials[i % 2]->GetInstanceID(), 0);
            f->renderers.push_back(renderer);
        }
        for (int i = 0; i < kRenderers; ++i)
            AddVisibleRenderer(*f, f->renderers[size_t(i)], PlaceOf(i));

        // The hand loop's copy of the mesh's interleaved vertex bytes (one stream) and its indices.
        GfxDeviceGLES& device = *f->device;
        const GLEntryPoints& gl = device.GetDispatch().gl;
        const VertexData& data = f->mesh->GetVertexDataObject();
        const ChannelInfo& position = data.GetChannel(kShaderChannelVertex);
        const ChannelInfo& color = data.GetChannel(kShaderChannelColor);
        const ChannelInfo& uv = data.GetChannel(kShaderChannelTexCoord0);
        if (position.stream != 0 || color.stream != 0 || uv.stream != 0 || position.offset != 0)
            Fail(*f, "the mesh's channels are not in one interleaved stream");
        f->handStride = GLsizei(data.GetStream(0).stride);
        f->handColorOffset = color.offset;
        f->handUVOffset = uv.offset;
        const std::vector<uint16_t>& indices = f->mesh->GetSharedMeshData().m_IndexBuffer;
        if (indices.size() != size_t(kMeshIndices))
            Fail(*f, "the mesh's index buffer is not its triangles");
        gl.glGenBuffers(1, &f->handVertices);
        gl.glBindBuffer(GL_ARRAY_BUFFER, f->handVertices);
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.GetStream(0).stride * data.GetVertexCount()),
                        data.GetDataPtr() + data.GetStream(0).offset, GL_STATIC_DRAW);
        gl.glGenBuffers(1, &f->handIndices);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f->handIndices);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        device.InvalidateState();
        f->handIndexCount = kMeshIndices;
        return f;
    }();
    return *s_Fixture;
}

void BM_ForwardLoop_500MeshRenderers(benchmark::State& state)
{
    Run(state, GetFixture(), DrawThroughForwardLoop);
}

void BM_ForwardLoop_500MeshRenderersByHand(benchmark::State& state)
{
    Run(state, GetFixture(), DrawByHand);
}

BENCHMARK(BM_ForwardLoop_500MeshRenderers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ForwardLoop_500MeshRenderersByHand)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
