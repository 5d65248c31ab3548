// The legacy screen-space GUI without a GPU: the textured element's screen rectangle, the edge rounding, the
// main-texture correction of padded textures, the GUI layer's hit test and the registry's pending changes,
// and the device state a render of the layer leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/LegacyGUI/Drawing/GUITextureDrawing.h"
#include "Runtime/LegacyGUI/Elements/GUIElementRegistry.h"
#include "Runtime/LegacyGUI/Layer/GUILayer.h"
#include "Runtime/LegacyGUI/Texture/GUITexture.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace LegacyGUITests
{
using Quarn::GameObject;
using Quarn::Transform;

/// Counts the sRGB-write switches a render makes.
class SRGBCountingDevice : public NullGfxDevice
{
public:
    void SetSRGBWrite(bool enable) override
    {
        ++switches;
        NullGfxDevice::SetSRGBWrite(enable);
    }
    int switches = 0;
};

class LegacyGUI : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallPlayerDrivers();
        PlayerInitRuntime();
        InitializeEngineNoGraphics();
        FinishMessageHandlerRegistration();
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        CreateScreenManager();
        GetScreenManager().SetResolutionImmediate(800, 600, 0, 60);
        m_CameraObject = CreateGameObjectWithComponents("Camera", "Transform", "Camera", "GUILayer", nullptr);
        m_Camera = static_cast<Camera*>(m_CameraObject->FindComponentDerivedFrom(Camera::kClassID));
        m_Layer = static_cast<GUILayer*>(m_CameraObject->FindComponentDerivedFrom(GUILayer::kClassID));
        ASSERT_NE(m_Camera, nullptr);
        ASSERT_NE(m_Layer, nullptr);
        m_Camera->SetCullingMask(~0u);
    }

    void TearDown() override
    {
        for (GameObject* go : m_Objects)
            DestroyObjectWithChecks(go, true);
        DestroyObjectWithChecks(m_CameraObject, true);
        ReleaseScreenManager();
        CleanupEngine();
        PlayerCleanupRuntime();
    }

    /// An element at viewport (x, y), local z, scaled by (sx, sy), with an inset.
    GUITexture* Element(float x, float y, float z, float sx, float sy, Rectf inset = {0, 0, 0, 0})
    {
        GameObject* go = CreateGameObjectWithComponents("Element", "Transform", "GUITexture", nullptr);
        m_Objects.push_back(go);
        auto* transform = static_cast<Transform*>(go->FindTransform());
        transform->SetLocalPosition(Vector3f{x, y, z});
        transform->SetLocalScale(Vector3f{sx, sy, 1.0f});
        auto* element = static_cast<GUITexture*>(go->FindComponentDerivedFrom(GUITexture::kClassID));
        element->SetPixelInset(inset);
        return element;
    }

    static bool Listed(const GUIElement* element)
    {
        return GUIElementRegistry::Get()->GetIDs().count(element->GetInstanceID()) == 1;
    }

    GameObject* m_CameraObject = nullptr;
    Camera* m_Camera = nullptr;
    GUILayer* m_Layer = nullptr;
    std::vector<GameObject*> m_Objects;
};

TEST_F(LegacyGUI, TheScreenRectangleComesFromTheWorldPositionTheScaleAndTheInset)
{
    const struct
    {
        float x, y, sx, sy;
        Rectf inset, expected;
    } cases[] = {
        // Centred with scale 1: the whole camera rectangle.
        {0.5f, 0.5f, 1.0f, 1.0f, {0, 0, 0, 0}, {0, 0, 800, 600}},
        // Scale 0 with a centred inset: that many pixels around the position.
        {0.5f, 0.5f, 0.0f, 0.0f, {-32, -32, 64, 64}, {368, 268, 64, 64}},
        {0.25f, 0.0f, 0.5f, 0.0f, {10, 5, 0, 20}, {10, 5, 400, 20}},
    };
    // The camera rectangle's corner is not used: the rectangle is relative to the viewport.
    for (const Rectf camera : {Rectf{0, 0, 800, 600}, Rectf{100, 50, 800, 600}})
        for (const auto& c : cases)
        {
            const Rectf r = Element(c.x, c.y, 0.0f, c.sx, c.sy, c.inset)->ComputeScreenRect(camera);
            SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.sx) + " at " + std::to_string(camera.x));
            EXPECT_FLOAT_EQ(r.x, c.expected.x);
            EXPECT_FLOAT_EQ(r.y, c.expected.y);
            EXPECT_FLOAT_EQ(r.width, c.expected.width);
            EXPECT_FLOAT_EQ(r.height, c.expected.height);
        }
}

TEST(GUIPixelEdge, RoundsHalvesUpAndBelowHalfDown)
{
    const struct
    {
        float edge, rounded;
    } cases[] = {{10.5f, 11.0f}, {10.49f, 10.0f}, {-0.5f, 0.0f}, {-0.6f, -1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundGUIPixelEdge(c.edge), c.rounded) << c.edge;
}

TEST_F(LegacyGUI, APaddedTextureGetsTheScaleOfItsDataInItsStorage)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const int npot = caps.npotSupport;
    caps.npotSupport = 0;
    const struct
    {
        int width, height, flags, limit;
        float scaleX, scaleY;
    } cases[] = {
        {100, 60, 0, 0, 0.78125f, 0.9375f},
        // With mips the master limit shifts data and storage alike: 50 / 64, 30 / 32.
        {100, 60, kTexture2DMipChain, 1, 0.78125f, 0.9375f},
        {128, 64, 0, 0, 1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        Texture::SetMasterTextureLimit(c.limit, false);
        auto* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(texture->Reinitialize(c.width, c.height, kTexFormatRGBA32, c.flags, 1, -1, 0));
        const Vector2f scale = GUIMainTextureScale(*texture, c.width, c.height);
        EXPECT_FLOAT_EQ(scale.x, c.scaleX) << c.width << " limit " << c.limit;
        EXPECT_FLOAT_EQ(scale.y, c.scaleY) << c.height << " limit " << c.limit;
        // A device that stores any size needs no correction.
        caps.npotSupport = 2;
        EXPECT_FLOAT_EQ(GUIMainTextureScale(*texture, c.width, c.height).x, 1.0f);
        caps.npotSupport = 0;
        DestroyObjectWithChecks(texture, true);
    }
    Texture::SetMasterTextureLimit(0, false);
    caps.npotSupport = npot;
}

TEST_F(LegacyGUI, TheHitTestReturnsTheTopmostElementWithTheLowerIDAmongEquals)
{
    GUITexture* back = Element(0.5f, 0.5f, 0.0f, 0.5f, 0.5f);
    GUITexture* front = Element(0.5f, 0.5f, 5.0f, 0.25f, 0.25f);
    GUITexture* twinA = Element(0.1f, 0.1f, 1.0f, 0.1f, 0.1f);
    GUITexture* twinB = Element(0.1f, 0.1f, 1.0f, 0.1f, 0.1f);
    // Nothing is listed before the layer renders.
    EXPECT_EQ(m_Layer->HitTest(Vector2f{400, 300}), nullptr);
    m_Layer->RenderElements();
    GUITexture* lowerID = twinA->GetInstanceID() < twinB->GetInstanceID() ? twinA : twinB;
    const struct
    {
        Vector2f point;
        GUIElement* expected;
    } cases[] = {
        {{400, 300}, front},                 // both overlap: z 5 wins
        {{250, 300}, back},                  // only the back one
        {{300, 300}, front},                 // the front one's left edge is inside
        {{500, 300}, back},                  // its right edge is outside
        {{200, 300}, back},                  // the back one's left edge
        {{600, 300}, nullptr},               // and its right edge
        {{80, 60}, lowerID},                 // equal z: the lower ID
        {{800, 300}, nullptr},               // v.x = 1: outside the viewport
        {{-1, 300}, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_Layer->HitTest(c.point), c.expected) << c.point.x << ", " << c.point.y;
}

TEST_F(LegacyGUI, AnElementOnLayerTwoIsNeverHitButStillContainsThePoint)
{
    GUITexture* element = Element(0.5f, 0.5f, 0.0f, 1.0f, 1.0f);
    element->GetGameObject().SetLayer(2);
    m_Layer->RenderElements();
    EXPECT_TRUE(Listed(element));
    EXPECT_EQ(m_Layer->HitTest(Vector2f{400, 300}), nullptr);
    EXPECT_TRUE(element->ContainsScreenPoint(Vector2f{400, 300}, Rectf{0, 0, 800, 600}));
    element->GetGameObject().SetLayer(0);
    EXPECT_EQ(m_Layer->HitTest(Vector2f{400, 300}), element);
    // A layer the camera does not see is not hit either.
    m_Camera->SetCullingMask(~1u);
    EXPECT_EQ(m_Layer->HitTest(Vector2f{400, 300}), nullptr);
}

TEST_F(LegacyGUI, TheRegistryChangesOnlyWhenTheLayerRenders)
{
    GUITexture* element = Element(0.5f, 0.5f, 0.0f, 1.0f, 1.0f);
    EXPECT_FALSE(Listed(element));
    m_Layer->RenderElements();
    EXPECT_TRUE(Listed(element));
    // Disabled and enabled again between two renders: still listed, also in between.
    element->SetEnabled(false);
    EXPECT_TRUE(Listed(element));
    EXPECT_EQ(m_Layer->HitTest(Vector2f{400, 300}), element);
    element->SetEnabled(true);
    m_Layer->RenderElements();
    EXPECT_TRUE(Listed(element));
    EXPECT_EQ(GUIElementRegistry::Get()->GetPendingCount(), 0u);
    // Disabled: gone at the next render.
    element->SetEnabled(false);
    m_Layer->RenderElements();
    EXPECT_FALSE(Listed(element));
    // A new element enabled and disabled between two renders never appears.
    GUITexture* brief = Element(0.5f, 0.5f, 0.0f, 1.0f, 1.0f);
    brief->SetEnabled(false);
    m_Layer->RenderElements();
    EXPECT_FALSE(Listed(brief));
    // A deactivated game object leaves too; destroying it leaves nothing behind.
    element->SetEnabled(true);
    m_Layer->RenderElements();
    element->GetGameObject().Deactivate(0);
    m_Layer->RenderElements();
    EXPECT_FALSE(Listed(element));
}

TEST_F(LegacyGUI, ARenderSwitchesSRGBWriteOffAndBackOnlyWithElements)
{
    GfxDevice* previous = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
    SRGBCountingDevice device;
    SetGfxDevice(&device);
    device.NullGfxDevice::SetSRGBWrite(true);
    m_Layer->RenderElements();
    EXPECT_EQ(device.switches, 0);
    EXPECT_TRUE(device.GetSRGBWrite());
    Element(0.5f, 0.5f, 0.0f, 1.0f, 1.0f);
    m_Layer->RenderElements();
    EXPECT_EQ(device.switches, 2);
    EXPECT_TRUE(device.GetSRGBWrite());
    SetGfxDevice(previous);
}

TEST_F(LegacyGUI, AMissingGUIShaderIsLoggedOnceHoweverOftenTheMaterialIsAskedFor)
{
    const std::string missing = "The resource Internal-GUITexture.shader could not be loaded from the resource file!";
    GetBuiltinResourceManager().Initialize();
    ForgetGUITextureMaterial();
    LogCapture log;
    for (int i = 0; i < 3; ++i)
    {
        EnsureGUITextureMaterial();
        EXPECT_EQ(GetGUITextureMaterial(), nullptr);
    }
    // Each new element builds its property sheet, which asks for the material again.
    Element(0.5f, 0.5f, 0.0f, 1.0f, 1.0f);
    Element(0.25f, 0.5f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(std::count(log.Messages().begin(), log.Messages().end(), missing), 1);
    // The clean-up forgets the failure: the next request looks again.
    ForgetGUITextureMaterial();
    EnsureGUITextureMaterial();
    EXPECT_EQ(std::count(log.Messages().begin(), log.Messages().end(), missing), 2);
}

} // namespace LegacyGUITests
