// The canvas frame: the update builds a world canvas's batches, the emission hands each material group to the
// cameras as one one-frame renderer numbered across canvases, and drawing them makes one draw from the
// buffers per batch; a camera rendered on request gets the renderers for itself alone.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Renderers/IntermediateRenderer.h"
#include "Runtime/Camera/Renderers/IntermediateRenderers.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/UI/Registry/CanvasRegistry.h"
#include "Runtime/UI/Tests/UITestSupport.h"

using namespace UITests;
using namespace Quarn::UI;

namespace
{
/// Counts the draws from buffers; its buffers are plain records.
class DrawCountingDevice : public NullGfxDevice
{
public:
    VertexBuffer* CreateVertexBuffer() override
    {
        ++buffers;
        return new VertexBuffer;
    }
    IndexBuffer* CreateIndexBuffer() override
    {
        ++buffers;
        return new IndexBuffer;
    }
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode, GfxBufferLabel, size_t size, const void*, uint32_t) override
    {
        buffer->size = size;
    }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        --buffers;
        delete buffer;
    }
    void DrawFromBuffers(GfxBuffer*, const VertexStreamSource*, int, const DrawBuffersRange*, int rangeCount,
                         VertexDeclaration*, const VertexChannelMap&) override
    {
        draws += rangeCount;
    }
    int draws = 0;
    int buffers = 0; ///< live buffers
};

class CanvasFrameTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        m_Previous = &GetGfxDevice();
        m_Device = QUARN_NEW(DrawCountingDevice, kMemGfxDevice)();
        SetGfxDevice(m_Device);
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        const Vector3f vertices[] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
        m_Mesh->SetVertices(vertices, 4);
        const uint32_t quad[] = {0, 1, 2, 2, 3, 0};
        ASSERT_TRUE(m_Mesh->SetIndices(quad, 6, 0, 0, 0));
        for (auto*& material : m_Materials)
            material = static_cast<Quarn::Material*>(
                Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
    void TearDown() override
    {
        GetGlobalIntermediateRenderers().Clear(0);
        // The canvases give their buffers back to this device before it goes.
        for (Canvas* canvas : GetCanvasRegistry()->GetCanvases())
            canvas->ReleaseGPUData();
        SetGfxDevice(m_Previous);
        if (m_Device != nullptr)
            QuarnDelete(m_Device, kMemGfxDevice);
        UIFixture::TearDown(); // unloads the mesh and the materials too
    }

    /// A renderer under `parent` drawing the quad at x with the material and texture.
    CanvasRenderer* Element(GameObject* parent, float x, int material, Texture* texture = nullptr)
    {
        GameObject* go = Node("Element", parent);
        Rect(go).SetAnchoredPosition(Vector2f{x, 0});
        CanvasRenderer* renderer = Add<CanvasRenderer>(go);
        renderer->SetMesh(m_Mesh);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(m_Materials[material], 0);
        renderer->SetTexture(texture);
        return renderer;
    }

    DrawCountingDevice* m_Device = nullptr;
    GfxDevice* m_Previous = nullptr;
    Mesh* m_Mesh = nullptr;
    Quarn::Material* m_Materials[2] = {};
};
} // namespace

TEST_F(CanvasFrameTest, EachMaterialGroupBecomesOneRendererThatDrawsOncePerBatch)
{
    GameObject* first = Node("First");
    Add<Canvas>(first)->SetRenderMode(kWorldMode);
    Element(first, 0, 0);
    Element(first, 100, 0);
    Element(first, 200, 1);
    GameObject* second = Node("Second");
    Add<Canvas>(second)->SetRenderMode(kWorldMode);
    Element(second, 0, 1);

    CanvasRegistry* registry = GetCanvasRegistry();
    ASSERT_NE(registry, nullptr);
    registry->UpdateCanvases();
    registry->EmitWorldCanvases();
    const IntermediateRenderers& global = GetGlobalIntermediateRenderers();
    ASSERT_EQ(global.GetCount(), 3u) << "two groups of the first canvas, one of the second";
    std::vector<int32_t> numbers;
    int batches = 0;
    for (const RendererNode& node : global.GetNodes())
    {
        auto* renderer = static_cast<CanvasBatchIntermediateRenderer*>(node.renderer);
        numbers.push_back(renderer->GetSortingValue());
        batches += int(renderer->GetDrawCalls().size());
        renderer->Render(0, VertexChannelMap{});
    }
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3})) << "groups number on across canvases";
    EXPECT_EQ(batches, 3);
    EXPECT_EQ(m_Device->draws, 3) << "one draw from the buffers per batch";

    // Nothing changed: the next frame builds nothing new and emits the same groups again.
    GetGlobalIntermediateRenderers().Clear(0);
    registry->UpdateCanvases();
    registry->EmitWorldCanvases();
    EXPECT_EQ(global.GetCount(), 3u);
}

TEST_F(CanvasFrameTest, ACameraRenderedOnRequestGetsTheWorldCanvasesForItselfAlone)
{
    GameObject* root = Node("World");
    Add<Canvas>(root)->SetRenderMode(kWorldMode);
    Element(root, 0, 0);
    GameObject* eye = CreateGameObjectWithComponents("Eye", "Transform", "Camera", nullptr);
    auto* camera = static_cast<Camera*>(eye->FindComponentOfExactClass(Camera::kClassID));
    ASSERT_NE(camera, nullptr);
    GetCanvasRegistry()->UpdateCanvases();
    // The camera-render list is what a render on request fires.
    const auto& list = GetEngineEventCallbacks().beforeStandaloneRender;
    for (uint32_t i = 0; i < list.count; ++i)
        list.callbacks[i](camera);
    EXPECT_EQ(camera->GetIntermediateRenderers().GetCount(), 1u);
    EXPECT_EQ(GetGlobalIntermediateRenderers().GetCount(), 0u);
    camera->ClearIntermediateRenderers();
    DestroyObjectWithChecks(eye, true);
}

// The device's resource invalidation, which its destruction runs first, gives every canvas buffer back to it
// and drops the one-frame renderers that drew from them; the next update builds the buffers again.
TEST_F(CanvasFrameTest, TheDevicesResourceInvalidationGivesEveryCanvasBufferBack)
{
    GameObject* root = Node("World");
    Add<Canvas>(root)->SetRenderMode(kWorldMode);
    Element(root, 0, 0);
    GameObject* screen = Node("Screen");
    Add<Canvas>(screen)->SetRenderMode(kOverlayMode);
    Element(screen, 0, 1);
    CanvasRegistry* registry = GetCanvasRegistry();
    registry->UpdateCanvases();
    registry->EmitWorldCanvases();
    for (Canvas* canvas : registry->GetCanvases())
        canvas->WaitForBatches();
    EXPECT_EQ(m_Device->buffers, 4) << "a vertex and an index buffer per canvas";
    ASSERT_EQ(GetGlobalIntermediateRenderers().GetCount(), 1u);

    InvalidateGfxResources();
    EXPECT_EQ(m_Device->buffers, 0);
    EXPECT_EQ(GetGlobalIntermediateRenderers().GetCount(), 0u) << "no renderer keeps a released buffer";
    registry->UpdateCanvases();
    for (Canvas* canvas : registry->GetCanvases())
        canvas->WaitForBatches();
    EXPECT_EQ(m_Device->buffers, 4) << "built again";

    // Destroying the current device runs the invalidation while it is still current.
    registry->EmitWorldCanvases();
    DrawCountingDevice* device = m_Device;
    m_Device = nullptr;
    // Registered after the canvases' and cameras' callbacks, this one sees the device once they have run.
    static const int* sLive = nullptr;
    static int sLeft = -1;
    sLive = &device->buffers;
    const auto record = [] { sLeft = *sLive; };
    GetGfxDeviceEventCallbacks().resourcesInvalidated.Register(record);
    DestroyGfxDevice(device);
    GetGfxDeviceEventCallbacks().resourcesInvalidated.Unregister(record);
    EXPECT_EQ(sLeft, 0) << "every buffer was given back before the device went";
    EXPECT_EQ(GetGlobalIntermediateRenderers().GetCount(), 0u);
    for (Canvas* canvas : registry->GetCanvases())
        EXPECT_EQ(canvas->GetBatches().GetVertexBuffer(), nullptr);
    SetGfxDevice(m_Previous);
}

// A world canvas placed and scaled before it is added, and never moved after, batches in its own space: a
// 100-pixel quad at a scale of 0.01 spans 100 in the batches and 1 unit in the world.
TEST_F(CanvasFrameTest, AWorldCanvasThatNeverMovesBatchesInItsOwnSpace)
{
    GameObject* root = Node("Ground");
    Rect(root).SetAnchoredPosition(Vector2f{3.0f, -2.0f});
    Rect(root).SetLocalScale(Vector3f{0.01f, 0.01f, 0.01f});
    GameObject* quad = &Element(root, 0, 0)->GetGameObject();
    Rect(quad).SetLocalScale(Vector3f{10.0f, 10.0f, 1.0f}); // the 10-pixel mesh covers 100 pixels
    Canvas* canvas = Add<Canvas>(root);
    canvas->SetRenderMode(kWorldMode);
    GetCanvasRegistry()->UpdateCanvases();
    canvas->WaitForBatches();
    const BoundsMinMax& bounds = canvas->GetBatches().GetBounds();
    EXPECT_NEAR(bounds.m_Min.x, 0.0f, 1e-3f);
    EXPECT_NEAR(bounds.m_Max.x, 100.0f, 1e-3f);
    EXPECT_NEAR(bounds.m_Min.y, 0.0f, 1e-3f);
    EXPECT_NEAR(bounds.m_Max.y, 100.0f, 1e-3f);
}
