// Cameras culled and rendered on the GL device through the registry's passes: each camera's clear is one
// scissored clear of its own rectangle (counted), an empty scene draws nothing, the frame matches its golden
// image, and the guards: a camera rendered or culled again from inside its own render or cull, and a camera
// disabled while it is culled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/Interface/CameraRegistry.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Programs/GlslGpuProgramGLES.h"
#include "Runtime/Gfx/Core/Programs/GpuProgramParameters.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GoldenImage.h"
#include "Runtime/Lighting/Cameras/CameraPasses.h"
#include "Runtime/Lighting/Forward/ForwardLightSetup.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Tests/LightingTestSupport.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/Builtins/BuiltinTextures.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
constexpr int kWidth = 64;
constexpr int kHeight = 48;

class CameraFrames : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GLTestContextReady()) << GLTestContextError();
        ObjectTests::ObjectFixture::SetUp();
        m_Device = StartTestDeviceGLES();
        ASSERT_NE(m_Device, nullptr);
        Camera::InitializeClass();
        m_Target = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Target, nullptr);
        m_Target->SetWidth(kWidth);
        m_Target->SetHeight(kHeight);
        ASSERT_TRUE(m_Target->Create());
    }
    void TearDown() override
    {
        GetEngineEventCallbacks().cameraPreRender.Unregister(&CountRender);
        if (m_Target != nullptr)
            m_Target->Release();
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        ObjectTests::ObjectFixture::TearDown();
        StopTestDeviceGLES();
    }

    Camera* MakeCamera(const char* name, float depth, const Rectf& viewport, const ColorRGBA& background)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", "Camera", nullptr);
        auto* camera = go != nullptr ? dynamic_cast<Camera*>(&go->GetComponentAtIndex(1)) : nullptr;
        if (camera == nullptr)
            return nullptr;
        static_cast<Quarn::Transform*>(go->FindTransform())->SetLocalPosition({0.0f, 0.0f, -10.0f});
        camera->SetOrthographic(true);
        camera->SetDepth(depth);
        camera->SetNormalizedViewportRect(viewport);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(background);
        // Off-screen: the test device has no back buffer, so the cameras draw into the target texture.
        camera->SetTargetTexture(m_Target);
        camera->RegisterWithManager();
        return camera;
    }

    /// Renders the cameras into the target and reads the frame back.
    void RenderFrame(bool countCalls = false)
    {
        if (!m_Device->IsInsideFrame())
            m_Device->BeginFrame();
        RenderTexture::SetActive(m_Target, 0, -1, 0);
        if (countCalls)
        {
            GLCallCounter counter(m_Device->GetDispatch().gl);
            RenderOffscreenCameras();
            m_Clears = GLCallCounter::Count("glClear");
            m_Draws = GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawArrays");
        }
        else
            RenderOffscreenCameras();
        m_Frame.assign(size_t(kWidth * kHeight * 4), 0);
        ImageReference image(kWidth, kHeight, kWidth * 4, kImageRGBA32, m_Frame.data());
        EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kWidth, kHeight, 0, 0));
    }
    std::vector<uint8_t> Pixel(int x, int y) const
    {
        const size_t at = (size_t(y) * kWidth + size_t(x)) * 4;
        return {m_Frame.begin() + ptrdiff_t(at), m_Frame.begin() + ptrdiff_t(at + 4)};
    }
    std::vector<uint8_t> m_Frame;
    int m_Clears = 0;
    int m_Draws = 0;

    static void CountRender(Camera* camera) { gRendered.push_back(camera); }
    static std::vector<Camera*> gRendered;

    GfxDeviceGLES* m_Device = nullptr;
    RenderTexture* m_Target = nullptr;
};
std::vector<Camera*> CameraFrames::gRendered;

void ExpectColor(const std::vector<uint8_t>& pixel, int r, int g, int b)
{
    ASSERT_EQ(pixel.size(), 4u);
    EXPECT_NEAR(pixel[0], r, 2);
    EXPECT_NEAR(pixel[1], g, 2);
    EXPECT_NEAR(pixel[2], b, 2);
}

TEST_F(CameraFrames, EachCameraClearsItsRectangleWithOneScissoredClearAndAnEmptySceneDrawsNothing)
{
    Camera* map = MakeCamera("Map Camera", 1.0f, Rectf{0.72f, 0.72f, 0.26f, 0.26f}, ColorRGBA{0.1f, 0.1f, 0.2f, 1});
    Camera* main = MakeCamera("Main Camera", 0.0f, Rectf{0, 0, 1, 1}, ColorRGBA{0.36f, 0.62f, 0.85f, 1});
    ASSERT_NE(map, nullptr);
    ASSERT_NE(main, nullptr);
    gRendered.clear();
    GetEngineEventCallbacks().cameraPreRender.Register(&CountRender);
    RenderFrame(true);
    EXPECT_EQ(m_Clears, 2);
    EXPECT_EQ(m_Draws, 0);
    // The lower depth first, whatever the order they were made in.
    EXPECT_EQ(gRendered, (std::vector<Camera*>{main, map}));

    // Sky everywhere but the map's box at the top right (rows bottom-up).
    ExpectColor(Pixel(32, 24), 92, 158, 217);
    ExpectColor(Pixel(60, 44), 26, 26, 51);
    ExpectColor(Pixel(45, 44), 92, 158, 217); // left of the box: x < 0.72 * 64
    ExpectColor(Pixel(60, 33), 92, 158, 217); // below it
    EXPECT_EQ(CompareWithGolden("lighting-two-camera-clears", m_Frame, kWidth, kHeight, 2), "");
}

Camera* gInnerCamera = nullptr;
void RenderAgainFromInside(Camera* camera)
{
    if (camera != gInnerCamera)
        return;
    CullResults results;
    results.isValid = true;
    camera->Render(results, *GetGlobalPassContext(), 0);
}
void CullAgainFromInside(const SceneCullingOutput&, const SceneCullingParameters&)
{
    CullResults results;
    if (gInnerCamera != nullptr)
        gInnerCamera->Cull(results);
}
/// Disables the second camera during its own cull (the second cull of the pass).
int gCulls = 0;
void DisableWhileCulled(const SceneCullingOutput&, const SceneCullingParameters&)
{
    if (++gCulls == 2 && gInnerCamera != nullptr)
        gInnerCamera->SetEnabled(false);
}

TEST_F(CameraFrames, ACameraRenderedOrCulledAgainFromInsideItselfIsRefused)
{
    gInnerCamera = MakeCamera("Main Camera", 0.0f, Rectf{0, 0, 1, 1}, ColorRGBA{0, 0, 0, 1});
    ASSERT_NE(gInnerCamera, nullptr);
    LightingLogCapture log;
    GetEngineEventCallbacks().cameraPreRender.Register(&RenderAgainFromInside);
    RenderFrame();
    GetEngineEventCallbacks().cameraPreRender.Unregister(&RenderAgainFromInside);
    EXPECT_EQ(log.Count(Camera::kRecursiveRenderError), 1);

    GetEngineEventCallbacks().visibilityDetermined.Register(&CullAgainFromInside);
    RenderFrame();
    GetEngineEventCallbacks().visibilityDetermined.Unregister(&CullAgainFromInside);
    EXPECT_EQ(log.Count(Camera::kRecursiveCullingError), 1);
    EXPECT_FALSE(gInnerCamera->IsCulling());
    EXPECT_FALSE(gInnerCamera->IsRendering());
    gInnerCamera = nullptr;
}

// A camera disabled while it is culled is not rendered, and it leaves the registry's list only once the pass
// is over.
TEST_F(CameraFrames, ACameraDisabledWhileCulledIsNotRenderedAndLeavesItsListAfterThePass)
{
    Camera* first = MakeCamera("First", 0.0f, Rectf{0, 0, 1, 1}, ColorRGBA{1, 0, 0, 1});
    gInnerCamera = MakeCamera("Second", 1.0f, Rectf{0, 0, 0.5f, 1}, ColorRGBA{0, 1, 0, 1});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(gInnerCamera, nullptr);
    gRendered.clear();
    GetEngineEventCallbacks().cameraPreRender.Register(&CountRender);
    gCulls = 0;
    GetEngineEventCallbacks().visibilityDetermined.Register(&DisableWhileCulled);
    RenderFrame();
    EXPECT_EQ(gCulls, 2);
    GetEngineEventCallbacks().visibilityDetermined.Unregister(&DisableWhileCulled);
    EXPECT_EQ(gRendered, (std::vector<Camera*>{first}));
    EXPECT_EQ(GetCameraRegistry().GetOffScreenCameras().size(), 1u);
    ExpectColor(Pixel(10, 10), 255, 0, 0);
    gInnerCamera = nullptr;
}
// In linear colour space the background is converted by the sRGB curve before the clear: the straight
// segment near black, the power segment, 1 kept exactly, alpha untouched. In gamma space it clears as stored.
TEST_F(CameraFrames, ALinearSpaceClearConvertsTheBackgroundBySRGBCurve)
{
    Camera* camera = MakeCamera("Main Camera", 0.0f, Rectf{0, 0, 1, 1}, ColorRGBA{0.5f, 0.04f, 1.0f, 0.5f});
    ASSERT_NE(camera, nullptr);
    PlayerSettings settings(kMemBaseObject, kCreateObjectDefault);
    settings.Reset();
    SetManagerInSlot(kPlayerSettingsSlot, &settings);
    struct Case
    {
        int32_t colorSpace;
        int r, g, b, a;
    };
    // 0.5 is 0.2140 linear (55), 0.04 is 0.04 / 12.92 (1).
    const Case cases[] = {{1, 55, 1, 255, 128}, {0, 128, 10, 255, 128}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.colorSpace);
        settings.m_ActiveColorSpace = c.colorSpace;
        ASSERT_EQ(GetActiveColorSpace(true), c.colorSpace);
        RenderFrame();
        const std::vector<uint8_t> pixel = Pixel(20, 20);
        ExpectColor(pixel, c.r, c.g, c.b);
        EXPECT_NEAR(pixel[3], c.a, 1);
    }
    settings.m_ActiveColorSpace = 0;
    GetActiveColorSpace(true);
    SetManagerInSlot(kPlayerSettingsSlot, nullptr);
}
} // namespace

namespace
{
const char* const kCameraGlobalsProgram = "#version 300 es\n"
                                          "#ifdef VERTEX\n"
                                          "in vec4 in_POSITION0;\n"
                                          "uniform highp mat4 _WorldToCamera;\n"
                                          "uniform highp mat4 quarn_CameraProjection;\n"
                                          "void main() { gl_Position = quarn_CameraProjection * (_WorldToCamera * "
                                          "in_POSITION0); }\n"
                                          "#endif\n"
                                          "#ifdef FRAGMENT\n"
                                          "precision highp float;\nout vec4 fragColor;\n"
                                          "void main() { fragColor = vec4(1.0); }\n"
                                          "#endif\n";

std::vector<float> ProgramMatrix(GfxDeviceGLES& device, const char* name)
{
    const GLEntryPoints& gl = device.GetDispatch().gl;
    const GLuint program = device.GetDispatch().GetProgram();
    std::vector<float> values(16, 0.0f);
    gl.glGetUniformfv(program, gl.glGetUniformLocation(program, name), values.data());
    return values;
}

// What a program reads of the camera's pass: camera space with +z forward (a point 5 units in front of the
// camera at (1, 2, -10) lies at z = 5, one to its right at x = 1) and the camera's orthographic projection
// (size 3 over the 64x48 target: x scale 1 / 4, y scale 1 / 3).
TEST_F(CameraFrames, AProgramReadsTheCamerasSpaceAndProjection)
{
    Camera* camera = MakeCamera("Probe Camera", 0.0f, Rectf{0, 0, 1, 1}, ColorRGBA{0, 0, 0, 1});
    ASSERT_NE(camera, nullptr);
    InitPropertyNameRegistry(); // the programs' uniforms find the built-in names
    static_cast<Quarn::Transform*>(camera->GetGameObject().FindTransform())->SetLocalPosition({1.0f, 2.0f, -10.0f});
    camera->SetOrthographicSize(3.0f);
    camera->SetNear(0.5f);
    camera->SetFar(20.5f);
    m_Device->BeginFrame();
    camera->PrepareRenderPass(*GetGlobalPassContext(), 2);
    TestProgram program(4, kCameraGlobalsProgram);
    ASSERT_TRUE(program.program->IsSupported());
    // Bound as a pass binds it: the program's values resolve past the context's sheet to the built-in ones.
    dynamic_array<uint8_t> values(kMemTempAlloc);
    program.out.params->WriteValuesMainThread(nullptr, &GetGlobalPassContext()->properties, values, nullptr);
    GpuProgram* programs[6] = {nullptr, program.program};
    const GpuProgramParameters* params[6] = {nullptr, program.out.params};
    const uint8_t* buffers[6] = {nullptr, values.data()};
    m_Device->SetShadersThreadable(programs, params, buffers);
    TestMesh triangle;
    MakeColorTriangle(*m_Device, triangle);
    triangle.Draw(*m_Device, program);

    Matrix4x4f toCamera;
    const std::vector<float> w = ProgramMatrix(*m_Device, "_WorldToCamera");
    std::copy(w.begin(), w.end(), toCamera.m_Data);
    const Vector3f ahead = toCamera.MultiplyPoint3(Vector3f{1.0f, 2.0f, -5.0f});
    const Vector3f right = toCamera.MultiplyPoint3(Vector3f{2.0f, 2.0f, -10.0f});
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.z, 5.0f, 1e-5f);
    EXPECT_NEAR(right.x, 1.0f, 1e-5f);
    EXPECT_NEAR(right.z, 0.0f, 1e-5f);

    const std::vector<float> p = ProgramMatrix(*m_Device, "quarn_CameraProjection");
    EXPECT_NEAR(p[0], 0.25f, 1e-6f);
    EXPECT_NEAR(p[5], 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(p[10], -2.0f / 20.0f, 1e-6f); // -2 / (far - near)
    EXPECT_NEAR(p[14], -21.0f / 20.0f, 1e-6f); // -(far + near) / (far - near)
    EXPECT_FLOAT_EQ(p[15], 1.0f);
    EXPECT_FLOAT_EQ(p[11], 0.0f);
    m_Device->EndFrame();
}
} // namespace

namespace
{
/// Draws a quad over the whole target with `program`, its values written from the device's built-in values and
/// the context's properties as they are now.
void DrawFullQuad(GfxDeviceGLES& device, const TestProgram& program, const ShaderPassContext& context)
{
    dynamic_array<uint8_t> values(kMemTempAlloc);
    program.out.params->WriteValuesMainThread(nullptr, &context.properties, values, nullptr);
    GpuProgram* programs[6] = {nullptr, program.program};
    const GpuProgramParameters* params[6] = {nullptr, program.out.params};
    const uint8_t* buffers[6] = {nullptr, values.data()};
    device.SetShadersThreadable(programs, params, buffers);
    TestMesh quad;
    MakeTexturedQuad(device, quad, -1.0f, -1.0f, 1.0f, 1.0f);
    quad.Draw(device, program);
}

// Lit by the uploaded light: white × _LightColor0 × N·L, with a local light's attenuation 1 / (1 + 25 d²)
// from _LightMatrix0 (d² the squared distance over the squared range); the quad faces -z.
const char* const kLitQuadProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in vec4 in_POSITION0;\nout highp vec3 worldPos;\n"
    "void main() { worldPos = in_POSITION0.xyz; gl_Position = vec4(in_POSITION0.xy, 0.0, 1.0); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision highp float;\nin highp vec3 worldPos;\nout vec4 fragColor;\n"
    "uniform highp vec4 _WorldSpaceLightPos0;\nuniform highp vec4 _LightColor0;\nuniform highp mat4 _LightMatrix0;\n"
    "void main() {\n"
    "  vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;\n"
    "  float ndotl = max(0.0, dot(vec3(0.0, 0.0, -1.0), normalize(toLight)));\n"
    "  vec3 lightCoord = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;\n"
    "  float atten = _WorldSpaceLightPos0.w == 0.0 ? 1.0 : 1.0 / (1.0 + 25.0 * dot(lightCoord, lightCoord));\n"
    "  fragColor = vec4(_LightColor0.rgb * ndotl * atten, 1.0);\n"
    "}\n"
    "#endif\n";

// The values a light uploads reach a program: a white quad facing a directional light of colour
// (1, 0.5, 0.25) along its normal reads that colour; a point light half its range in front of the quad's
// centre lights it by the colour times the attenuation at a quarter of the squared range.
TEST_F(CameraFrames, AQuadFacingALightReadsTheLightsColourAndAPointLightsAttenuation)
{
    InitPropertyNameRegistry();
    const struct
    {
        const char* what;
        int32_t type;
        Vector3f position;
        float expectedScale;
    } lights[] = {
        {"directional", kLightDirectional, {0, 0, -5}, 1.0f},
        {"point at half its range", kLightPoint, {0, 0, -5}, ComputeLightAttenuation(0.25f)},
    };
    for (const auto& c : lights)
    {
        SCOPED_TRACE(c.what);
        SharedLightData* data = QUARN_NEW(SharedLightData, kMemVertexData)();
        data->Reset();
        data->m_Type = c.type;
        data->m_Range = 10.0f;
        data->m_Color = ColorRGBA{1.0f, 0.5f, 0.25f, 1.0f};
        Matrix4x4f m;
        m.SetTranslate(c.position);
        data->SetTransformMatrices(m);
        data->Precalc();
        ActiveLight record;
        record.lightData = data;
        record.type = c.type;
        ShaderPassContext context;
        SetupForwardAddLight(record, context, 1.0f);

        m_Device->BeginFrame();
        RenderTexture::SetActive(m_Target, 0, -1, 0);
        SetFlatDrawState(*m_Device);
        TestProgram program(4, kLitQuadProgram);
        ASSERT_TRUE(program.program->IsSupported());
        DrawFullQuad(*m_Device, program, context);
        m_Frame.assign(size_t(kWidth * kHeight * 4), 0);
        ImageReference image(kWidth, kHeight, kWidth * 4, kImageRGBA32, m_Frame.data());
        EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kWidth, kHeight, 0, 0));
        m_Device->EndFrame();
        // The centre pixel: 255, 127.5 and 63.75 scaled.
        const std::vector<uint8_t> pixel = Pixel(kWidth / 2, kHeight / 2);
        EXPECT_NEAR(pixel[0], 255.0f * c.expectedScale, 1.01f);
        EXPECT_NEAR(pixel[1], 127.5f * c.expectedScale, 1.01f);
        EXPECT_NEAR(pixel[2], 63.75f * c.expectedScale, 1.01f);
        data->Release(kMemVertexData);
    }
}

// Reads every vertex-lit light slot, so that all of them stay active uniforms of the program.
const char* const kVertexLitProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in vec4 in_POSITION0;\nout highp vec4 lit;\n"
    "uniform highp vec4 quarn_LightColor[8];\nuniform highp vec4 quarn_LightPosition[8];\n"
    "uniform highp vec4 quarn_SpotDirection[8];\nuniform highp vec4 quarn_LightAtten[8];\n"
    "uniform highp vec4 quarn_VertexLightParams;\n"
    "void main() { lit = quarn_VertexLightParams;\n"
    "  for (int i = 0; i < 8; ++i) lit += quarn_LightColor[i] + quarn_LightPosition[i] + quarn_SpotDirection[i] +"
    " quarn_LightAtten[i];\n"
    "  gl_Position = vec4(in_POSITION0.xy, 0.0, 1.0); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision highp float;\nin highp vec4 lit;\nout vec4 fragColor;\n"
    "void main() { fragColor = vec4(fract(lit.xyz), 1.0); }\n"
    "#endif\n";

// The vertex-lit lights as a program receives them: in view space (the view here moves by (1, 2, 3) and
// mirrors z), colour times fade with alpha 1, a directional light's direction towards it with w 0, a local
// light's position with w 1, a spot light's direction and cone terms, the slots past the lights dark and
// the light count; the spot light sets "SPOT" alone.
TEST_F(CameraFrames, TheVertexLitLightsReachAProgramInViewSpace)
{
    InitPropertyNameRegistry();
    // Each light's forward axis is +x.
    Matrix4x4f turned;
    turned.SetIdentity();
    turned.m_Data[0] = 0.0f, turned.m_Data[2] = -1.0f;
    turned.m_Data[8] = 1.0f, turned.m_Data[10] = 0.0f;
    const struct
    {
        int32_t type;
        Vector3f position;
        float range;
        float fade;
    } placed[] = {
        {kLightDirectional, {0, 0, 0}, 10.0f, 1.0f},
        {kLightPoint, {3, 0, -1}, 5.0f, 0.5f},
        {kLightSpot, {0, 1, -2}, 4.0f, 1.0f},
    };
    std::vector<SharedLightData*> data;
    std::vector<ActiveLight> records;
    for (const auto& place : placed)
    {
        SharedLightData* light = QUARN_NEW(SharedLightData, kMemVertexData)();
        light->Reset();
        light->m_Type = place.type;
        light->m_Range = place.range;
        light->m_SpotAngle = 60.0f;
        light->m_Color = ColorRGBA{1.0f, 0.5f, 0.25f, 0.5f};
        Matrix4x4f m = turned;
        m.m_Data[12] = place.position.x, m.m_Data[13] = place.position.y, m.m_Data[14] = place.position.z;
        light->SetTransformMatrices(m);
        light->Precalc();
        data.push_back(light);
        ActiveLight record;
        record.lightData = light;
        record.type = place.type;
        record.fade = place.fade;
        records.push_back(record);
    }
    const ActiveLight* lights[3] = {&records[0], &records[1], &records[2]};

    m_Device->BeginFrame();
    RenderTexture::SetActive(m_Target, 0, -1, 0);
    SetFlatDrawState(*m_Device);
    Matrix4x4f view;
    view.SetIdentity();
    view.Get(2, 2) = -1.0f;
    view.Get(0, 3) = 1.0f, view.Get(1, 3) = 2.0f, view.Get(2, 3) = 3.0f;
    m_Device->SetViewMatrix(view);
    ShaderPassContext context;
    // A first upload of eight lights, so that the slots the second leaves behind must go dark.
    const ActiveLight* eight[8] = {lights[1], lights[1], lights[1], lights[1], lights[1], lights[1], lights[1], lights[1]};
    SetupVertexLitLights(8, eight, context);
    SetupVertexLitLights(3, lights, context);
    EXPECT_TRUE(context.keywords.IsEnabled(GetOrCreateShaderKeyword("SPOT")));
    EXPECT_FALSE(context.keywords.IsEnabled(GetOrCreateShaderKeyword("POINT")));

    TestProgram program(4, kVertexLitProgram);
    ASSERT_TRUE(program.program->IsSupported());
    DrawFullQuad(*m_Device, program, context);

    const GLuint name = static_cast<GlslGpuProgramGLES*>(program.program)->GetProgram();
    const auto& gl = m_Device->GetDispatch().gl;
    const auto uniform = [&](const std::string& what) {
        std::vector<float> v(4, -99.0f);
        const GLint location = gl.glGetUniformLocation(name, what.c_str());
        EXPECT_GE(location, 0) << what;
        if (location >= 0)
            gl.glGetUniformfv(name, location, v.data());
        return v;
    };
    const auto expect = [&](const std::string& what, const std::vector<float>& expected) {
        const std::vector<float> got = uniform(what);
        for (size_t c = 0; c < 4; ++c)
            EXPECT_NEAR(got[c], expected[c], 1e-4f) << what << " component " << c;
    };
    const float outer = std::cos(3.14159265f / 6.0f), inner = std::cos(3.14159265f / 12.0f);
    const struct
    {
        const char* what;
        std::vector<float> colour, position, spotDirection, atten;
    } slots[] = {
        {"directional: towards the light, against +x", {1, 0.5f, 0.25f, 1}, {-1, 0, 0, 0}, {0, 0, 1, 0},
         {-1, 1, 0, 100}},
        {"point at (3, 0, -1) with fade 0.5", {0.5f, 0.25f, 0.125f, 1}, {4, 2, 4, 1}, {0, 0, 1, 0}, {-1, 1, 1, 25}},
        {"spot at (0, 1, -2), 60 degrees", {1, 0.5f, 0.25f, 1}, {1, 3, 5, 1}, {-1, 0, 0, 0},
         {outer, 1.0f / (inner - outer), 25.0f / 16.0f, 16}},
    };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(slots[i].what);
        const std::string at = "[" + std::to_string(i) + "]";
        expect("quarn_LightColor" + at, slots[i].colour);
        expect("quarn_LightPosition" + at, slots[i].position);
        expect("quarn_SpotDirection" + at, slots[i].spotDirection);
        expect("quarn_LightAtten" + at, slots[i].atten);
    }
    for (int i = 3; i < 8; ++i)
    {
        const std::string at = "[" + std::to_string(i) + "]";
        expect("quarn_LightColor" + at, {0, 0, 0, 0});
        expect("quarn_LightPosition" + at, {0, 0, 1, 0});
    }
    expect("quarn_VertexLightParams", {3, 0, 1, 0});

    // Without lights every slot is dark, the count 0 and no light keyword set.
    SetupVertexLitLights(0, nullptr, context);
    EXPECT_FALSE(context.keywords.IsEnabled(GetOrCreateShaderKeyword("SPOT")));
    DrawFullQuad(*m_Device, program, context);
    expect("quarn_LightColor[2]", {0, 0, 0, 0});
    expect("quarn_VertexLightParams", {0, 0, 1, 0});
    m_Device->EndFrame();
    for (SharedLightData* light : data)
        light->Release(kMemVertexData);
}
} // namespace

namespace
{
class CountingParticles : public IParticleSystem
{
public:
    void SyncJobs() override { ++syncs; }
    int syncs = 0;
};

class OneFrameRenderer : public BaseRenderer
{
public:
    OneFrameRenderer() : BaseRenderer(kRendererIntermediate) {}
};

// The frame steps around the passes: a registered particle module finishes its jobs before the renderers are
// brought up to date, and a frame that renders nothing drops the cameras' one-frame renderers.
TEST_F(CameraFrames, AFrameSyncsTheParticleJobsFirstAndASkippedFrameDropsTheOneFrameRenderers)
{
    CountingParticles particles;
    SetIParticleSystem(&particles);
    PrepareRenderersForFrame();
    SetIParticleSystem(nullptr);
    PrepareRenderersForFrame();
    EXPECT_EQ(particles.syncs, 1);

    Camera* onScreen = MakeCamera("Main Camera", 0.0f, Rectf{0, 0, 1, 1}, ColorRGBA{0, 0, 0, 1});
    ASSERT_NE(onScreen, nullptr);
    OneFrameRenderer renderer;
    onScreen->GetIntermediateRenderers().Add(&renderer);
    ASSERT_EQ(onScreen->GetIntermediateRenderers().GetCount(), 1u);
    SkipFrameRendering();
    EXPECT_EQ(onScreen->GetIntermediateRenderers().GetCount(), 0u);
}
} // namespace
