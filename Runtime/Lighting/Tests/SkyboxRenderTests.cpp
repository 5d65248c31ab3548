// The sky behind a camera that clears to it, on the GL device: a six-pass sky draws the face the camera looks
// at, any other the sphere with the direction it looks along, beyond a near far plane; a camera clearing to a
// colour draws no sky; the sky sees the sun's direction.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Lighting/Cameras/CameraPasses.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Lighting/Skybox/SkyboxMeshes.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tools/TestSupport/StoredShaderFromText.h"

namespace
{
// The size is even, so no pixel sits exactly on the view's axis; the one Centre reads is half a
// pixel off it.
constexpr int kSize = 32;

// Renders a real camera into a small target with its own RenderSettings in the manager slot. A
// test puts a sky material into those settings, makes a camera and compares the centre pixel.
class SkyboxFrames : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        // The context is checked before any object or device is made, because everything after it
        // depends on GL.
        ASSERT_TRUE(GLTestContextReady()) << GLTestContextError();
        ObjectTests::ObjectFixture::SetUp();
        InitPropertyNameRegistry();
        m_Device = StartTestDeviceGLES();
        ASSERT_NE(m_Device, nullptr);
        Camera::InitializeClass();
        m_Settings = dynamic_cast<RenderSettings*>(
            Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Settings, nullptr);
        // The slot is shared beyond this test, so its present manager is remembered and put back
        // in TearDown.
        m_PreviousSettings = GetManagerPtrBySlot(kRenderSettingsSlot);
        SetManagerInSlot(kRenderSettingsSlot, m_Settings);
        m_Target = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Target, nullptr);
        m_Target->SetWidth(kSize);
        m_Target->SetHeight(kSize);
        ASSERT_TRUE(m_Target->Create());
    }
    void TearDown() override
    {
        // The sky's meshes are released while the device that drew them still runs.
        ReleaseSkyboxMeshes();
        if (m_Target != nullptr)
            m_Target->Release();
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        // The slot lets go of the test's settings before the base fixture is torn down.
        SetManagerInSlot(kRenderSettingsSlot, m_PreviousSettings);
        ObjectTests::ObjectFixture::TearDown();
        StopTestDeviceGLES();
    }

    // Makes one pass per fragment, in order. The number of passes matters: six are drawn as cube
    // faces, any other number on the sphere.
    Quarn::Material* Sky(const std::vector<std::string>& fragments)
    {
        std::string passes;
        for (const std::string& fragment : fragments)
            passes += TestSkyPass(fragment);
        Shader* shader = StoredShaderFromText("Shader \"Test/Sky\" { SubShader { " + passes + "} }");
        EXPECT_TRUE(shader != nullptr && shader->IsSupported());
        return shader != nullptr ? Quarn::Material::CreateMaterial(shader, 0) : nullptr;
    }

    /// An orthographic camera at the origin looking along +z, clearing with `flags` to dark grey.
    Camera* MakeCamera(uint32_t flags, float farPlane)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Camera", "Transform", "Camera", nullptr);
        // The Transform is named first and takes index 0, which leaves the Camera at index 1.
        auto* camera = go != nullptr ? dynamic_cast<Camera*>(&go->GetComponentAtIndex(1)) : nullptr;
        if (camera == nullptr)
            return nullptr;
        camera->SetOrthographic(true);
        camera->SetNear(0.3f);
        camera->SetFar(farPlane);
        camera->SetClearFlags(flags);
        camera->SetBackgroundColor(ColorRGBA{0.25f, 0.25f, 0.25f, 1});
        camera->SetTargetTexture(m_Target);
        // RenderOffscreenCameras is given no camera, so this one has to be registered to be drawn,
        // after its target and clear settings are in place.
        camera->RegisterWithManager();
        return camera;
    }

    /// The frame's centre pixel after the cameras render.
    std::vector<int> Centre()
    {
        // An earlier call may have left the frame open, so it is begun only once per test.
        if (!m_Device->IsInsideFrame())
            m_Device->BeginFrame();
        // The readback below names no texture, so the target is made active here.
        RenderTexture::SetActive(m_Target, 0, -1, 0);
        RenderOffscreenCameras();
        std::vector<uint8_t> frame(size_t(kSize * kSize * 4), 0);
        ImageReference image(kSize, kSize, kSize * 4, kImageRGBA32, frame.data());
        EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
        // Row 16, column 16: (16 * 32 + 16) * 4 = byte 2112. Alpha is left out of the result.
        const size_t at = (size_t(kSize / 2) * kSize + kSize / 2) * 4;
        return {frame[at], frame[at + 1], frame[at + 2]};
    }

    GfxDeviceGLES* m_Device = nullptr;
    RenderSettings* m_Settings = nullptr;
    Object* m_PreviousSettings = nullptr;
    RenderTexture* m_Target = nullptr;
};

void ExpectNear(const std::vector<int>& pixel, const std::vector<int>& expected)
{
    // The size is checked fatally because the loop indexes three channels.
    ASSERT_EQ(pixel.size(), 3u);
    // Two steps of slack per channel absorb rounding in the 8-bit target.
    for (size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(pixel[c], expected[c], 2) << "channel " << c;
}
} // namespace

TEST_F(SkyboxFrames, ASixPassSkyDrawsTheFaceAheadAndAnyOtherTheSphereBeyondTheFarPlane)
{
    std::vector<std::string> faces;
    // Each face has its own red, (face + 1)/8, about 32 steps from the next, so the pixel tells
    // which pass was drawn. Pass 0 gives 255/8, or 32.
    for (int face = 0; face < 6; ++face)
        faces.push_back("colour = vec4(" + std::to_string(face + 1) + ".0 / 8.0, 0.5, 0.0, 1.0);");
    // Five passes are one short of a cube, which forces the sphere. The colour encodes the
    // direction: 131 decodes to about 0.03, the half-pixel tilt, and 255 to a z of 1.
    std::vector<std::string> spheres(5, "colour = vec4(dir * 0.5 + 0.5, 1.0);");
    const struct
    {
        const char* name;
        std::vector<std::string> passes;
        std::vector<int> centre;
    } cases[] = {
        {"six passes: the +z face, pass 0", faces, {32, 128, 0}},
        {"five passes: the sphere looking along +z (at the pixel right of and above the centre)", spheres,
         {131, 131, 255}},
    };
    Camera* camera = MakeCamera(1, 1.0f); // the sky lies far beyond a far plane of 1
    ASSERT_NE(camera, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same camera draws both skies, so only the material differs between the cases.
        m_Settings->SetSkyboxMaterial(Sky(c.passes));
        ExpectNear(Centre(), c.centre);
    }
    // The sky material stays set, so its absence is due to the clear flags alone. The background
    // 0.25 * 255 rounds to 64.
    camera->SetClearFlags(2);
    ExpectNear(Centre(), {64, 64, 64}); // a camera clearing to its colour draws no sky
}

// The expected pixel decodes to the direction (0, 0, -1), behind a camera looking along +z. The
// light's colour is added on top, so a blue of 0 also shows that it is black.
TEST_F(SkyboxFrames, WithoutASunTheSkySeesTheLightFromBehindInBlack)
{
    // A single pass, so this sky is drawn on the sphere.
    m_Settings->SetSkyboxMaterial(Sky({"colour = vec4(lightPosition.xyz * 0.5 + 0.5, 1.0) + lightColour;"}));
    ASSERT_NE(MakeCamera(1, 100.0f), nullptr);
    ExpectNear(Centre(), {128, 128, 0});
}
