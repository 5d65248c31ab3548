/*
 * Checks what capability detection reports for a real ES 3.x context and how it copes when parts
 * of that context are taken away. TestDispatch loads the entry points for a level and detects the
 * caps, and the first and last tests read its result. The other two change the dispatch table by
 * hand and run DetectCapsGLES again. Loading entry points refills the table, so a replaced or
 * removed function has to be set after LoadEntryPoints and before detection.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Gfx/Backends/GLES/Caps/DetectCapsGLES.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"

namespace
{
using GLCapsDetection = GLContextTest;

// Takes the place of glGetString in the dispatch table and acts like a driver that has no answer
// for any name.
const GLubyte* NoString(GLenum)
{
    return nullptr;
}

const GLubyte* NoIndexedString(GLenum, GLuint)
{
    return nullptr;
}

TEST_F(GLCapsDetection, LevelsOneAndTwoOnOneContextFollowTheLevelAskedFor)
{
    struct Case
    {
        // The level is an input here; the other fields are what detection must report for it.
        int level;
        int major;
        int minor;
        bool textureStorage;
        const char* shaderAPI;
        int shaderCaps;
    };
    // One context serves both rows. Level 1 must report version 2.0 and no texture storage
    // although the context offers more, and level 2 reports 3.2.
    const Case cases[] = {{1, 2, 0, false, "gles ", 30}, {2, 3, 2, true, "gles3 ", 40}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        ConsoleCapture console;
        TestDispatch test(c.level);
        const GraphicsCaps& caps = test.caps;
        EXPECT_EQ(test.level, c.level) << "an ES level is never changed by the context's version";
        EXPECT_EQ(caps.gles.glesLevel, c.level);
        EXPECT_EQ(caps.gles.glMajorVersion, c.major);
        EXPECT_EQ(caps.gles.glMinorVersion, c.minor);
        EXPECT_EQ(caps.gles.hasTextureStorage, c.textureStorage);
        EXPECT_EQ(caps.shaderCaps, c.shaderCaps);
        ASSERT_EQ(caps.gles.shaderAPINameCount, 1);
        EXPECT_STREQ(caps.gles.shaderAPINames[0], c.shaderAPI);
        EXPECT_FALSE(caps.gles.hasVertexArrayObjects);
        EXPECT_FALSE(caps.hasComputeShaders);
        EXPECT_TRUE(caps.gles.hasES2DepthClear);
        EXPECT_TRUE(caps.hasTwoSidedStencil);
        EXPECT_TRUE(caps.gles.isPowerVR) << "assumed whatever the renderer";
        EXPECT_TRUE(caps.usesOpenGLTextureCoords);
        EXPECT_EQ(caps.deviceCapsValue, 134);

        // The context reports 192 texture units, 16 attributes and 90 uniform-buffer bindings.
        EXPECT_EQ(caps.maxTextureUnits, 32);
        EXPECT_EQ(caps.gles.maxVertexAttributes, 11);
        // The uniform-buffer limit, 90 capped to 64, is checked at level 2 alone.
        if (c.level == 2)
        {
            EXPECT_EQ(caps.gles.maxUniformBufferBindings, 64);
        }
        EXPECT_GE(caps.maxTextureSize, 2048);

        // Read from the version text and not from the level, so it is 3 even at level 1, where
        // glMajorVersion is 2.
        EXPECT_EQ(caps.gles.esVersionNumber, 3);
        EXPECT_EQ(caps.driverVersionString, caps.versionString);
        EXPECT_EQ(caps.versionString.rfind("OpenGL ES 3.", 0), 0u);
        EXPECT_EQ(CheckMinimumGraphicsAPI(c.level == 1 ? kGfxRendererOpenGLES20 : kGfxRendererOpenGLES3x, caps), "");

        const std::string& text = console.Text();
        EXPECT_NE(text.find("Renderer: " + caps.rendererString + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Vendor:   " + caps.vendorString + "\n"), std::string::npos);
        EXPECT_NE(text.find("Version:  " + caps.versionString + "\n"), std::string::npos);
        EXPECT_NE(text.find("GLES:     3\n"), std::string::npos);
        EXPECT_NE(text.find("GL_KHR_debug"), std::string::npos) << "the extensions are listed";
    }
}

TEST_F(GLCapsDetection, NullStringsReadAsEmptyText)
{
    TestDispatch test(2);
    GLDispatchGLES& dispatch = test.dispatch;
    dispatch.gl.glGetString = &NoString;
    dispatch.gl.glGetStringi = &NoIndexedString;
    for (int level : {1, 2})
    {
        SCOPED_TRACE(level);
        dispatch.LoadEntryPoints(level);
        // Set again because loading the entry points has just put the driver's functions back.
        dispatch.gl.glGetString = &NoString;
        dispatch.gl.glGetStringi = &NoIndexedString;
        ConsoleCapture console;
        GraphicsCaps caps;
        // Passed by pointer, since detection may write the level as well as read it; a copy keeps
        // the loop variable as it was.
        int detected = level;
        DetectCapsGLES(dispatch, caps, &detected);
        EXPECT_EQ(caps.rendererString, "");
        EXPECT_EQ(caps.vendorString, "");
        EXPECT_EQ(caps.versionString, "");
        // The prefix is added whatever follows it, so an empty version leaves just "OpenGL " with
        // its trailing space.
        EXPECT_EQ(caps.driverVersionString, "OpenGL ");
        EXPECT_EQ(caps.gles.esVersionNumber, 0);
        EXPECT_FALSE(dispatch.HasExtension("GL_KHR_debug"));
        const std::string extensions = dispatch.GetExtensionsString();
        EXPECT_EQ(extensions.find_first_not_of(' '), std::string::npos) << "no name, only separators";
        EXPECT_STREQ(dispatch.GetString(1), "");
        // Level 1 asks for all extensions in one glGetString call and reports its failure on the
        // console, so the message is expected for that level.
        if (level == 1)
        {
            EXPECT_NE(console.Text().find("glGetString(GL_EXTENSIONS) - failure"), std::string::npos);
        }
    }
}

TEST_F(GLCapsDetection, FlagsWhoseEntryPointIsMissingAreCleared)
{
    // Exactly one of the two member pointers is set in each row, depending on whether the flag
    // lives in the general caps or in their GLES part. The other is null and must not be used.
    struct Case
    {
        const char* entryPoint;
        bool GraphicsCaps::*general;
        bool GraphicsCapsGLES::*gles;
    };
    const Case cases[] = {{"glDrawArraysInstanced", &GraphicsCaps::hasInstancing, nullptr},
                          {"glTexStorage2D", nullptr, &GraphicsCapsGLES::hasTextureStorage},
                          {"glDrawElementsBaseVertex", nullptr, &GraphicsCapsGLES::hasBaseVertex},
                          {"glBlitFramebuffer", nullptr, &GraphicsCapsGLES::hasFramebufferBlit},
                          {"glInvalidateFramebuffer", nullptr, &GraphicsCapsGLES::hasInvalidateFramebuffer},
                          {"glGenSamplers", nullptr, &GraphicsCapsGLES::hasSamplerObjects},
                          {"glClearDepthf", nullptr, &GraphicsCapsGLES::hasES2DepthClear}};
    TestDispatch test(2);
    GLDispatchGLES& dispatch = test.dispatch;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entryPoint);
        GraphicsCaps withEntryPoint;
        int level = 2;
        // Brings back the entry point that the previous row removed, so the rows do not affect one
        // another.
        dispatch.LoadEntryPoints(level);
        DetectCapsGLES(dispatch, withEntryPoint, &level);
        // Without this check a flag that was never set would pass the test below for the wrong
        // reason.
        ASSERT_TRUE(c.general != nullptr ? withEntryPoint.*c.general : withEntryPoint.gles.*c.gles)
            << "the context supports it";

        // The table is not loaded again before the second detection, as that would restore the
        // function. Set returns false for a name it does not know, which guards against a misspelt
        // row.
        ASSERT_TRUE(dispatch.gl.Set(c.entryPoint, nullptr));
        GraphicsCaps without;
        DetectCapsGLES(dispatch, without, &level);
        EXPECT_FALSE(c.general != nullptr ? without.*c.general : without.gles.*c.gles);
    }
}

TEST_F(GLCapsDetection, RenderTextureFormatsAreProbed)
{
    TestDispatch test(2);
    // Points into the caps held by `test`, which were filled when it was constructed.
    const bool* supported = test.caps.renderTextureFormatSupported;
    // The default, half-float, 565, 4444, 5551, 10-10-10-2, float and integer formats render on this context;
    // format 10 never, 20 and 21 keep their start value.
    for (int format : {0, 1, 2, 3, 4, 5, 6, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19})
        EXPECT_TRUE(supported[format]) << format;
    for (int format : {10, 20, 21})
        EXPECT_FALSE(supported[format]) << format;
    EXPECT_TRUE(test.caps.hasHDRRenderTextures);
    EXPECT_EQ(test.dispatch.GetFramebufferBinding(0), test.contexts.DefaultFramebuffer())
        << "the cache reset binds the context's framebuffer again";
}
} // namespace
