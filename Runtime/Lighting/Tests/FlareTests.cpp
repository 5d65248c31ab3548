// Lens flares: the asset's reset and image layouts, the vertex writer's corners and colours, the manager's
// slots, cameras and fading (including obstruction through the ray cast slot), the components' registration,
// and on the GL device the draws of flares grouped by texture with the pixels an element must add.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Lighting/Flares/Flare.h"
#include "Runtime/Lighting/Flares/FlareLayer.h"
#include "Runtime/Lighting/Flares/FlareManager.h"
#include "Runtime/Lighting/Flares/LensFlare.h"
#include "Runtime/Lighting/Tests/BuiltinShaderFrames.h"
#include "Runtime/Lighting/Tests/LightingTestSupport.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
using lightingframes::NewObject;

/// A camera of the shared frames' kind, with a flare layer or without.
Camera* MakeFlareCamera(Quarn::GameObject*& go, bool withLayer)
{
    return lightingframes::MakeCamera(go, withLayer ? "FlareLayer" : nullptr);
}

/// Collider layers on rays: a ray hits when its mask holds `blockingLayer`.
class LayerRaycast : public IRaycast
{
public:
    explicit LayerRaycast(int layer) : blockingLayer(layer) {}
    bool Raycast(const Vector3f&, const Vector3f&, uint32_t layerMask, float) override
    {
        return (layerMask & (1u << blockingLayer)) != 0;
    }
    int blockingLayer;
};

class FlareModel : public LightingObjectFixture
{
protected:
    void SetUp() override
    {
        LightingObjectFixture::SetUp();
        FlareManager::Destroy();
    }
    /// A camera of the manager with the manager's first flare slot, at brightness 0.
    Camera* CameraWithOneFlare()
    {
        Quarn::GameObject* go = nullptr;
        Camera* camera = MakeFlareCamera(go, false);
        if (camera == nullptr)
            return nullptr;
        FlareManager::Get().AddCamera(*camera);
        return FlareManager::Get().AddFlare() == 0 ? camera : nullptr;
    }
    void TearDown() override
    {
        SetIRaycast(nullptr);
        FlareManager::Destroy();
        LightingObjectFixture::TearDown();
    }
};
} // namespace

TEST_F(FlareModel, ResettingAFlareLeavesExactlyOneElementOfTheInitialValues)
{
    for (size_t count : {size_t(0), size_t(3)})
    {
        SCOPED_TRACE(count);
        Flare* flare = NewObject<Flare>();
        ASSERT_NE(flare, nullptr);
        flare->GetElements().clear();
        for (size_t i = 0; i < count; ++i)
        {
            FlareElement e;
            e.m_ImageIndex = 7;
            e.m_Size = 3.0f;
            e.m_Fade = false;
            flare->GetElements().push_back(e);
        }
        flare->SetTextureLayout(4);
        flare->SetUseFog(false);
        flare->Reset();
        ASSERT_EQ(flare->GetElements().size(), 1u);
        const FlareElement& e = flare->GetElements()[0];
        EXPECT_EQ(e.m_ImageIndex, 0u);
        EXPECT_EQ(e.m_Size, 0.5f);
        EXPECT_EQ(e.m_Color.a, 0.0f);
        EXPECT_TRUE(e.m_UseLightColor && e.m_Zoom && e.m_Fade && !e.m_Rotate);
        EXPECT_EQ(flare->GetTextureLayout(), 0);
        EXPECT_TRUE(flare->GetUseFog());
    }
}

TEST_F(FlareModel, NonFiniteElementValuesTakeTheirInitialValues)
{
    Flare* flare = NewObject<Flare>();
    ASSERT_NE(flare, nullptr);
    flare->Reset();
    FlareElement& e = flare->GetElements()[0];
    e.m_Size = std::nanf("");
    e.m_Position = INFINITY;
    e.m_Color.g = -INFINITY;
    LightingLogCapture log;
    flare->CheckConsistency();
    flare->CheckConsistency();
    EXPECT_EQ(e.m_Size, 0.5f);
    EXPECT_EQ(e.m_Position, 0.0f);
    EXPECT_EQ(e.m_Color.g, 1.0f);
    EXPECT_EQ(log.Count("A flare value that is not a finite number took its initial value"), 1);
}

TEST(FlareImageRects, LayoutsGiveTheirImagesShrunkByHalfATexel)
{
    const float h = 1.0f / 128.0f; // half a texel of a 64-texel texture
    const float third = 1.0f / 3.0f;
    const struct
    {
        int32_t layout;
        uint32_t index;
        FlareImageRect expected;
    } cases[] = {
        {0, 0, {h, h, 1 - h, 0.5f - h}},
        {0, 3, {h, 0.75f + h, 0.5f - h, 1 - h}},
        {0, 4, {0.5f + h, 0.75f + h, 1 - h, 1 - h}},
        // Layout 1 keeps the left and top edges of its large and medium images.
        {1, 0, {0, 0, 1 - h, 0.5f - h}},
        {1, 2, {0, 0.75f, 0.5f - h, 1 - h}},
        {1, 4, {0.75f + h, 0.5f + h, 1 - h, 0.625f - h}},
        {2, 0, {h, h, 1 - h, 1 - h}},
        {4, 4, {third + h, third + h, 2 * third - h, 2 * third - h}},
        {3, 3, {0.5f + h, 0.5f + h, 1 - h, 1 - h}},
        // Past the layout's images: outside the texture, not rejected.
        {3, 5, {0.5f + h, 1 + h, 1 - h, 1.5f - h}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("layout " + std::to_string(c.layout) + " image " + std::to_string(c.index));
        const FlareImageRect r = GetFlareImageRect(c.layout, c.index, h, h);
        EXPECT_NEAR(r.umin, c.expected.umin, 1e-6f);
        EXPECT_NEAR(r.vmin, c.expected.vmin, 1e-6f);
        EXPECT_NEAR(r.umax, c.expected.umax, 1e-6f);
        EXPECT_NEAR(r.vmax, c.expected.vmax, 1e-6f);
    }
    // Hostile layouts and indices give finite rectangles.
    for (int32_t layout : {-5, 99, 0x7FFFFFFF})
    {
        const FlareImageRect r = GetFlareImageRect(layout, 1000, h, h);
        EXPECT_TRUE(std::isfinite(r.umin) && std::isfinite(r.vmax)) << layout;
    }
}

TEST(FlareVertices, AnElementIsAViewSpaceQuadWithFlippedImageAndGammaBrightness)
{
    FlareElement e;
    e.m_Size = 10.0f;
    e.m_Position = 0.5f;
    e.m_Color = ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f};
    const Vector3f view{4.0f, 0.0f, -10.0f};
    const struct
    {
        const char* name;
        bool zoom, rotate, useLight, fade;
        float brightness;
        float e, f;     // half-extents along x and y of the first corner
        uint8_t red, green, blue; // light colour (1, 0.5, 0) times the element's (1, 1, 1, 1)
    } cases[] = {
        // s = 10 x -10 x B / 100; g(0.5) = 0.7353570.
        {"zoomed, faded", true, false, true, true, 0.5f, -0.5f, -0.5f, 188, 94, 0},
        {"not zoomed", false, false, true, true, 0.5f, -1.0f, -1.0f, 188, 94, 0},
        {"light colour, not faded", true, false, true, false, 0.5f, -0.5f, -0.5f, 255, 128, 0},
        {"own colour, faded by brightness", true, false, false, false, 0.5f, -0.5f, -0.5f, 188, 188, 188},
        // Rotated with the direction (1, 0) from the centre: e = 1.4 s, f = 0.
        {"rotated", false, true, true, true, 1.0f, -1.4f, 0.0f, 255, 128, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        e.m_Zoom = c.zoom;
        e.m_Rotate = c.rotate;
        e.m_UseLightColor = c.useLight;
        e.m_Fade = c.fade;
        FlareVertex v[4];
        WriteFlareElementVertices(e, c.brightness, ColorRGBA{1.0f, 0.5f, 0.0f, 1.0f}, 2, view, 0.0f, 0.0f, false, v);
        // The centre is half way to the screen centre.
        const float cx = 2.0f, cy = 0.0f;
        EXPECT_NEAR(v[0].x, cx - c.e, 1e-5f);
        EXPECT_NEAR(v[0].y, cy - c.f, 1e-5f);
        EXPECT_NEAR(v[1].x, cx + c.f, 1e-5f);
        EXPECT_NEAR(v[1].y, cy - c.e, 1e-5f);
        EXPECT_NEAR(v[2].x, cx + c.e, 1e-5f);
        EXPECT_NEAR(v[3].y, cy + c.e, 1e-5f);
        for (const FlareVertex& corner : v)
            EXPECT_EQ(corner.z, -10.0f);
        // Layout 2 without insets: (umax, 1 - vmin) first, (umax, 1 - vmax) last.
        EXPECT_EQ(v[0].u, 1.0f);
        EXPECT_EQ(v[0].v, 1.0f);
        EXPECT_EQ(v[1].u, 0.0f);
        EXPECT_EQ(v[2].v, 0.0f);
        EXPECT_EQ(v[3].u, 1.0f);
        EXPECT_EQ(int(v[0].color[0]), int(c.red));
        EXPECT_EQ(int(v[0].color[1]), int(c.green));
        EXPECT_EQ(int(v[0].color[2]), int(c.blue));
    }
    // Under a linear colour space the packed channels are converted again: 128 / 255 becomes 55.
    e.m_Zoom = true, e.m_Rotate = false, e.m_UseLightColor = true, e.m_Fade = false;
    FlareVertex v[4];
    WriteFlareElementVertices(e, 1.0f, ColorRGBA{1.0f, 0.5f, 0.0f, 1.0f}, 2, view, 0.0f, 0.0f, true, v);
    EXPECT_EQ(int(v[0].color[0]), 255);
    EXPECT_EQ(int(v[0].color[1]), 55);
    EXPECT_EQ(int(v[0].color[3]), 255);
}

TEST_F(FlareModel, SlotsAreReusedAndEveryCameraStartsThemAtZero)
{
    FlareManager& manager = FlareManager::Get();
    Quarn::GameObject* go = nullptr;
    Camera* camera = MakeFlareCamera(go, false);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(manager.AddFlare(), 0);
    EXPECT_EQ(manager.AddFlare(), 1);
    manager.AddCamera(*camera);
    manager.UpdateFlare(0, nullptr, Vector3f{0, 0, 10}, false, ColorRGBA{1, 1, 1, 1}, 1, 6, 1.0f, 3.0f);
    manager.UpdateVisibility(*camera, 1.0f);
    EXPECT_EQ(manager.GetCameraBrightness(*camera, 0), 1.0f);
    manager.DeleteFlare(0);
    EXPECT_FALSE(manager.GetSlots()[0].used);
    // The freed slot comes back at brightness 0 and keeps its stored values.
    EXPECT_EQ(manager.AddFlare(), 0);
    EXPECT_EQ(manager.GetCameraBrightness(*camera, 0), 0.0f);
    EXPECT_EQ(manager.GetSlots()[0].position.z, 10.0f);
    EXPECT_EQ(manager.AddFlare(), 2);
    EXPECT_EQ(manager.GetCameraBrightness(*camera, 2), 0.0f);
    manager.RemoveCamera(*camera);
    EXPECT_EQ(manager.GetCameraBrightness(*camera, 0), -1.0f);
    // A camera that is not in the map changes nothing.
    manager.UpdateVisibility(*camera, 1.0f);
    EXPECT_EQ(manager.GetCameraBrightness(*camera, 0), -1.0f);
}

TEST_F(FlareModel, FlaresFadeInOnScreenAndOutAtHalfTheSpeed)
{
    FlareManager& manager = FlareManager::Get();
    Camera* camera = CameraWithOneFlare();
    ASSERT_NE(camera, nullptr);
    const int index = 0;
    const float dt = 1.0f / 60.0f;
    auto framesUntil = [&](float value) {
        int frames = 0;
        while (manager.GetCameraBrightness(*camera, index) != value && frames < 1000)
        {
            manager.UpdateVisibility(*camera, dt);
            ++frames;
        }
        return frames;
    };
    manager.UpdateFlare(index, nullptr, Vector3f{0, 0, 10}, false, ColorRGBA{1, 1, 1, 1}, 1, 6, 1.0f, 3.0f);
    EXPECT_EQ(framesUntil(1.0f), 20); // about 0.33 s
    // Right of the view: off screen.
    manager.UpdateFlare(index, nullptr, Vector3f{20, 0, 10}, false, ColorRGBA{1, 1, 1, 1}, 1, 6, 1.0f, 3.0f);
    const int out = framesUntil(0.0f);
    EXPECT_GE(out, 40); // about 0.67 s
    EXPECT_LE(out, 41);

    const struct
    {
        const char* name;
        Vector3f position;
        bool directional;
        float expected; // after one step of a second
    } cases[] = {
        {"beyond the far distance", {0, 0, 150}, false, 0.0f},
        {"directional far ahead", {0, 0, 1}, true, 1.0f},
        {"at the viewport's edge", {10.0f * std::tan(0.5235988f) * 1.01f, 0, 10}, false, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager.UpdateFlare(index, nullptr, c.position, c.directional, ColorRGBA{1, 1, 1, 1}, 1, 6, 1.0f, 3.0f);
        manager.UpdateVisibility(*camera, 1.0f);
        manager.UpdateVisibility(*camera, 1.0f);
        EXPECT_EQ(manager.GetCameraBrightness(*camera, index), c.expected);
    }
}

TEST_F(FlareModel, ACollidingLayerHidesTheFlareUnlessItIsIgnored)
{
    FlareManager& manager = FlareManager::Get();
    Camera* camera = CameraWithOneFlare();
    ASSERT_NE(camera, nullptr);
    const int index = 0;
    for (bool directional : {false, true})
        for (const auto& [layer, expected] : {std::pair{0, 0.0f}, std::pair{1, 1.0f}, std::pair{2, 1.0f}})
        {
            SCOPED_TRACE(std::string(directional ? "directional" : "positional") + ", collider in layer " +
                         std::to_string(layer));
            LayerRaycast raycast(layer);
            SetIRaycast(&raycast);
            manager.UpdateFlare(index, nullptr, directional ? Vector3f{0, 0, 1} : Vector3f{0, 0, 10}, directional,
                                ColorRGBA{1, 1, 1, 1}, 1, 6, 1.0f, 3.0f);
            manager.UpdateVisibility(*camera, 1.0f);
            manager.UpdateVisibility(*camera, 1.0f);
            EXPECT_EQ(manager.GetCameraBrightness(*camera, index), expected);
            SetIRaycast(nullptr);
        }
}

TEST_F(FlareModel, ComponentsRegisterTheirFlareAndCameraWithTheManager)
{
    Quarn::GameObject* cameraObject = nullptr;
    Camera* camera = MakeFlareCamera(cameraObject, true);
    ASSERT_NE(camera, nullptr);
    auto* layer = dynamic_cast<FlareLayer*>(&cameraObject->GetComponentAtIndex(2));
    ASSERT_NE(layer, nullptr);
    Quarn::GameObject* go = CreateGameObjectWithComponents("Sun", "Transform", "LensFlare", nullptr);
    ASSERT_NE(go, nullptr);
    auto* lens = dynamic_cast<LensFlare*>(&go->GetComponentAtIndex(1));
    ASSERT_NE(lens, nullptr);
    EXPECT_EQ(lens->GetFadeSpeed(), 3.0f);
    EXPECT_EQ(lens->GetIgnoreLayers(), 6u);
    // Both registered when their game objects became active.
    FlareManager& manager = FlareManager::Get();
    ASSERT_EQ(lens->GetFlareIndex(), 0);
    EXPECT_EQ(manager.GetCameraBrightness(*camera, 0), 0.0f);
    // A flare that does not resolve still holds its slot.
    EXPECT_EQ(manager.GetSlots()[0].flare, kInstanceIDNone);
    auto* transform = dynamic_cast<Quarn::Transform*>(&go->GetComponentAtIndex(0));
    ASSERT_NE(transform, nullptr);
    transform->SetPosition(Vector3f{1, 2, 10});
    lens->UpdateFlare();
    EXPECT_EQ(manager.GetSlots()[0].position.y, 2.0f);
    lens->SetDirectional(true);
    transform->SetRotation(Quaternionf{0.0f, 0.70710678f, 0.0f, 0.70710678f}); // forward turns to +x
    lens->UpdateFlare();
    EXPECT_NEAR(manager.GetSlots()[0].position.x, 1.0f, 1e-5f);
    EXPECT_TRUE(manager.GetSlots()[0].directional);
    manager.UpdateVisibility(*camera, 1.0f);
    lens->SetDirectional(false);
    transform->SetPosition(Vector3f{0, 0, 10});
    lens->UpdateFlare();
    manager.UpdateVisibility(*camera, 1.0f);
    EXPECT_EQ(manager.GetCameraBrightness(*camera, 0), 1.0f);
    // Disabling the layer removes the camera; enabling it again starts the flare at 0.
    layer->UnregisterFromManager();
    EXPECT_EQ(manager.GetCameraBrightness(*camera, 0), -1.0f);
    layer->RegisterWithManager();
    EXPECT_EQ(manager.GetCameraBrightness(*camera, 0), 0.0f);
    lens->UnregisterFromManager();
    EXPECT_EQ(lens->GetFlareIndex(), -1);
    EXPECT_FALSE(manager.GetSlots()[0].used);
}

namespace
{
/// The built-in flare shader on the GL device, found by name through the script mapper; the camera has a
/// flare layer.
class FlareFrames : public lightingframes::BuiltinShaderFrames
{
protected:
    void SetUp() override
    {
        FlareManager::Destroy();
        Start("Internal-Flare.shader", "Hidden/Internal-Flare", "FlareLayer");
    }

    /// A flare of one element of size 10 over the whole of `texture`, ahead of the camera at `position`.
    int AddFlare(Texture2D* texture, const Vector3f& position, const ColorRGBA& colour)
    {
        Flare* flare = NewObject<Flare>();
        flare->Reset();
        flare->SetTexture(texture);
        flare->SetTextureLayout(2);
        flare->GetElements()[0].m_Size = 10.0f;
        flare->GetElements()[0].m_Color = ColorRGBA{1, 1, 1, 1};
        FlareManager& manager = FlareManager::Get();
        const int index = manager.AddFlare();
        manager.UpdateFlare(index, flare, position, false, colour, 1, 6, 1.0f, 3.0f);
        return index;
    }
};
} // namespace

TEST_F(FlareFrames, AnElementAddsTextureTimesColourAroundTheFlare)
{
    int baseline = 0;
    Render(baseline);
    Texture2D* white = lightingframes::SolidTexture(255, 255, 255);
    ASSERT_NE(white, nullptr);
    AddFlare(white, Vector3f{0, 0, 10}, ColorRGBA{1.0f, 0.5f, 0.25f, 1.0f});
    int draws = 0;
    const std::vector<uint8_t> frame = Render(draws);
    EXPECT_EQ(draws, baseline + 1);
    // The first frame outside play mode fades in fully: half-extent 10 x 10 / 100 = 1 at depth 10, where the
    // view spans 2 tan 30 x 10 = 11.55: the quad covers 64 / 11.55 = 5.5 pixels either side of the centre.
    const struct
    {
        int x, y;
        std::vector<int> expected;
    } points[] = {
        {32, 32, {255, 128, 64}}, {28, 35, {255, 128, 64}}, {39, 32, {0, 0, 0}}, {32, 24, {0, 0, 0}},
    };
    for (const auto& p : points)
    {
        const std::vector<int> pixel = Pixel(frame, p.x, p.y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixel[size_t(c)], p.expected[size_t(c)], 2)
                << "pixel (" << p.x << ", " << p.y << ") channel " << c;
    }
}

TEST_F(FlareFrames, FlaresOfOneTextureShareADrawAndAlternatingTexturesTakeOneEach)
{
    int baseline = 0;
    Render(baseline);
    Texture2D* a = lightingframes::SolidTexture(255, 0, 0);
    Texture2D* b = lightingframes::SolidTexture(0, 255, 0);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    const ColorRGBA white{1, 1, 1, 1};
    int draws = 0;
    AddFlare(a, Vector3f{-2, 0, 10}, white);
    AddFlare(a, Vector3f{2, 0, 10}, white);
    Render(draws);
    EXPECT_EQ(draws, baseline + 1) << "two flares of one texture";
    AddFlare(b, Vector3f{0, 2, 10}, white);
    AddFlare(a, Vector3f{0, -2, 10}, white);
    // Slots in order: A, A, B, A.
    Render(draws);
    EXPECT_EQ(draws, baseline + 3) << "textures A, A, B, A";
    // A flare whose texture does not resolve needs no draw, nor one at brightness 0 (just added).
    FlareManager::Get().DeleteFlare(2);
    Flare* bare = NewObject<Flare>();
    bare->Reset();
    const int index = FlareManager::Get().AddFlare();
    FlareManager::Get().UpdateFlare(index, bare, Vector3f{0, 0, 10}, false, white, 1, 6, 1.0f, 3.0f);
    Render(draws);
    EXPECT_EQ(draws, baseline + 1) << "A, A, none, A";
}

TEST_F(FlareFrames, NothingIsDrawnWithoutTheShaderOrForACameraWithoutTheLayer)
{
    int baseline = 0;
    Render(baseline);
    Texture2D* white = lightingframes::SolidTexture(255, 255, 255);
    AddFlare(white, Vector3f{0, 0, 10}, ColorRGBA{1, 1, 1, 1});
    FlareManager::Get().RemoveCamera(*m_Camera);
    int draws = 0;
    std::vector<uint8_t> frame = Render(draws);
    EXPECT_EQ(draws, baseline);
    EXPECT_EQ(Pixel(frame, 32, 32), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(FlareManager::Get().GetCameraBrightness(*m_Camera, 0), -1.0f);
    // With the camera back but the shader missing from the player, no flare is drawn.
    FlareManager::Destroy();
    SetManagerInSlot(kScriptMapperSlot, m_PreviousMapper);
    FlareManager::Get().AddCamera(*m_Camera);
    AddFlare(white, Vector3f{0, 0, 10}, ColorRGBA{1, 1, 1, 1});
    frame = Render(draws);
    EXPECT_EQ(draws, baseline);
    EXPECT_EQ(Pixel(frame, 32, 32), (std::vector<int>{0, 0, 0}));
}
