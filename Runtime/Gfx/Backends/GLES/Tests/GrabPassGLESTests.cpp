// Grab passes on the GL device: the grabbed texture holds what was drawn before the grab, and the copies
// issued are counted in GL calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Camera/Interface/CurrentCamera.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Rendering/GrabPass.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
// Side of the square colour target; the camera view and the readback use the same value, so a grab
// covers the whole target.
constexpr int kSize = 64;

bool ProvideView(CurrentCameraView& view)
{
    view.pixelRect = Rectf{0, 0, float(kSize), float(kSize)};
    view.renderRect = view.pixelRect;
    view.hdr = false;
    return true;
}

/// The textured program of the scene reading "_GrabTexture" in place of its main texture.
std::string GrabSamplingProgram()
{
    std::string text = TexturedProgramText(false);
    // The search can resume at the replaced spot because the new name does not contain the old
    // one; otherwise the loop would not end.
    for (size_t at = text.find("_MainTex"); at != std::string::npos; at = text.find("_MainTex", at))
        text.replace(at, 8, "_GrabTexture");
    return text;
}

// Sets up a GL device, a pool of temporary render textures, a camera view and one colour target,
// which the grab passes and draws of each test share.
class GrabPassGLES : public GLContextTest
{
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        CreateRuntimeStatics();
        InitPropertyNameRegistry();
        m_Device = StartTestDeviceGLES();
        // A failed assertion leaves SetUp here, with no pool and no colour surface; TearDown tests
        // m_Device for that reason.
        ASSERT_NE(m_Device, nullptr);
        InstallTempRenderTextureOps();
        m_Pool = CreateTempRenderTexturePool();
        // Static because its address is handed over and stays registered until TearDown, long
        // after SetUp has returned.
        static const CurrentCameraInterface cameras{.getView = ProvideView};
        SetCurrentCameraInterface(&cameras);
        m_Color = m_Device->CreateRenderColorSurface(NextTextureID(), kSize, kSize, 1, 1, kTexDim2D, 0, 0);
        SetColorTarget(*m_Device, m_Color);
        SetFlatDrawState(*m_Device);
        m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState{}));
    }
    void TearDown() override
    {
        for (Lumenkit::Pass* pass : m_Passes)
            pass->Release();
        if (m_Device != nullptr)
        {
            // The grab textures are released while the pool and the device still exist, and the
            // colour surface is unbound before it is destroyed.
            Lumenkit::ReleaseGrabPassTextures();
            m_Device->SetRenderTargets(RenderTargetSetup{});
            m_Device->DestroyRenderSurface(m_Color);
            m_Pool->Cleanup();
            DestroyTempRenderTexturePool();
        }
        SetCurrentCameraInterface(nullptr);
        StopTestDeviceGLES();
    }
    Lumenkit::Pass* GrabPass(const char* name)
    {
        Lumenkit::Pass* pass = QUARN_NEW(Lumenkit::Pass, kMemShader)(Lumenkit::kPassGrab);
        // With a null name the index keeps its default, which makes the pass an unnamed grab.
        if (name != nullptr)
            pass->grabTextureName.index = FastPropertyName::IndexOf(name);
        // The fixture holds the pass until TearDown releases it, so tests can use the returned
        // pointer without cleaning up.
        m_Passes.push_back(pass);
        return pass;
    }
    std::vector<uint8_t> Read()
    {
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        ImageReference image(kSize, kSize, kSize * 4, kImageRGBA32, pixels.data());
        EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
        return pixels;
    }
    void Clear(float r, float g, float b)
    {
        const float color[4] = {r, g, b, 1.0f};
        m_Device->Clear(1, color, 1.0f, 0);
    }

    GfxDeviceGLES* m_Device = nullptr;
    TempRenderTexturePool* m_Pool = nullptr;
    RenderSurfaceHandle m_Color;
    // Passed to every grab pass and also the source of the properties set for the draw, so both
    // work on one property sheet.
    ShaderPassContext m_Context;
    std::vector<Lumenkit::Pass*> m_Passes;
};

TEST_F(GrabPassGLES, APassSamplingTheGrabTextureShowsWhatWasDrawnBeforeTheGrab)
{
    Clear(0.1f, 0.2f, 0.3f);
    {
        // The block ends the life of the program and mesh before the grab; only the pixels in the
        // target are needed from here on.
        TestProgram program(4, ColorProgramText(false));
        ASSERT_TRUE(program.program != nullptr && program.program->IsSupported());
        TestMesh triangle;
        MakeColorTriangle(*m_Device, triangle);
        program.Bind(*m_Device);
        triangle.Draw(*m_Device, program);
    }
    // Read before the grab, as the reference that the final image must reproduce.
    const std::vector<uint8_t> before = Read();

    GrabPass(nullptr)->ApplyPass(0, nullptr, m_Context, nullptr);
    ASSERT_NE(Lumenkit::GetUnnamedGrabTexture(), nullptr);

    // Paint over everything, then draw the grab texture over the whole target.
    Clear(1.0f, 0.0f, 1.0f);
    const std::string text = GrabSamplingProgram();
    TestProgram program(4, text.c_str());
    ASSERT_TRUE(program.program != nullptr && program.program->IsSupported());
    TestMesh quad;
    // The corners -1 to 1 span the target, so each pixel of the grab lands on the pixel it came
    // from.
    MakeTexturedQuad(*m_Device, quad, -1.0f, -1.0f, 1.0f, 1.0f);
    FastPropertyName tint;
    tint.Init("_Tint");
    // A white tint, so that the sampled colours can be compared with the reference directly.
    m_Context.properties.SetVector(tint, Vector4f{1.0f, 1.0f, 1.0f, 1.0f}, false);
    program.Bind(*m_Device);
    m_Device->SetShaderProperties(m_Context.properties);
    quad.Draw(*m_Device, program);
    const std::vector<uint8_t> after = Read();

    // The greatest difference over all bytes, alpha included. A background pixel left from the
    // magenta clear would have red 255 against about 26, far beyond the 2 allowed for rounding.
    int worst = 0;
    for (size_t i = 0; i < before.size(); ++i)
        worst = std::max(worst, std::abs(int(before[i]) - int(after[i])));
    EXPECT_LE(worst, 2);
}

TEST_F(GrabPassGLES, CopiesIssuedPerCamera)
{
    // Each row: the grab passes of one camera (null: unnamed) and the frame-buffer copies issued.
    const struct
    {
        // Unnamed grabs copy each time, while a name is copied once and then reused. In the last
        // row "_Refr", the unnamed pass and "_Other" make three copies, and the second "_Refr"
        // adds none.
        std::vector<const char*> passes;
        int copies;
    } cases[] = {
        {{nullptr, nullptr}, 2},
        {{"_Refr", "_Refr"}, 1},
        {{"_Refr", nullptr, "_Other", "_Refr"}, 3},
    };
    for (const auto& c : cases)
    {
        Clear(0.5f, 0.5f, 0.5f);
        // Created after the clear, and anew for each row, so that only the calls of this row's
        // passes are counted.
        GLCallCounter counter(m_Device->GetDispatch().gl);
        for (const char* name : c.passes)
            GrabPass(name)->ApplyPass(0, nullptr, m_Context, nullptr);
        // A target with a texture is copied by drawing it; one without, by a GL copy.
        EXPECT_EQ(GLCallCounter::Count("glCopyTexSubImage2D") + GLCallCounter::Count("glDrawElements"), c.copies)
            << c.passes.size();
        // Ends the row's camera: the third row expects a fresh copy for "_Refr" although the
        // second row has already grabbed that name.
        Lumenkit::ReleaseGrabPassTextures();
    }
}
} // namespace
