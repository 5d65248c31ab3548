// GI atlas textures uploaded in turn on the GL device: each frame's changed pixels go to the device copy the
// frame before did not draw from, the copy drawn next holds exactly what was just written, and the copy the
// frame before drew keeps its pixels untouched by the upload.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/GI/Mapping/GISceneMapping.h"
#include "Runtime/GI/Runtime/SystemAtlasTextures.h"
#include "Runtime/GI/Tests/GITestSupport.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
constexpr int32_t kAtlasSize = 4;

class GIAtlasTextureTurns : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GLTestContextReady()) << GLTestContextError();
        ObjectTests::ObjectFixture::SetUp();
        m_Device = StartTestDeviceGLES();
        ASSERT_NE(m_Device, nullptr);
        GISystemAtlasInformation atlas;
        atlas.atlasSize = kAtlasSize;
        atlas.atlasHash = MakeHash(40, 2);
        mapping.GetSystemAtlases().push_back(atlas);
        GISystemInformation system;
        system.inputSystemHash = HashOfGuid(4);
        system.radiositySystemHash = MakeHash(4, 1);
        system.atlasIndex = 0;
        mapping.GetSystems().push_back(system);
    }
    void TearDown() override
    {
        table.reset(); // the textures go before the object registry and the device
        ObjectTests::ObjectFixture::TearDown();
        StopTestDeviceGLES();
    }

    /// Every texel of the device texture `id`, read through a framebuffer of its own.
    std::vector<uint8_t> ReadTexture(TextureID id)
    {
        const GLEntryPoints& gl = m_Device->GetDispatch().gl;
        GLint previous = 0;
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        GLuint framebuffer = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                  GLuint(m_Device->GetNativeTexturePointer(id)), 0);
        std::vector<uint8_t> texels(size_t(kAtlasSize) * kAtlasSize * 4, 0xEE);
        gl.glReadPixels(0, 0, kAtlasSize, kAtlasSize, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        gl.glDeleteFramebuffers(1, &framebuffer);
        return texels;
    }

    GfxDeviceGLES* m_Device = nullptr;
    GISceneMapping mapping;
    std::unique_ptr<SystemAtlasTextureTable> table = std::make_unique<SystemAtlasTextureTable>();
};

TEST_F(GIAtlasTextureTurns, EachFrameDrawsTheCopyJustWrittenWhileTheLastFramesCopyKeepsItsPixels)
{
    SystemAtlasTextures* record = nullptr;
    uint8_t* pixels =
        table->GetSystemAtlasPixels(mapping, nullptr, HashOfGuid(4), record, 0, kAtlasSize, kAtlasSize);
    ASSERT_NE(pixels, nullptr);
    ASSERT_NE(record, nullptr);
    const Hash128 atlas = MakeHash(40, 2);
    // The texture is made uploaded: its own copy is the one drawn before the first frame.
    TextureID previous = table->GetTexture(atlas, 0)->GetTextureID();
    ASSERT_EQ(table->GetDrawnTextureID(atlas, 0), previous);

    std::vector<uint8_t> written, before(size_t(kAtlasSize) * kAtlasSize * 4, 0);
    for (int frame = 0; frame < 5; ++frame)
    {
        SCOPED_TRACE(frame);
        // A different colour each frame, and a texel of its own so that a stale row or mix-up shows.
        for (int texel = 0; texel < kAtlasSize * kAtlasSize; ++texel)
        {
            const uint8_t colour[4] = {uint8_t(40 * frame + 10), uint8_t(texel * 9), uint8_t(200 - 30 * frame), 255};
            std::memcpy(pixels + texel * 4, colour, 4);
        }
        written.assign(pixels, pixels + size_t(kAtlasSize) * kAtlasSize * 4);
        record->changed[0] = 1;
        ASSERT_TRUE(table->ApplyChangedTextures());

        const TextureID drawn = table->GetDrawnTextureID(atlas, 0);
        ASSERT_NE(drawn, 0);
        EXPECT_EQ(ReadTexture(drawn), written) << "the frame draws what was just written";
        EXPECT_NE(drawn, previous) << "the upload went to the copy the last frame did not draw";
        EXPECT_EQ(ReadTexture(previous), before) << "the copy the last frame drew is left alone";
        previous = drawn;
        before = written;
    }
    EXPECT_FALSE(table->ApplyChangedTextures()) << "nothing marked, nothing uploaded";
    EXPECT_EQ(table->GetDrawnTextureID(atlas, 0), previous) << "and the drawn copy stays";
}
} // namespace
