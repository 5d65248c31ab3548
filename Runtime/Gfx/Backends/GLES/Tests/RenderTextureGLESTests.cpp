// Render textures as the device's targets: the active one is found by its colour surface, the back buffer
// comes back for null, and a lost context releases every render texture's surfaces to be made again.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/RenderTexture.h"

extern "C" GLboolean glIsTexture(GLuint texture);

namespace
{
class RenderTextureGLES : public GLContextTest
{
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        CreateRuntimeStatics();
        m_Device = StartTestDeviceGLES();
        ASSERT_NE(m_Device, nullptr);
        InitializeRenderTextureMap();
    }
    void TearDown() override
    {
        SetGfxDeviceReloadHooks(nullptr);
        StopTestDeviceGLES();
    }
    std::vector<uint8_t> Pixel()
    {
        std::vector<uint8_t> pixel(4);
        ImageReference image(1, 1, 4, kImageRGBA32, pixel.data());
        EXPECT_TRUE(m_Device->ReadbackImage(image, 2, 2, 1, 1, 0, 0));
        return pixel;
    }
    GfxDeviceGLES* m_Device = nullptr;
};

TEST_F(RenderTextureGLES, TheActiveTextureIsTheDevicesTargetUntilTheBackBufferComesBack)
{
    RenderTexture texture(kMemBaseObject, kCreateObjectDefault);
    texture.SetWidth(8);
    texture.SetHeight(8);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 0, -1, 0));
    EXPECT_TRUE(texture.IsCreated()) << "made on its first activation";
    EXPECT_EQ(RenderTexture::GetActive(), &texture);
    EXPECT_EQ(FindRenderTextureByTextureID(texture.GetTextureID()), &texture);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    m_Device->Clear(1, red, 1.0f, 0);
    EXPECT_EQ(Pixel(), (std::vector<uint8_t>{255, 0, 0, 255}));

    ASSERT_TRUE(RenderTexture::SetActive(nullptr, 0, -1, 0));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    const RenderSurfaceBase* color = m_Device->GetActiveRenderColorSurface(0).object;
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->backBuffer, 1);
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    m_Device->Clear(1, blue, 1.0f, 0);
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 0, -1, 0));
    EXPECT_EQ(Pixel(), (std::vector<uint8_t>{255, 0, 0, 255})) << "clearing the back buffer left the texture";
    RenderTexture::SetActive(nullptr, 0, -1, 0);

    // One too small to make is refused and stays inactive.
    RenderTexture empty(kMemBaseObject, kCreateObjectDefault);
    empty.SetWidth(0);
    LogCapture log;
    EXPECT_FALSE(RenderTexture::SetActive(&empty, 0, -1, 0));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(RenderTextureGLES, ALostContextReleasesEveryRenderTextureAndAGoneOneIsNotFound)
{
    TextureID goneID = 0;
    {
        RenderTexture gone(kMemBaseObject, kCreateObjectDefault);
        ASSERT_TRUE(gone.Create());
        goneID = gone.GetTextureID();
        EXPECT_EQ(FindRenderTextureByTextureID(goneID), &gone);
    }
    EXPECT_EQ(FindRenderTextureByTextureID(goneID), nullptr);

    RenderTexture first(kMemBaseObject, kCreateObjectDefault);
    RenderTexture second(kMemBaseObject, kCreateObjectDefault);
    ASSERT_TRUE(first.Create());
    ASSERT_TRUE(second.Create());
    m_Device->ReloadResources();
    EXPECT_FALSE(first.IsCreated());
    EXPECT_FALSE(second.IsCreated());
    ASSERT_TRUE(RenderTexture::SetActive(&first, 0, -1, 0)) << "made again on its next use";
    EXPECT_EQ(RenderTexture::GetActive(), &first);
    RenderTexture::SetActive(nullptr, 0, -1, 0);
}

// The context that goes takes its GL names with it and the new one hands them out again: a render texture
// released after the textures reloaded would delete a reloaded texture's name. The texture reload here frees
// the render texture's name as the lost context would, and is given that name for its texture.
RenderTexture* gLostTexture = nullptr;
GLuint gLostName = 0;

TEST_F(RenderTextureGLES, RenderTexturesAreReleasedBeforeTexturesReload)
{
    RenderTexture texture(kMemBaseObject, kCreateObjectDefault);
    ASSERT_TRUE(texture.Create());
    gLostTexture = &texture;
    gLostName = GLuint(m_Device->GetNativeTexturePointer(texture.GetTextureID()));
    ASSERT_NE(gLostName, 0u);
    GfxDeviceReloadHooks hooks;
    hooks.reloadTextures = [] {
        GfxDeviceGLES& device = *GetRealGfxDeviceGLES();
        if (gLostTexture->IsCreated())
            device.GetDispatch().gl.glDeleteTextures(1, &gLostName);
        // ES makes a texture for a name first bound; straight to GL, as the cache may think it bound.
        device.GetDispatch().gl.glBindTexture(GL_TEXTURE_2D, gLostName);
        device.GetDispatch().gl.glBindTexture(GL_TEXTURE_2D, 0);
    };
    hooks.reloadRenderTextures = &RenderTexture::ReleaseAll;
    SetGfxDeviceReloadHooks(&hooks);
    m_Device->ReloadResources();
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_EQ(glIsTexture(gLostName), GLboolean(GL_TRUE)) << "the reloaded texture keeps its name";
    m_Device->GetDispatch().gl.glDeleteTextures(1, &gLostName);
    gLostTexture = nullptr;
}
} // namespace
