/*
 * Drives the graphics context from creation to destruction on a real OpenGL ES 3 driver, and
 * checks the selected API and the display size as stored settings. The API selection, the display
 * size, the master context and the current GL context are shared state outside the tests, so each
 * test sets what it depends on first. The context tests select the API, create the master context,
 * use GL directly and then destroy the contexts, which leaves nothing current for the next test.
 */
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include "Platform/Display/GLContext.h"
#include "Platform/Display/GraphicsContext.h"
#include "Platform/Display/MainDisplaySurface.h"

namespace
{
TEST(GraphicsContext, MasterContextRendersIntoTheMainDisplaySurface)
{
    QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
    // The size is set before creation because the pixel read below relies on a 32 by 16 surface.
    QuarnSetMainDisplaySize(32, 16);
    ASSERT_TRUE(CreateMasterGraphicsContext(kQuarnRenderingAPIOpenGLES3)) << QuarnGetGraphicsContextError();
    EXPECT_STREQ(QuarnGetGraphicsContextError(), "");
    void* context = QuarnGetGLContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(QuarnGetCurrentGLContext(), context);
    EXPECT_TRUE(CreateMasterGraphicsContext(kQuarnRenderingAPIOpenGLES3)) << "a second call keeps what exists";
    EXPECT_EQ(QuarnGetGLContext(), context);

    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // rfind with position 0 can match only at the start, so this is a prefix test that accepts ES
    // 3.0, 3.1 and 3.2 alike.
    EXPECT_EQ(std::string(version).rfind("OpenGL ES 3", 0), 0u) << version;

    // Name 0 is GL's default framebuffer, so a nonzero name means the main display is a
    // framebuffer object; creation must also leave it bound.
    const GLuint framebuffer = QuarnGetMainDisplayFramebuffer();
    ASSERT_NE(framebuffer, 0u);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), framebuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    // Coordinates count from 0, so (31, 15) is the last pixel of a 32 by 16 surface; on a smaller
    // one the read would miss the cleared green.
    glReadPixels(31, 15, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[3], 255);
    int width = 0;
    int height = 0;
    QuarnGetMainDisplaySize(width, height);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 16);

    // Starts as true so that the false expected below must have been written by the query.
    bool lost = true;
    EXPECT_TRUE(QueryGraphicsContextLost(lost));
    EXPECT_FALSE(lost);

    ClearCurrentGraphicsContext();
    EXPECT_EQ(QuarnGetCurrentGLContext(), nullptr);
    EXPECT_TRUE(MakeMainGraphicsContextCurrent());
    EXPECT_EQ(QuarnGetCurrentGLContext(), context);

    EXPECT_NE(QuarnGetGLExtensionProcAddress("glDebugMessageCallbackKHR"), nullptr);
    EXPECT_EQ(QuarnGetGLExtensionProcAddress(nullptr), nullptr);

    // Destruction must also reset the framebuffer name to 0 and leave no context current, or the
    // creation below could take the old state for a live one.
    QuarnDestroyGraphicsContexts();
    EXPECT_EQ(QuarnGetCurrentGLContext(), nullptr);
    EXPECT_EQ(QuarnGetMainDisplayFramebuffer(), 0u);
    ASSERT_TRUE(CreateMasterGraphicsContext(kQuarnRenderingAPIOpenGLES3)) << "a new context after destruction";
    EXPECT_NE(QuarnGetMainDisplayFramebuffer(), 0u);
    QuarnDestroyGraphicsContexts();
}

TEST(GraphicsContext, SelectedApiIsKeptAsGiven)
{
    // Values that name no API, such as -1, come back unchanged too: the setter neither clamps nor
    // refuses.
    for (int api : {2, 3, 4, 9, -1, 0})
    {
        QuarnSetSelectedRenderingAPI(api);
        EXPECT_EQ(QuarnSelectedRenderingAPI(), api);
    }
}

TEST(MainDisplaySurface, SizesBelowOneAreTakenAsOne)
{
    struct Case
    {
        int width;
        int height;
        int expectedWidth;
        int expectedHeight;
    };
    // Each dimension is raised on its own: 0 by 5 becomes 1 by 5, with the valid height kept, and
    // -4 by -4 becomes 1 by 1.
    for (const Case& c : {Case{0, 5, 1, 5}, Case{-4, -4, 1, 1}, Case{640, 480, 640, 480}})
    {
        QuarnSetMainDisplaySize(c.width, c.height);
        int width = 0;
        int height = 0;
        QuarnGetMainDisplaySize(width, height);
        EXPECT_EQ(width, c.expectedWidth);
        EXPECT_EQ(height, c.expectedHeight);
    }
}
} // namespace

namespace
{
TEST(GraphicsContext, DestroyingTheShellsContextLeavesOtherContextsWorking)
{
    // Made before the master context, so it is alive across both the creation and the destruction
    // of that one.
    GLContext* other = GLContext::Create(kGLContextAPIOpenGLES3);
    ASSERT_NE(other, nullptr);
    QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
    ASSERT_TRUE(CreateMasterGraphicsContext(kQuarnRenderingAPIOpenGLES3));
    QuarnDestroyGraphicsContexts();
    ASSERT_TRUE(GLContext::SetCurrent(other)) << "the display connection stays open for the other contexts";
    // glGetString gives null without a working current context, so a version string shows that the
    // other context still reaches the driver.
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    GLContext::Destroy(other);
}
} // namespace
