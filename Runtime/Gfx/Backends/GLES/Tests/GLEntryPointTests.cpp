/*
 * Checks which GL functions the dispatch object's table holds after loading: core names, names
 * that an extension has to supply, and names that stay null. Each test makes its own TestDispatch
 * and compares the table with GetGLProcAddress or with the answers of HasExtension. Two of the
 * tests call LoadEntryPoints again on the same object, so their later assertions describe the
 * latest load and not the first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLOwnerThreadCheck.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLProcAddress.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"

namespace
{
using GLEntryPoints_ = GLContextTest;

/// Restores an empty command line when a test that stored one ends.
struct CommandLineScope
{
    explicit CommandLineScope(const std::vector<const char*>& arguments) : m_Arguments(arguments)
    {
        InitCommandLine(int32_t(m_Arguments.size()), m_Arguments.data());
    }
    ~CommandLineScope() { InitCommandLine(0, nullptr); }
    // The copy keeps the pointer array alive until the destructor body has run, even when the
    // caller passed a temporary list. The characters are not copied, so arguments must outlive the
    // scope, as string literals do.
    std::vector<const char*> m_Arguments;
};

TEST_F(GLEntryPoints_, CoreNamesResolveAndDesktopOnlyNamesStayNull)
{
    TestDispatch test(2);
    GLEntryPoints& gl = test.dispatch.gl;
    for (const char* name : {"glClear", "glClearDepthf", "glDrawArraysInstanced", "glTexStorage2D", "glGetStringi",
                             "glDrawElementsBaseVertex", "glDispatchCompute", "glBindVertexArray"})
    {
        EXPECT_NE(gl.Get(name), nullptr) << name;
        // The stored pointer need not equal the address looked up by name, so the comparison is
        // made on the function behind the check.
        EXPECT_EQ(GLFunctionBehindOwnerThreadCheck(gl.Get(name)), GetGLProcAddress(name))
            << name << " comes from the program's own symbols";
    }
    // Desktop functions the ES library does not have, and the two fields nothing resolves.
    for (const char* name : {"glClearDepth", "glPolygonMode", "glDrawBuffer", "glClearBufferData",
                             "glCompressedTexImage3D", "glVertexAttribLPointer"})
        EXPECT_EQ(gl.Get(name), nullptr) << name;
    // The miss comes before the glClear lookup, which thereby also shows that a failed lookup
    // leaves later ones working.
    EXPECT_EQ(GetGLProcAddress("glNoSuchFunctionQuarn"), nullptr);
    EXPECT_NE(GetGLProcAddress("glClear"), nullptr) << "the program's symbol handle stays open";
}

TEST_F(GLEntryPoints_, MultisampleStorageKeepsTheCoreFunctionWithoutTheExtension)
{
    TestDispatch test(2);
    GLDispatchGLES& dispatch = test.dispatch;
    // The expectations below hold only where neither extension is advertised, so the test stops
    // here on any other context.
    ASSERT_FALSE(dispatch.HasExtension("GL_EXT_multisampled_render_to_texture"));
    ASSERT_FALSE(dispatch.HasExtension("GL_IMG_multisampled_render_to_texture"));
    EXPECT_EQ(GLFunctionBehindOwnerThreadCheck(reinterpret_cast<void*>(dispatch.gl.glRenderbufferStorageMultisample)),
              GetGLProcAddress("glRenderbufferStorageMultisample"));
    EXPECT_EQ(dispatch.gl.glFramebufferTexture2DMultisample, nullptr);
}

TEST_F(GLEntryPoints_, SuffixedNamesFollowTheirAdvertisedExtensions)
{
    // Fields that only a suffixed name fills on this system, with the extension that defines the name.
    struct Case
    {
        // The name as the table knows it, which can lack the suffix of the GL function:
        // GL_KHR_blend_equation_advanced defines glBlendBarrierKHR, found here as glBlendBarrier.
        const char* field;
        const char* extension;
    };
    const Case cases[] = {{"glBlendBarrier", "GL_KHR_blend_equation_advanced"},
                          {"glBufferStorage", "GL_EXT_buffer_storage"},
                          {"glDebugMessageCallback", "GL_KHR_debug"},
                          {"glLabelObjectEXT", "GL_EXT_debug_label"},
                          {"glPushGroupMarkerEXT", "GL_EXT_debug_marker"},
                          {"glQueryCounter", "GL_EXT_disjoint_timer_query"},
                          {"glTexPageCommitment", "GL_EXT_sparse_texture"},
                          {"glResolveMultisampleFramebufferAPPLE", "GL_APPLE_framebuffer_multisample"}};
    TestDispatch test(2);
    GLDispatchGLES& dispatch = test.dispatch;
    const int taken = dispatch.LoadEntryPoints(2);
    int advertised = 0;
    for (const Case& c : cases)
    {
        const bool has = dispatch.HasExtension(c.extension);
        advertised += has ? 1 : 0;
        // Comparing the two booleans checks both directions: a filled field without its extension
        // fails just as an advertised extension with an empty field does.
        EXPECT_EQ(dispatch.gl.Get(c.field) != nullptr, has) << c.field << " with " << c.extension;
    }
    // With nothing advertised the loop above would pass on null fields alone, so a minimum is
    // required.
    EXPECT_GE(advertised, 3) << "the context advertises several of these extensions";
    // Each advertised case needs at least one suffixed name, and names outside this list may add
    // to the count: five advertised cases mean five or more taken.
    EXPECT_GE(taken, advertised);
    // A name no extension defines is never asked for.
    EXPECT_EQ(dispatch.gl.glPatchParameterfv, nullptr);

    // Stored after the extensions were already loaded: HasExtension must answer false at once,
    // before the reload below.
    CommandLineScope noExtensions({"player", "-No-Extensions"});
    EXPECT_FALSE(dispatch.HasExtension("GL_KHR_debug"));
    EXPECT_EQ(dispatch.LoadEntryPoints(2), 0) << "no suffixed name is taken";
    // The first load filled some of these fields, so the reload has to clear them and not merely
    // skip them.
    for (const Case& c : cases)
        EXPECT_EQ(dispatch.gl.Get(c.field), nullptr) << c.field;
    EXPECT_NE(dispatch.gl.glClear, nullptr) << "core names still resolve";
}

TEST_F(GLEntryPoints_, LevelOneAndLevelTwoFindTheSameWholeNames)
{
    TestDispatch test(2);
    GLDispatchGLES& dispatch = test.dispatch;
    for (int level : {1, 2})
    {
        dispatch.LoadEntryPoints(level);
        EXPECT_TRUE(dispatch.HasExtension("GL_KHR_debug")) << "level " << level;
        EXPECT_TRUE(dispatch.HasExtension("GL_EXT_sRGB_write_control")) << "level " << level;
        // "GL_EXT_sRGB" is the first 11 characters of the name found just above, so a plain
        // substring search would wrongly report it.
        EXPECT_FALSE(dispatch.HasExtension("GL_EXT_sRGB")) << "a prefix of an advertised name, level " << level;
        EXPECT_FALSE(dispatch.HasExtension("KHR_debug")) << "a suffix of an advertised name, level " << level;
        EXPECT_FALSE(dispatch.HasExtension("")) << "level " << level;
        EXPECT_FALSE(dispatch.HasExtension(nullptr)) << "level " << level;
    }
    // The loop ended at level 2, so level 1 is loaded again before its text is read.
    dispatch.LoadEntryPoints(1);
    const std::string levelOne = dispatch.GetExtensionsString();
    ASSERT_FALSE(levelOne.empty());
    EXPECT_EQ(levelOne.rfind("GL_", 0), 0u) << "the GL_EXTENSIONS text as it stands";
    dispatch.LoadEntryPoints(2);
    const std::string levelTwo = dispatch.GetExtensionsString();
    // On an empty string, index 0 reads the terminator, so the check fails without reading out of
    // bounds.
    EXPECT_EQ(levelTwo[0], ' ') << "each name is preceded by a space above level 1";
    EXPECT_NE(levelTwo.find(" GL_KHR_debug"), std::string::npos);
}
} // namespace
