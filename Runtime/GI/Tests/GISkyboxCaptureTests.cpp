// The sky captured into the GI environment on the GL device: a sphere sky lands on each face in cube-map order
// with each texel looking its own way, a six-sided sky draws each face with its pass, the sky's sun direction,
// the device's state as before afterwards; the two sky geometries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/SRGBCurve.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/BuiltinShaderParamValues.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/GI/Updates/GISkyboxCapture.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Lighting/Skybox/SkyboxMeshes.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tools/TestSupport/StoredShaderFromText.h"

namespace
{
// Small enough to check each texel: a cube is 4 * 4 texels * 6 faces * 4 channels = 384 floats.
constexpr int kResolution = 4;

// Runs each test with a live GLES device, the sky's shaders and materials owned by the fixture,
// and a temporary render texture pool. Set-up and tear-down mirror each other: what was made on
// the device is released before the device stops.
class GISkyboxCapture : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a context.
        ASSERT_TRUE(GLTestContextReady()) << GLTestContextError();
        ObjectTests::ObjectFixture::SetUp();
        InitPropertyNameRegistry();
        m_Device = StartTestDeviceGLES();
        ASSERT_NE(m_Device, nullptr);
        InstallTempRenderTextureOps();
        // A pool that already exists is used as it is; the flag makes TearDown destroy only a pool
        // created here.
        if (GetTempRenderTexturePool() == nullptr)
            m_OwnPool = CreateTempRenderTexturePool() != nullptr;
    }
    void TearDown() override
    {
        // The sky meshes, the pool and the objects go first, while the device they were used with
        // is still running.
        ReleaseSkyboxMeshes();
        if (m_OwnPool)
        {
            GetTempRenderTexturePool()->Cleanup();
            DestroyTempRenderTexturePool();
        }
        for (Object* object : m_Objects)
            Object::DeleteObject(object);
        ObjectTests::ObjectFixture::TearDown();
        StopTestDeviceGLES();
    }

    // Wraps the passes in a one-SubShader shader and makes a material from it. Both are listed for
    // deletion in TearDown, so callers must not delete them. Returns null when the shader cannot
    // be built.
    Quarn::Material* Sky(const std::string& passes)
    {
        Shader* shader = StoredShaderFromText("Shader \"Test/Sky\" { SubShader { " + passes + "} }");
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return one; the null check below does the stopping.
        EXPECT_NE(shader, nullptr);
        if (shader == nullptr)
            return nullptr;
        m_Objects.push_back(shader);
        EXPECT_TRUE(shader->IsSupported());
        Quarn::Material* material = Quarn::Material::CreateMaterial(shader, 0);
        m_Objects.push_back(material);
        return material;
    }

    /// The cube the capture fills, every texel -1 before.
    std::vector<float> Capture(RenderSettings& settings, bool expected = true)
    {
        // The test skies write no negative colour, so a texel the capture misses keeps -1 and
        // shows up in the comparisons.
        std::vector<float> cube(size_t(kResolution * kResolution * 6 * 4), -1.0f);
        EXPECT_EQ(CaptureGISkybox(settings, kResolution, cube.data()), expected);
        return cube;
    }

    GfxDeviceGLES* m_Device = nullptr;
    bool m_OwnPool = false;
    std::vector<Object*> m_Objects;
};

const float* TexelOf(const std::vector<float>& cube, int face, int x, int y)
{
    // Faces follow one another, each row by row with four floats a texel: face 1, x 2, y 3 starts
    // at ((1 * 4 + 3) * 4 + 2) * 4 = 120.
    return &cube[size_t(((face * kResolution + y) * kResolution + x) * 4)];
}

/// A captured channel back in the gamma-space value the sky wrote (the capture makes it linear).
float Written(float linear)
{
    return LinearToGammaSpace(linear);
}

/// Where texel (x, y) of a cube-map face looks: +X, -X, +Y, -Y, +Z, -Z, the first row toward +Y on the side
/// faces, toward +Z on +Y and toward -Z on -Y.
Vector3f CubeMapDirection(int face, int x, int y)
{
    // Texel centres mapped to -1..1: at resolution 4 the columns and rows lie at -0.75, -0.25,
    // 0.25 and 0.75, so face 0, texel 0,0 looks along (1, 0.75, 0.75) before normalizing.
    const float s = 2.0f * (float(x) + 0.5f) / kResolution - 1.0f, t = 2.0f * (float(y) + 0.5f) / kResolution - 1.0f;
    const Vector3f directions[6] = {{1, -t, -s}, {-1, -t, s}, {s, 1, t}, {s, -1, -t}, {s, -t, 1}, {-s, -t, -1}};
    return Normalize(directions[face]);
}
} // namespace

TEST_F(GISkyboxCapture, ASphereSkyFillsEachFaceInCubeMapOrderWithEachTexelLookingItsOwnWay)
{
    RenderSettings settings(kMemBaseObject, kCreateObjectDefault);
    // Stores the view direction as a colour, with -1..1 squeezed into 0..1 because a colour
    // channel may not hold negative values.
    Quarn::Material* sky = Sky(TestSkyPass("colour = vec4(dir * 0.5 + 0.5, 1.0);"));
    ASSERT_NE(sky, nullptr);
    settings.SetSkyboxMaterial(sky);
    const std::vector<float> cube = Capture(settings);
    for (int face = 0; face < 6; ++face)
        for (int y = 0; y < kResolution; ++y)
            for (int x = 0; x < kResolution; ++x)
            {
                const float* texel = TexelOf(cube, face, x, y);
                // Undoes both steps in reverse order: first back to the gamma value the shader
                // wrote, then from 0..1 to -1..1.
                const Vector3f seen{Written(texel[0]) * 2 - 1, Written(texel[1]) * 2 - 1, Written(texel[2]) * 2 - 1};
                const Vector3f expected = CubeMapDirection(face, x, y);
                // A cosine of 0.995 allows under 6 degrees. Neighbouring texel centres, even
                // across a cube edge, are at least about 14 degrees apart, so a swapped, mirrored
                // or shifted texel fails.
                EXPECT_GT(Dot(Normalize(seen), expected), 0.995f)
                    << "face " << face << " texel " << x << "," << y << " looks at " << seen.x << "," << seen.y << ","
                    << seen.z << " not " << expected.x << "," << expected.y << "," << expected.z;
                EXPECT_EQ(texel[3], 1.0f);
            }
}

TEST_F(GISkyboxCapture, ASixSidedSkyDrawsEachFaceWithItsPassScaledByTheIntensity)
{
    RenderSettings settings(kMemBaseObject, kCreateObjectDefault);
    std::string passes;
    // Each pass writes its own red, from 1/8 to 6/8, so the colour found on a face tells which
    // pass drew it.
    for (int pass = 0; pass < 6; ++pass)
        passes += TestSkyPass("colour = vec4(" + std::to_string(pass + 1) + ".0 / 8.0, 0.0, 0.0, 1.0);");
    Quarn::Material* sky = Sky(passes);
    ASSERT_NE(sky, nullptr);
    settings.SetSkyboxMaterial(sky);
    settings.SetAmbientIntensity(0.5f);
    const std::vector<float> cube = Capture(settings);
    // The passes come in the order +Z, -Z, +X, -X, +Y, -Y, unlike the cube-map faces, so +X at
    // face 0 takes pass 2.
    const int passOfFace[6] = {2, 3, 4, 5, 0, 1}; // +X, -X, +Y, -Y, +Z, -Z
    for (int face = 0; face < 6; ++face)
    {
        // Face +X has pass 2, red 3/8. The intensity scales that gamma value before it is made
        // linear: 0.5 * 0.375 = 0.1875, about 0.029 linear. Scaling after the conversion would
        // give about 0.058.
        const float written = float(passOfFace[face] + 1) / 8.0f;
        for (int y = 0; y < kResolution; ++y)
            for (int x = 0; x < kResolution; ++x)
                EXPECT_NEAR(TexelOf(cube, face, x, y)[0], GammaToLinearSpace(0.5f * written), 2e-3f)
                    << "face " << face << " texel " << x << "," << y;
    }
}

TEST_F(GISkyboxCapture, TheSkySeesTheNamedSunsDirectionAndTheDeviceStateComesBack)
{
    RenderSettings settings(kMemBaseObject, kCreateObjectDefault);
    Quarn::GameObject* go = CreateGameObjectWithComponents("Sun", "Transform", "Light", nullptr);
    ASSERT_NE(go, nullptr);
    m_Objects.push_back(go);
    // Components are stored in the order they were named, so index 0 is the Transform and index 1
    // the Light.
    auto* sun = dynamic_cast<Light*>(&go->GetComponentAtIndex(1));
    ASSERT_NE(sun, nullptr);
    // Turned a quarter about y: its forward axis is +x, so it shines from -x.
    static_cast<Quarn::Transform*>(go->FindTransform())->SetLocalRotation(Quaternionf{0, std::sqrt(0.5f), 0, std::sqrt(0.5f)});
    const struct
    {
        const char* name;
        Light* sun;
        // Points toward the sun, opposite to the light's forward axis; with no sun named the
        // result is (0, 0, -1).
        Vector3f direction;
    } cases[] = {{"no sun", nullptr, {0, 0, -1}}, {"a sun turned a quarter", sun, {-1, 0, 0}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        settings.SetSun(c.sun);
        const Vector3f direction = GISkyboxSunDirection(settings);
        EXPECT_NEAR(direction.x, c.direction.x, 1e-5f);
        EXPECT_NEAR(direction.y, c.direction.y, 1e-5f);
        EXPECT_NEAR(direction.z, c.direction.z, 1e-5f);
    }

    // The sky sees the named sun (set last, the turned one) shining from -x, in black.
    settings.SetSkyboxMaterial(Sky(TestSkyPass("colour = vec4(lightPosition.xyz * 0.5 + 0.5, 1.0) + lightColour;")));
    {
        const std::vector<float> cube = Capture(settings);
        for (int face = 0; face < 6; ++face)
        {
            // This sky's colour does not depend on the view direction, so one texel a face is
            // enough.
            const float* texel = TexelOf(cube, face, 1, 2);
            EXPECT_NEAR(Written(texel[0]) * 2 - 1, -1.0f, 5e-3f) << "face " << face;
            EXPECT_NEAR(Written(texel[1]) * 2 - 1, 0.0f, 5e-3f) << "face " << face;
            EXPECT_NEAR(Written(texel[2]) * 2 - 1, 0.0f, 5e-3f) << "face " << face;
        }
    }
    int lightPosition = -1, lightColor = -1;
    ASSERT_TRUE(FindBuiltinVector("_WorldSpaceLightPos0", &lightPosition));
    ASSERT_TRUE(FindBuiltinVector("_LightColor0", &lightColor));
    BuiltinShaderParamValues& builtins = m_Device->GetBuiltinParamValues();
    // Values unlike those the capture sets for its sky, the direction (-1, 0, 0) and black, so a
    // vector that is not put back is noticed.
    builtins.vectors[lightPosition] = Vector4f{0.25f, 0.5f, 0.75f, 1.0f};
    builtins.vectors[lightColor] = Vector4f{1, 1, 1, 1};
    Matrix4x4f view;
    view.SetTranslate({1, 2, 3});
    // A translation, so that a view matrix left behind by the capture or reset to identity differs
    // from it.
    m_Device->SetViewMatrix(view);
    // The cube is dropped; this second capture runs only for what it leaves behind on the device.
    Capture(settings);
    EXPECT_EQ(builtins.vectors[lightPosition], (Vector4f{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(builtins.vectors[lightColor], (Vector4f{1, 1, 1, 1}));
    EXPECT_EQ(m_Device->GetViewMatrix(), view);
    // The test sets neither inverted culling nor an active render texture, so both are expected to
    // be off.
    EXPECT_FALSE(m_Device->GetInvertCulling());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(GISkyboxCapture, NothingIsCapturedWithoutAnOutputAResolutionOrASky)
{
    RenderSettings settings(kMemBaseObject, kCreateObjectDefault);
    std::vector<float> cube(size_t(kResolution * kResolution * 6 * 4), -1.0f);
    EXPECT_FALSE(CaptureGISkybox(settings, kResolution, cube.data())) << "no sky material";
    // With a working sky in place, the next two calls can fail only for the null output and the
    // zero resolution.
    settings.SetSkyboxMaterial(Sky(TestSkyPass("colour = vec4(1.0);")));
    EXPECT_FALSE(CaptureGISkybox(settings, kResolution, nullptr));
    EXPECT_FALSE(CaptureGISkybox(settings, 0, cube.data()));
    // All three refused calls were made before this check, and none may have written to the
    // buffer, not even a clear.
    EXPECT_EQ(cube, std::vector<float>(cube.size(), -1.0f));
}

TEST(SkyboxMeshes, TheCubeHasItsSixFacesAndTheSphereIsAClosedUnitSphereWoundOneWay)
{
    const std::vector<uint8_t> cube = BuildSkyboxCubeVertices();
    // 6 faces * 2 triangles * 3 vertices = 36 vertices of 24 bytes: position at 0, colour at 12,
    // coordinate at 16.
    ASSERT_EQ(cube.size(), 864u);
    // Face 2 (+x) starts at its top-left corner (1, 1, 1) with coordinate (0, 1); every colour is white.
    float first[5];
    // The buffer is plain bytes, so the floats are copied out and not read through a cast pointer.
    // Face 2 starts at byte 2 * 6 * 24 = 288.
    std::memcpy(first, &cube[2 * 6 * 24], 12);
    std::memcpy(first + 3, &cube[2 * 6 * 24 + 16], 8);
    EXPECT_EQ(std::vector<float>(first, first + 5), (std::vector<float>{1, 1, 1, 0, 1}));
    for (size_t v = 0; v < 36; ++v)
    {
        uint32_t colour = 0;
        std::memcpy(&colour, &cube[v * 24 + 12], 4);
        EXPECT_EQ(colour, 0xFFFFFFFFu) << v;
    }

    const std::vector<SkyboxSphereVertex> sphere = BuildSkyboxSphereVertices();
    // The sphere has no index buffer: three vertices in a row make one triangle, which the loop
    // below relies on.
    ASSERT_EQ(sphere.size() % 3, 0u);
    // 512 triangles are 8 split into four three times over: 8 * 4 * 4 * 4.
    ASSERT_GT(sphere.size(), 512u * 3) << "more than the three subdivisions alone";
    double area = 0;
    int outward = 0;
    for (size_t t = 0; t < sphere.size(); t += 3)
    {
        Vector3f p[3];
        for (int k = 0; k < 3; ++k)
        {
            p[k] = Vector3f{sphere[t + k].position[0], sphere[t + k].position[1], sphere[t + k].position[2]};
            EXPECT_NEAR(Magnitude(p[k]), 1.0f, 1e-5f);
            // On a unit sphere about the origin a vertex's position is also its view direction, so
            // the two must agree to the last bit.
            EXPECT_EQ(std::memcmp(sphere[t + k].position, sphere[t + k].direction, 12), 0);
        }
        // The cross product is twice the triangle's area in length, and its side depends on the
        // winding, so it serves both sums.
        const Vector3f normal = Cross(p[1] - p[0], p[2] - p[0]);
        area += 0.5 * Magnitude(normal);
        // The sum of the corners points from the centre through the triangle, so a positive dot
        // product means the normal faces outward. A triangle without area gives zero and is not
        // counted, which fails the check below.
        outward += Dot(normal, p[0] + p[1] + p[2]) > 0 ? 1 : 0;
    }
    EXPECT_EQ(outward, int(sphere.size() / 3)) << "every triangle wound the same way";
    // Flat triangles inside the unit sphere cover a little less than its 4 pi; an overlap or a lost triangle
    // would leave that band.
    EXPECT_LT(area, 4 * M_PI);
    // 4 pi is about 12.566, so the area has to lie between about 12.378 and that.
    EXPECT_GT(area, 0.985 * 4 * M_PI);
}
