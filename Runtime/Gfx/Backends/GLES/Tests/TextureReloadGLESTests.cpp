// A lost context on the GL device: the texture subsystem's reload hook uploads every live texture again, so a
// textured quad drawn after the reload equals the one drawn before the loss.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertyHooks.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
// A fixed ID lets TearDown delete the texture even when a fatal check ends the test early.
constexpr InstanceID kQuadTexture = 5002;
constexpr int kSize = 8;

class TextureReloadGLES : public GLDrawTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GLDrawTest::SetUp());
        CreateRuntimeStatics();
        if (Object::FindClassInfo(Texture2D::kClassID) == nullptr)
        {
            RegisterClassInfo<Texture2D>();
            Object::InitializeAllClasses();
        }
        // Saved before the next call installs hooks. They are global and would outlast this test,
        // so TearDown puts the saved ones back.
        m_SheetHooks = GetShaderPropertyHooks();
        InitializeRenderTextureMap(); // installs the texture subsystem's hooks
    }
    void TearDown() override
    {
        // The texture is deleted while the device still runs; the base TearDown comes last.
        Object::DeleteObjectWithID(kQuadTexture);
        SetGfxDeviceReloadHooks(nullptr);
        SetShaderPropertyHooks(&m_SheetHooks);
        GLDrawTest::TearDown();
    }
    ShaderPropertyHooks m_SheetHooks{};
};

TEST_F(TextureReloadGLES, ATexturedQuadRedrawsTheSameAfterALostContextReloadsItsTexture)
{
    // A 2x2 texture of four colours, point-sampled over the whole target: each quarter shows one texel.
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::kClassID, kQuadTexture, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(texture->Reinitialize(2, 2, kTexFormatRGBA32, 0, 1, -1, 0));
    texture->SetIsReadable(true);
    const ColorRGBA32 texels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    // After the loss the GL copy is gone, so the reload has to take the texels from the texture
    // object's own memory, which is filled here.
    texture->SetPixels32(0, texels, 4);
    texture->SetFilterMode(0);
    texture->UploadToDevice(false);

    RenderSurfaceHandle target = m_Device->CreateRenderColorSurface(NextTextureID(), kSize, kSize, 1, 1, kTexDim2D, 0, 0);
    TestProgram program(4, TexturedProgramText(false));
    ASSERT_TRUE(program.program != nullptr && program.program->IsSupported());
    TestMesh quad;
    MakeTexturedQuad(*m_Device, quad, -1.0f, -1.0f, 1.0f, 1.0f);
    FastPropertyName mainTex, tint;
    mainTex.Init("_MainTex");
    tint.Init("_Tint");
    ShaderPropertySheet sheet;
    sheet.SetTexture(mainTex, texture);
    sheet.SetVector(tint, Vector4f{1.0f, 1.0f, 1.0f, 1.0f}, false);
    // Sets the target, state, program and properties again on each call, because it also runs
    // after the device state is invalidated and after the reload. Clearing to black first keeps an
    // earlier picture from passing as a new one.
    auto draw = [&] {
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        SetColorTarget(*m_Device, target, black);
        SetFlatDrawState(*m_Device);
        program.Bind(*m_Device);
        m_Device->SetShaderProperties(sheet);
        quad.Draw(*m_Device, program);
        std::vector<std::vector<uint8_t>> quarters;
        // Each texel covers 4 by 4 pixels, and 1 and 6 lie well inside those blocks. The order is
        // (1, 1), (6, 1), (1, 6), (6, 6), which matches the order of the texels array.
        for (const int y : {1, kSize - 2})
            for (const int x : {1, kSize - 2})
                quarters.push_back(ReadTargetPixel(*m_Device, x, y));
        return quarters;
    };

    const std::vector<std::vector<uint8_t>> before = draw();
    const std::vector<std::vector<uint8_t>> expected = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    EXPECT_EQ(before, expected);

    // The context takes the texture's storage with it: the quad no longer shows the texels.
    GLuint name = GLuint(m_Device->GetNativeTexturePointer(texture->GetTextureID()));
    // GL silently ignores a delete of name 0, so without this check the loss might not happen at
    // all.
    ASSERT_NE(name, 0u);
    m_Device->GetDispatch().gl.glDeleteTextures(1, &name);
    // The delete went straight to GL, so the device has to drop what it remembers as bound.
    m_Device->InvalidateState();
    // Shows that the loss is real. If the quad still drew correctly here, the check after the
    // reload would pass without any upload.
    EXPECT_NE(draw(), expected);

    m_Device->ReloadResources();
    EXPECT_EQ(draw(), expected) << "the reload hook uploaded the live texture again";
    // The reload must bring the texture back under the same GL name; the delete above left the
    // variable unchanged.
    EXPECT_EQ(GLuint(m_Device->GetNativeTexturePointer(texture->GetTextureID())), name);
    // Unset before the surface is destroyed, so that the device does not keep it as its target.
    m_Device->SetRenderTargets(RenderTargetSetup{});
    m_Device->DestroyRenderSurface(target);
}
} // namespace
