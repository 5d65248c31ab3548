/*
 * Clears the context's framebuffer through the dispatch, counting the GL calls and reading pixels
 * back to show that a clear sets just the values its mask needs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"

namespace
{
using GLClear = GLContextTest;

TEST_F(GLClear, ColourReadsBackAndDepthClearsThroughClearDepthf)
{
    TestDispatch test(2);
    GLDispatchGLES& dispatch = test.dispatch;
    test.Invalidate();
    const float colour[4] = {1.0f, 0.0f, 0.2f, 1.0f};
    GLCallCounter counter(dispatch.gl);
    dispatch.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, colour, 0.25f, 7);
    EXPECT_EQ(GLCallCounter::Count("glClearDepthf"), 1);
    EXPECT_EQ(GLCallCounter::Count("glClearStencil"), 1);
    EXPECT_EQ(GLCallCounter::Count("glClear"), 1);
    dispatch.BindFramebuffer(1, test.contexts.DefaultFramebuffer());
    // 0.2 becomes 0.2 * 255 = 51. Two opposite corners are read to show that the clear covers the
    // whole surface.
    EXPECT_EQ(ReadPixel(dispatch, 0, 0), (std::vector<uint8_t>{255, 0, 51, 255}));
    EXPECT_EQ(ReadPixel(dispatch, 63, 63), (std::vector<uint8_t>{255, 0, 51, 255}));

    // A second clear of colour only sets no depth or stencil value.
    GLCallCounter::Reset();
    // An alpha of 0 differs from the first clear's, so the readback shows that alpha is written
    // too.
    const float green[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    dispatch.Clear(GL_COLOR_BUFFER_BIT, green, 1.0f, 0);
    EXPECT_EQ(GLCallCounter::Total(), 2) << "glClearColor and glClear";
    EXPECT_EQ(ReadPixel(dispatch, 10, 20), (std::vector<uint8_t>{0, 255, 0, 0}));
    test.Invalidate();
}
} // namespace
