// Built-in shaders and materials the data builder writes, drawn on the GL device the way the player draws
// them: read back from the built-in resources file (program blob included), parsed and converted for the
// device, and applied through a material's pass; a texture reaches the material's sheet as a texture.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Platform/GIKit/Tests/GlimmerKitTestSupport.h"
#include "Platform/GIKit/Update/GlimmerMaterials.h"
#include "Platform/GIKit/Update/GlimmerUpdateManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/GI/Data/RadiosityDataStore.h"
#include "Runtime/GI/Mapping/GISceneMapping.h"
#include "Runtime/GI/MetaPass/GIMetaPass.h"
#include "Runtime/GI/Runtime/RealtimeGIManager.h"
#include "Runtime/GI/Settings/LightmapSettings.h"
#include "Runtime/GI/Tests/GITestSupport.h"
#include "Runtime/GI/Updates/GIAlbedoUpdates.h"
#include "Runtime/GI/Workers/HLRTManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Gfx/Core/Device/BuiltinShaderParamValues.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GoldenImage.h"
#include "Runtime/LegacyGUI/Drawing/GUITextureDrawing.h"
#include "Runtime/Camera/Rendering/Culling/ActiveLights.h"
#include "Runtime/Lighting/Forward/ForwardLightSetup.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Camera/Interface/CurrentCamera.h"
#include "Runtime/Camera/Rendering/RenderStateHelpers.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Camera/Rendering/RenderTargetUtilities.h"
#include "Runtime/Camera/Rendering/Filters/GraphicsBlit.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/BuiltinShaders/BuiltinShaderFiles.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/Builtins/BuiltinTextures.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas/DefaultCanvasMaterial.h"
#include "Runtime/Textures/Tests/TexturesTestSupport.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"

using namespace LoadingTests;

namespace
{
/// Draws `draw` into a 256x256 RGBA8 target cleared to a dark blue, with identity transforms, and reads it
/// back (rows bottom-up).
std::vector<uint8_t> RenderInto(GfxDeviceGLES& device, const std::function<void(GfxDeviceGLES&)>& draw)
{
    constexpr int kSize = 256;
    RenderSurfaceHandle color = device.CreateRenderColorSurface(NextTextureID(), kSize, kSize, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(TextureID(0), kSize, kSize, 1, kTexDim2D, 2, 0);
    RenderSurfaceBase* colors[1] = {color.object};
    device.SetRenderTargets(BuildRenderTargetSetup(1, colors, depth.object, 0, -1, 0));
    const float clear[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    device.Clear(7, clear, 1.0f, 0);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);
    draw(device);
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    ImageReference image(kSize, kSize, kSize * 4, kImageRGBA32, pixels.data());
    EXPECT_TRUE(device.ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
    device.SetRenderTargets(RenderTargetSetup{});
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    return pixels;
}

/// A quad of vertices of one colour, white unless given (position, colour, texture coordinates 0..1), as two
/// indexed triangles.
struct SpriteQuad
{
    static constexpr uint8_t kWhiteVertices[4] = {255, 255, 255, 255};

    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;

    SpriteQuad(GfxDeviceGLES& device, float x0, float y0, float x1, float y1,
               const uint8_t (&colour)[4] = kWhiteVertices)
    {
        const uint8_t r = colour[0], g = colour[1], b = colour[2], a = colour[3];
        struct Vertex
        {
            float x, y, z;
            uint8_t r, g, b, a;
            float u, v;
        };
        const Vertex corners[4] = {{x0, y0, 0, r, g, b, a, 0, 0},
                                   {x1, y0, 0, r, g, b, a, 1, 0},
                                   {x1, y1, 0, r, g, b, a, 1, 1},
                                   {x0, y1, 0, r, g, b, a, 0, 1}};
        const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
        vertices = device.CreateVertexBuffer();
        device.UpdateBuffer(vertices, 0, 0, sizeof(corners), corners, 0);
        indices = device.CreateIndexBuffer();
        device.UpdateBuffer(indices, 0, 0, sizeof(triangles), triangles, 0);
        VertexChannelsInfo layout{};
        layout.channels[0] = ChannelInfo{0, 0, 0, 3};
        layout.channels[2] = ChannelInfo{0, 12, 2, 4};
        layout.channels[3] = ChannelInfo{0, 16, 0, 2};
        declaration = device.GetVertexDeclaration(layout);
    }
    ~SpriteQuad()
    {
        if (GfxDeviceGLES* device = GetRealGfxDeviceGLES())
        {
            device->DeleteBuffer(vertices);
            device->DeleteBuffer(indices);
        }
    }
    void Draw(GfxDeviceGLES& device, const VertexChannelMap& channels) const
    {
        const VertexStreamSource stream{vertices, 24};
        DrawBuffersRange range;
        range.topology = 0;
        range.indexCount = 6;
        range.vertexCount = 4;
        device.DrawFromBuffers(indices, &stream, 1, &range, 1, declaration, channels);
    }
};

class BuiltinShaderDraw : public LoadingFixture
{
protected:
    void SetUp() override
    {
        LoadingFixture::SetUp();
        if (Object::FindClassInfo(Texture2D::kClassID) == nullptr)
            RegisterTextureClasses();
        Object::InitializeAllClasses();
        ASSERT_TRUE(GLTestContextReady()) << "no GL context: " << GLTestContextError();
        m_Device = StartTestDeviceGLES();
        ASSERT_NE(m_Device, nullptr);
        if (Api() != kQuarnRenderingAPIOpenGLES3)
        {
            DestroyGfxDevice(&GetGfxDevice());
            QuarnSetSelectedRenderingAPI(Api());
            ASSERT_NE(InitializeGfxDevice(0), nullptr);
            m_Device = GetRealGfxDeviceGLES();
            ASSERT_NE(m_Device, nullptr);
        }
        const char* root = std::getenv("QUARN_SOURCE_DIR");
        ASSERT_NE(root, nullptr);
        std::system(("mkdir -p '" + Path("Data") + "'").c_str());
        ASSERT_TRUE(WriteDefaultResources(m_Folder.c_str(), root));
        DeleteAllObjects();
        GetPersistentManager().SetPathRemap("library/quarn default resources",
                                            Path("Data/quarn default resources").c_str());
        InitializeBuiltinResources();
    }

    void TearDown() override
    {
        // Pooled render textures are objects: the pool goes before them.
        if (GetTempRenderTexturePool() != nullptr)
            DestroyTempRenderTexturePool();
        DeleteAllObjects();
        CleanupDefaultShader();
        StopTestDeviceGLES();
        LoadingFixture::TearDown();
    }

    /// The rendering API the device is made for.
    virtual int Api() const { return kQuarnRenderingAPIOpenGLES3; }

    static Shader* Builtin(const char* file)
    {
        return dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, file));
    }

    GfxDeviceGLES* m_Device = nullptr;
};

/// The same on a device of the lower level (GLSL ES 1.00 programs).
class BuiltinShaderDrawES2 : public BuiltinShaderDraw
{
protected:
    int Api() const override { return kQuarnRenderingAPIOpenGLES2; }
};

/// Each built-in shader is supported on the fixture's device and applies every pass without a message.
void ExpectEveryBuiltinShaderApplies()
{
    for (const char* file : kBuiltinShaderFiles)
    {
        SCOPED_TRACE(file);
        ConsoleCapture console;
        auto* shader = dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, file));
        ASSERT_NE(shader, nullptr);
        EXPECT_TRUE(shader->IsSupported());
        Quarn::Material* material = Quarn::Material::CreateMaterial(shader, 0);
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
        {
            ShaderPassContext context;
            EXPECT_NE(material->SetPass(pass, context, 0), nullptr) << "pass " << pass;
        }
        EXPECT_EQ(console.Text(), "");
    }
}

TEST_F(BuiltinShaderDraw, EveryBuiltinShaderIsSupportedAndItsProgramsCompile)
{
    ExpectEveryBuiltinShaderApplies();
}

TEST_F(BuiltinShaderDrawES2, EveryBuiltinShaderIsSupportedAndItsProgramsCompile)
{
    ASSERT_EQ(m_Device->GetDeviceLevel(), 1);
    ExpectEveryBuiltinShaderApplies();
}

/// The lit sprite shader's base pass applies without a message under each set of receiving keywords, with and
/// without vertex lights (the native variants where the device compares in its samplers).
void ExpectTheLitSpriteReceivingVariantsApply()
{
    auto* shader =
        dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, "Sprites-Lit.shader"));
    ASSERT_NE(shader, nullptr);
    Quarn::Material* material = Quarn::Material::CreateMaterial(shader, 0);
    ASSERT_NE(material, nullptr);
    for (const char* shadows : {"SHADOWS_DEPTH", "SHADOWS_DEPTH SHADOWS_NATIVE", "SHADOWS_SCREEN"})
        for (const char* vertexLights : {"", " VERTEXLIGHT_ON"})
        {
            const std::string keywords = std::string("DIRECTIONAL ") + shadows + vertexLights;
            SCOPED_TRACE(keywords);
            ConsoleCapture console;
            ShaderPassContext context;
            ShaderKeywordSetFromString(keywords, context.keywords);
            EXPECT_NE(material->SetPass(0, context, 0), nullptr);
            EXPECT_EQ(console.Text(), "");
        }
}

TEST_F(BuiltinShaderDraw, TheLitSpriteShadersReceivingVariantsApply)
{
    ExpectTheLitSpriteReceivingVariantsApply();
}

TEST_F(BuiltinShaderDrawES2, TheLitSpriteShadersReceivingVariantsApply)
{
    ASSERT_EQ(m_Device->GetDeviceLevel(), 1);
    ExpectTheLitSpriteReceivingVariantsApply();
}

TEST_F(BuiltinShaderDraw, TheColouredShaderDrawsTheGoldenTriangle)
{
    Shader* shader = Builtin("Internal-Colored.shader");
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->IsSupported());
    Quarn::Material* material = Quarn::Material::CreateMaterial(shader, 0);
    ASSERT_NE(material, nullptr);

    LogCapture log;
    const std::vector<uint8_t> pixels = RenderGoldenScene(*m_Device, false, [material](GfxDeviceGLES& gl) {
        Matrix4x4f identity;
        identity.SetIdentity();
        gl.SetProjectionMatrix(identity);
        gl.SetViewMatrix(identity);
        gl.SetWorldMatrix(identity);
        ShaderPassContext context;
        const VertexChannelMap* channels = material->SetPass(0, context, 0);
        ASSERT_NE(channels, nullptr);
        TestMesh triangle;
        MakeColorTriangle(gl, triangle);
        const VertexStreamSource stream{triangle.vertices, triangle.stride};
        DrawBuffersRange range;
        range.topology = 0;
        range.vertexCount = triangle.count;
        gl.DrawFromBuffers(nullptr, &stream, 1, &range, 1, triangle.declaration, *channels);
    });
    for (const std::string& message : log.Messages())
        EXPECT_EQ(message.rfind("Using memoryadresses", 0), 0u) << message; // the sanitizer heap's report only
    EXPECT_EQ(CheckGoldenSceneAnalytically(pixels), "");
    EXPECT_EQ(CompareWithGolden("scene", pixels, 256, 256, 2), "");
}
TEST_F(BuiltinShaderDraw, TheSpritesMaterialDrawsItsTextureTintedAndBlended)
{
    auto* material = dynamic_cast<Quarn::Material*>(
        GetBuiltinResourceManager().GetResource(Quarn::Material::kClassID, "Sprites-Default.mat"));
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->GetShader(), nullptr);
    ASSERT_TRUE(material->GetShader()->IsSupported());

    // Four quadrants: opaque red, green and blue, and a half-transparent white.
    const uint8_t quadrants[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}};
    std::vector<uint8_t> texels(4 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::copy_n(quadrants[(y / 2) * 2 + x / 2], 4, &texels[size_t(y * 4 + x) * 4]);
    auto* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->Reinitialize(4, 4, kTexFormatRGBA32, 0, 1, 1, 0));
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    ImageView level;
    ASSERT_TRUE(texture->GetWritableImageView(level, 0, 0));
    for (int y = 0; y < 4; ++y)
        std::copy_n(&texels[size_t(y) * 16], 16, level.GetRowPtr(y));
    texture->UploadToDevice(false);

    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    FastPropertyName tint;
    tint.Init("_Color");
    material->SetTexture(mainTex, texture);
    material->SetColor(tint, ColorRGBA{1.0f, 0.5f, 1.0f, 0.75f});
    EXPECT_EQ(material->GetTexture(mainTex), texture);

    LogCapture log;
    const std::vector<uint8_t> pixels = RenderInto(*m_Device, [material](GfxDeviceGLES& gl) {
        ShaderPassContext context;
        const VertexChannelMap* channels = material->SetPass(0, context, 0);
        ASSERT_NE(channels, nullptr);
        // Two overlapping sprites, so the blending shows.
        SpriteQuad(gl, -0.8f, -0.8f, 0.4f, 0.4f).Draw(gl, *channels);
        SpriteQuad(gl, -0.4f, -0.4f, 0.8f, 0.8f).Draw(gl, *channels);
    });
    for (const std::string& message : log.Messages())
        EXPECT_EQ(message.rfind("Using memoryadresses", 0), 0u) << message;
    EXPECT_EQ(CompareWithGolden("sprites-default", pixels, 256, 256, 2), "");
}

TEST_F(BuiltinShaderDraw, ApplyingTheSpritesPassAgainCallsGLOnlyForWhatChanged)
{
    auto* material = dynamic_cast<Quarn::Material*>(
        GetBuiltinResourceManager().GetResource(Quarn::Material::kClassID, "Sprites-Default.mat"));
    ASSERT_NE(material, nullptr);
    ASSERT_TRUE(material->GetShader()->IsSupported());
    FastPropertyName tint;
    tint.Init("_Color");
    Quarn::Material* other = Quarn::Material::CreateMaterialCopy(*material, 0);
    ASSERT_NE(other, nullptr);
    other->SetColor(tint, ColorRGBA{1.0f, 0.0f, 0.0f, 1.0f});
    ShaderPassContext context;
    // The programs' first use.
    ASSERT_NE(other->SetPass(0, context, 0), nullptr);
    ASSERT_NE(material->SetPass(0, context, 0), nullptr);

    GLCallCounter counter(m_Device->GetDispatch().gl);
    ASSERT_NE(material->SetPass(0, context, 0), nullptr);
    EXPECT_EQ(GLCallCounter::Total(), 0) << "an unchanged pass reaches GL";

    material->SetColor(tint, ColorRGBA{0.25f, 0.5f, 0.75f, 1.0f});
    ASSERT_NE(material->SetPass(0, context, 0), nullptr);
    EXPECT_EQ(GLCallCounter::Count("glUniform4fv"), 1);
    EXPECT_EQ(GLCallCounter::Total(), 1);

    // The same value written again is no change to GL.
    GLCallCounter::Reset();
    material->SetColor(tint, ColorRGBA{0.25f, 0.5f, 0.75f, 1.0f});
    ASSERT_NE(material->SetPass(0, context, 0), nullptr);
    EXPECT_EQ(GLCallCounter::Total(), 0);

    // Another material on the same program sets only its own tint.
    GLCallCounter::Reset();
    ASSERT_NE(other->SetPass(0, context, 0), nullptr);
    EXPECT_EQ(GLCallCounter::Count("glUniform4fv"), 1);
    EXPECT_EQ(GLCallCounter::Total(), 1);
    EXPECT_EQ(material->GetColor(tint).r, 0.25f);
    EXPECT_EQ(other->GetColor(tint).r, 1.0f);
}

/// A colour in 0..1 per channel.
struct Rgba
{
    double r, g, b, a;
};

Rgba operator*(Rgba x, Rgba y)
{
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}

Rgba FromBytes(const uint8_t (&c)[4])
{
    return {c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, c[3] / 255.0};
}

/// A 4x4 texture of four 2x2 quadrants (index: 2 x row + column, row 0 at the bottom).
std::vector<uint8_t> QuadrantTexels(const uint8_t (&quadrants)[4][4])
{
    std::vector<uint8_t> texels(4 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::copy_n(quadrants[(y / 2) * 2 + x / 2], 4, &texels[size_t(y * 4 + x) * 4]);
    return texels;
}

/// A point-sampled, clamped RGBA32 texture of these texels (rows bottom-up), uploaded; null when it cannot be made.
Texture2D* NewPointTexture(const std::vector<uint8_t>& rgba, int width, int height)
{
    auto* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr || !texture->Reinitialize(width, height, kTexFormatRGBA32, 0, 1, 1, 0))
        return nullptr;
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    ImageView level;
    if (!texture->GetWritableImageView(level, 0, 0))
        return nullptr;
    for (int y = 0; y < height; ++y)
        std::copy_n(&rgba[size_t(y) * size_t(width) * 4], size_t(width) * 4, level.GetRowPtr(y));
    texture->UploadToDevice(false);
    return texture;
}

// Each of the built-in shaders draws a quad of one vertex colour over the two quadrant textures with a tint:
// the centre of every quadrant holds what its fragment program and its blending make of the inputs, and the
// image matches the shader's golden.
TEST_F(BuiltinShaderDraw, EveryBuiltinShaderDrawsWhatItsProgramAndBlendingMake)
{
    const uint8_t mainQuadrants[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 191}, {255, 255, 255, 128}};
    const uint8_t clipQuadrants[4][4] = {{255, 255, 255, 255}, {255, 255, 255, 191}, {255, 255, 255, 128},
                                         {255, 255, 255, 64}};
    const uint8_t vertexColour[4] = {255, 204, 153, 230};
    const Rgba tint{0.5, 1.0, 0.75, 0.8};
    const Rgba clear{0.1, 0.2, 0.3, 1.0};
    Texture2D* mainTexture = NewPointTexture(QuadrantTexels(mainQuadrants), 4, 4);
    Texture2D* clipTexture = NewPointTexture(QuadrantTexels(clipQuadrants), 4, 4);
    ASSERT_TRUE(mainTexture != nullptr && clipTexture != nullptr);
    FastPropertyName mainTex, clipTex, flareTex, haloTex, skyFaceTex, color, emissionColor;
    mainTex.Init("_MainTex");
    skyFaceTex.Init("_FacePosZ");
    clipTex.Init("_GUIClipTexture");
    flareTex.Init("_FlareTexture");
    haloTex.Init("_HaloFalloff");
    color.Init("_Color");
    emissionColor.Init("_EmissionColor");
    // What only the lit shaders read: the ambient colour and their emission.
    static constexpr float kAmbient = 0.5f;
    static constexpr float kEmission[3] = {0.25f, 0.0f, 0.125f};
    int ambient = -1;
    ASSERT_TRUE(FindBuiltinVector("glstate_lightmodel_ambient", &ambient));
    int shRed = -1, shGreen = -1, shBlue = -1;
    ASSERT_TRUE(FindBuiltinVector("quarn_SHAr", &shRed) && FindBuiltinVector("quarn_SHAg", &shGreen) &&
                FindBuiltinVector("quarn_SHAb", &shBlue));
    // The GUI shaders sample their clip mask where the clip-texture matrix takes the position: here the quad's
    // own corners onto 0..1, as its texture coordinates run.
    int clipMatrix = -1;
    ASSERT_TRUE(FindBuiltinMatrix("_GUIClipTextureMatrix", &clipMatrix));
    // Shadows at no strength: the collected mask is lit whatever the maps hold.
    int lightShadowData = -1;
    ASSERT_TRUE(FindBuiltinVector("_LightShadowData", &lightShadowData));
    Matrix4x4f quadToClip;
    quadToClip.SetIdentity();
    quadToClip.Get(0, 0) = quadToClip.Get(1, 1) = 1.0f / 1.6f;
    quadToClip.Get(0, 3) = quadToClip.Get(1, 3) = 0.5f;

    enum Blending
    {
        kOpaque,
        kAlpha,         // source alpha, one minus source alpha
        kPremultiplied, // one, one minus source alpha
        kAdditive,      // one, one
        kAlphaAdditive, // source alpha, one
    };
    using Fragment = Rgba (*)(Rgba main, Rgba clip, Rgba vertex, Rgba tint);
    struct Case
    {
        const char* file;
        const char* golden;
        Blending blending;
        Fragment fragment;
        int pass = 0; // the clear shader's pass 3 writes colour and depth
    };
    const Case cases[] = {
        {"Font.shader", "builtin-font", kAlpha,
         [](Rgba m, Rgba, Rgba v, Rgba t) { Rgba c = v * t; c.a *= m.a; return c; }},
        {"Internal-BlitCopy.shader", "builtin-blitcopy", kOpaque, [](Rgba m, Rgba, Rgba, Rgba) { return m; }},
        {"Internal-Clear.shader", "builtin-clear", kOpaque, [](Rgba, Rgba, Rgba v, Rgba) { return v; }, 3},
        {"Internal-Colored.shader", "builtin-colored", kAlpha, [](Rgba, Rgba, Rgba v, Rgba t) { return v * t; }},
        {"Internal-Flare.shader", "builtin-flare", kAdditive, [](Rgba m, Rgba, Rgba v, Rgba) { return m * v; }},
        {"Internal-Halo.shader", "builtin-halo", kAdditive,
         [](Rgba m, Rgba, Rgba v, Rgba) { return Rgba{v.r * m.a, v.g * m.a, v.b * m.a, v.a * m.a}; }},
        {"Internal-ErrorShader.shader", "builtin-error", kOpaque,
         [](Rgba, Rgba, Rgba, Rgba) { return Rgba{1, 0, 1, 1}; }},
        {"Internal-GUITexture.shader", "builtin-guitexture", kAlpha, [](Rgba m, Rgba, Rgba v, Rgba) { return m * v; }},
        {"Internal-GUITextureBlit.shader", "builtin-guitextureblit", kAlpha,
         [](Rgba m, Rgba c, Rgba v, Rgba) { Rgba o = m; o.a *= v.a * c.a; return o; }},
        {"Internal-GUITextureClip.shader", "builtin-guitextureclip", kAlpha,
         [](Rgba m, Rgba c, Rgba v, Rgba) { Rgba o = m * v; o.a *= c.a; return o; }},
        {"Internal-GUITextureClipText.shader", "builtin-guitextureclip-text", kAlpha,
         [](Rgba m, Rgba c, Rgba v, Rgba) { Rgba o = v; o.a *= m.a * c.a; return o; }},
        {"Sprites-Default.shader", "builtin-sprites", kPremultiplied,
         [](Rgba m, Rgba, Rgba v, Rgba t) {
             Rgba o = m * v * t;
             o.r *= o.a, o.g *= o.a, o.b *= o.a;
             return o;
         }},
        // No clip rect and no sample offset: texture times vertex colour times tint.
        {"UI-Default.shader", "builtin-ui-default", kAlpha, [](Rgba m, Rgba, Rgba v, Rgba t) { return m * v * t; }},
        // Without the realtime lightmap: the albedo lit by the ambient colour, plus the emission; opaque.
        {"Standard.shader", "builtin-standard", kOpaque,
         [](Rgba m, Rgba, Rgba, Rgba t) {
             return Rgba{m.r * t.r * kAmbient + kEmission[0], m.g * t.g * kAmbient + kEmission[1],
                         m.b * t.b * kAmbient + kEmission[2], 1.0};
         }},
        // No light: the unlit sprite's colour times the ambient harmonics' constant term.
        {"Sprites-Lit.shader", "builtin-sprites-lit", kPremultiplied,
         [](Rgba m, Rgba, Rgba v, Rgba t) {
             Rgba o = m * v * t;
             o.r *= o.a * kAmbient, o.g *= o.a * kAmbient, o.b *= o.a * kAmbient;
             return o;
         }},
        {"Particles-Additive.shader", "builtin-particles-additive", kAlphaAdditive,
         [](Rgba m, Rgba, Rgba v, Rgba) { return m * v; }},
        {"Particles-AlphaBlended.shader", "builtin-particles-alpha", kAlpha, [](Rgba m, Rgba, Rgba v, Rgba) { return m * v; }},
        {"Internal-PrePassCollectShadows.shader", "builtin-collect-shadows", kOpaque,
         [](Rgba, Rgba, Rgba, Rgba) { return Rgba{1, 1, 1, 1}; }},
        // Pass 0 draws the +z face: its texture opaque, times the tint of its own (white), not the material's colour.
        {"Skybox-SixFaces.shader", "builtin-skybox-six-faces", kOpaque,
         [](Rgba m, Rgba, Rgba, Rgba) { return Rgba{m.r, m.g, m.b, 1.0}; }},
    };
    ASSERT_EQ(sizeof(cases) / sizeof(cases[0]), sizeof(kBuiltinShaderFiles) / sizeof(kBuiltinShaderFiles[0]));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        Shader* shader = Builtin(c.file);
        ASSERT_NE(shader, nullptr);
        // The error shader's form is the one unsupported shaders fall back to, so it does not count as supported
        // once it is installed as that fallback.
        if (std::string(c.file) != "Internal-ErrorShader.shader")
        {
            ASSERT_TRUE(shader->IsSupported());
        }
        Quarn::Material* material = Quarn::Material::CreateMaterial(shader, 0);
        ASSERT_NE(material, nullptr);
        material->SetTexture(mainTex, mainTexture);
        material->SetTexture(clipTex, clipTexture);
        material->SetTexture(flareTex, mainTexture);
        material->SetTexture(haloTex, mainTexture);
        material->SetTexture(skyFaceTex, mainTexture);
        material->SetColor(color, ColorRGBA{float(tint.r), float(tint.g), float(tint.b), float(tint.a)});
        material->SetColor(emissionColor, ColorRGBA{kEmission[0], kEmission[1], kEmission[2], 1.0f});
        LogCapture log;
        const std::vector<uint8_t> pixels = RenderInto(*m_Device, [&, pass = c.pass](GfxDeviceGLES& gl) {
            gl.GetBuiltinParamValues().vectors[ambient] = Vector4f{kAmbient, kAmbient, kAmbient, 1.0f};
            gl.GetBuiltinParamValues().matrices[clipMatrix] = quadToClip;
            gl.GetBuiltinParamValues().vectors[lightShadowData] = Vector4f{1.0f, 1.0f, 1.0f, 1.0f};
            for (int sh : {shRed, shGreen, shBlue})
                gl.GetBuiltinParamValues().vectors[sh] = Vector4f{0.0f, 0.0f, 0.0f, kAmbient};
            ShaderPassContext context;
            const VertexChannelMap* channels = material->SetPass(pass, context, 0);
            ASSERT_NE(channels, nullptr);
            SpriteQuad(gl, -0.8f, -0.8f, 0.8f, 0.8f, vertexColour).Draw(gl, *channels);
        });
        for (const std::string& message : log.Messages())
            EXPECT_EQ(message.rfind("Using memoryadresses", 0), 0u) << message;
        for (int q = 0; q < 4; ++q)
        {
            // Quadrant centres at u, v = 0.25 or 0.75 of the quad from pixel 25.6 to 230.4.
            const int x = q % 2 == 0 ? 76 : 179;
            const int y = q / 2 == 0 ? 76 : 179;
            const Rgba source = c.fragment(FromBytes(mainQuadrants[q]), FromBytes(clipQuadrants[q]),
                                           FromBytes(vertexColour), tint);
            const double sourceFactor =
                c.blending == kAlpha || c.blending == kAlphaAdditive ? source.a : 1.0;
            const double destinationFactor = c.blending == kOpaque                                   ? 0.0
                                             : c.blending == kAdditive || c.blending == kAlphaAdditive ? 1.0
                                                                                                     : 1.0 - source.a;
            const double expected[3] = {source.r * sourceFactor + clear.r * destinationFactor,
                                        source.g * sourceFactor + clear.g * destinationFactor,
                                        source.b * sourceFactor + clear.b * destinationFactor};
            const uint8_t* pixel = &pixels[(size_t(y) * 256 + size_t(x)) * 4];
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(int(pixel[ch]), int(std::lround(std::min(expected[ch], 1.0) * 255.0)), 2)
                    << "quadrant " << q << " channel " << ch;
        }
        EXPECT_EQ(CompareWithGolden(c.golden, pixels, 256, 256, 2), "");
    }
}

// One view-aligned particle of size 1, colour (255, 0, 0, 255) and a white texture at the centre of an
// orthographic camera of size 5 on a 100-pixel-high target, through the particle batch and the additive
// particle shader: a 10 x 10-pixel red square, black around it.
TEST_F(BuiltinShaderDraw, OneRedParticleUnderTheAdditiveParticleShaderCoversTenByTenPixels)
{
    Shader* shader = Builtin("Particles-Additive.shader");
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->IsSupported());
    Quarn::Material* material = Quarn::Material::CreateMaterial(shader, 0);
    ASSERT_NE(material, nullptr);
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    material->SetTexture(mainTex, NewPointTexture(std::vector<uint8_t>(4 * 4 * 4, 255), 4, 4));
    Quarn::GameObject* go = CreateGameObjectWithComponents("Red Particle", "Transform", "ParticleSystem", nullptr);
    ASSERT_NE(go, nullptr);
    auto* system = static_cast<ParticleSystem*>(go->FindComponentOfExactClass(ParticleSystem::kClassID));
    system->Stop();
    system->ResetFromContext();
    auto* renderer = static_cast<ParticleSystemRenderer*>(go->FindComponentOfExactClass(ParticleSystemRenderer::kClassID));
    ASSERT_TRUE(system != nullptr && renderer != nullptr);
    ParticleSystemParticles& particles = system->GetParticles();
    ASSERT_TRUE(particles.SetCount(1));
    particles.position[0] = particles.velocity[0] = particles.animatedVelocity[0] = Vector3f{};
    particles.rotation[0] = 0.0f;
    particles.size[0] = 1.0f;
    particles.color[0] = ColorRGBA32{255, 0, 0, 255};
    particles.lifetime[0] = 10.0f;

    constexpr int kSize = 100;
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(NextTextureID(), kSize, kSize, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceBase* colors[1] = {color.object};
    m_Device->SetRenderTargets(BuildRenderTargetSetup(1, colors, nullptr, 0, -1, 0));
    const float clear[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    m_Device->Clear(1, clear, 1.0f, 0);
    // The camera at (0, 0, 10) looking down -Z, 10 units high: one unit is 10 pixels.
    CameraRenderView view;
    view.worldToCamera.SetTranslate(Vector3f{0.0f, 0.0f, -10.0f});
    view.orthographic = true;
    view.farClip = 100.0f;
    view.farPlaneWorldWidth = 10.0f;
    Matrix4x4f projection;
    projection.SetOrtho(-5.0f, 5.0f, -5.0f, 5.0f, 0.3f, 100.0f);
    m_Device->SetProjectionMatrix(projection);
    m_Device->SetViewMatrix(view.worldToCamera);
    BaseRenderer* batch = renderer;
    ParticleSystemRenderer::PrepareBatch(&batch, 1, view);
    ShaderPassContext context;
    const VertexChannelMap* channels = material->SetPass(0, context, 0);
    ASSERT_NE(channels, nullptr);
    BatchRecord record;
    record.renderer = renderer;
    ParticleSystemRenderer::RenderMultiple(&record, 1, *channels);
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    ImageReference image(kSize, kSize, kSize * 4, kImageRGBA32, pixels.data());
    EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
    m_Device->SetRenderTargets(RenderTargetSetup{});
    m_Device->DestroyRenderSurface(color);
    int red = 0, black = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* p = &pixels[(size_t(y) * kSize + size_t(x)) * 4];
            const bool inside = x >= 45 && x < 55 && y >= 45 && y < 55;
            const bool isRed = p[0] >= 254 && p[1] <= 1 && p[2] <= 1;
            const bool isBlack = p[0] <= 1 && p[1] <= 1 && p[2] <= 1;
            red += inside && isRed ? 1 : 0;
            black += !inside && isBlack ? 1 : 0;
        }
    EXPECT_EQ(red, 100) << "the 10 x 10 square is red";
    EXPECT_EQ(black, kSize * kSize - 100) << "and everything around it black";
}

namespace
{
/// A light's shared data of `type`, range 10, at `position` with identity rotation (pointing along +z).
SharedLightData* MakeLightData(int32_t type, const Vector3f& position, const ColorRGBA& colour)
{
    SharedLightData* data = QUARN_NEW(SharedLightData, kMemVertexData)();
    data->Reset();
    data->m_Type = type;
    data->m_Range = 10.0f;
    data->m_SpotAngle = 90.0f;
    data->m_Color = colour;
    Matrix4x4f m;
    m.SetTranslate(position);
    data->SetTransformMatrices(m);
    data->Precalc();
    return data;
}
} // namespace

// The lit sprite shader under the forward lights: a white sprite facing a directional main light of colour
// (1, 0.5, 0.25) along its normal reads that colour from the base pass alone; each further pixel light adds
// its colour times its falloff in an additive pass of its own (a point or spot light half its range in front
// of the sprite: the engine's attenuation at a quarter of the squared range), one draw per pass; a vertex light
// there lights the base pass by the same amount.
TEST_F(BuiltinShaderDraw, TheLitSpriteShaderTakesTheMainLightInItsBaseAndEachPixelLightAdditively)
{
    Shader* shader = Builtin("Sprites-Lit.shader");
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->IsSupported());
    Quarn::Material* material = Quarn::Material::CreateMaterial(shader, 0);
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->GetPassCount(), 3) << "the base, the additive and the shadow-caster pass";
    Texture2D* white = NewPointTexture(std::vector<uint8_t>(4 * 4 * 4, 255), 4, 4);
    ASSERT_NE(white, nullptr);
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    material->SetTexture(mainTex, white);
    int shRed = -1, shGreen = -1, shBlue = -1;
    ASSERT_TRUE(FindBuiltinVector("quarn_SHAr", &shRed) && FindBuiltinVector("quarn_SHAg", &shGreen) &&
                FindBuiltinVector("quarn_SHAb", &shBlue));
    const ColorRGBA sunColour{1.0f, 0.5f, 0.25f, 1.0f};
    const float half = ComputeLightAttenuation(0.25f);
    const struct
    {
        const char* what;
        bool sun;                   // the directional main light in the base pass
        std::vector<int32_t> added; // the additive passes' lights, each half its range in front
        float scale;                // of the sun's colour at the centre
        bool vertexLight = false;   // a vertex light half its range in front, in the base pass
    } cases[] = {
        {"the main light alone", true, {}, 1.0f},
        {"no main light, one point light added", false, {kLightPoint}, half},
        {"no main light, a spot light added", false, {kLightSpot}, half},
        {"no main light, two point lights added", false, {kLightPoint, kLightPoint}, 2.0f * half},
        {"the main light and a directional light added", true, {kLightDirectional}, 2.0f},
        // Lit at the corners, 0.8 off the axis each way (d² 26.28: N·L 5 / d, attenuation 1 / (1 + d² / 4)), and
        // the same at all four.
        {"no main light, a vertex light", false, {}, 5.0f / std::sqrt(26.28f) / (1.0f + 26.28f * 0.25f), true},
    };
    // The base pass's four vertex lights: positions by axis, attenuation constants 25 / range², colours.
    int vertexX = -1, vertexY = -1, vertexZ = -1, vertexAtten = -1, vertexColours[4] = {-1, -1, -1, -1};
    ASSERT_TRUE(FindBuiltinVector("quarn_4LightPosX0", &vertexX) && FindBuiltinVector("quarn_4LightPosY0", &vertexY) &&
                FindBuiltinVector("quarn_4LightPosZ0", &vertexZ) && FindBuiltinVector("quarn_4LightAtten0", &vertexAtten));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(FindBuiltinVector(("quarn_LightColor" + std::to_string(i)).c_str(), &vertexColours[i]));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SharedLightData* sun = MakeLightData(kLightDirectional, {0, 0, -5}, c.sun ? sunColour : ColorRGBA{0, 0, 0, 1});
        std::vector<SharedLightData*> added;
        for (int32_t type : c.added)
            added.push_back(MakeLightData(type, {0, 0, -5}, sunColour));
        int draws = 0;
        const std::vector<uint8_t> pixels = RenderInto(*m_Device, [&](GfxDeviceGLES& gl) {
            for (int sh : {shRed, shGreen, shBlue})
                gl.GetBuiltinParamValues().vectors[sh] = Vector4f{}; // no ambient
            const SpriteQuad quad(gl, -0.8f, -0.8f, 0.8f, 0.8f);
            GLCallCounter counter(gl.GetDispatch().gl);
            ActiveLight main;
            main.lightData = sun;
            main.type = kLightDirectional;
            ShaderPassContext context;
            SetupForwardAddLight(main, context, 1.0f);
            if (c.vertexLight)
            {
                BuiltinShaderParamValues& values = gl.GetBuiltinParamValues();
                values.vectors[vertexX] = Vector4f{};
                values.vectors[vertexY] = Vector4f{};
                values.vectors[vertexZ] = Vector4f{-5.0f, 0.0f, 0.0f, 0.0f};
                values.vectors[vertexAtten] = Vector4f{0.25f, 1.0f, 1.0f, 1.0f};
                for (int i = 0; i < 4; ++i)
                    values.vectors[vertexColours[i]] = i == 0 ? Vector4f{1.0f, 0.5f, 0.25f, 1.0f} : Vector4f{};
                context.keywords.Enable(GetOrCreateShaderKeyword("VERTEXLIGHT_ON"));
            }
            const VertexChannelMap* channels = material->SetPass(0, context, 0);
            ASSERT_NE(channels, nullptr);
            quad.Draw(gl, *channels);
            for (SharedLightData* data : added)
            {
                ActiveLight record;
                record.lightData = data;
                record.type = data->m_Type;
                ShaderPassContext addContext;
                SetupForwardAddLight(record, addContext, 1.0f);
                channels = material->SetPass(1, addContext, 0);
                ASSERT_NE(channels, nullptr);
                quad.Draw(gl, *channels);
            }
            draws = GLCallCounter::Count("glDrawElements");
        });
        EXPECT_EQ(draws, 1 + int(c.added.size())) << "a base draw and one additive draw a light";
        const uint8_t* centre = &pixels[(size_t(128) * 256 + 128) * 4];
        EXPECT_NEAR(centre[0], std::min(255.0f, 255.0f * c.scale), 1.01f);
        EXPECT_NEAR(centre[1], std::min(255.0f, 127.5f * c.scale), 1.01f);
        EXPECT_NEAR(centre[2], std::min(255.0f, 63.75f * c.scale), 1.01f);
        sun->Release(kMemVertexData);
        for (SharedLightData* data : added)
            data->Release(kMemVertexData);
    }
}

// The default UI material: one hidden material on "UI/Default", kept; its clip rect cuts the quad in the
// quad's own space, and the sample offset adds to what the texture gives.
TEST_F(BuiltinShaderDraw, TheDefaultUIMaterialClipsToItsRectAndAddsItsSampleOffset)
{
    Quarn::Material* material = Quarn::UI::GetDefaultCanvasMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(Quarn::UI::GetDefaultCanvasMaterial(), material);
    EXPECT_STREQ(material->GetName(), "Default UI Material");
    EXPECT_EQ(material->GetHideFlags(), 61u);
    ASSERT_NE(material->GetShader(), nullptr);
    EXPECT_STREQ(material->GetShader()->GetName(), "UI/Default");

    const uint8_t quadrants[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {0, 0, 0, 255}};
    Texture2D* texture = NewPointTexture(QuadrantTexels(quadrants), 4, 4);
    ASSERT_NE(texture, nullptr);
    FastPropertyName mainTex, clipRect, useClipRect, sampleAdd;
    mainTex.Init("_MainTex");
    clipRect.Init("_ClipRect");
    useClipRect.Init("_UseClipRect");
    sampleAdd.Init("_TextureSampleAdd");
    material->SetTexture(mainTex, texture);
    const Rgba clear{0.1, 0.2, 0.3, 1.0};
    const Rgba kCleared{-1, -1, -1, -1};
    const struct
    {
        const char* name;
        ColorRGBA rect;
        float use;
        ColorRGBA add;
        Rgba expected[4]; // quadrant 0 (lower left) .. 3 (upper right); negative: the clear colour
    } cases[] = {
        {"no clip", {0, 0, 1, 1}, 0.0f, {0, 0, 0, 0}, {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 1}}},
        {"clip to the upper right", {0, 0, 1, 1}, 1.0f, {0, 0, 0, 0}, {kCleared, kCleared, kCleared, {0, 0, 0, 1}}},
        {"clip to the left half", {-1, -1, 0, 1}, 1.0f, {0, 0, 0, 0}, {{1, 0, 0, 1}, kCleared, {0, 0, 1, 1}, kCleared}},
        {"sample offset", {0, 0, 1, 1}, 0.0f, {0, 0.5f, 0, 0}, {{1, 0.5, 0, 1}, {0, 1, 0, 1}, {0, 0.5, 1, 1}, {0, 0.5, 0, 1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        material->SetColor(clipRect, c.rect);
        material->SetFloat(useClipRect, c.use);
        material->SetColor(sampleAdd, c.add);
        const std::vector<uint8_t> pixels = RenderInto(*m_Device, [material](GfxDeviceGLES& gl) {
            ShaderPassContext context;
            const VertexChannelMap* channels = material->SetPass(0, context, 0);
            ASSERT_NE(channels, nullptr);
            SpriteQuad(gl, -0.8f, -0.8f, 0.8f, 0.8f).Draw(gl, *channels);
        });
        for (int q = 0; q < 4; ++q)
        {
            const int x = q % 2 == 0 ? 76 : 179;
            const int y = q / 2 == 0 ? 76 : 179;
            const Rgba e = c.expected[q].r < 0 ? clear : c.expected[q];
            const uint8_t* pixel = &pixels[(size_t(y) * 256 + size_t(x)) * 4];
            EXPECT_NEAR(int(pixel[0]), int(std::lround(e.r * 255.0)), 2) << "quadrant " << q;
            EXPECT_NEAR(int(pixel[1]), int(std::lround(e.g * 255.0)), 2) << "quadrant " << q;
            EXPECT_NEAR(int(pixel[2]), int(std::lround(e.b * 255.0)), 2) << "quadrant " << q;
        }
    }
    material->SetFloat(useClipRect, 0.0f);
    material->SetColor(sampleAdd, ColorRGBA{0, 0, 0, 0});
}

// A full-target viewport is cleared by one glClear without the clear shader; a smaller viewport is cleared by
// one quad of the clear shader's pass (flags & 7), so flags 2 (depth) leaves the colour and flags 3 writes it.
TEST_F(BuiltinShaderDraw, ClearsOfTheViewportAreOneGLClearOrOneQuadOfTheClearShader)
{
    Shader* clear = GetClearShader();
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(clear->IsSupported());
    EXPECT_EQ(clear->GetPassCount(clear->GetActiveSubShaderIndex()), 8);

    constexpr int kSize = 64;
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(NextTextureID(), kSize, kSize, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(TextureID(0), kSize, kSize, 1, kTexDim2D, 2, 0);
    RenderSurfaceBase* colors[1] = {color.object};
    SetRenderTargetsDirect(*m_Device, 1, colors, depth.object, 0, -1, 0);
    EXPECT_EQ(color.object->loadAction, 0);
    EXPECT_EQ(color.object->storeAction, 0);
    m_Device->SetViewport(RectInt{0, 0, kSize, kSize});
    ShaderPassContext context;
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    ClearRenderTargetArea(3, blue, 1.0f, 0, context); // the clear shader's programs' first use is not counted
    m_Device->SetViewport(RectInt{16, 16, 32, 32});
    ClearRenderTargetArea(2, red, 1.0f, 0, context);
    m_Device->SetViewport(RectInt{0, 0, kSize, kSize});
    const auto draws = [] {
        return GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex") +
               GLCallCounter::Count("glDrawArrays");
    };
    const auto pixel = [&](int x, int y) {
        std::vector<uint8_t> rgba(4);
        ImageReference image(1, 1, 4, kImageRGBA32, rgba.data());
        EXPECT_TRUE(m_Device->ReadbackImage(image, x, y, 1, 1, 0, 0));
        return rgba;
    };
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        ClearRenderTargetArea(3, blue, 1.0f, 0, context);
        EXPECT_EQ(GLCallCounter::Count("glClear"), 1);
        EXPECT_EQ(draws(), 0);
        EXPECT_EQ(GLCallCounter::Count("glUseProgram"), 0) << "the clear shader is not applied";
    }
    m_Device->SetViewport(RectInt{16, 16, 32, 32});
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        ClearRenderTargetArea(2, red, 1.0f, 0, context);
        EXPECT_EQ(GLCallCounter::Count("glClear"), 0);
        EXPECT_EQ(draws(), 1);
    }
    EXPECT_EQ(pixel(32, 32), (std::vector<uint8_t>{0, 0, 255, 255})) << "pass 2 writes no colour";
    m_Device->SetViewport(RectInt{16, 16, 32, 32});
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        ClearRenderTargetArea(3, red, 1.0f, 0, context);
        EXPECT_EQ(GLCallCounter::Count("glClear"), 0);
        EXPECT_EQ(draws(), 1);
    }
    EXPECT_EQ(pixel(32, 32), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(8, 8), (std::vector<uint8_t>{0, 0, 255, 255})) << "outside the viewport";
    EXPECT_FALSE(m_Device->GetWireframe());
    m_Device->SetRenderTargets(RenderTargetSetup{});
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(depth);
}

// A flipped blit quad puts v = vScale at the bottom edge and 0 at the top.
TEST_F(BuiltinShaderDraw, AFlippedBlitQuadSwapsTheVerticalTextureCoordinates)
{
    auto* material = dynamic_cast<Quarn::Material*>(
        GetBuiltinResourceManager().GetResource(Quarn::Material::kClassID, "Sprites-Default.mat"));
    ASSERT_NE(material, nullptr);
    // Bottom half red, top half green.
    auto* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->Reinitialize(2, 2, kTexFormatRGBA32, 0, 1, 1, 0));
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    ImageView level;
    ASSERT_TRUE(texture->GetWritableImageView(level, 0, 0));
    const uint8_t rows[2][8] = {{255, 0, 0, 255, 255, 0, 0, 255}, {0, 255, 0, 255, 0, 255, 0, 255}};
    std::copy_n(rows[0], 8, level.GetRowPtr(0));
    std::copy_n(rows[1], 8, level.GetRowPtr(1));
    texture->UploadToDevice(false);
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    material->SetTexture(mainTex, texture);
    FastPropertyName tint;
    tint.Init("_Color");
    material->SetColor(tint, ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f});
    for (const bool flip : {false, true})
    {
        const std::vector<uint8_t> pixels = RenderInto(*m_Device, [&](GfxDeviceGLES& gl) {
            ShaderPassContext context;
            const VertexChannelMap* channels = material->SetPass(0, context, 0);
            ASSERT_NE(channels, nullptr);
            SavedDeviceMatrices saved(gl);
            SetupFullscreenOrthoMatrices(0, gl, -1.0f, 100.0f);
            DrawBlitQuad(gl, channels, flip, 1.0f, 1.0f);
        });
        const uint8_t* bottom = &pixels[(size_t(10) * 256 + 128) * 4];
        const uint8_t* top = &pixels[(size_t(245) * 256 + 128) * 4];
        EXPECT_EQ(bottom[0], flip ? 0 : 255) << "flip " << flip;
        EXPECT_EQ(bottom[1], flip ? 255 : 0) << "flip " << flip;
        EXPECT_EQ(top[0], flip ? 255 : 0) << "flip " << flip;
        EXPECT_EQ(top[1], flip ? 0 : 255) << "flip " << flip;
    }
    material->SetTexture(mainTex, nullptr);
}

// A blit draws one quad per pass (all of them for pass -1); an invalid pass is logged and draws nothing; the
// copy material puts the source's pixels into the destination.
TEST_F(BuiltinShaderDraw, BlitsDrawEachPassAndTheCopyMaterialCopies)
{
    Shader* clear = GetClearShader();
    ASSERT_NE(clear, nullptr);
    Quarn::Material* eight = Quarn::Material::CreateMaterial(clear, 0);
    eight->SetName("Eight");
    auto* target =
        static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    target->SetWidth(32);
    target->SetHeight(32);
    ASSERT_TRUE(target->Create());
    const auto draws = [] {
        return GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex") +
               GLCallCounter::Count("glDrawArrays");
    };
    GraphicsBlit(nullptr, target, *eight, -1, true, -1); // first use of the programs is not counted
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        GraphicsBlit(nullptr, target, *eight, -1, true, -1);
        EXPECT_EQ(draws(), 8) << "every pass";
    }
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        GraphicsBlit(nullptr, target, *eight, 3, true, -1);
        EXPECT_EQ(draws(), 1);
    }
    for (const int pass : {8, -2})
    {
        TextureLogCapture log;
        GLCallCounter counter(m_Device->GetDispatch().gl);
        GraphicsBlit(nullptr, target, *eight, pass, true, -1);
        EXPECT_EQ(draws(), 0);
        EXPECT_TRUE(log.Contains("Invalid pass number (" + std::to_string(pass) +
                                 ") for Graphics.Blit. Material=Eight, npasses=8"));
    }

    auto* source =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(source->Reinitialize(2, 2, kTexFormatRGBA32, 0, 1, 1, 0));
    ImageView level;
    ASSERT_TRUE(source->GetWritableImageView(level, 0, 0));
    ImageView::ClearImage(level, ColorRGBA32{200, 100, 50, 255}, 3);
    source->UploadToDevice(false);
    ASSERT_NE(GetBlitCopyMaterial(), nullptr);
    BlitCopy(source, target);
    std::vector<uint8_t> rgba(4);
    ImageReference image(1, 1, 4, kImageRGBA32, rgba.data());
    ASSERT_TRUE(m_Device->ReadbackImage(image, 16, 16, 1, 1, 0, 0));
    EXPECT_NEAR(rgba[0], 200, 2);
    EXPECT_NEAR(rgba[1], 100, 2);
    EXPECT_NEAR(rgba[2], 50, 2);
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    CleanupBlitCopyMaterial();
}
TEST_F(BuiltinShaderDraw, TheGUITextureDrawerNineSlicesInScreenPixelsFromTheTopTinted)
{
    constexpr int kSize = 32;
    auto* target =
        static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    target->SetWidth(kSize);
    target->SetHeight(kSize);
    ASSERT_TRUE(target->Create());
    RenderTexture::SetActive(target, 0, -1, 0);
    m_Device->SetViewport(RectInt{0, 0, kSize, kSize});
    // The drawer draws with the current matrices; the GUI's are pixels with y running down from the top.
    Matrix4x4f identity, guiProjection;
    identity.SetIdentity();
    guiProjection.SetOrtho(0.0f, float(kSize), float(kSize), 0.0f, -1.0f, 100.0f);
    m_Device->SetWorldMatrix(identity);
    m_Device->SetViewMatrix(identity);
    m_Device->SetProjectionMatrix(guiProjection);

    // Every texel its own colour: red from its column, green from its row (row 0 at the bottom).
    auto* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(texture->Reinitialize(4, 4, kTexFormatRGBA32, 0, 1, 1, 0));
    ImageView level;
    ASSERT_TRUE(texture->GetWritableImageView(level, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            uint8_t* texel = level.GetRowPtr(y) + x * 4;
            texel[0] = uint8_t(10 + 60 * x);
            texel[1] = uint8_t(10 + 60 * y);
            texel[2] = 100;
            texel[3] = 255;
        }
    texture->UploadToDevice(false);

    const auto draws = [] {
        return GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex") +
               GLCallCounter::Count("glDrawArrays");
    };
    {
        TextureLogCapture log;
        GLCallCounter counter(m_Device->GetDispatch().gl);
        DrawGUITexture(Rectf{0, 0, kSize, kSize}, nullptr, Rectf{0, 0, 1, 1}, 2, 2, 2, 2, ColorRGBA32{255, 255, 255, 255},
                       nullptr);
        EXPECT_TRUE(log.Contains("DrawGUITexture: texture is null"));
        EXPECT_EQ(draws(), 0);
    }
    const auto readBack = [&] {
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        ImageReference image(kSize, kSize, kSize * 4, kImageRGBA32, pixels.data());
        EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
        return pixels;
    };
    // GUI pixel (gx, gy), y down from the top.
    const auto at = [](const std::vector<uint8_t>& pixels, int gx, int gy) {
        return pixels.data() + (size_t(kSize - 1 - gy) * kSize + size_t(gx)) * 4;
    };
    // Two-pixel borders over a 32-pixel square: each corner cell shows its 2 x 2 texels one to one, the whole
    // grid in one draw from the dynamic buffer.
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        DrawGUITexture(Rectf{0, 0, kSize, kSize}, texture, Rectf{0, 0, 1, 1}, 2, 2, 2, 2,
                       ColorRGBA32{255, 128, 255, 255}, nullptr);
        EXPECT_EQ(draws(), 1);
    }
    std::vector<uint8_t> pixels = readBack();
    for (const int gx : {0, 1, 30, 31})
        for (const int gy : {0, 1, 30, 31})
        {
            SCOPED_TRACE("GUI pixel " + std::to_string(gx) + ", " + std::to_string(gy));
            // GUI rows run down from the top: the top two show the texture's top two rows.
            const int texelX = gx < 2 ? gx : gx - 28;
            const int texelY = gy < 2 ? 3 - gy : 31 - gy;
            const uint8_t* pixel = at(pixels, gx, gy);
            EXPECT_NEAR(pixel[0], 10 + 60 * texelX, 2);
            EXPECT_NEAR(pixel[1], (10 + 60 * texelY) * 128 / 255, 2);
            EXPECT_NEAR(pixel[2], 100, 2);
        }
    // The right half of the texture as the source: the inner left column starts at u = 0.5 + 2 / 4, so the
    // left border shows texel columns 2 and 3 and the right border stays at columns 2 and 3 as well.
    DrawGUITexture(Rectf{0, 0, kSize, kSize}, texture, Rectf{0.5f, 0, 0.5f, 1}, 2, 2, 2, 2,
                   ColorRGBA32{255, 255, 255, 255}, nullptr);
    pixels = readBack();
    for (const auto& [gx, texelX] : {std::pair{0, 2}, std::pair{1, 3}, std::pair{30, 2}, std::pair{31, 3}})
        EXPECT_NEAR(at(pixels, gx, 0)[0], 10 + 60 * texelX, 2) << gx;
    // Without borders one quad; edges at .5 round up: x from 10.5 to 20.5 covers pixels 11..20, y likewise.
    {
        const float clear[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        m_Device->Clear(7, clear, 1.0f, 0);
        GLCallCounter counter(m_Device->GetDispatch().gl);
        DrawGUITexture(Rectf{10.5f, 10.5f, 10.0f, 10.0f}, texture, ColorRGBA32{255, 255, 255, 255}, nullptr);
        EXPECT_EQ(draws(), 1);
    }
    pixels = readBack();
    const struct
    {
        int gx, gy;
        bool covered;
    } edges[] = {{10, 15, false}, {11, 15, true}, {20, 15, true}, {21, 15, false},
                 {15, 10, false}, {15, 11, true}, {15, 20, true}, {15, 21, false}};
    for (const auto& e : edges)
        EXPECT_EQ(at(pixels, e.gx, e.gy)[2] > 50, e.covered) << e.gx << ", " << e.gy;
    RenderTexture::SetActive(nullptr, 0, -1, 0);
}
} // namespace

namespace
{
/// A "Standard" quad over the unit square, red with emission (0.5, 0.25, 0), its realtime lightmap UVs spanning
/// `realtimeU` across and all of v; its material in `material`. Null when a part cannot be made.
MeshRenderer* MakeStandardQuad(Shader* standard, float realtimeU, Quarn::Material*& material)
{
    material = standard != nullptr ? Quarn::Material::CreateMaterial(standard, 0) : nullptr;
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (material == nullptr || mesh == nullptr)
        return nullptr;
    FastPropertyName color, emissionColor;
    color.Init("_Color");
    emissionColor.Init("_EmissionColor");
    material->SetColor(color, ColorRGBA{1.0f, 0.0f, 0.0f, 1.0f});
    material->SetColor(emissionColor, ColorRGBA{0.5f, 0.25f, 0.0f, 1.0f});
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    const float uv0[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    const float realtimeUVs[8] = {0, 0, realtimeU, 0, 0, 1, realtimeU, 1};
    const uint16_t triangles[6] = {0, 1, 2, 2, 1, 3};
    if (!mesh->SetVertices(positions, 4) || !mesh->SetUVs(0, uv0, 2, 4) || !mesh->SetUVs(2, realtimeUVs, 2, 4))
        return nullptr;
    mesh->SetSubMeshCount(1, false);
    if (!mesh->SetTriangles(triangles, 6, 0, 0, Mesh::kIndices16Bit))
        return nullptr;
    Quarn::GameObject* go = CreateGameObjectWithComponents("Meta", "Transform", "MeshRenderer", nullptr);
    auto* renderer = go != nullptr ? dynamic_cast<MeshRenderer*>(&go->GetComponentAtIndex(1)) : nullptr;
    if (renderer == nullptr)
        return nullptr;
    renderer->SetMesh(mesh->GetInstanceID());
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material->GetInstanceID(), 0);
    return renderer;
}
} // namespace

// The meta pass of "Standard" through the GI meta render: a quad whose realtime lightmap UVs cover the left half
// of the system lands where the renderer's scale-offset puts it, with the albedo clamped below white or the
// emission, alpha 255 where drawn and 0 elsewhere; an emission marked black draws nothing. The GL device draws
// no wireframe, so the quad is drawn once, not filled a second time in place of the wireframe pass.
TEST_F(BuiltinShaderDraw, StandardsMetaPassLaysAlbedoAndEmissionOutInLightmapSpace)
{
    InstallTempRenderTextureOps();
    if (!AreBuiltinTexturesCreated())
        InitializeBuiltinTextures(); // the albedo texture's default
    if (GetTempRenderTexturePool() == nullptr)
        CreateTempRenderTexturePool();
    Quarn::Material* material = nullptr;
    MeshRenderer* renderer = MakeStandardQuad(Builtin("Standard.shader"), 0.5f, material);
    ASSERT_NE(renderer, nullptr);

    const struct
    {
        const char* name;
        bool emission;
        uint32_t materialFlags;
        Vector4f st;
        int firstColumn, columns; ///< the drawn columns of the 8 x 8 image
        uint8_t rgb[3];
    } cases[] = {
        {"albedo at the system's origin", false, 1, {1, 1, 0, 0}, 0, 4, {247, 0, 0}},
        {"albedo moved and scaled by the renderer's scale-offset", false, 1, {0.5f, 1, 0.5f, 0}, 4, 2, {247, 0, 0}},
        {"realtime emission", true, 1, {1, 1, 0, 0}, 0, 4, {128, 64, 0}},
        {"emission marked black", true, 1 | 4, {1, 1, 0, 0}, 0, 0, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        material->SetLightmapFlags(c.materialFlags);
        GIMetaRendererEntry entry;
        entry.renderer = int32_t(renderer->GetInstanceID());
        entry.lightmapST = c.st;
        std::vector<uint32_t> image(64, 0xDEADBEEFu);
        ConsoleCapture console;
        int draws = 0;
        bool rendered = false;
        {
            GLCallCounter counter(m_Device->GetDispatch().gl);
            rendered = c.emission
                           ? RenderGIEmission(8, 8, &entry, 1, image.data(), 0, 0, kGIMetaRealtimeEmission, false, nullptr)
                           : RenderGIAlbedo(8, 8, &entry, 1, image.data(), 0, 0, kGIMetaAlbedo, false, nullptr);
            draws = GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawArrays");
        }
        ASSERT_TRUE(rendered) << console.Text();
        EXPECT_EQ(console.Text(), "");
        EXPECT_EQ(draws, c.columns > 0 ? 1 : 0) << "one draw of the quad, none of a black emission";
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                uint8_t texel[4];
                std::memcpy(texel, &image[size_t(y * 8 + x)], 4);
                const bool drawn = x >= c.firstColumn && x < c.firstColumn + c.columns;
                for (int ch = 0; ch < 3; ++ch)
                    EXPECT_NEAR(int(texel[ch]), drawn ? int(c.rgb[ch]) : 0, 1)
                        << "texel (" << x << ", " << y << ") channel " << ch;
                EXPECT_EQ(int(texel[3]), drawn ? 255 : 0) << "texel (" << x << ", " << y << ")";
            }
    }
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr) << "the back buffer is active again";
}

// A GI system's albedo and emission drawn from its renderers: a "Standard" quad covering the system's whole
// realtime lightmap gives both clusters its albedo (below white) and, when asked, the emission of the kinds
// asked for; the frame update serves the system's request and hands the buffers to the kit.
TEST_F(BuiltinShaderDraw, ASystemsAlbedoAndEmissionAreDrawnFromItsRenderersAndReachTheKit)
{
    InstallTempRenderTextureOps();
    if (!AreBuiltinTexturesCreated())
        InitializeBuiltinTextures();
    if (GetTempRenderTexturePool() == nullptr)
        CreateTempRenderTexturePool();
    Quarn::Material* material = nullptr;
    MeshRenderer* renderer = MakeStandardQuad(Builtin("Standard.shader"), 1.0f, material);
    ASSERT_NE(renderer, nullptr);
    // A white albedo texture of its own: the built-in white one may have gone with an earlier test's objects.
    Texture2D* white = NewPointTexture({255, 255, 255, 255}, 1, 1);
    ASSERT_NE(white, nullptr);
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    material->SetTexture(mainTex, white);

    // The two-cluster system (a 2 x 1 output) with the quad as its one renderer.
    MemoryFileSystem files{"gi:/"};
    GetFileSystem().MountHandler(&files);
    const Hash128 data = MakeHash(0x51, 7);
    WriteTwoClusterSystemFiles(data);
    LightmapSettings settings{kMemBaseObject, kCreateObjectDefault};
    SetManagerInSlot(kLightmapSettingsSlot, &settings);
    GISceneMapping& mapping = settings.GetGISceneMapping();
    GISystemAtlasInformation atlas;
    atlas.atlasSize = 8;
    atlas.atlasHash = MakeHash(1, 2);
    mapping.GetSystemAtlases().push_back(atlas);
    GISystemInformation system;
    system.inputSystemHash = HashOfGuid(7);
    system.radiositySystemHash = data;
    system.rendererSize = 1;
    mapping.GetSystems().push_back(system);
    GIRendererInformation information;
    information.renderer.SetInstanceID(renderer->GetInstanceID());
    information.systemId = 0;
    information.instanceHash = HashOfGuid(1);
    mapping.GetRenderers().push_back(information);
    mapping.RebuildRendererLookup();
    {
        auto manager = std::make_unique<RealtimeGIManager>();
        manager->SetProcessorCount(4);
        manager->UpdateSystems("gi:/GI");
        ASSERT_EQ(manager->GetLiveSystemCount(), 1u);
        SystemRadiosityData* radiosity = manager->GetDataStore().FindSystemData(data);
        ASSERT_NE(radiosity, nullptr);
        const Glimmer::ClusterBuffer* albedo = manager->GetDataStore().GetAlbedoBuffer(*radiosity);
        const Glimmer::ClusterBuffer* emissive = manager->GetDataStore().GetEmissiveBuffer(*radiosity);
        ASSERT_NE(albedo, nullptr);
        ASSERT_NE(emissive, nullptr);

        const struct
        {
            const char* what;
            uint32_t materialFlags;
            bool emission, bakedEmission;
            float emitted[3];
        } cases[] = {
            {"albedo alone: the emission is zeroed", 1, false, false, {0, 0, 0}},
            {"realtime emission", 1, true, false, {128 / 255.0f, 64 / 255.0f, 0}},
            {"a baked-emissive material under the realtime render", 2, true, false, {0, 0, 0}},
            {"a baked-emissive material with baked emission asked for", 2, true, true, {128 / 255.0f, 64 / 255.0f, 0}},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.what);
            material->SetLightmapFlags(c.materialFlags);
            ConsoleCapture console;
            ASSERT_TRUE(UpdateSystemAlbedoFromRenderers(manager.get(), HashOfGuid(7), c.emission, c.bakedEmission))
                << console.Text();
            EXPECT_EQ(console.Text().find("GI:"), std::string::npos) << console.Text();
            EXPECT_EQ(console.Text().find("Error"), std::string::npos) << console.Text();
            for (uint32_t cluster = 0; cluster < 2; ++cluster)
                for (int ch = 0; ch < 3; ++ch)
                {
                    EXPECT_NEAR(albedo->rgba[cluster * 4 + ch], ch == 0 ? 247 / 255.0f : 0.0f, 1.5f / 255)
                        << "cluster " << cluster << " channel " << ch;
                    EXPECT_NEAR(emissive->rgba[cluster * 4 + ch], c.emitted[ch], 1.5f / 255)
                        << "cluster " << cluster << " channel " << ch;
                }
        }
        EXPECT_FALSE(UpdateSystemAlbedoFromRenderers(nullptr, HashOfGuid(7), true, false)) << "no manager";
        EXPECT_FALSE(UpdateSystemAlbedoFromRenderers(manager.get(), HashOfGuid(9), true, false)) << "no such system";

        // The frame update: the added system's request is drawn and uploaded in one frame.
        material->SetLightmapFlags(1);
        ASSERT_EQ(manager->GetPendingAlbedoRequestCount(), 2u) << "the added system's, and every live one's";
        manager->Update();
        EXPECT_EQ(manager->GetPendingAlbedoRequestCount(), 0u);
        EXPECT_EQ(manager->GetAlbedoUpdateCount(), 1);
        manager->GetUpdateManager()->FlushCommands();
        const auto* kitSystem = manager->GetUpdateManager()->FindSystem(GlimmerTests::MakeGuid(7));
        ASSERT_NE(kitSystem, nullptr);
        EXPECT_EQ(kitSystem->GetAlbedo(), albedo);
        EXPECT_EQ(kitSystem->GetEmissive(), emissive);
    }
    SetManagerInSlot(kLightmapSettingsSlot, nullptr);
    GetFileSystem().UnmountHandler(&files);
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
}
