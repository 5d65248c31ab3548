// The managed UI graphics drawn on the GL device through an overlay canvas and the default UI material: a raw
// image shows the part of its texture its UV rect names (a negative width or height mirrors it), a shadow
// draws its colour at the graphic's offset copy under the graphic, and an outline at its four diagonal copies.
// Every check is a pixel the geometry decides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Core/Device/RenderSurface.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas/Canvas.h"
#include "Runtime/UI/Canvas/CanvasValues.h"
#include "Runtime/UI/Registry/CanvasRegistry.h"
#include "Runtime/UI/Canvas/DefaultCanvasMaterial.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"
#include "Tools/DataBuilder/Tests/PlayerResourceReads.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
constexpr int kScreen = 64;
constexpr float kClear[4] = {0.2f, 0.4f, 0.6f, 1.0f};

struct RGB
{
    uint8_t r, g, b;
};
constexpr RGB kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0}, kWhite{255, 255, 255},
    kClear8{51, 102, 153};

class UIGraphicDrawGLES : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GLTestContextReady()) << "no GL context: " << GLTestContextError();
        UIToolkitFixture::SetUp();
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        CreateScreenManager();
        GetScreenManager().SetResolutionImmediate(kScreen, kScreen, 0, 60);
        m_Device = StartTestDeviceGLES();
        ASSERT_NE(m_Device, nullptr);

        // The default UI material's shader comes from the default resources, written here.
        const char* root = std::getenv("QUARN_SOURCE_DIR");
        ASSERT_NE(root, nullptr);
        m_Folder = testing::TempDir() + "UIGraphicDrawGLES-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(getpid());
        ASSERT_EQ(std::system(("mkdir -p '" + m_Folder + "/Data'").c_str()), 0);
        ASSERT_TRUE(WriteDefaultResources(m_Folder.c_str(), root));
        ASSERT_TRUE(m_Reads.Start(m_Folder));
        ASSERT_NE(Quarn::UI::GetDefaultCanvasMaterial(), nullptr);
        m_Color = m_Device->CreateRenderColorSurface(NextTextureID(), kScreen, kScreen, 1, 1, kTexDim2D, 0, 0);

        m_NativeRoot = CreateGameObjectWithComponents("Canvas", "RectTransform", "Canvas", nullptr);
        auto* canvas = static_cast<Quarn::UI::Canvas*>(m_NativeRoot->FindComponentDerivedFrom(Quarn::UI::Canvas::kClassID));
        ASSERT_NE(canvas, nullptr);
        canvas->SetRenderMode(Quarn::UI::kOverlayMode);
        canvas->UpdateRootRectTransform(true);
        // This scene delivers no transform-change messages to the canvas: enabling it again takes the placed
        // root's matrix, which the screen never changes here.
        m_NativeRoot->SetActive(false);
        m_NativeRoot->SetActive(true);
        m_Canvas = canvas;
        m_Root = static_cast<QE::GameObject*>(static_cast<void*>(GetOrCreateScriptingWrapper(m_NativeRoot)));
    }

    void TearDown() override
    {
        if (m_NativeRoot != nullptr)
            DestroyObjectWithChecks(m_NativeRoot, true);
        if (m_Device != nullptr)
        {
            m_Device->SetRenderTargets(RenderTargetSetup{});
            m_Device->DestroyRenderSurface(m_Color);
        }
        // The objects (textures, meshes, materials) give their device resources back before the device goes.
        UIToolkitFixture::TearDown();
        CleanupDefaultShader();
        StopTestDeviceGLES();
        m_Reads.Stop();
        ReleaseScreenManager();
        if (!m_Folder.empty())
            std::system(("rm -rf '" + m_Folder + "'").c_str());
    }

    /// A point-sampled texture of 2 x 2 texels: red and green along the bottom row, blue and yellow on top;
    /// one texel of `solid` when given.
    QE::Texture* MakeTexture(const RGB* solid = nullptr)
    {
        auto* t =
            static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        const int size = solid != nullptr ? 1 : 2;
        EXPECT_TRUE(t->Reinitialize(size, size, kTexFormatRGBA32, 0, 1, -1, 0));
        ImageView image;
        EXPECT_TRUE(t->GetWritableImageView(image, 0, 0));
        const RGB texels[4] = {kRed, kGreen, kBlue, kYellow};
        for (int i = 0; i < size * size; ++i)
        {
            const RGB c = solid != nullptr ? *solid : texels[i];
            uint8_t* texel = image.GetRowPtr(i / size) + 4 * (i % size);
            texel[0] = c.r;
            texel[1] = c.g;
            texel[2] = c.b;
            texel[3] = 255;
        }
        t->SetFilterMode(0);
        t->Apply();
        return static_cast<QE::Texture*>(static_cast<void*>(GetOrCreateScriptingWrapper(t)));
    }

    /// A raw image of `texture` whose w x h rect has its lower left corner at screen pixel (x, y).
    QE::RawImage* Image(int x, int y, int w, int h, QE::Texture* texture)
    {
        QE::RectTransform* rect = AddRect("Graphic", m_Root->get_transform().Get());
        rect->set_sizeDelta(QE::Vector2{float(w), float(h)});
        // Anchored at the canvas's lower left corner, which is the screen's.
        rect->set_anchorMin(QE::Vector2{0, 0});
        rect->set_anchorMax(QE::Vector2{0, 0});
        rect->set_anchoredPosition(QE::Vector2{float(x) + w / 2.0f, float(y) + h / 2.0f});
        AddTo<QE::CanvasRenderer>(rect);
        auto* image = AddTo<QE::RawImage>(rect);
        image->set_texture(texture);
        m_LastRect = rect;
        return image;
    }

    /// The managed graphics rebuild, then the canvases update and the overlay pass draws into the cleared target.
    void DrawFrame()
    {
        QE::CanvasUpdateRegistry::get_instance()->PerformUpdate();
        Quarn::UI::CanvasRegistry* registry = Quarn::UI::GetCanvasRegistry();
        ASSERT_NE(registry, nullptr);
        registry->UpdateCanvases();
        SetColorTarget(*m_Device, m_Color, kClear);
        registry->DrawOverlay(0);
        EXPECT_EQ(m_Canvas->GetBatches().GetBatchesInUse(), 1) << "the graphic and its effects' copies are one mesh";
    }

    /// Expects the pixel at (x, y) to be `expected` within 2 per channel.
    void ExpectPixel(int x, int y, RGB expected, const std::string& what)
    {
        const std::vector<uint8_t> pixel = ReadTargetPixel(*m_Device, x, y);
        ASSERT_EQ(pixel.size(), 4u);
        const uint8_t want[3] = {expected.r, expected.g, expected.b};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int(pixel[size_t(c)]), int(want[c]), 2)
                << what << " at (" << x << ", " << y << ") channel " << c;
    }

    GfxDeviceGLES* m_Device = nullptr;
    RenderSurfaceHandle m_Color;
    std::string m_Folder;
    DataBuilderTests::PlayerResourceReads m_Reads;
    Quarn::GameObject* m_NativeRoot = nullptr;
    QE::GameObject* m_Root = nullptr;
    Quarn::UI::Canvas* m_Canvas = nullptr;       ///< the overlay canvas at the root
    QE::RectTransform* m_LastRect = nullptr; ///< the rect of the last graphic made
};
} // namespace

// A 16 x 16 raw image at (24, 24) over the 2 x 2 texture: each quarter of the rect shows the texel its UV rect
// puts there; a negative width swaps left and right, a negative height top and bottom, a UV rect of one
// texel's span fills the rect with it. The pixels just outside the rect stay the clear colour.
TEST_F(UIGraphicDrawGLES, ARawImageShowsTheTexelsItsUVRectNamesMirroredByANegativeSize)
{
    QE::RawImage* image = Image(24, 24, 16, 16, MakeTexture());
    const struct
    {
        QE::Rect uv;
        RGB bottomLeft, bottomRight, topLeft, topRight;
    } cases[] = {
        {{0, 0, 1, 1}, kRed, kGreen, kBlue, kYellow},
        {{1, 0, -1, 1}, kGreen, kRed, kYellow, kBlue},
        {{0, 1, 1, -1}, kBlue, kYellow, kRed, kGreen},
        {{1, 1, -1, -1}, kYellow, kBlue, kGreen, kRed},
        {{0.5f, 0.5f, 0.5f, 0.5f}, kYellow, kYellow, kYellow, kYellow},
        {{0, 0, 0.5f, 1}, kRed, kRed, kBlue, kBlue},
    };
    for (const auto& c : cases)
    {
        const std::string name = "uv (" + std::to_string(c.uv.x) + ", " + std::to_string(c.uv.y) + ", " +
                                 std::to_string(c.uv.width) + ", " + std::to_string(c.uv.height) + ")";
        SCOPED_TRACE(name);
        image->set_uvRect(c.uv);
        ASSERT_NO_FATAL_FAILURE(DrawFrame());
        // Each quarter at its corner pixel and at its centre, so a quarter's texel fills it.
        const struct
        {
            int x, y;
            RGB colour;
        } quarters[] = {{24, 24, c.bottomLeft}, {39, 24, c.bottomRight}, {24, 39, c.topLeft}, {39, 39, c.topRight},
                        {28, 28, c.bottomLeft}, {35, 28, c.bottomRight}, {28, 35, c.topLeft}, {35, 35, c.topRight}};
        for (const auto& q : quarters)
            ExpectPixel(q.x, q.y, q.colour, "inside");
        for (const auto& [x, y] : {std::pair{23, 24}, std::pair{40, 39}, std::pair{24, 23}, std::pair{39, 40}})
            ExpectPixel(x, y, kClear8, "just outside the rect");
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// A white 12 x 12 graphic at (20, 26) with a blue shadow of distance (3, -2), then a red outline of distance
// (2, 2): the shadow covers the rect moved by its distance where the graphic does not; the outline's copies,
// moved by (±2, ±2), cover the rect grown by 2 on each side; the graphic draws over its effects; beyond the
// copies the clear colour stays.
TEST_F(UIGraphicDrawGLES, ShadowAndOutlineCopiesDrawAtTheirOffsetsUnderTheGraphic)
{
    Image(20, 26, 12, 12, MakeTexture(&kWhite));
    auto* shadow = AddTo<QE::Shadow>(m_LastRect);
    shadow->set_effectColor(QE::Color{0, 0, 1, 1});
    shadow->set_effectDistance(QE::Vector2{3, -2});
    ASSERT_NO_FATAL_FAILURE(DrawFrame());
    // The graphic spans x 20..31, y 26..37; the shadow x 23..34, y 24..35.
    const struct
    {
        int x, y;
        RGB colour;
        const char* what;
    } shadowed[] = {
        {20, 26, kWhite, "the graphic's lower left pixel"},  {31, 37, kWhite, "the graphic's upper right pixel"},
        {32, 30, kBlue, "right of the graphic"},             {34, 24, kBlue, "the shadow's lower right pixel"},
        {23, 25, kBlue, "below the graphic"},                {22, 25, kClear8, "left of the shadow"},
        {35, 30, kClear8, "right of the shadow"},             {30, 23, kClear8, "below the shadow"},
        {32, 36, kClear8, "above the shadow, right of the graphic"},
    };
    for (const auto& p : shadowed)
        ExpectPixel(p.x, p.y, p.colour, p.what);

    shadow->set_enabled(false);
    auto* outline = AddTo<QE::Outline>(m_LastRect);
    outline->set_effectColor(QE::Color{1, 0, 0, 1});
    outline->set_effectDistance(QE::Vector2{2, 2});
    ASSERT_NO_FATAL_FAILURE(DrawFrame());
    // The outline covers x 18..33, y 24..39.
    const struct
    {
        int x, y;
        RGB colour;
        const char* what;
    } outlined[] = {
        {25, 31, kWhite, "the graphic's middle"}, {18, 24, kRed, "the lower left copy's corner"},
        {33, 39, kRed, "the upper right copy's corner"}, {18, 39, kRed, "the upper left copy's corner"},
        {33, 24, kRed, "the lower right copy's corner"}, {25, 38, kRed, "above the graphic"},
        {32, 31, kRed, "right of the graphic"},         {17, 31, kClear8, "left of the outline"},
        {34, 31, kClear8, "right of the outline"},       {25, 40, kClear8, "above the outline"},
        {25, 23, kClear8, "below the outline"},
    };
    for (const auto& p : outlined)
        ExpectPixel(p.x, p.y, p.colour, p.what);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}
