// The scene render loop and the forward loop on the GL device with the built-in coloured shader: test
// renderers drawing quads are culled, split into the opaque and transparent lists by their material's queue
// (2500 opaque, 2501 transparent), sorted by sorting layer and order, batched and drawn; the frame is checked
// against its golden image and pixel by pixel where the colours follow from the quads. A camera with image
// filters draws into their temporaries and the filters hand the image on into its target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Camera/Interface/ImageFilters.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Filters/GraphicsBlit.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GoldenImage.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/LegacyGUI/Layer/GUILayer.h"
#include "Runtime/LegacyGUI/Texture/GUITexture.h"
#include "Runtime/Lighting/Cameras/CameraPasses.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/Builtins/BuiltinTextures.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Text/Cache/GeneratedTextMeshCache.h"
#include "Runtime/Text/GUIText/GUIText.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"
#include "Tools/DataBuilder/Levels/NightSky.h"
#include "Tools/DataBuilder/DynamicFontAsset.h"

using namespace LoadingTests;

namespace
{
constexpr int kSize = 64;
constexpr uint32_t kBackLayer = 11;
constexpr uint32_t kFrontLayer = 12;

/// The class of the test renderer (the mesh renderer's own ID belongs to the mesh renderer).
constexpr ClassIDType kQuadRendererClassID = 251;
/// A renderer of a test class that draws one quad of one colour over its local bounds.
class QuadRenderer : public Renderer
{
public:
    QuadRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(kRendererIntermediate, label, mode) {}
    ~QuadRenderer() override { ReleaseBuffers(); }
    ClassIDType GetDynamicClassID() const override { return kQuadRendererClassID; }
    bool IsBatchable() const override { return true; }

    void Set(float x0, float y0, float x1, float y1, const uint8_t (&colour)[4])
    {
        m_X0 = x0, m_Y0 = y0, m_X1 = x1, m_Y1 = y1;
        std::copy(colour, colour + 4, m_Colour);
        ReleaseBuffers();
        BoundsChanged();
    }
    void UpdateLocalAABB() override
    {
        m_LocalAABB = AABB{{(m_X0 + m_X1) * 0.5f, (m_Y0 + m_Y1) * 0.5f, 0.0f},
                           {(m_X1 - m_X0) * 0.5f, (m_Y1 - m_Y0) * 0.5f, 0.01f}};
    }
    void Render(int, const VertexChannelMap& channels) override
    {
        auto& device = *GetRealGfxDeviceGLES();
        if (m_Vertices == nullptr)
            MakeBuffers(device);
        const VertexStreamSource stream{m_Vertices, 16};
        DrawBuffersRange range;
        range.topology = 0;
        range.indexCount = 6;
        range.vertexCount = 4;
        device.DrawFromBuffers(m_Indices, &stream, 1, &range, 1, m_Declaration, channels);
        ++draws;
    }
    void RenderBatch(const BatchRecord* records, int count, const VertexChannelMap& channels, bool) override
    {
        for (int i = 0; i < count; ++i)
        {
            GetGfxDevice().SetWorldMatrixAndType(records[i].worldMatrix, records[i].transformType);
            static_cast<QuadRenderer*>(records[i].renderer)->Render(records[i].subMesh, channels);
        }
    }
    int draws = 0;

private:
    void MakeBuffers(GfxDeviceGLES& device)
    {
        struct Vertex
        {
            float x, y, z;
            uint8_t r, g, b, a;
        };
        const uint8_t r = m_Colour[0], g = m_Colour[1], b = m_Colour[2], a = m_Colour[3];
        const Vertex corners[4] = {{m_X0, m_Y0, 0, r, g, b, a}, {m_X1, m_Y0, 0, r, g, b, a},
                                   {m_X1, m_Y1, 0, r, g, b, a}, {m_X0, m_Y1, 0, r, g, b, a}};
        const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
        m_Vertices = device.CreateVertexBuffer();
        device.UpdateBuffer(m_Vertices, 0, 0, sizeof(corners), corners, 0);
        m_Indices = device.CreateIndexBuffer();
        device.UpdateBuffer(m_Indices, 0, 0, sizeof(triangles), triangles, 0);
        VertexChannelsInfo layout{};
        layout.channels[0] = ChannelInfo{0, 0, 0, 3};
        layout.channels[2] = ChannelInfo{0, 12, 2, 4};
        m_Declaration = device.GetVertexDeclaration(layout);
    }
    void ReleaseBuffers()
    {
        if (GfxDeviceGLES* device = GetRealGfxDeviceGLES(); device != nullptr && m_Vertices != nullptr)
        {
            device->DeleteBuffer(m_Vertices);
            device->DeleteBuffer(m_Indices);
        }
        m_Vertices = m_Indices = nullptr;
    }
    float m_X0 = 0, m_Y0 = 0, m_X1 = 0, m_Y1 = 0;
    uint8_t m_Colour[4] = {255, 255, 255, 255};
    GfxBuffer* m_Vertices = nullptr;
    GfxBuffer* m_Indices = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
};

Object* ProduceQuadRenderer(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateLabelled(sizeof(QuadRenderer), 16, label, 0, "", __LINE__);
    return new (memory) QuadRenderer(label, mode);
}

/// The class of the counting mesh renderer.
constexpr ClassIDType kCountedMeshRendererClassID = 252;
/// A mesh renderer that counts the draws asked of it directly, which the forward loop leaves to its nodes.
class CountedMeshRenderer : public MeshRenderer
{
public:
    CountedMeshRenderer(MemoryLabel label, ObjectCreationMode mode) : MeshRenderer(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return kCountedMeshRendererClassID; }
    void Render(int subMesh, const VertexChannelMap& channels) override
    {
        ++directDraws;
        MeshRenderer::Render(subMesh, channels);
    }
    void RenderBatch(const BatchRecord* records, int count, const VertexChannelMap& channels, bool merge) override
    {
        ++directDraws;
        MeshRenderer::RenderBatch(records, count, channels, merge);
    }
    int directDraws = 0;
};

Object* ProduceCountedMeshRenderer(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateLabelled(sizeof(CountedMeshRenderer), 16, label, 0, "", __LINE__);
    return new (memory) CountedMeshRenderer(label, mode);
}

class ForwardLoopDraw : public LoadingFixture
{
protected:
    void SetUp() override
    {
        LoadingFixture::SetUp();
        Object::RegisterClass(kQuadRendererClassID, Renderer::kClassID, "QuadRenderer", int32_t(sizeof(QuadRenderer)),
                              &ProduceQuadRenderer, false);
        Object::RegisterClass(kCountedMeshRendererClassID, MeshRenderer::kClassID, "CountedMeshRenderer",
                              int32_t(sizeof(CountedMeshRenderer)), &ProduceCountedMeshRenderer, false);
        Object::InitializeAllClasses();
        ASSERT_TRUE(GLTestContextReady()) << "no GL context: " << GLTestContextError();
        m_Device = StartTestDeviceGLES();
        ASSERT_NE(m_Device, nullptr);
        const char* root = std::getenv("QUARN_SOURCE_DIR");
        ASSERT_NE(root, nullptr);
        std::system(("mkdir -p '" + Path("Data") + "'").c_str());
        ASSERT_TRUE(WriteDefaultResources(m_Folder.c_str(), root));
        DeleteAllObjects();
        GetPersistentManager().SetPathRemap("library/quarn default resources",
                                            Path("Data/quarn default resources").c_str());
        InitializeBuiltinResources();
        Camera::InitializeClass();
        Renderer::InitializeClass();
        // The runtime statics are made once per process: a later fixture starts the lighting itself.
        StartLighting();

        m_Tags = static_cast<TagManager*>(Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Tags, nullptr);
        m_Tags->Reset();
        TagManager::SortingLayerList layers;
        layers.push_back(SortingLayerEntry{LabelledString("Background"), kBackLayer});
        layers.push_back(SortingLayerEntry{LabelledString("Default"), 0});
        layers.push_back(SortingLayerEntry{LabelledString("Foreground"), kFrontLayer});
        m_Tags->SetSortingLayers(layers);
        SetManagerInSlot(kTagManagerSlot, m_Tags);

        m_Target = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Target->SetWidth(kSize);
        m_Target->SetHeight(kSize);
        ASSERT_TRUE(m_Target->Create());
        Quarn::GameObject* go = CreateGameObjectWithComponents("Main Camera", "Transform", "Camera", nullptr);
        ASSERT_NE(go, nullptr);
        static_cast<Quarn::Transform*>(go->FindTransform())->SetLocalPosition({0, 0, -10});
        m_Camera = dynamic_cast<Camera*>(&go->GetComponentAtIndex(1));
        ASSERT_NE(m_Camera, nullptr);
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(5.0f);
        m_Camera->SetClearFlags(2);
        m_Camera->SetBackgroundColor(ColorRGBA{0, 0, 0, 1});
        m_Camera->SetTargetTexture(m_Target);
        m_Camera->RegisterWithManager();
        m_Shader = dynamic_cast<Shader*>(
            GetBuiltinResourceManager().GetResource(Shader::kClassID, "Internal-Colored.shader"));
        ASSERT_NE(m_Shader, nullptr);
    }

    void TearDown() override
    {
        if (m_Target != nullptr)
            m_Target->Release();
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        SetManagerInSlot(kTagManagerSlot, nullptr);
        SetManagerInSlot(kQualitySettingsSlot, nullptr);
        DeleteAllObjects();
        CleanupDefaultShader();
        StopTestDeviceGLES();
        LoadingFixture::TearDown();
    }

    QuadRenderer* Quad(int32_t queue, uint32_t layer, int16_t order, float x0, float y0, float x1, float y1,
                       const uint8_t (&colour)[4])
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Quad", "Transform", "QuadRenderer", nullptr);
        auto* renderer = go != nullptr ? dynamic_cast<QuadRenderer*>(&go->GetComponentAtIndex(1)) : nullptr;
        if (renderer == nullptr)
            return nullptr;
        Quarn::Material* material = Quarn::Material::CreateMaterial(m_Shader, 0);
        material->SetCustomRenderQueue(queue);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        renderer->SetSortingLayerID(int32_t(layer));
        renderer->SetSortingOrder(order);
        renderer->Set(x0, y0, x1, y1, colour);
        return renderer;
    }

    /// A light at `position`, placed while disabled: the light takes its transform as it is enabled (the
    /// fixture's classes get no transform-change messages).
    static Light* AddLight(const char* name, int32_t type, const Vector3f& position, const ColorRGBA& colour,
                           float intensity, float range)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", "Light", nullptr);
        Light* light = go != nullptr ? dynamic_cast<Light*>(&go->GetComponentAtIndex(1)) : nullptr;
        if (light == nullptr)
            return light;
        light->SetEnabled(false);
        static_cast<Quarn::Transform*>(go->FindTransform())->SetLocalPosition(position);
        light->SetEnabled(true);
        light->SetType(type);
        light->SetColor(colour);
        light->SetIntensity(intensity);
        light->SetRange(range);
        return light;
    }

    std::vector<uint8_t> Render()
    {
        if (!m_Device->IsInsideFrame())
            m_Device->BeginFrame();
        PrepareRenderersForFrame();
        RenderOffscreenCameras();
        RenderTexture::SetActive(m_Target, 0, -1, 0);
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        ImageReference image(kSize, kSize, kSize * 4, kImageRGBA32, pixels.data());
        EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
        return pixels;
    }

    /// The pixel over world point (x, y) of the camera's view [-5, 5]².
    static std::vector<int> At(const std::vector<uint8_t>& pixels, float x, float y)
    {
        const int px = int((x + 5.0f) / 10.0f * kSize), py = int((y + 5.0f) / 10.0f * kSize);
        const uint8_t* p = &pixels[(size_t(py) * kSize + size_t(px)) * 4];
        return {p[0], p[1], p[2]};
    }

    GfxDeviceGLES* m_Device = nullptr;
    TagManager* m_Tags = nullptr;
    RenderTexture* m_Target = nullptr;
    Camera* m_Camera = nullptr;
    Shader* m_Shader = nullptr;
};

void ExpectColour(const std::vector<int>& pixel, int r, int g, int b)
{
    EXPECT_NEAR(pixel[0], r, 2);
    EXPECT_NEAR(pixel[1], g, 2);
    EXPECT_NEAR(pixel[2], b, 2);
}

/// A 4 x 4 opaque texture of one colour, on the device.
Texture2D* SolidTexture(uint8_t r, uint8_t g, uint8_t b)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_TRUE(texture->Reinitialize(4, 4, kTexFormatRGBA32, 0, 1, 1, 0));
    ImageView level;
    EXPECT_TRUE(texture->GetWritableImageView(level, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            uint8_t* texel = level.GetRowPtr(y) + x * 4;
            texel[0] = r, texel[1] = g, texel[2] = b, texel[3] = 255;
        }
    texture->UploadToDevice(false);
    return texture;
}

/// A material of the built-in lit sprite shader over a white texture (null when the shader does not draw here).
Quarn::Material* WhiteLitSpriteMaterial()
{
    InitPropertyNameRegistry();
    auto* lit = dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, "Sprites-Lit.shader"));
    if (lit == nullptr || !lit->IsSupported())
        return nullptr;
    Quarn::Material* material = Quarn::Material::CreateMaterial(lit, 0);
    FastPropertyName mainTexture;
    mainTexture.Init("_MainTex");
    material->SetTexture(mainTexture, SolidTexture(255, 255, 255));
    return material;
}

/// Quality settings at their defaults in the manager slot (the fixture empties the slot).
QualitySettings* InstallQualitySettings()
{
    auto* quality = static_cast<QualitySettings*>(
        Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    quality->Reset();
    SetManagerInSlot(kQualitySettingsSlot, quality);
    return quality;
}

TEST_F(ForwardLoopDraw, CustomQueue2500IsOpaqueAnd2501Transparent)
{
    const uint8_t white[4] = {255, 255, 255, 255};
    QuadRenderer* first = Quad(2500, 0, 0, -1, -1, 1, 1, white);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Quad(2501, 0, 0, -1, -1, 1, 1, white), nullptr);
    PrepareRenderersForFrame();
    EXPECT_EQ(first->GetSceneHandle(), 0);
    CullResults results;
    m_Camera->Cull(results);
    ASSERT_EQ(results.visibleRenderers.size(), 2u);
    RenderLoop& loop = m_Camera->GetRenderLoop();
    BuildRenderObjectLists(loop, results);
    ASSERT_EQ(loop.opaqueObjects.size(), 1u);
    ASSERT_EQ(loop.transparentObjects.size(), 1u);
    EXPECT_EQ(loop.opaqueObjects[0].queue, 2500);
    EXPECT_EQ(loop.transparentObjects[0].queue, 2501);
}

// Opaque and transparent quads in the back, default and front sorting layers: within each list the layers
// draw back to front and, within a layer, order -1 before 1 whatever the queues.
TEST_F(ForwardLoopDraw, OpaqueAndTransparentQuadsInSortingLayersDrawInTheirOrder)
{
    const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255}, green[4] = {0, 255, 0, 128},
                  yellow[4] = {255, 255, 0, 255};
    // Opaque: red in the default layer over the left half; yellow in the back layer under it (drawn first).
    ASSERT_NE(Quad(2000, 0, 0, -4, -4, 0, 4, red), nullptr);
    ASSERT_NE(Quad(2000, kBackLayer, 0, -4.5f, -3, 4.5f, -2, yellow), nullptr);
    // Transparent: blue order 1 with the lower queue, half green order -1 with the higher one, both in front.
    ASSERT_NE(Quad(3000, kFrontLayer, 1, -1, -1, 3, 1, blue), nullptr);
    ASSERT_NE(Quad(3500, kFrontLayer, -1, -2, -2, 2, 2, green), nullptr);
    std::vector<uint8_t> pixels;
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        pixels = Render();
        EXPECT_EQ(GLCallCounter::Count("glDrawElements"), 4);
        EXPECT_EQ(GLCallCounter::Count("glClear"), 1);
    }
    ExpectColour(At(pixels, -4.8f, 0), 0, 0, 0);    // nothing
    ExpectColour(At(pixels, -3, 3), 255, 0, 0);     // red alone
    ExpectColour(At(pixels, 4.2f, -2.5f), 255, 255, 0); // yellow alone
    ExpectColour(At(pixels, -3, -2.5f), 255, 0, 0);     // red over the back layer's yellow
    ExpectColour(At(pixels, 2.5f, 0), 0, 0, 255);       // blue alone
    // Green (order -1) first, then blue (order 1) over it: blue wins where they overlap.
    ExpectColour(At(pixels, 1.5f, 0), 0, 0, 255);
    ExpectColour(At(pixels, 1.5f, 1.5f), 0, 128, 0);    // half green over black
    ExpectColour(At(pixels, -1.5f, 1.5f), 127, 128, 0); // half green over red
    EXPECT_EQ(CompareWithGolden("forward-loop-sorting-layers", pixels, kSize, kSize, 2), "");
}

// A camera's renders of one culling's results over opaque and transparent quads in three sorting layers and
// mesh renderers of two sub-meshes each, once the first render grew what the loop keeps: the render object
// lists, the sorts, the batches and their draws into the target allocate nothing, render after render, and
// every render draws the same.
TEST_F(ForwardLoopDraw, SteadyFramesOfTheForwardLoopAllocateNothing)
{
    const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255}, green[4] = {0, 255, 0, 128};
    for (int i = 0; i < 12; ++i)
    {
        const float x = -4.5f + 0.75f * float(i);
        ASSERT_NE(Quad(2000, i % 2 == 0 ? 0 : kBackLayer, int16_t(i % 3), x, -4, x + 0.5f, -3, red), nullptr);
        ASSERT_NE(Quad(3000, kFrontLayer, int16_t(-i), x, -2, x + 0.5f, -1, green), nullptr);
        ASSERT_NE(Quad(3500, kFrontLayer, int16_t(i), x, 0, x + 0.5f, 1, blue), nullptr);
    }
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(mesh, nullptr);
    const Vector3f positions[8] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0},
                                   {0, -1, 0},  {1, -1, 0}, {1, 1, 0}, {0, 1, 0}};
    ASSERT_TRUE(mesh->SetVertices(positions, 8));
    mesh->SetSubMeshCount(2, false);
    const uint16_t left[6] = {0, 1, 2, 0, 2, 3}, right[6] = {4, 5, 6, 4, 6, 7};
    ASSERT_TRUE(mesh->SetIndices(left, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    ASSERT_TRUE(mesh->SetIndices(right, 6, 1, kPrimitiveTriangles, Mesh::kIndices16Bit));
    mesh->RecalculateBounds();
    Quarn::Material* material = Quarn::Material::CreateMaterial(m_Shader, 0);
    for (float x : {-3.0f, 0.0f, 3.0f})
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Mesh", "Transform", "CountedMeshRenderer", nullptr);
        ASSERT_NE(go, nullptr);
        static_cast<Quarn::Transform*>(go->FindTransform())->SetLocalPosition({x, 3, 0});
        auto* renderer = dynamic_cast<CountedMeshRenderer*>(&go->GetComponentAtIndex(1));
        ASSERT_NE(renderer, nullptr);
        renderer->SetMesh(mesh->GetInstanceID());
        renderer->SetMaterialCount(2);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        renderer->SetMaterial(material->GetInstanceID(), 1);
    }
    const std::vector<uint8_t> first = Render();
    if (!m_Device->IsInsideFrame())
        m_Device->BeginFrame();
    PrepareRenderersForFrame();
    CullResults results;
    m_Camera->Cull(results);
    ShaderPassContext* context = GetGlobalPassContext();
    ASSERT_NE(context, nullptr);
    m_Camera->Render(results, *context, 2u);
    uint64_t requests = 0;
    int draws = 0;
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        for (int frame = 0; frame < 100; ++frame)
        {
            const uint64_t before = tThreadAllocationRequests;
            m_Camera->Render(results, *context, 2u);
            requests += tThreadAllocationRequests - before;
        }
        draws = GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex");
    }
    EXPECT_EQ(requests, 0u);
    EXPECT_EQ(draws % 100, 0) << "the same draws every frame";
    EXPECT_GT(draws, 0);
    EXPECT_EQ(Render(), first);
}

// A whole camera pass over quads drawn with the built-in lit sprite shader under a directional main light and
// three point lights (range 2.5, one unit in front of the quads: red at x = -3, green at x = 3, white above
// the top quad): each quad draws its base pass once and an additive pass for each pixel light reaching it, as
// the quality level's pixel light budget and the lights' render modes decide: auto lights past the budget
// light the base pass as vertex lights, important ones are always drawn per pixel. Counted on GL: the left,
// right and top quads meet one point light each, the middle one red and green. Where the point lights draw
// per pixel, a quad in front of one reads the main light's half grey plus the light's colour times the
// engine's attenuation at (1 / 2.5)^2: each additive pass draws inside its light's screen rectangle (the top
// light's covers only the view's upper part), and the scissor is put back for the passes that follow.
TEST_F(ForwardLoopDraw, EachQuadDrawsItsBaseAndOneAdditivePassPerPixelLightThroughTheCamerasPass)
{
    Quarn::Material* material = WhiteLitSpriteMaterial();
    ASSERT_NE(material, nullptr);
    QualitySettings* quality = InstallQualitySettings();

    const auto addLight = [](const char* name, int32_t type, const Vector3f& position, const ColorRGBA& colour,
                             float intensity) { return AddLight(name, type, position, colour, intensity, 2.5f); };
    // Shining along +z, onto the quads' faces.
    ASSERT_NE(addLight("Sun", kLightDirectional, {0, 0, -5}, ColorRGBA{1, 1, 1, 1}, 0.5f), nullptr);
    Light* red = addLight("Red", kLightPoint, {-3, 0, -1}, ColorRGBA{1, 0, 0, 1}, 1.0f);
    Light* green = addLight("Green", kLightPoint, {3, 0, -1}, ColorRGBA{0, 1, 0, 1}, 1.0f);
    Light* top = addLight("Top", kLightPoint, {0, 3.5f, -1}, ColorRGBA{1, 1, 1, 1}, 1.0f);
    ASSERT_NE(red, nullptr);
    ASSERT_NE(green, nullptr);
    ASSERT_NE(top, nullptr);
    const uint8_t white[4] = {255, 255, 255, 255};
    // Left, right, middle and top.
    const float quads[4][4] = {{-4, -1, -2, 1}, {2, -1, 4, 1}, {-1, -1, 1, 1}, {-1, 3, 1, 4}};
    for (const auto& q : quads)
    {
        QuadRenderer* quad = Quad(3000, 0, 0, q[0], q[1], q[2], q[3], white);
        ASSERT_NE(quad, nullptr);

        quad->SetMaterial(material->GetInstanceID(), 0);
    }

    const int32_t kAuto = 0, kImportant = 1;
    const struct
    {
        const char* what;
        int32_t pixelLights;
        int32_t renderMode;
        int draws;
        bool perPixel;
    } cases[] = {
        {"a budget of two auto lights", 2, kAuto, 2 + 2 + 3 + 2, true},
        {"a budget of one: the middle quad's second light is a vertex light", 1, kAuto, 2 + 2 + 2 + 2, true},
        {"no budget: auto lights are vertex lights", 0, kAuto, 4, false},
        {"no budget: important lights are still drawn per pixel", 0, kImportant, 2 + 2 + 3 + 2, true},
    };
    const float attenuation = ComputeLightAttenuation(1.0f / (2.5f * 2.5f));
    const int half = 128, lifted = int(255.0f * (0.5f + attenuation) + 0.5f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        quality->GetCurrent().pixelLightCount = c.pixelLights;
        for (Light* light : {red, green, top})
            light->SetRenderMode(c.renderMode);
        std::vector<uint8_t> pixels;
        {
            GLCallCounter counter(m_Device->GetDispatch().gl);
            pixels = Render();
            EXPECT_EQ(GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex"), c.draws);
        }
        EXPECT_FALSE(m_Device->IsScissorEnabled());
        if (!c.perPixel)
            continue;
        ExpectColour(At(pixels, -3.0f, 0.0f), lifted, half, half);
        ExpectColour(At(pixels, 3.0f, 0.0f), half, lifted, half);
        ExpectColour(At(pixels, 0.0f, 3.5f), lifted, lifted, lifted);
        // The middle quad's centre lies beyond the red and green lights' reach.
        ExpectColour(At(pixels, 0.0f, 0.0f), half, half, half);
    }
    SetManagerInSlot(kQualitySettingsSlot, nullptr);
}

// Objects that share a pass and their lights but not their ambient each draw with their own (the kept pass is
// put up again for the new ambient): two white quads lit alike by four white vertex lights between them, and
// a fifth, red light to the right folded into each quad's ambient by its distance; each quad reads as
// it does drawn alone.
TEST_F(ForwardLoopDraw, ObjectsSharingAPassAndTheirLightsDrawWithTheirOwnAmbient)
{
    Quarn::Material* material = WhiteLitSpriteMaterial();
    ASSERT_NE(material, nullptr);
    InstallQualitySettings()->GetCurrent().pixelLightCount = 0;
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(AddLight("Between", kLightPoint, {0, float(i) - 1.5f, -1}, ColorRGBA{1, 1, 1, 1}, 0.5f - 0.05f * float(i),
                           20.0f),
                  nullptr);
    // Never per pixel: ranked last by far for both quads, so neither blends its last vertex light.
    Light* folded = AddLight("Right", kLightPoint, {5, 0, -1}, ColorRGBA{1, 0, 0, 1}, 0.8f, 12.0f);
    ASSERT_NE(folded, nullptr);
    folded->SetRenderMode(2);
    const uint8_t white[4] = {255, 255, 255, 255};
    QuadRenderer* left = Quad(2000, 0, 0, -4, -1, -2, 1, white);
    QuadRenderer* right = Quad(2000, 0, 0, 2, -1, 4, 1, white);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    left->SetMaterial(material->GetInstanceID(), 0);
    right->SetMaterial(material->GetInstanceID(), 0);

    const std::vector<uint8_t> both = Render();
    right->SetEnabled(false);
    const std::vector<int> leftAlone = At(Render(), -3.0f, 0.0f);
    right->SetEnabled(true);
    left->SetEnabled(false);
    const std::vector<int> rightAlone = At(Render(), 3.0f, 0.0f);
    EXPECT_GT(rightAlone[0], leftAlone[0] + 8) << "the red light reaches the right quad's ambient";
    ExpectColour(At(both, -3.0f, 0.0f), leftAlone[0], leftAlone[1], leftAlone[2]);
    ExpectColour(At(both, 3.0f, 0.0f), rightAlone[0], rightAlone[1], rightAlone[2]);
    SetManagerInSlot(kQualitySettingsSlot, nullptr);
}

// Each pass of the forward loop puts up the scene's ambient colours and fog again (values another pass or
// camera left behind are replaced): intensity x colour for the sky, equator and ground, half the sky as the
// legacy ambient, the fog's range, density and parameters with its mode's keyword.
TEST_F(ForwardLoopDraw, ACameraPassUploadsTheScenesAmbientAndFog)
{
    auto* settings = static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(settings, nullptr);
    settings->Reset();
    settings->SetAmbient(1, ColorRGBA{0.5f, 0.25f, 0.125f, 1}, ColorRGBA{0.25f, 0.25f, 0.25f, 1},
                         ColorRGBA{0.125f, 0.0f, 0.0f, 1});
    settings->SetAmbientIntensity(0.5f);
    settings->SetFogMode(1);
    settings->SetLinearFog(10.0f, 30.0f);
    SetManagerInSlot(kRenderSettingsSlot, settings);
    settings->SetFog(true);
    const uint8_t white[4] = {255, 255, 255, 255};
    ASSERT_NE(Quad(2000, 0, 0, -1, -1, 1, 1, white), nullptr);

    const struct
    {
        const char* name;
        Vector4f value;
    } expected[] = {
        {"quarn_AmbientSky", {0.25f, 0.125f, 0.0625f, 0.5f}},
        {"quarn_AmbientEquator", {0.125f, 0.125f, 0.125f, 0.5f}},
        {"quarn_AmbientGround", {0.0625f, 0.0f, 0.0f, 0.5f}},
        {"glstate_lightmodel_ambient", {0.125f, 0.0625f, 0.03125f, 0.25f}},
        {"quarn_FogStart", {10, 10, 10, 10}},
        {"quarn_FogEnd", {30, 30, 30, 30}},
        {"quarn_FogParams", {0.01f * 1.2011224f, 0.01f * 1.442695f, -1.0f / 20.0f, 30.0f / 20.0f}},
    };
    BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
    for (const auto& e : expected)
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinVector(e.name, &index)) << e.name;
        values.vectors[index] = Vector4f{-9, -9, -9, -9};
    }
    ShaderPassContext* context = GetGlobalPassContext();
    ASSERT_NE(context, nullptr);
    const ShaderKeyword linear = GetOrCreateShaderKeyword("FOG_LINEAR");
    context->keywords.Disable(linear);
    Render();
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.name);
        int index = -1;
        ASSERT_TRUE(FindBuiltinVector(e.name, &index));
        const Vector4f got = values.vectors[index];
        EXPECT_NEAR(got.x, e.value.x, 1e-6f);
        EXPECT_NEAR(got.y, e.value.y, 1e-6f);
        EXPECT_NEAR(got.z, e.value.z, 1e-6f);
        EXPECT_NEAR(got.w, e.value.w, 1e-6f);
    }
    EXPECT_TRUE(context->keywords.IsEnabled(linear));
    SetManagerInSlot(kRenderSettingsSlot, nullptr);
}

// Level 3's night sky behind an orthographic camera that clears to its sky: the built-in six-faced sky shader
// draws the +z face (its pass 0) over the whole view, wherever the camera stands, so on a view of the face's
// size each pixel is the face's texel there; every side's horizon differs, so another face or pass order shows.
// A camera clearing to its colour draws none of it.
TEST_F(ForwardLoopDraw, AnOrthographicCameraClearingToTheNightSkySeesItsWholePlusZFace)
{
    ASSERT_EQ(kSize, kNightSkyFaceSize);
    auto* shader = dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, "Skybox-SixFaces.shader"));
    ASSERT_TRUE(shader != nullptr && shader->IsSupported());
    Quarn::Material* sky = Quarn::Material::CreateMaterial(shader, 0);
    ASSERT_NE(sky, nullptr);
    ASSERT_EQ(sky->GetPassCount(), kNightSkyFaceCount);
    for (int face = 0; face < kNightSkyFaceCount; ++face)
    {
        auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(texture != nullptr && texture->Reinitialize(kSize, kSize, kTexFormatRGBA32, 0, 1, 1, 0));
        texture->SetWrapMode(GLTextureSettings::kWrapClamp);
        ImageView level;
        ASSERT_TRUE(texture->GetWritableImageView(level, 0, 0));
        for (int row = 0; row < kSize; ++row)
            for (int column = 0; column < kSize; ++column)
                NightSkyTexel(face, column, row, level.GetRowPtr(row) + column * 4);
        texture->UploadToDevice(false);
        FastPropertyName property;
        property.Init(kNightSkyFaceProperties[face]);
        sky->SetTexture(property, texture);
    }
    auto* settings = static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(settings, nullptr);
    settings->Reset();
    settings->SetSkyboxMaterial(sky);
    SetManagerInSlot(kRenderSettingsSlot, settings);
    static_cast<Quarn::Transform*>(m_Camera->GetGameObject().FindTransform())->SetLocalPosition({7, -3, -10});
    m_Camera->SetClearFlags(1);
    std::vector<uint8_t> pixels = Render();
    int differ = 0, moon = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            uint8_t texel[4];
            NightSkyTexel(kNightSkyPosZ, x, y, texel);
            const uint8_t* p = &pixels[(size_t(y) * kSize + size_t(x)) * 4];
            const bool same = std::abs(p[0] - texel[0]) <= 2 && std::abs(p[1] - texel[1]) <= 2 && std::abs(p[2] - texel[2]) <= 2;
            if (!same && differ++ < 4)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2])
                              << ", the face's texel " << int(texel[0]) << ", " << int(texel[1]) << ", " << int(texel[2]);
            moon += p[0] == 236 && p[1] == 232 && p[2] == 204;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(moon, 88) << "the moon's disc";
    m_Camera->SetClearFlags(2);
    pixels = Render();
    EXPECT_EQ(At(pixels, 0.0f, 0.0f), (std::vector<int>{0, 0, 0})) << "no sky behind a camera clearing to black";
    SetManagerInSlot(kRenderSettingsSlot, nullptr);
}

// Mesh renderers go through the forward loop as render nodes drawn by the nodes' callbacks, never by the
// renderers themselves: each renderer draws each sub-mesh with its material, at its own place.
TEST_F(ForwardLoopDraw, MeshRenderersDrawThroughTheirNodesOneDrawPerSubMeshAndMaterial)
{
    // Two white unit-wide halves: sub-mesh 0 left of the origin, sub-mesh 1 right of it.
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(mesh, nullptr);
    const Vector3f positions[8] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0},
                                   {0, -1, 0},  {1, -1, 0}, {1, 1, 0}, {0, 1, 0}};
    const ColorRGBA32 white[8] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                                  {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                                  {255, 255, 255, 255}, {255, 255, 255, 255}};
    ASSERT_TRUE(mesh->SetVertices(positions, 8));
    ASSERT_TRUE(mesh->SetColors32(white, 8));
    mesh->SetSubMeshCount(2, false);
    const uint16_t left[6] = {0, 1, 2, 0, 2, 3}, right[6] = {4, 5, 6, 4, 6, 7};
    ASSERT_TRUE(mesh->SetIndices(left, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    ASSERT_TRUE(mesh->SetIndices(right, 6, 1, kPrimitiveTriangles, Mesh::kIndices16Bit));
    mesh->RecalculateBounds();
    FastPropertyName color;
    color.Init("_Color");
    Quarn::Material* red = Quarn::Material::CreateMaterial(m_Shader, 0);
    Quarn::Material* green = Quarn::Material::CreateMaterial(m_Shader, 0);
    red->SetColor(color, ColorRGBA{1, 0, 0, 1});
    green->SetColor(color, ColorRGBA{0, 1, 0, 1});

    std::vector<CountedMeshRenderer*> renderers;
    for (float x : {-3.0f, 0.0f, 3.0f})
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Mesh", "Transform", "CountedMeshRenderer", nullptr);
        ASSERT_NE(go, nullptr);
        static_cast<Quarn::Transform*>(go->FindTransform())->SetLocalPosition({x, 0, 0});
        auto* renderer = dynamic_cast<CountedMeshRenderer*>(&go->GetComponentAtIndex(1));
        ASSERT_NE(renderer, nullptr);
        renderer->SetMesh(mesh->GetInstanceID());
        renderer->SetMaterialCount(2);
        renderer->SetMaterial(red->GetInstanceID(), 0);
        renderer->SetMaterial(green->GetInstanceID(), 1);
        renderers.push_back(renderer);
    }
    std::vector<uint8_t> pixels;
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        pixels = Render();
        EXPECT_EQ(GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex"), 6);
    }
    for (CountedMeshRenderer* renderer : renderers)
        EXPECT_EQ(renderer->directDraws, 0);
    for (float x : {-3.0f, 0.0f, 3.0f})
    {
        SCOPED_TRACE(x);
        ExpectColour(At(pixels, x - 0.5f, 0.5f), 255, 0, 0);
        ExpectColour(At(pixels, x + 0.5f, -0.5f), 0, 255, 0);
    }
    ExpectColour(At(pixels, -1.5f, 0), 0, 0, 0);
    ExpectColour(At(pixels, 1.5f, 0), 0, 0, 0);
}

/// The filters' tints: each filter copies its source and lays a half-transparent colour over it.
Quarn::Material* gOpaqueTint = nullptr;
Quarn::Material* gFinalTint = nullptr;
std::vector<Object*> gFilterSources;

void TintedCopy(Quarn::Material* tint, Object* source, Object* destination)
{
    gFilterSources.push_back(source);
    auto* into = dynamic_cast<RenderTexture*>(destination);
    BlitCopy(dynamic_cast<Texture*>(source), into);
    GraphicsBlit(nullptr, into, *tint, -1, true, -1);
}
void OpaqueTintFilter(Behaviour*, Object* source, Object* destination)
{
    TintedCopy(gOpaqueTint, source, destination);
}
void FinalTintFilter(Behaviour*, Object* source, Object* destination)
{
    TintedCopy(gFinalTint, source, destination);
}

Quarn::Material* gDepthTestedBlue = nullptr;
bool gBoundWithSourceDepth = false;

/// Copies the scene, then draws blue across the view at z = 0.5 tested against whatever depth is bound: in front
/// of the green quad (z = 1), behind the red one (z = 0).
void DepthTestedFilter(Behaviour*, Object* source, Object* destination)
{
    auto* from = dynamic_cast<RenderTexture*>(source);
    BlitCopy(from, dynamic_cast<RenderTexture*>(destination));
    GfxDevice& device = GetGfxDevice();
    gBoundWithSourceDepth = from != nullptr && from->GetDepthSurface().object != nullptr &&
                            device.GetActiveRenderDepthSurface().object == from->GetDepthSurface().object;
    const VertexChannelMap* channels = gDepthTestedBlue->SetPass(0, *GetGlobalPassContext(), 0);
    Matrix4x4f world;
    device.SetWorldMatrix(world.SetIdentity());
    device.ImmediateBegin(kPrimitiveQuads, channels);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    device.ImmediateVertex(-6.0f, -6.0f, 0.5f);
    device.ImmediateVertex(-6.0f, 6.0f, 0.5f);
    device.ImmediateVertex(6.0f, 6.0f, 0.5f);
    device.ImmediateVertex(6.0f, -6.0f, 0.5f);
    device.ImmediateEnd();
}

// The camera's GUI layer draws after the picture, smallest local z first whatever the creation order, also
// the elements on layer 2 (which hit tests skip); each element is its 16-vertex grid in one draw.
TEST_F(ForwardLoopDraw, TheCamerasGUILayerDrawsItsElementsByLocalZOverThePicture)
{
    GUILayer::InitializeClass();
    AddComponent(m_Camera->GetGameObjectPtr(), GUILayer::kClassID, nullptr, nullptr);
    m_Camera->SetCullingMask(~0u);
    const auto solid = &SolidTexture;
    const auto element = [](Texture2D* texture, float x, float y, float z, float scale, Rectf inset, uint32_t layer) {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Element", "Transform", "GUITexture", nullptr);
        go->SetLayer(layer);
        auto* transform = static_cast<Quarn::Transform*>(go->FindTransform());
        transform->SetLocalPosition({x, y, z});
        transform->SetLocalScale({scale, scale, 1.0f});
        auto* gui = static_cast<GUITexture*>(go->FindComponentDerivedFrom(GUITexture::kClassID));
        gui->SetColor(ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f});
        gui->SetPixelInset(inset);
        gui->SetTexture(texture);
        return gui;
    };
    // The front one first, so that the order comes from z alone: 16 x 16 pixels centred.
    element(solid(0, 255, 0), 0.5f, 0.5f, 5.0f, 0.0f, Rectf{-8, -8, 16, 16}, 0);
    element(solid(255, 0, 0), 0.5f, 0.5f, 0.0f, 1.0f, Rectf{0, 0, 0, 0}, 0);
    element(solid(0, 0, 255), 0.25f, 0.25f, 1.0f, 0.0f, Rectf{-4, -4, 8, 8}, 2);
    std::vector<uint8_t> pixels;
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        pixels = Render();
        EXPECT_EQ(GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex"), 3);
    }
    const auto at = [&](int x, int y) {
        const uint8_t* p = &pixels[(size_t(y) * kSize + size_t(x)) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const struct
    {
        int x, y, r, g, b;
    } expected[] = {
        {0, 0, 255, 0, 0},    {63, 63, 255, 0, 0}, // the back element covers the camera
        {24, 24, 0, 255, 0},  {39, 39, 0, 255, 0}, // the front one's corners: pixels 24..39
        {23, 32, 255, 0, 0},  {40, 32, 255, 0, 0}, {32, 23, 255, 0, 0}, {32, 40, 255, 0, 0},
        {16, 16, 0, 0, 255},  {12, 12, 0, 0, 255}, {11, 16, 255, 0, 0}, {20, 16, 255, 0, 0}, // layer 2, drawn
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE(std::to_string(e.x) + ", " + std::to_string(e.y));
        ExpectColour(at(e.x, e.y), e.r, e.g, e.b);
    }
    GUILayer::CleanupClass();
}

// A screen text of the camera's GUI layer, drawn after the picture in its colour at the anchor's point plus
// its pixel offset: "II" in 16-pixel bold, anchored by its middle at the screen's centre moved (4, -6) pixels,
// in one draw of its generated mesh (which keeps its vertices in its channels: it drew nothing before); its
// stems are the colour, the text's colour lies only inside the block the glyphs can cover, and the rest is the
// picture.
TEST_F(ForwardLoopDraw, TheCamerasGUILayerDrawsAScreenTextInItsColourAtItsAnchor)
{
    GUILayer::InitializeClass();
    AddComponent(m_Camera->GetGameObjectPtr(), GUILayer::kClassID, nullptr, nullptr);
    m_Camera->SetCullingMask(~0u);
    auto* fontShader = dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, "Font.shader"));
    ASSERT_NE(fontShader, nullptr);
    std::vector<Object*> made;
    const DynamicFontAsset asset = MakeDynamicFontAsset("Screen Text Font", "DejaVu Sans", true, 16, fontShader, made);
    ASSERT_NE(asset.font, nullptr);
    // The text's material as the scene would load it: over the text shader's defaults, the glyph texture.
    Quarn::Material* textMaterial = Quarn::Material::CreateMaterial(fontShader, 0);
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    textMaterial->SetTexture(mainTex, asset.texture);
    asset.font->SetMaterialID(textMaterial->GetInstanceID());
    // On the device, as a loaded texture is, so that the glyphs the text asks for are written into it there.
    asset.texture->UploadToDevice(false);
    Quarn::GameObject* go = CreateGameObjectWithComponents("Caption", "Transform", "GUIText", nullptr);
    static_cast<Quarn::Transform*>(go->FindTransform())->SetLocalPosition({0.5f, 0.5f, 0.0f});
    auto* caption = static_cast<TextRenderingPrivate::GUIText*>(
        go->FindComponentDerivedFrom(TextRenderingPrivate::GUIText::kClassID));
    ASSERT_NE(caption, nullptr);
    caption->SetText("II");
    caption->SetFontID(asset.font->GetInstanceID());
    caption->SetAnchor(4);
    caption->SetAlignment(1);
    caption->SetPixelOffset(Vector2f{4.0f, -6.0f});
    caption->SetColor(0xFF0000FFu);

    std::vector<uint8_t> pixels;
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        pixels = Render();
        EXPECT_EQ(GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex"), 1)
            << "the text's one sub-mesh in one draw";
    }
    // The text's block: within 16 pixels across and 10 up and down of its anchor at (36, 26), y from the bottom.
    const int anchorX = 36, anchorY = 26;
    int red = 0, outside = 0, inkX0 = kSize, inkX1 = -1, inkY0 = kSize, inkY1 = -1;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* p = &pixels[(size_t(y) * kSize + size_t(x)) * 4];
            if (p[0] == 0 && p[1] == 0 && p[2] == 0)
                continue;
            EXPECT_EQ(p[1], 0) << x << ", " << y << ": the text's colour blends over the black picture";
            if (p[0] < 250)
                continue;
            ++red;
            inkX0 = std::min(inkX0, x), inkX1 = std::max(inkX1, x), inkY0 = std::min(inkY0, y), inkY1 = std::max(inkY1, y);
            outside += std::abs(x - anchorX) > 16 || std::abs(y - anchorY) > 10;
        }
    EXPECT_GE(red, 20) << "the stems are drawn in the text's colour";
    EXPECT_EQ(outside, 0);
    // The two stems side by side round the anchor, as tall as the capitals (about 12 pixels at 16), above the
    // line's baseline in the block's lower half.
    EXPECT_LE(inkX0, anchorX - 2);
    EXPECT_GE(inkX1, anchorX + 2);
    EXPECT_NEAR(inkY1 - inkY0 + 1, 12, 2);
    EXPECT_GE(inkY0, anchorY - 10);
    EXPECT_EQ(CompareWithGolden("gui-text-layer", pixels, kSize, kSize, 2), "");
    TextRenderingPrivate::ClearGeneratedTextMeshes();
    GUILayer::CleanupClass();
    TextRenderingPrivate::GUIText::CleanupClass();
}

class CameraFilterDraw : public ForwardLoopDraw
{
protected:
    void SetUp() override
    {
        ForwardLoopDraw::SetUp();
        if (GetTempRenderTexturePool() == nullptr)
        {
            InstallTempRenderTextureOps();
            CreateTempRenderTexturePool();
            m_OwnPool = true;
        }
        gOpaqueTint = Tint(ColorRGBA{0, 0, 1, 0.5f});
        gFinalTint = Tint(ColorRGBA{1, 1, 1, 0.5f});
        gFilterSources.clear();
    }
    void TearDown() override
    {
        CleanupBlitCopyMaterial();
        if (m_OwnPool)
        {
            GetTempRenderTexturePool()->Cleanup();
            DestroyTempRenderTexturePool();
        }
        ForwardLoopDraw::TearDown();
    }
    /// A material over the coloured shader blending `colour` over whatever is there, whatever the depth.
    Quarn::Material* Tint(const ColorRGBA& colour)
    {
        Quarn::Material* material = Quarn::Material::CreateMaterial(m_Shader, 0);
        const auto set = [&](const char* name, float value) {
            FastPropertyName property;
            property.Init(name);
            material->SetFloat(property, value);
        };
        set("_ZTest", 8.0f);
        set("_ZWrite", 0.0f);
        FastPropertyName color;
        color.Init("_Color");
        material->SetColor(color, colour);
        return material;
    }
    /// The red opaque quad in front on the left, the green transparent one behind it across the middle.
    void MakeScene()
    {
        const uint8_t red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255};
        ASSERT_NE(Quad(2000, 0, 0, -4, -4, 0, 4, red), nullptr);
        QuadRenderer* behind = Quad(3000, 0, 0, -2, -1, 2, 1, green);
        ASSERT_NE(behind, nullptr);
        static_cast<Quarn::Transform*>(behind->GetGameObject().FindTransform())->SetLocalPosition({0, 0, 1});
    }
    static int Draws()
    {
        return GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawArrays");
    }
    bool m_OwnPool = false;
};

// The final filter writes the camera's target, of the camera's size: bound while the filter runs, the target
// takes the scene's depth from the source, so what the filter draws is hidden behind the scene's nearer objects.
TEST_F(CameraFilterDraw, TheFinalDestinationOfTheSourcesSizeIsDrawnAgainstTheScenesDepth)
{
    MakeScene();
    gDepthTestedBlue = Tint(ColorRGBA{0, 0, 1, 1});
    FastPropertyName ztest;
    ztest.Init("_ZTest");
    gDepthTestedBlue->SetFloat(ztest, 4.0f);
    AddCameraImageFilter(*m_Camera, ImageFilter{m_Camera, &DepthTestedFilter, false, false});
    gBoundWithSourceDepth = false;
    const std::vector<uint8_t> pixels = Render();
    EXPECT_TRUE(gBoundWithSourceDepth);
    ExpectColour(At(pixels, -3, 3), 255, 0, 0); // red, nearer than the blue
    ExpectColour(At(pixels, -1, 0), 255, 0, 0); // red in front of the hidden green
    ExpectColour(At(pixels, 1, 0), 0, 0, 255);  // green is behind the blue
    ExpectColour(At(pixels, 4, 3), 0, 0, 255);  // the background's depth is the far plane
    // Once the chain is done, the target is bound with its own depth again.
    RenderTexture::SetActive(m_Target, 0, -1, 0);
    EXPECT_EQ(GetGfxDevice().GetActiveRenderDepthSurface().object, m_Target->GetDepthSurface().object);
}

// The opaque filter tints what the opaque objects left (blue over it), the transparent quad is drawn after it
// against the scene's depth (hidden behind the red quad), and the final filter tints everything (white over it)
// into the camera's target.
TEST_F(CameraFilterDraw, OpaqueFiltersRunBeforeTheTransparentObjectsAndTheFinalOnesIntoTheTarget)
{
    MakeScene();
    Render(); // the programs' first use is not counted
    AddCameraImageFilter(*m_Camera, ImageFilter{m_Camera, &OpaqueTintFilter, false, true});
    AddCameraImageFilter(*m_Camera, ImageFilter{m_Camera, &FinalTintFilter, false, false});
    ASSERT_EQ(m_Camera->GetImageFilters().GetOpaqueFilters().size(), 1u);
    ASSERT_EQ(m_Camera->GetImageFilters().GetFilters().size(), 1u);
    EXPECT_TRUE(m_Camera->NeedsIntermediateTarget());
    std::vector<uint8_t> pixels;
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        pixels = Render();
        // Two quads, and a copy and a tint per filter. The camera clears its temporary; each filter's destination
        // gives up its old contents, which this device does by clearing it when it is bound.
        EXPECT_EQ(Draws(), 6);
        EXPECT_EQ(GLCallCounter::Count("glClear"), 3);
    }
    ASSERT_EQ(gFilterSources.size(), 2u);
    EXPECT_NE(gFilterSources[0], m_Target);
    EXPECT_NE(gFilterSources[1], m_Target);
    EXPECT_NE(gFilterSources[0], gFilterSources[1]) << "the final chain reads what the opaque one wrote";
    EXPECT_STREQ(gFilterSources[0]->GetName(), "ImageEffects Temp");

    // background black: blue half over it, then white half: (128, 128, 191)
    ExpectColour(At(pixels, 4, 3), 128, 128, 191);
    ExpectColour(At(pixels, -3, 3), 191, 128, 191);    // red, tinted twice
    ExpectColour(At(pixels, -1, 0), 191, 128, 191);    // the green quad behind the red one is hidden
    ExpectColour(At(pixels, 1, 0), 128, 255, 128);     // green, drawn after the opaque tint
    EXPECT_EQ(CompareWithGolden("camera-image-filters", pixels, kSize, kSize, 2), "");

    // Removed again, the camera draws straight into its target: no temporaries, no copies.
    RemoveCameraImageFilter(*m_Camera, ImageFilter{m_Camera, &OpaqueTintFilter, false, true});
    RemoveCameraImageFilter(*m_Camera, ImageFilter{m_Camera, &FinalTintFilter, false, false});
    EXPECT_FALSE(m_Camera->NeedsIntermediateTarget());
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        pixels = Render();
        EXPECT_EQ(Draws(), 2);
    }
    ExpectColour(At(pixels, 4, 3), 0, 0, 0);
    ExpectColour(At(pixels, -1, 0), 255, 0, 0);
    ExpectColour(At(pixels, 1, 0), 0, 255, 0);
}

// One final filter writes straight into the target; the temporaries go back to the pool after each frame, so
// frames after the first make none.
TEST_F(CameraFilterDraw, ASingleFilterWritesTheTargetAndTheTemporariesAreReused)
{
    MakeScene();
    AddCameraImageFilter(*m_Camera, ImageFilter{m_Camera, &FinalTintFilter, false, false});
    Render();
    const int32_t made = GetTempRenderTexturePool()->creationCounter;
    std::vector<uint8_t> pixels;
    for (int frame = 0; frame < 3; ++frame)
        pixels = Render();
    EXPECT_EQ(GetTempRenderTexturePool()->creationCounter, made);
    EXPECT_TRUE(GetTempRenderTexturePool()->handedOut.empty());
    ASSERT_EQ(gFilterSources.size(), 4u);
    ExpectColour(At(pixels, 4, 3), 128, 128, 128);
    ExpectColour(At(pixels, -1, 0), 255, 128, 128);
    ExpectColour(At(pixels, 1, 0), 128, 255, 128); // the transparent quad was drawn before the filter
    EXPECT_EQ(m_Camera->GetCurrentTargetTexture(), m_Target);
}
} // namespace
