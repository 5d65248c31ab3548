// Runs of mesh render nodes drawn through the batcher on the GL device, judged by the GL draw calls that
// reach the driver and the device's batch counters.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Meshes/Batching/BatchRenderNodes.h"
#include "Runtime/Meshes/Batching/MeshRenderNodeCallbacks.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"
#include "Runtime/Textures/Image/ImageReference.h"

namespace
{
struct Vertex
{
    float x, y, z;
    uint8_t r, g, b, a;
};

/// A mesh of `vertexCount` vertices whose one sub-mesh draws `indices` with `topology`.
void MakeMesh(GfxDevice& device, Mesh& mesh, uint32_t vertexCount, const std::vector<uint16_t>& indices,
              uint32_t topology = 0)
{
    std::vector<Vertex> vertices(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i)
        vertices[i] = Vertex{float(i % 2) * 0.1f, float(i / 2 % 2) * 0.1f, 0.0f, 255, 255, 255, 255};
    mesh.SetVertices(device, vertices.data(), sizeof(Vertex), vertexCount, ColorVertexLayout());
    mesh.SetIndices(device, indices.data(), uint32_t(indices.size()));
    mesh.AddSubMesh(SubMesh{topology, 0, uint32_t(indices.size()), 0, 0, vertexCount, 0, uint32_t(indices.size())});
}

/// A combined mesh of `quads` quads, each its own sub-mesh, after an empty first sub-mesh.
void MakeQuadsMesh(GfxDevice& device, Mesh& mesh, uint32_t quads)
{
    std::vector<uint16_t> indices;
    for (uint32_t q = 0; q < quads; ++q)
        for (uint16_t k : {0, 1, 2, 0, 2, 3})
            indices.push_back(uint16_t(q * 4 + k));
    MakeMesh(device, mesh, quads * 4, {});
    mesh.SetIndices(device, indices.data(), uint32_t(indices.size()));
    for (uint32_t q = 0; q < quads; ++q)
        mesh.AddSubMesh(SubMesh{0, q * 6, 6, 0, q * 4, 4, q * 6, 6});
}

class BatchRenderNodesGLES : public GLColorProgramTest
{
protected:
    void SetUp() override
    {
        InstallMeshDrawServices();
        GLColorProgramTest::SetUp();
    }
    void TearDown() override
    {
        GLColorProgramTest::TearDown();
        SetMeshDrawServices(nullptr);
    }
    /// Draws every node of `queue` in one run; the GL draw calls it made.
    int Draw(const RenderNodeQueue& queue)
    {
        std::vector<uint32_t> order(queue.nodes.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = uint32_t(i);
        return CountDraws([&] { BatchRenderNodes(queue, order.data(), int(order.size()), *m_Program->out.channels); });
    }
    /// The GL draw calls `draw` makes, with the device's counters reset before it.
    int CountDraws(const std::function<void()>& draw)
    {
        m_Device->GetFrameStats().ResetCounters();
        GLCallCounter counter(m_Device->GetDispatch().gl);
        draw();
        return GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex") +
               GLCallCounter::Count("glDrawArrays");
    }
    const GfxFrameCounters& Counters() const { return m_Device->GetFrameStats().Counters(); }

};

TEST_F(BatchRenderNodesGLES, StaticBatchNodesOfOneIndexAreOneCall)
{
    // One combined mesh of three quads, each node one sub-mesh of it.
    Mesh combined;
    MakeQuadsMesh(*m_Device, combined, 3);
    struct Case
    {
        uint32_t batchIndices[3];
        int calls;
    };
    const Case cases[] = {{{1, 1, 1}, 1}, {{1, 1, 2}, 2}, {{1, 2, 1}, 3}};
    for (const Case& c : cases)
    {
        RenderNodeQueue queue;
        for (uint32_t q = 0; q < 3; ++q)
        {
            MeshRenderNode node;
            node.mesh = &combined;
            node.staticBatchIndex = c.batchIndices[q];
            node.subMesh = q + 1; // past the empty first sub-mesh
            queue.nodes.push_back(node);
        }
        SCOPED_TRACE(c.calls);
        EXPECT_EQ(Draw(queue), c.calls);
        EXPECT_EQ(Counters().staticBatches.calls, c.calls);
        EXPECT_EQ(Counters().staticBatches.objects, 3);
        EXPECT_EQ(Counters().staticBatches.primitives, 6);
    }
}

// Strips of one static batch are not joined into one strip; drawn as patches they are their triangle lists,
// which follow one another in the index buffer and draw as one.
TEST_F(BatchRenderNodesGLES, StripsOfAStaticBatchJoinOnlyAsTriangleListPatches)
{
    Mesh combined;
    MakeMesh(*m_Device, combined, 8, {});
    const std::vector<uint16_t> indices = {0, 1, 3, 2, 4, 5, 7, 6, 0, 1, 3, 3, 1, 2, 4, 5, 7, 7, 5, 6};
    combined.SetIndices(*m_Device, indices.data(), uint32_t(indices.size()));
    for (uint32_t q = 0; q < 2; ++q)
        combined.AddSubMesh(SubMesh{kPrimitiveTriangleStrip, q * 4, 4, 0, q * 4, 4, 8 + q * 6, 6});
    RenderNodeQueue queue;
    queue.nodes.resize(2);
    for (uint32_t q = 0; q < 2; ++q)
    {
        queue.nodes[q].mesh = &combined;
        queue.nodes[q].staticBatchIndex = 1;
        queue.nodes[q].subMesh = q + 1; // past the empty first sub-mesh
    }
    std::unique_ptr<TestProgram> tessellated;
    if (GetGraphicsCaps().gles.hasTessellation)
        tessellated = std::make_unique<TestProgram>(4, TessellatedColorProgramText());
    for (TestProgram* program : {m_Program.get(), tessellated.get()})
    {
        if (program == nullptr)
            continue;
        SCOPED_TRACE(program == m_Program.get() ? "strips" : "patches");
        program->Bind(*m_Device);
        EXPECT_EQ(Draw(queue), program == m_Program.get() ? 2 : 1);
        EXPECT_EQ(Counters().staticBatches.calls, 1);
        EXPECT_EQ(Counters().staticBatches.primitives, 4);
    }
}

TEST_F(BatchRenderNodesGLES, SmallMeshesShareOneDynamicBatchAndALoneOneIsDrawnSingly)
{
    Mesh quad;
    MakeMesh(*m_Device, quad, 4, {0, 1, 2, 0, 2, 3});
    RenderNodeQueue queue;
    for (int i = 0; i < 5; ++i)
    {
        MeshRenderNode node;
        node.mesh = &quad;
        node.worldMatrix.m_Data[12] = 0.2f * float(i);
        queue.nodes.push_back(node);
    }
    EXPECT_EQ(Draw(queue), 1);
    EXPECT_EQ(Counters().dynamicBatches.calls, 1);
    EXPECT_EQ(Counters().dynamicBatches.objects, 5);
    EXPECT_EQ(Counters().dynamicBatches.vertices, 20);
    EXPECT_EQ(Counters().dynamicBatches.primitives, 10);

    // A mirrored node is never batched: it splits the run into a batch, itself, and a lone node.
    // (A node with its own property block splits it the same way: see below.)
    queue.nodes[3].transformType = kTransformOddNegativeScale;
    EXPECT_EQ(Draw(queue), 3);
    EXPECT_EQ(Counters().dynamicBatches.calls, 1);
    EXPECT_EQ(Counters().dynamicBatches.objects, 3);
}

TEST_F(BatchRenderNodesGLES, ADynamicGroupEndsBeforeTheNodeThatWouldPassTheVertexLimit)
{
    Mesh big;
    MakeMesh(*m_Device, big, 300, {0, 1, 2});
    RenderNodeQueue queue;
    // 218 x 300 = 65,400 vertices fit; the 219th node would pass 65,535 and starts the next group.
    queue.nodes.resize(220);
    for (MeshRenderNode& node : queue.nodes)
        node.mesh = &big;
    EXPECT_EQ(Draw(queue), 2);
    EXPECT_EQ(Counters().dynamicBatches.calls, 2);
    EXPECT_EQ(Counters().dynamicBatches.vertices, 220 * 300);
}

// One dynamic batch places every node's vertices by its own matrix (translation and scale) and points each
// node's indices at its own vertices, for a sub-mesh that starts past the mesh's first vertices.
TEST_F(BatchRenderNodesGLES, ADynamicBatchDrawsEveryNodeWhereItsMatrixPutsIt)
{
    constexpr int kSize = 64;
    RenderSurfaceHandle target =
        m_Device->CreateRenderColorSurface(NextTextureID(), kSize, kSize, 1, 1, kTexDim2D, 0, 0);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    SetColorTarget(*m_Device, target, black);
    SetFlatDrawState(*m_Device);
    m_Program->Bind(*m_Device);

    // Vertices 0-3: a green quad in the top right corner that no node draws; 4-7: a red quad at the centre.
    const float h = 0.1f;
    const Vertex vertices[8] = {{0.7f, 0.7f, 0, 0, 255, 0, 255}, {0.9f, 0.7f, 0, 0, 255, 0, 255},
                                {0.9f, 0.9f, 0, 0, 255, 0, 255}, {0.7f, 0.9f, 0, 0, 255, 0, 255},
                                {-h, -h, 0, 255, 0, 0, 255},     {h, -h, 0, 255, 0, 0, 255},
                                {h, h, 0, 255, 0, 0, 255},       {-h, h, 0, 255, 0, 0, 255}};
    const uint16_t indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    Mesh mesh;
    mesh.SetVertices(*m_Device, vertices, sizeof(Vertex), 8, ColorVertexLayout());
    mesh.SetIndices(*m_Device, indices, 12);
    mesh.AddSubMesh(SubMesh{0, 6, 6, 0, 4, 4, 6, 6});
    RenderNodeQueue queue;
    queue.nodes.resize(3);
    for (MeshRenderNode& node : queue.nodes)
        node.mesh = &mesh;
    queue.nodes[0].worldMatrix.m_Data[12] = -0.5f;
    queue.nodes[1].worldMatrix.m_Data[0] = 3.0f; // x from -0.3 to 0.3
    queue.nodes[2].worldMatrix.m_Data[12] = 0.5f;
    ASSERT_EQ(Draw(queue), 1);

    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    ImageReference image(kSize, kSize, kSize * 4, kImageRGBA32, pixels.data());
    ASSERT_TRUE(m_Device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
    auto at = [&](int x, int y) {
        const uint8_t* p = &pixels[size_t(y * kSize + x) * 4];
        return std::vector<uint8_t>(p, p + 4);
    };
    const std::vector<uint8_t> red = {255, 0, 0, 255};
    const std::vector<uint8_t> none = {0, 0, 0, 255};
    struct Probe
    {
        int x;
        bool covered;
    };
    // Pixel columns: the quads at -0.5 and 0.5 cover 13-19 and 45-51, the scaled one 23-41.
    const Probe probes[] = {{16, true}, {38, true}, {48, true}, {8, false}, {21, false}, {56, false}};
    for (const Probe& probe : probes)
        EXPECT_EQ(at(probe.x, kSize / 2), probe.covered ? red : none) << "column " << probe.x;
    // The unused quad would cover columns and rows 54-60 (either way up).
    EXPECT_EQ(at(57, 57), none) << "vertices before the sub-mesh are not drawn";
    EXPECT_EQ(at(57, 6), none) << "vertices before the sub-mesh are not drawn";
    m_Device->SetRenderTargets(RenderTargetSetup{});
    m_Device->DestroyRenderSurface(target);
}

TEST_F(BatchRenderNodesGLES, StripsAreStitchedWithTheirWindingKept)
{
    Mesh four;
    Mesh five;
    MakeMesh(*m_Device, four, 4, {0, 1, 2, 3}, kPrimitiveTriangleStrip);
    MakeMesh(*m_Device, five, 5, {0, 1, 2, 3, 4}, kPrimitiveTriangleStrip);
    RenderNodeQueue queue;
    queue.nodes.resize(2);
    queue.nodes[0].mesh = &four;
    queue.nodes[1].mesh = &five;
    EXPECT_EQ(Draw(queue), 1);
    // 4 + 2 stitching + 5 + 1 repeated = 12 indices, 10 strip primitives.
    EXPECT_EQ(Counters().dynamicBatches.primitives, 10);
}

TEST_F(BatchRenderNodesGLES, DynamicBatchingIsLimitedByVerticesAndVertexChannelWork)
{
    Mesh indexed;
    MakeMesh(*m_Device, indexed, 3, {0, 1, 2});
    struct Case
    {
        uint32_t vertices;
        uint32_t mask;
        bool batches;
    };
    const Case cases[] = {{301, 1, false}, {300, 0x7, true}, {300, 0xF, false}, {10, 0xFF, true}};
    for (const Case& c : cases)
        EXPECT_EQ(CanBatchDynamically(indexed, c.mask, c.vertices), c.batches) << c.vertices << " " << c.mask;
    Mesh unindexed;
    EXPECT_FALSE(CanBatchDynamically(unindexed, 1, 3)) << "a mesh without indices";
}

// A node carrying its own property block is drawn alone with its values; the nodes around it still batch,
// and a static batch stops before it.
TEST_F(BatchRenderNodesGLES, ANodeWithItsOwnPropertiesIsDrawnAloneWithThem)
{
    TestProgram tinted(4, TexturedProgramText(false));
    ASSERT_TRUE(tinted.program->IsSupported());
    tinted.Bind(*m_Device);
    FastPropertyName tint;
    tint.Init("_Tint");
    ShaderPropertySheet block;
    Mesh quad;
    MakeMesh(*m_Device, quad, 4, {0, 1, 2, 0, 2, 3});
    Mesh combined;
    MakeQuadsMesh(*m_Device, combined, 2);
    for (bool staticBatch : {false, true})
    {
        SCOPED_TRACE(staticBatch ? "static batch" : "dynamic batch");
        block.SetVector(tint, Vector4f{0.5f, 0.25f, staticBatch ? 0.5f : 1.0f, 1.0f}, false);
        RenderNodeQueue queue;
        for (int i = 0; i < 5; ++i)
        {
            MeshRenderNode node;
            node.mesh = staticBatch ? &combined : &quad;
            node.staticBatchIndex = staticBatch ? 1 : 0;
            // Past the empty first sub-mesh; each batch's ranges follow one another and draw as one.
            const uint32_t subMeshes[5] = {1, 2, 1, 1, 2};
            node.subMesh = staticBatch ? subMeshes[i] : 0;
            node.properties = i == 2 ? &block : nullptr;
            queue.nodes.push_back(node);
        }
        std::vector<uint32_t> order = {0, 1, 2, 3, 4};
        GLCallCounter counter(m_Device->GetDispatch().gl);
        m_Device->GetFrameStats().ResetCounters();
        BatchRenderNodes(queue, order.data(), 5, *tinted.out.channels);
        EXPECT_EQ(GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex"), 3);
        EXPECT_EQ(GLCallCounter::Count("glUniform4fv"), 1) << "the block's tint reaches the program once";
        EXPECT_EQ(staticBatch ? Counters().staticBatches.calls : Counters().dynamicBatches.calls, 2);
    }
}

// The draw a mesh node carries draws its sub-mesh (the last for an index past it) alone, under its matrix and
// with its own values; a node without a mesh draws nothing.
TEST_F(BatchRenderNodesGLES, AMeshNodeDrawnAloneDrawsItsSubMeshUnderItsMatrixWithItsValues)
{
    TestProgram tinted(4, TexturedProgramText(false));
    ASSERT_TRUE(tinted.program->IsSupported());
    tinted.Bind(*m_Device);
    FastPropertyName tint;
    tint.Init("_Tint");
    ShaderPropertySheet block;
    block.SetVector(tint, Vector4f{0.5f, 0.25f, 1.0f, 1.0f}, false);
    // Sub-mesh 0 one triangle, sub-mesh 1 two.
    Mesh mesh;
    MakeMesh(*m_Device, mesh, 4, {0, 1, 2, 0, 1, 2, 0, 2, 3});
    mesh.AddSubMesh(SubMesh{0, 3, 6, 0, 0, 4, 3, 6});
    RenderNodeQueue queue;
    queue.nodes.resize(2);
    MeshRenderNode& node = queue.nodes[0];
    node.mesh = &mesh;
    node.subMesh = 9;
    node.worldMatrix.m_Data[12] = 0.25f;
    node.properties = &block;
    node.callbacks = &GetMeshRenderNodeCallbacks();
    queue.nodes[1].callbacks = node.callbacks; // no mesh
    const VertexChannelMap& channels = *tinted.out.channels;

    EXPECT_EQ(CountDraws([&] { node.callbacks->draw(queue, 0, channels); }), 1);
    EXPECT_EQ(Counters().draws.primitives, 2);
    EXPECT_EQ(GLCallCounter::Count("glUniform4fv"), 1) << "the node's tint reaches the program";
    EXPECT_EQ(m_Device->GetWorldMatrix().m_Data[12], 0.25f);
    EXPECT_EQ(CountDraws([&] { node.callbacks->draw(queue, 1, channels); }), 0);
    EXPECT_EQ(CountDraws([&] { node.callbacks->draw(queue, 2, channels); }), 0) << "past the queue";
}

const RenderNodeQueue* gOwnQueue = nullptr;
std::vector<uint32_t> gOwnDrawn;
int gBatchesBeforeOwnDraw = -1;

// A node of a run that carries a draw of its own is handed to it in its place: the mesh nodes before it are
// drawn first, and batching resumes after it. The run is drawn through the mesh nodes' run callback.
TEST_F(BatchRenderNodesGLES, ANodeWithADrawOfItsOwnIsHandedToItInItsPlace)
{
    Mesh quad;
    MakeMesh(*m_Device, quad, 4, {0, 1, 2, 0, 2, 3});
    RenderNodeCallbacks own;
    own.draw = [](const RenderNodeQueue& queue, uint32_t index, const VertexChannelMap&) {
        EXPECT_EQ(&queue, gOwnQueue);
        gOwnDrawn.push_back(index);
        gBatchesBeforeOwnDraw = GetGfxDevice().GetFrameStats().Counters().dynamicBatches.calls;
    };
    RenderNodeQueue queue;
    queue.nodes.resize(5);
    for (MeshRenderNode& node : queue.nodes)
    {
        node.mesh = &quad;
        node.callbacks = &GetMeshRenderNodeCallbacks();
    }
    queue.nodes[2].callbacks = &own;
    gOwnQueue = &queue;
    gOwnDrawn.clear();
    const std::vector<uint32_t> order = {0, 1, 2, 3, 4};
    EXPECT_EQ(
        CountDraws([&] { queue.nodes[0].callbacks->batchDraw(queue, order.data(), 5, *m_Program->out.channels); }), 2);
    EXPECT_EQ(gOwnDrawn, std::vector<uint32_t>{2});
    EXPECT_EQ(gBatchesBeforeOwnDraw, 1);
    EXPECT_EQ(Counters().dynamicBatches.calls, 2);
    EXPECT_EQ(Counters().dynamicBatches.objects, 4);
}

// The direct variant draws a list of renderers as the queued variant draws the same renderers' nodes: the same
// GL draw calls and batch counters for static, dynamic and split runs; entries without a renderer or mesh are
// skipped.
TEST_F(BatchRenderNodesGLES, AListOfRenderersIsDrawnAsTheirNodesAre)
{
    Mesh quad;
    MakeMesh(*m_Device, quad, 4, {0, 1, 2, 0, 2, 3});
    // Two quads after an empty first sub-mesh.
    Mesh combined;
    MakeQuadsMesh(*m_Device, combined, 2);
    Mesh empty;
    struct Case
    {
        const char* name;
        std::vector<MeshRenderNode> nodes;
        int calls;
    };
    auto node = [](Mesh* mesh, uint32_t staticBatch, uint32_t subMesh, uint32_t transformType) {
        MeshRenderNode n;
        n.mesh = mesh;
        n.staticBatchIndex = staticBatch;
        n.subMesh = subMesh;
        n.transformType = transformType;
        n.worldMatrix.m_Data[12] = 0.1f * float(subMesh);
        return n;
    };
    const uint32_t mirrored = kTransformOddNegativeScale;
    const Case cases[] = {
        {"dynamic", {node(&quad, 0, 0, 0), node(&quad, 0, 0, 0), node(nullptr, 0, 0, 0), node(&quad, 0, 0, 0)}, 1},
        {"static", {node(&combined, 1, 1, 0), node(&combined, 1, 2, 0), node(&combined, 2, 2, 0)}, 2},
        {"split", {node(&quad, 0, 0, 0), node(&quad, 0, 0, mirrored), node(&empty, 0, 0, 0), node(&quad, 0, 0, 0)}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderNodeQueue queue;
        queue.nodes = c.nodes;
        const int queued = Draw(queue);
        const GfxFrameCounters fromQueue = Counters();
        std::vector<MeshRendererBatchData> renderers(c.nodes.size());
        std::vector<BatchInstance> list(c.nodes.size() + 1); // the last entry without a renderer
        for (size_t i = 0; i < c.nodes.size(); ++i)
        {
            const MeshRenderNode& n = c.nodes[i];
            renderers[i] = MeshRendererBatchData{n.mesh, n.secondMesh, n.staticBatchIndex, n.properties};
            list[i] = BatchInstance{n.worldMatrix, &renderers[i], n.subMesh, n.transformType};
        }
        EXPECT_EQ(CountDraws([&] { BatchMeshRenderers(list, *m_Program->out.channels); }), c.calls);
        EXPECT_EQ(queued, c.calls);
        EXPECT_EQ(Counters().staticBatches.calls, fromQueue.staticBatches.calls);
        EXPECT_EQ(Counters().staticBatches.objects, fromQueue.staticBatches.objects);
        EXPECT_EQ(Counters().dynamicBatches.calls, fromQueue.dynamicBatches.calls);
        EXPECT_EQ(Counters().dynamicBatches.objects, fromQueue.dynamicBatches.objects);
        EXPECT_EQ(Counters().dynamicBatches.vertices, fromQueue.dynamicBatches.vertices);
        EXPECT_EQ(Counters().draws.calls, fromQueue.draws.calls);
    }
}
} // namespace
