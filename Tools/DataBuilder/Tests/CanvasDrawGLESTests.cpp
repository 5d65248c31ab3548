// Overlay canvases on the GL device with the default UI material: the renderers of a canvas that share the
// material and texture draw in one GL draw per batch and pass, the frame shows what the canvases, their
// sorting orders, their groups and a stencil mask make (checked pixel by pixel), and a resource invalidation of the device
// drops the canvases' buffers, which the next update builds again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Camera/Renderers/IntermediateRenderer.h"
#include "Runtime/Camera/Renderers/IntermediateRenderers.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLEnumTables.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/RenderSurface.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas/Canvas.h"
#include "Runtime/UI/Canvas/CanvasValues.h"
#include "Runtime/UI/Canvas/DefaultCanvasMaterial.h"
#include "Runtime/UI/Group/CanvasGroup.h"
#include "Runtime/UI/Registry/CanvasRegistry.h"
#include "Runtime/UI/Renderer/CanvasRenderer.h"
#include "Runtime/UI/Tests/UITestSupport.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"

namespace canvasdrawgles
{
using namespace UITests;

constexpr int kScreen = 64;
constexpr float kClear[4] = {0.2f, 0.4f, 0.6f, 1.0f};

/// A 1 x 1 texture of the colour, uploaded to the current device (the built-in textures outlive the devices of
/// earlier tests in this process).
Texture2D* SolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reinitialize(1, 1, kTexFormatRGBA32, 0, 1, -1, 0);
    ImageView texel;
    if (!texture->GetWritableImageView(texel, 0, 0))
        return nullptr;
    ImageView::ClearImage(texel, ColorRGBA32{r, g, b, a}, 3);
    texture->Apply();
    return texture;
}

/// The 8-bit value a shader writes for `value`.
int Byte(float value)
{
    return int(std::lround(value * 255.0f));
}

class CanvasDrawGLES : public UITests::UIFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GLTestContextReady()) << "no GL context: " << GLTestContextError();
        UIFixture::SetUp();
        GetScreenManager().SetResolutionImmediate(kScreen, kScreen, 0, 60);
        m_Device = StartTestDeviceGLES();
        ASSERT_NE(m_Device, nullptr);

        // The default UI material's shader comes from the default resources, written here.
        const char* root = std::getenv("QUARN_SOURCE_DIR");
        ASSERT_NE(root, nullptr);
        m_Folder = testing::TempDir() + "CanvasDrawGLES-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(getpid());
        ASSERT_EQ(std::system(("mkdir -p '" + m_Folder + "/Data'").c_str()), 0);
        ASSERT_TRUE(WriteDefaultResources(m_Folder.c_str(), root));
        if (GetPersistentManagerPtr() == nullptr)
            CreatePersistentManager();
        GetPersistentManager().SetPathRemap("library/quarn default resources",
                                            (m_Folder + "/Data/quarn default resources").c_str());
        InitializeBuiltinResources();
        m_White = SolidTexture(255, 255, 255, 255);
        ASSERT_NE(m_White, nullptr);
        m_Material = Quarn::UI::GetDefaultCanvasMaterial();
        ASSERT_NE(m_Material, nullptr);
        ASSERT_NE(m_Material->GetShader(), nullptr);
        ASSERT_STREQ(m_Material->GetShader()->GetName(), "UI/Default");

        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        const Vector3f vertices[] = {{0, 0, 0}, {0, 8, 0}, {8, 8, 0}, {8, 0, 0}};
        m_Mesh->SetVertices(vertices, 4);
        const uint32_t quad[] = {0, 1, 2, 2, 3, 0};
        ASSERT_TRUE(m_Mesh->SetIndices(quad, 6, 0, 0, 0));
        m_Color = m_Device->CreateRenderColorSurface(NextTextureID(), kScreen, kScreen, 1, 1, kTexDim2D, 0, 0);
    }

    void TearDown() override
    {
        GetGlobalIntermediateRenderers().Clear(0);
        if (m_Device != nullptr)
        {
            m_Device->SetRenderTargets(RenderTargetSetup{});
            m_Device->DestroyRenderSurface(m_Color);
        }
        // The objects (the mesh and the textures too) give their device resources back before the device goes.
        UIFixture::TearDown();
        if (!m_Folder.empty())
            std::system(("rm -rf '" + m_Folder + "'").c_str());
    }
    void AfterEngineCleanup() override
    {
        CleanupDefaultShader();
        StopTestDeviceGLES();
        if (GetPersistentManagerPtr() != nullptr)
            DestroyPersistentManager();
    }

    /// A top-level overlay canvas of the sorting order.
    Canvas* OverlayCanvas(const char* name, int order)
    {
        Canvas* canvas = Add<Canvas>(Node(name));
        canvas->SetRenderMode(Quarn::UI::kOverlayMode);
        canvas->SetSortingOrder(order);
        return canvas;
    }

    /// A renderer of an 8 x 8 quad of `colour` whose lower left corner is at screen pixel (x, y) (the canvas
    /// covers the screen and its centre is the parent's origin).
    CanvasRenderer* Quad(GameObject* parent, int x, int y, const ColorRGBA& colour, Texture* texture = nullptr)
    {
        GameObject* go = Node("Quad", parent);
        Rect(go).SetAnchoredPosition(Vector2f{float(x - kScreen / 2), float(y - kScreen / 2)});
        CanvasRenderer* renderer = Add<CanvasRenderer>(go);
        renderer->SetMesh(m_Mesh);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(m_Material, 0);
        renderer->SetTexture(texture != nullptr ? texture : m_White);
        renderer->SetColor(colour);
        return renderer;
    }

    /// Updates the canvases and draws the overlay pass of display 0 into the cleared target; the GL draws.
    int DrawFrame()
    {
        Quarn::UI::CanvasRegistry* registry = Quarn::UI::GetCanvasRegistry();
        EXPECT_NE(registry, nullptr);
        if (registry == nullptr)
            return -1;
        registry->UpdateCanvases();
        SetColorTarget(*m_Device, m_Color, kClear);
        GLCallCounter counter(m_Device->GetDispatch().gl);
        registry->DrawOverlay(0);
        return GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex") +
               GLCallCounter::Count("glDrawArrays");
    }

    /// Expects the pixel at the centre of the 8 x 8 quad at (x, y) to be `expected` within 2 per channel.
    void ExpectQuad(int x, int y, const float (&expected)[3], const char* what)
    {
        const std::vector<uint8_t> pixel = ReadTargetPixel(*m_Device, x + 4, y + 4);
        ASSERT_EQ(pixel.size(), 4u);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int(pixel[size_t(c)]), Byte(expected[c]), 2) << what << " channel " << c;
    }

    GfxDeviceGLES* m_Device = nullptr;
    Quarn::Material* m_Material = nullptr;
    Texture2D* m_White = nullptr;
    Mesh* m_Mesh = nullptr;
    RenderSurfaceHandle m_Color;
    std::string m_Folder;
};

// Quads laid out on a grid (apart) or in an overlapping chain, each of the white or the grey texture: apart,
// every quad of one texture joins one batch; in a chain a quad of the other texture above its neighbour needs
// a batch of its own at the next depth.
TEST_F(CanvasDrawGLES, RenderersSharingMaterialAndTextureDrawInOneGLDrawPerBatch)
{
    struct Case
    {
        const char* name;
        int count;
        bool chain;        ///< each quad overlaps the one before it
        bool twoTextures;  ///< odd quads take the grey texture
        int draws;
    };
    const Case cases[] = {
        {"36 quads apart, one texture", 36, false, false, 1},
        {"36 quads apart, two textures", 36, false, true, 2},
        {"a chain of 4 overlapping quads, one texture", 4, true, false, 1},
        {"a chain of 4 overlapping quads, two textures", 4, true, true, 4},
    };
    Texture* grey = SolidTexture(127, 127, 127, 127);
    ASSERT_NE(grey, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Canvas* canvas = OverlayCanvas("Canvas", 0);
        GameObject* root = &canvas->GetGameObject();
        std::vector<std::pair<int, int>> corners;
        for (int i = 0; i < c.count; ++i)
        {
            const int x = c.chain ? 4 + i * 5 : 1 + (i % 6) * 10;
            const int y = c.chain ? 4 + i * 5 : 1 + (i / 6) * 10;
            corners.emplace_back(x, y);
            Quad(root, x, y, ColorRGBA{1.0f, 0.5f, 0.0f, 1.0f}, c.twoTextures && i % 2 == 1 ? grey : nullptr);
        }
        Logged().clear();
        EXPECT_EQ(DrawFrame(), c.draws);
        EXPECT_EQ(canvas->GetBatches().GetBatchesInUse(), c.draws);
        // The last quad is on top of the chain; every quad of the grid shows its own colour.
        const float orange[3] = {1.0f, 0.5f, 0.0f};
        // Orange times grey, blended by the grey's alpha over the clear colour.
        const float g = 127.0f / 255.0f;
        const float tinted[3] = {g * g + kClear[0] * (1 - g), 0.5f * g * g + kClear[1] * (1 - g), kClear[2] * (1 - g)};
        for (int i = c.chain ? c.count - 1 : 0; i < c.count; ++i)
            ExpectQuad(corners[size_t(i)].first, corners[size_t(i)].second,
                       c.twoTextures && i % 2 == 1 ? tinted : orange, "quad");
        const float clear[3] = {kClear[0], kClear[1], kClear[2]};
        ExpectQuad(c.chain ? 40 : 56, c.chain ? 4 : 56, clear, "outside the quads");
        EXPECT_TRUE(Logged().empty()) << Logged().front();
        // A second frame without changes draws the same from the same buffers.
        EXPECT_EQ(DrawFrame(), c.draws);
        root->SetActive(false); // out of the next case's frames
    }
}

// Two overlapping overlay canvases of orders 1 and 0 (the order-1 canvas made first); the order-0 one holds a
// group of alpha 0.5 and a nested canvas that overrides sorting at order 2. Where the canvases overlap the
// order-1 canvas shows; a quad under the group is its colour blended at 0.5 over the clear colour; the nested
// canvas draws above both.
TEST_F(CanvasDrawGLES, TheOverlayPassDrawsCanvasesInSortingOrderWithTheirGroupsBlended)
{
    Canvas* front = OverlayCanvas("Front", 1);
    Quad(&front->GetGameObject(), 20, 20, ColorRGBA{1, 0, 0, 1});
    Canvas* back = OverlayCanvas("Back", 0);
    GameObject* backRoot = &back->GetGameObject();
    Quad(backRoot, 16, 16, ColorRGBA{0, 1, 0, 1}); // overlapped by the red quad at (20, 20)
    GameObject* faded = Node("Faded", backRoot);
    Add<CanvasGroup>(faded)->SetAlpha(0.5f);
    Quad(faded, 40, 10, ColorRGBA{1, 1, 1, 1});
    GameObject* nestedObject = Node("Nested", backRoot);
    Canvas* nested = Add<Canvas>(nestedObject);
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(2);
    Quad(nestedObject, 22, 40, ColorRGBA{0, 0, 1, 1});
    Quad(&front->GetGameObject(), 26, 44, ColorRGBA{1, 1, 0, 1}); // under the nested canvas's blue quad

    Logged().clear();
    const int draws = DrawFrame();
    int batches = 0;
    for (const Canvas* canvas : {front, back, nested})
        batches += canvas->GetBatches().GetBatchesInUse();
    EXPECT_EQ(draws, batches) << "one GL draw per batch of the material's one pass";
    EXPECT_EQ(batches, 3);

    const float red[3] = {1, 0, 0}, green[3] = {0, 1, 0}, blue[3] = {0, 0, 1}, yellow[3] = {1, 1, 0};
    ExpectQuad(20, 20, red, "the overlap shows the order-1 canvas");
    ExpectQuad(14, 14, green, "the order-0 canvas outside the overlap");
    const float half[3] = {0.5f + 0.5f * kClear[0], 0.5f + 0.5f * kClear[1], 0.5f + 0.5f * kClear[2]};
    ExpectQuad(40, 10, half, "the quad under the group, blended at 0.5");
    ExpectQuad(22, 40, blue, "the nested canvas above both");
    ExpectQuad(28, 46, yellow, "the order-1 quad outside the nested one");
    EXPECT_TRUE(Logged().empty()) << Logged().front();
}

// A mask on an overlay canvas drawn into a target with a stencil buffer: the mask's quad writes stencil level 1
// and no colour; the quad testing for that level, half over it, shows only where the mask wrote; outside both
// the clear colour stays. The pass leaves the stencil test off for the draws that follow it.
TEST_F(CanvasDrawGLES, AMasksStencilClipsTheQuadAfterItAndThePassEndsWithTheStencilTestOff)
{
    struct StencilValues
    {
        float ref, comparison, operation, readMask, writeMask, colourMask;
    };
    auto materialOf = [this](const StencilValues& v) {
        Quarn::Material* material = Quarn::Material::CreateMaterialCopy(*m_Material, 0);
        const std::pair<const char*, float> values[] = {{"_StencilRef", v.ref},          {"_StencilComp", v.comparison},
                                                        {"_StencilOp", v.operation},     {"_StencilReadMask", v.readMask},
                                                        {"_StencilWriteMask", v.writeMask}, {"_ColorWriteMask", v.colourMask}};
        for (const auto& [name, value] : values)
        {
            FastPropertyName property;
            property.Init(name);
            material->SetFloat(property, value);
        }
        return material;
    };
    Quarn::Material* mask = materialOf({1, 8 /* always */, 2 /* replace */, 255, 255, 0});
    Quarn::Material* masked = materialOf({1, 3 /* equal */, 0 /* keep */, 1, 0, 15});
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(masked, nullptr);
    Canvas* canvas = OverlayCanvas("Masked", 0);
    Quad(&canvas->GetGameObject(), 20, 20, ColorRGBA{1, 1, 1, 1})->SetMaterial(mask, 0);
    Quad(&canvas->GetGameObject(), 16, 16, ColorRGBA{1, 0, 0, 1})->SetMaterial(masked, 0);

    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(TextureID(0), kScreen, kScreen, 1, kTexDim2D, 2, 0);
    RenderSurfaceBase* colours[1] = {m_Color.object};
    Logged().clear();
    Quarn::UI::CanvasRegistry* registry = Quarn::UI::GetCanvasRegistry();
    ASSERT_NE(registry, nullptr);
    registry->UpdateCanvases();
    m_Device->SetRenderTargets(BuildRenderTargetSetup(1, colours, depth.object, 0, -1, 0));
    m_Device->Clear(7, kClear, 1.0f, 0);
    registry->DrawOverlay(0);
    EXPECT_FALSE(m_Device->GetDispatch().IsEnabled(kGLStencilTest)) << "the stencil test ends with the canvas's draws";

    const float red[3] = {1, 0, 0}, clear[3] = {kClear[0], kClear[1], kClear[2]};
    // The pixels at (22, 22), inside both quads; (18, 18), in the masked quad only; (26, 26), in the mask only.
    ExpectQuad(18, 18, red, "the masked quad inside the mask");
    ExpectQuad(14, 14, clear, "the masked quad outside the mask");
    ExpectQuad(22, 22, clear, "the mask itself writes no colour");
    EXPECT_TRUE(Logged().empty()) << Logged().front();
    m_Device->SetRenderTargets(RenderTargetSetup{});
    m_Device->DestroyRenderSurface(depth);
}

// The device's resource invalidation gives back every canvas's buffers and drops the one-frame renderers
// that drew from them; the next update builds them again and the frame is the same.
TEST_F(CanvasDrawGLES, AResourceInvalidationReleasesTheCanvasBuffersAndTheNextUpdateBuildsThemAgain)
{
    Canvas* overlay = OverlayCanvas("Overlay", 0);
    Quad(&overlay->GetGameObject(), 20, 20, ColorRGBA{0, 1, 0, 1});
    Canvas* world = Add<Canvas>(Node("World"));
    world->SetRenderMode(Quarn::UI::kWorldMode);
    Quad(&world->GetGameObject(), 0, 0, ColorRGBA{1, 1, 1, 1});
    EXPECT_EQ(DrawFrame(), 1);
    Quarn::UI::GetCanvasRegistry()->EmitWorldCanvases();
    ASSERT_EQ(GetGlobalIntermediateRenderers().GetCount(), 1u);
    ASSERT_NE(overlay->GetBatches().GetVertexBuffer(), nullptr);
    ASSERT_NE(world->GetBatches().GetIndexBuffer(), nullptr);

    InvalidateGfxResources();
    for (const Canvas* canvas : {overlay, world})
    {
        EXPECT_EQ(canvas->GetBatches().GetVertexBuffer(), nullptr);
        EXPECT_EQ(canvas->GetBatches().GetIndexBuffer(), nullptr);
        EXPECT_EQ(canvas->GetBatches().GetBatchesInUse(), 0);
        EXPECT_TRUE(canvas->GetBatches().GetMaterialGroups().empty());
    }
    EXPECT_EQ(GetGlobalIntermediateRenderers().GetCount(), 0u) << "no renderer keeps a released buffer";

    EXPECT_EQ(DrawFrame(), 1) << "the update built the batches again";
    EXPECT_NE(overlay->GetBatches().GetVertexBuffer(), nullptr);
    const float green[3] = {0, 1, 0};
    ExpectQuad(20, 20, green, "the quad drawn from the new buffers");
}
} // namespace canvasdrawgles
