// The shell glue's OpenGL ES context functions as the GLES device reaches them: the engine context is the
// shell's, the main display's context comes from the shell's display set-up and is the one made current.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Display/GLContext.h"
#include "Platform/Display/GraphicsContext.h"
#include "Platform/Display/MainDisplaySurface.h"
#include "Runtime/Gfx/Backends/GLES/Context/GLESContextHooks.h"
#include "Runtime/ShellGlue/GLESContextGlue.h"

namespace
{
// The shell callbacks in the order they ran; the test compares the whole list.
std::vector<std::string> gCalls;
GLContext* gMainContext = nullptr;

void InitMainDisplayRendering()
{
    gCalls.push_back("init");
    // The new context shares with the engine's, so the engine context must exist by the time the
    // glue calls this.
    gMainContext = GLContext::Create(kGLContextAPIOpenGLES3, static_cast<GLContext*>(QuarnGetGLContext()));
}

void* MainDisplayContext()
{
    gCalls.push_back("main context");
    return gMainContext;
}

void RecomputeCameraAspects()
{
    gCalls.push_back("cameras");
}

// The engine context is set to OpenGL ES 2 while the display's is made with 3, so the checks can
// tell the two apart even though they share one group.
TEST(GLESContextGlue, DeviceStartMakesTheMainDisplaysContextCurrentInTheEnginesGroup)
{
    QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES2);
    const GLESContextShellServices services = {&InitMainDisplayRendering, &MainDisplayContext, &RecomputeCameraAspects};
    // The table is a local of this test, so it has to be uninstalled before the test returns.
    SetGLESContextShellServices(&services);
    InstallGLESContextGlue();
    ASSERT_TRUE(GLESHookCreateContext()) << "the device reaches the glue through its hooks";
    // Display set-up comes first because the main context does not exist until it has run; the
    // camera aspects follow last.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"init", "main context", "cameras"}));
    auto* engine = static_cast<GLContext*>(GetEngineContextGLES());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine, QuarnGetGLContext());
    EXPECT_EQ(engine->GetAPI(), kQuarnRenderingAPIOpenGLES2) << "the engine context keeps the selected API";
    ASSERT_NE(gMainContext, nullptr);
    EXPECT_EQ(gMainContext->GetShareGroup(), engine->GetShareGroup());
    EXPECT_EQ(GetCurrentContextGLES(), gMainContext);

    // Dropping the context and making it current again must work from what the glue remembers, so
    // the call count stays at 3.
    GLESHookClearCurrentContext();
    EXPECT_EQ(GetCurrentContextGLES(), nullptr);
    EXPECT_TRUE(GLESHookMakeMainContextCurrent());
    EXPECT_EQ(GetCurrentContextGLES(), gMainContext);
    EXPECT_EQ(gCalls.size(), 3u) << "the main context is asked for once";
    EXPECT_TRUE(GLESHookIsContextValid());
    // Starts as true, so that the false below proves the call wrote it.
    bool needsReset = true;
    EXPECT_TRUE(HandleInvalidContextGLES(needsReset));
    EXPECT_FALSE(needsReset);

    // Hooks and services go before the contexts they lead to. The test made the main context and
    // destroys it itself, ahead of the engine's.
    SetGLESContextHooks(nullptr);
    SetGLESContextShellServices(nullptr);
    GLContext::Destroy(gMainContext);
    QuarnDestroyGraphicsContexts();
}

// With no services installed, the engine's own context becomes the current one and the display
// layer supplies a framebuffer that is not 0. This relies on the test above having removed its
// services.
TEST(GLESContextGlue, WithoutTheShellsDisplaySetUpTheDisplayLayersSurfaceIsTheMainDisplay)
{
    QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
    ASSERT_TRUE(CreateContextGLES());
    EXPECT_EQ(GetCurrentContextGLES(), QuarnGetGLContext());
    EXPECT_NE(QuarnGetMainDisplayFramebuffer(), 0u);
    QuarnDestroyGraphicsContexts();
}
} // namespace
