/*
 * Checks that the GL dispatch object skips calls repeating what its cache holds, issues those that
 * change something and refuses arguments out of range. Most tests build a TestDispatch, call
 * Invalidate to bring context and cache to one known state, then attach a GLCallCounter and
 * compare counts. The counter comes after Invalidate, because the reset makes GL calls of its own.
 * Raw calls through dispatch.gl pass the cache by, so a test that makes them resets before it
 * relies on cached values. The last two tests cover the thread that owns the context and the
 * report for incomplete framebuffers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <string>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLOwnerThreadCheck.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"

namespace
{
using GLStateCache = GLContextTest;

GLint Integer(GLDispatchGLES& dispatch, GLenum name)
{
    // GL writes nothing when it rejects a query, so -1 survives and a failed query cannot pass for
    // a real 0 in the comparisons with zero bindings.
    GLint value = -1;
    dispatch.gl.glGetIntegerv(name, &value);
    return value;
}

TEST_F(GLStateCache, RepeatedEnablesAndDisablesIssueOneCallEach)
{
    TestDispatch test(2);
    GLDispatchGLES& dispatch = test.dispatch;
    // After the reset blending is known to be off in both GL and the cache, so the first Enable
    // below is a real change and must be issued.
    test.Invalidate();
    GLCallCounter counter(dispatch.gl);
    dispatch.Enable(kGLBlend);
    dispatch.Enable(kGLBlend);
    EXPECT_EQ(GLCallCounter::Count("glEnable"), 1);
    // This asks GL itself, while the check after the two disables asks the cache; together they
    // show that both sides follow the setters.
    EXPECT_TRUE(dispatch.gl.glIsEnabled(GL_BLEND));
    dispatch.Disable(kGLBlend);
    dispatch.Disable(kGLBlend);
    EXPECT_EQ(GLCallCounter::Count("glDisable"), 1);
    EXPECT_FALSE(dispatch.IsEnabled(kGLBlend));
    // While the cache is invalid every setter reaches GL.
    GLDispatchGLES fresh;
    // The entry points are copied while the counter is attached, so calls made through the second
    // dispatch object are counted too. It has never been reset, so its cache knows nothing about
    // the context.
    fresh.gl = dispatch.gl;
    // The glDisable counted above has to go, or the total below would be 3.
    GLCallCounter::Reset();
    fresh.Disable(kGLBlend);
    fresh.Disable(kGLBlend);
    // Blending is already off in GL here, and the second call repeats the first, so a valid cache
    // would have let through one call at most.
    EXPECT_EQ(GLCallCounter::Count("glDisable"), 2);
}

TEST_F(GLStateCache, FramebufferBindingsFollowTheTargetsOfTheLevel)
{
    struct Case
    {
        int level;
        bool separate;
    };
    // At level 1 one framebuffer binding serves for drawing and reading; at level 2 index 0 is the
    // draw binding and index 1 the read binding.
    for (const Case& c : {Case{1, false}, Case{2, true}})
    {
        SCOPED_TRACE(c.level);
        TestDispatch test(c.level);
        GLDispatchGLES& dispatch = test.dispatch;
        // The counts below depend on this capability, so the test stops here if the level does not
        // give the expected one.
        ASSERT_EQ(test.caps.gles.hasSeparateReadDrawFramebuffers, c.separate);
        test.Invalidate();
        GLuint framebuffer = 0;
        dispatch.gl.glGenFramebuffers(1, &framebuffer);
        GLCallCounter counter(dispatch.gl);
        dispatch.BindFramebuffer(0, framebuffer);
        dispatch.BindFramebuffer(0, framebuffer);
        EXPECT_EQ(GLCallCounter::Count("glBindFramebuffer"), 1);
        EXPECT_EQ(dispatch.GetFramebufferBinding(0), framebuffer);
        // With separate targets the bind at index 0 leaves the read binding at the 0 set by the
        // reset. With one target the same bind shows at both indices.
        EXPECT_EQ(dispatch.GetFramebufferBinding(1), c.separate ? 0u : framebuffer);
        dispatch.BindFramebuffer(1, framebuffer);
        // At level 2 the read binding changes from 0, which makes 1 + 1 = 2 calls. At level 1
        // index 1 already holds this framebuffer, so the count stays at 1.
        EXPECT_EQ(GLCallCounter::Count("glBindFramebuffer"), c.separate ? 2 : 1);
        // The delete below goes straight to GL, which would unbind a bound framebuffer without the
        // cache noticing. The reset takes it off the bindings first.
        test.Invalidate();
        dispatch.gl.glDeleteFramebuffers(1, &framebuffer);
    }
}

TEST_F(GLStateCache, FirstBufferBindAfterInvalidateReachesGLEvenForZero)
{
    TestDispatch test(2);
    GLDispatchGLES& dispatch = test.dispatch;
    test.Invalidate();
    GLCallCounter counter(dispatch.gl);
    // Without their own target buffers bind to the upload target (copy-write here).
    EXPECT_EQ(dispatch.BindBuffer(0, kGLArrayBuffer), GLenum(GL_COPY_WRITE_BUFFER));
    // Zero may well be what GL has bound already, but after a reset the cache does not count the
    // binding as known, so the first bind is issued whatever its value.
    EXPECT_EQ(GLCallCounter::Count("glBindBuffer"), 1);
    dispatch.BindBuffer(0, kGLArrayBuffer);
    EXPECT_EQ(GLCallCounter::Count("glBindBuffer"), 1);
    dispatch.UnbindBuffer(kGLArrayBuffer);
    EXPECT_EQ(GLCallCounter::Count("glBindBuffer"), 2) << "unbinding never compares";
    // The element array binding is tracked apart from the upload target. Its first bind of 0 is
    // issued and the second skipped, taking the count from 2 to 3.
    dispatch.BindElementArrayBuffer(0);
    dispatch.BindElementArrayBuffer(0);
    EXPECT_EQ(GLCallCounter::Count("glBindBuffer"), 3);
}

// Walks a table of draws and checks which GL entry point each one ends in. Instance counts of 0
// and 1 take the plain form, 2 or more the instanced form, and a base vertex other than 0 selects
// the BaseVertex form while the capability is on.
TEST_F(GLStateCache, DrawsUseInstancedAndBaseVertexFormsOnlyWhenTheyApply)
{
    TestDispatch test(2);
    GLDispatchGLES& dispatch = test.dispatch;
    test.Invalidate();
    // Indices in a buffer, so no draw reads client memory; without a program GL rejects the draws.
    GLuint indices = 0;
    const uint16_t data[6] = {0, 1, 2, 2, 1, 3};
    dispatch.gl.glGenBuffers(1, &indices);
    dispatch.BindElementArrayBuffer(indices);
    dispatch.gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(data), data, GL_STATIC_DRAW);

    struct Case
    {
        bool indexed;
        int instances;
        int baseVertex;
        // With this off, a base vertex of 10 still ends in glDrawElements or
        // glDrawElementsInstanced, because the BaseVertex entry points may not be used.
        bool baseVertexSupported;
        const char* call;
    };
    const Case cases[] = {{false, 1, 0, true, "glDrawArrays"},
                          {false, 0, 0, true, "glDrawArrays"},
                          {false, 2, 0, true, "glDrawArraysInstanced"},
                          {true, 1, 0, true, "glDrawElements"},
                          {true, 3, 0, true, "glDrawElementsInstanced"},
                          {true, 1, 10, true, "glDrawElementsBaseVertex"},
                          {true, 2, 10, true, "glDrawElementsInstancedBaseVertex"},
                          {true, 1, 10, false, "glDrawElements"},
                          {true, 2, 10, false, "glDrawElementsInstanced"}};
    // The loop overwrites this capability, so the real value is kept and put back before the
    // buffer is released.
    const bool supported = test.caps.gles.hasBaseVertex;
    for (const Case& c : cases)
    {
        test.caps.gles.hasBaseVertex = c.baseVertexSupported;
        // A new counter for each case starts from zero, so the expected count is 1 in each pass
        // and does not depend on the order of the table.
        GLCallCounter counter(dispatch.gl);
        if (c.indexed)
            dispatch.DrawElements(kPrimitiveTriangles, 0, 6, c.baseVertex, c.instances);
        else
            dispatch.DrawArrays(kPrimitiveTriangles, 0, 3, c.instances);
        EXPECT_EQ(GLCallCounter::Count(c.call), 1) << c.call << " for " << c.instances << " instances, base "
                                                   << c.baseVertex;
        // The total also rules out extra calls beside the draw, such as a second draw or a
        // repeated bind of the index buffer.
        EXPECT_EQ(GLCallCounter::Total(), 1);
    }
    test.caps.gles.hasBaseVertex = supported;
    dispatch.BindElementArrayBuffer(0);
    dispatch.gl.glDeleteBuffers(1, &indices);
}

TEST_F(GLStateCache, CullModeOutsideTheKnownModesIsStoredAndIssuesNothing)
{
    TestDispatch test(2);
    GLDispatchGLES& dispatch = test.dispatch;
    test.Invalidate();
    GLCallCounter counter(dispatch.gl);
    // The known modes are 0 to 2, so 3 is the first value past them. It is stored, yet neither the
    // face nor the enable switch is touched.
    dispatch.SetCullMode(3);
    EXPECT_EQ(GLCallCounter::Total(), 0);
    EXPECT_EQ(dispatch.GetCullMode(), 3);
    dispatch.SetCullMode(kCullFront);
    // The stored 3 differs from the front mode, so the face is sent. GL_CULL_FACE itself needs no
    // call, since mode 3 did not turn it off.
    EXPECT_EQ(GLCallCounter::Count("glCullFace"), 1);
    EXPECT_EQ(GLCallCounter::Count("glEnable"), 0) << "culling stayed on from the reset";
    dispatch.SetCullMode(kCullOff);
    EXPECT_EQ(GLCallCounter::Count("glDisable"), 1);
    // Switching culling off disables the capability and leaves the face alone, so GL still reports
    // the front face chosen before.
    EXPECT_EQ(Integer(dispatch, GL_CULL_FACE_MODE), GL_FRONT);
}

TEST_F(GLStateCache, StencilPairIsSkippedWhenRepeatedAndReappliedAfterInvalidate)
{
    TestDispatch test(2);
    GLDispatchGLES& dispatch = test.dispatch;
    test.Invalidate();
    // The third value is the write mask, read back below as 0x0F. Then come a compare function and
    // three operations for one face and the same four for the other; GL_STENCIL_FUNC reports the
    // front face, here the equal test.
    const GLStencilRecord record{1, 0xFF, 0x0F, 0, kFuncEqual, kStencilOpReplace, kStencilOpKeep, kStencilOpKeep,
                                 kFuncAlways, kStencilOpKeep, kStencilOpKeep, kStencilOpKeep};
    GLCallCounter counter(dispatch.gl);
    dispatch.SetStencilState(&record, 3);
    // Function and operations are sent once per face, which gives 2 each, while one glStencilMask
    // call sets the write mask for both faces.
    EXPECT_EQ(GLCallCounter::Count("glStencilFuncSeparate"), 2);
    EXPECT_EQ(GLCallCounter::Count("glStencilOpSeparate"), 2);
    EXPECT_EQ(GLCallCounter::Count("glStencilMask"), 1);
    dispatch.SetStencilState(&record, 3);
    EXPECT_EQ(GLCallCounter::Count("glStencilFuncSeparate"), 2) << "the same record and reference";
    // The reference value travels in glStencilFuncSeparate, so a change from 3 to 4 alone sends
    // both faces again: 2 + 2 = 4.
    dispatch.SetStencilState(&record, 4);
    EXPECT_EQ(GLCallCounter::Count("glStencilFuncSeparate"), 4) << "a new reference";

    // The reset puts GL's stencil state back to its defaults, so the same pair must reach GL again.
    test.Invalidate();
    EXPECT_EQ(Integer(dispatch, GL_STENCIL_FUNC), GL_ALWAYS);
    // Invalidate has just made GL calls of its own, and the count must cover the next setter
    // alone.
    GLCallCounter::Reset();
    dispatch.SetStencilState(&record, 4);
    EXPECT_EQ(GLCallCounter::Count("glStencilFuncSeparate"), 2);
    EXPECT_EQ(Integer(dispatch, GL_STENCIL_FUNC), GL_EQUAL);
    EXPECT_EQ(Integer(dispatch, GL_STENCIL_REF), 4);
    EXPECT_EQ(Integer(dispatch, GL_STENCIL_WRITEMASK), 0x0F);
    test.Invalidate();
}

TEST_F(GLStateCache, ResetLeavesTheContextInTheStateTheCacheAssumes)
{
    TestDispatch test(2);
    GLDispatchGLES& dispatch = test.dispatch;
    // Disturb the context behind the cache's back.
    dispatch.gl.glEnable(GL_BLEND);
    dispatch.gl.glEnable(GL_DEPTH_TEST);
    dispatch.gl.glActiveTexture(GL_TEXTURE5);
    dispatch.gl.glFrontFace(GL_CCW);
    // The four changes above were made through the raw entry points, so the cache still describes
    // the state before them. The reset must write GL's state, not just forget its own copy, for
    // the checks below to hold.
    test.Invalidate();
    EXPECT_TRUE(dispatch.IsCacheValid());
    EXPECT_EQ(dispatch.gl.glIsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_EQ(dispatch.gl.glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
    EXPECT_EQ(dispatch.gl.glIsEnabled(GL_DITHER), GL_TRUE);
    EXPECT_EQ(dispatch.gl.glIsEnabled(GL_CULL_FACE), GL_TRUE);
    EXPECT_EQ(Integer(dispatch, GL_CULL_FACE_MODE), GL_BACK);
    // The reset state is not GL's default state. Front faces are clockwise here where GL starts
    // with counter-clockwise, culling is on, the depth function is GL_NEVER instead of GL_LESS,
    // and unpack alignment is 1 instead of 4.
    EXPECT_EQ(Integer(dispatch, GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(Integer(dispatch, GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(dispatch.GetActiveTextureUnit(), 0);
    EXPECT_EQ(Integer(dispatch, GL_DEPTH_FUNC), GL_NEVER);
    EXPECT_EQ(Integer(dispatch, GL_UNPACK_ALIGNMENT), 1);
    // The reset binds the context's default framebuffer for drawing, which is a named object here
    // and not 0, while the read binding does go to 0.
    EXPECT_EQ(GLuint(Integer(dispatch, GL_DRAW_FRAMEBUFFER_BINDING)), test.contexts.DefaultFramebuffer());
    EXPECT_NE(test.contexts.DefaultFramebuffer(), 0u) << "the shell's surface";
    EXPECT_EQ(Integer(dispatch, GL_READ_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(dispatch.GetProgram(), 0u);
    EXPECT_EQ(dispatch.GetEnabledAttributes(), 0u);
}

TEST_F(GLStateCache, TextureUnitsAndVertexAttributesSkipRepeatedValues)
{
    TestDispatch test(2);
    GLDispatchGLES& dispatch = test.dispatch;
    test.Invalidate();
    GLuint textures[2] = {};
    GLuint buffer = 0;
    dispatch.gl.glGenTextures(2, textures);
    dispatch.gl.glGenBuffers(1, &buffer);
    GLCallCounter counter(dispatch.gl);
    dispatch.SetTextureUnit(3, textures[0], kTexDim2D);
    dispatch.SetTextureUnit(3, textures[0], kTexDim2D);
    // The reset left unit 0 active, so moving to unit 3 costs one glActiveTexture. The repeat
    // finds both the unit and the texture unchanged.
    EXPECT_EQ(GLCallCounter::Count("glActiveTexture"), 1);
    EXPECT_EQ(GLCallCounter::Count("glBindTexture"), 1);
    dispatch.SetTextureUnit(3, textures[1], kTexDim2D);
    EXPECT_EQ(GLCallCounter::Count("glBindTexture"), 2);
    EXPECT_EQ(dispatch.GetUnitTexture(3), textures[1]);

    GLCallCounter::Reset();
    // The arguments are index, buffer, kind, component count, format, stride and offset: attribute
    // 2 reads four normalized values, 16 bytes apart, starting at byte 8.
    dispatch.EnableVertexAttrib(2, buffer, kGLAttributeNormalized, 4, 2, 16, 8);
    EXPECT_EQ(GLCallCounter::Count("glEnableVertexAttribArray"), 1);
    EXPECT_EQ(GLCallCounter::Count("glVertexAttribPointer"), 1);
    dispatch.EnableVertexAttrib(2, buffer, kGLAttributeNormalized, 4, 2, 16, 8);
    EXPECT_EQ(GLCallCounter::Total(), 3) << "enable, buffer bind and pointer, once";
    dispatch.EnableVertexAttrib(2, buffer, kGLAttributeInteger, 4, 4, 16, 8);
    // The integer kind goes through the separate glVertexAttribIPointer entry point, as
    // glVertexAttribPointer would have the values converted to floating point.
    EXPECT_EQ(GLCallCounter::Count("glVertexAttribIPointer"), 1);
    dispatch.DisableVertexAttrib(2);
    dispatch.DisableVertexAttrib(2);
    EXPECT_EQ(GLCallCounter::Count("glDisableVertexAttribArray"), 1);
    // The deletes below bypass the cache, which would otherwise go on holding these names for unit
    // 3 and attribute 2.
    test.Invalidate();
    dispatch.gl.glDeleteTextures(2, textures);
    dispatch.gl.glDeleteBuffers(1, &buffer);
}

TEST_F(GLStateCache, OutOfRangeEnumsAndIndicesAreRefused)
{
    TestDispatch test(2);
    GLDispatchGLES& dispatch = test.dispatch;
    test.Invalidate();
    // The 9 stands in the compare function of the first face, and the 200 in the next record among
    // the operations of the second, so checks on both faces are exercised.
    const GLStencilRecord badCompare{1, 0xFF, 0xFF, 0, 9, 0, 0, 0, 8, 0, 0, 0};
    const GLStencilRecord badOperation{1, 0xFF, 0xFF, 0, 8, 0, 0, 0, 8, 0, 200, 0};
    struct Case
    {
        const char* what;
        // Each call is held back as a function and run inside the loop, so that its log messages
        // and GL calls can be counted apart from those of the other cases.
        std::function<void()> call;
    };
    const Case cases[] = {
        {"capability 27", [&] { dispatch.Enable(GLEnableCap(27)); }},
        {"capability -1", [&] { dispatch.Disable(GLEnableCap(-1)); }},
        {"capability 64", [&] { dispatch.Enable(GLEnableCap(64)); }},
        {"buffer target 14", [&] { dispatch.BindBuffer(1, 14); }},
        {"buffer target -1", [&] { dispatch.UnbindBuffer(-1); }},
        {"texture unit 32", [&] { dispatch.SetActiveTextureUnit(32); }},
        {"texture unit -1", [&] { dispatch.SetTextureUnit(-1, 1, kTexDim2D); }},
        {"texture dimension 7", [&] { dispatch.BindTexture(1, 7); }},
        {"texture dimension 0", [&] { dispatch.BindTexture(1, 0); }},
        {"sampler unit 32", [&] { dispatch.BindSampler(32, 0); }},
        {"attribute 11", [&] { dispatch.EnableVertexAttrib(11, 0, 0, 4, 0, 0, 0); }},
        {"attribute -1", [&] { dispatch.DisableVertexAttrib(-1); }},
        {"attribute format 5", [&] { dispatch.EnableVertexAttrib(0, 0, 0, 4, 5, 0, 0); }},
        {"attribute components 5", [&] { dispatch.EnableVertexAttrib(0, 0, 0, 5, 0, 0, 0); }},
        {"attribute kind 3", [&] { dispatch.EnableVertexAttrib(0, 0, 3, 4, 0, 0, 0); }},
        {"uniform binding 64", [&] { dispatch.BindUniformBuffer(64, 1); }},
        {"transform-feedback binding 4", [&] { dispatch.BindTransformFeedbackBuffer(4, 1); }},
        {"shader-storage binding 24", [&] { dispatch.BindShaderStorageBuffer(24, 1); }},
        {"atomic-counter binding 8", [&] { dispatch.BindAtomicCounterBuffer(8, 1); }},
        {"framebuffer index 2", [&] { dispatch.BindFramebuffer(2, 1); }},
        {"topology 6", [&] { dispatch.DrawArrays(6, 0, 3, 1); }},
        {"topology -1", [&] { dispatch.DrawElements(-1, 0, 3, 0, 1); }},
        {"stencil compare 9", [&] { dispatch.SetStencilState(&badCompare, 0); }},
        {"stencil operation 200", [&] { dispatch.SetStencilState(&badOperation, 0); }},
        {"stencil record null", [&] { dispatch.SetStencilState(nullptr, 0); }},
    };
    const uint64_t enabledBefore = dispatch.GetEnabledCaps();
    for (const Case& c : cases)
    {
        LogCapture log;
        GLCallCounter counter(dispatch.gl);
        c.call();
        EXPECT_EQ(GLCallCounter::Total(), 0) << c.what;
        // Exactly one message is expected, so a refusal may neither pass silently nor be reported
        // twice on its way down.
        EXPECT_EQ(log.Count(), 1u) << c.what;
    }
    EXPECT_EQ(dispatch.GetEnabledCaps(), enabledBefore) << "refused calls leave the cache alone";
    // No valid stencil state has been set since the reset, so a record here would mean that a
    // refused one had been stored.
    EXPECT_EQ(dispatch.GetStencilRecord(), nullptr);
    // The largest valid values still work.
    GLCallCounter counter(dispatch.gl);
    dispatch.Enable(kGLProgramPointSize);
    // Units 31 and binding 63 are one below the refused 32 and 64. Unit 0 was active, so the
    // switch is a real change and must be issued.
    dispatch.SetActiveTextureUnit(31);
    dispatch.BindUniformBuffer(63, 0);
    EXPECT_EQ(GLCallCounter::Count("glEnable"), 1);
    EXPECT_EQ(GLCallCounter::Count("glActiveTexture"), 1);
    EXPECT_EQ(GLCallCounter::Count("glBindBufferBase"), 1);
    test.Invalidate();
}
} // namespace

namespace
{
// In debug and test builds a GL call from a thread other than the context's owner ends the program with a
// report; a thread that takes the context over and claims it may call.
TEST_F(GLStateCache, AGLCallFromAThreadThatDoesNotOwnTheContextEndsTheProgram)
{
    // Without the checks the foreign thread would make its call and return, and the death test
    // would have nothing to observe.
    ASSERT_TRUE(GLOwnerThreadChecksEnabled());
    TestDispatch test(2);
    GLDispatchGLES& dispatch = test.dispatch;
    test.Invalidate();
    // Blending has to be on, or the Disable in the other thread would match the cache and be
    // skipped before it reached the owner check.
    dispatch.Enable(kGLBlend);
    // The threadsafe style runs the test program again for the death test instead of relying on a
    // plain fork, which is unreliable once a process has several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::thread other([&dispatch] { dispatch.Disable(kGLBlend); });
            other.join();
        },
        "GL call glDisable from thread");
    // The context moves to another thread, which claims it, and back.
    ClearCurrentGraphicsContext();
    // Written by the taking thread and read after join, which orders the two accesses, so no lock
    // is needed.
    bool disabled = false;
    // A context can be current on one thread at a time, so each side releases it before the other
    // makes it current. Blending is still on here because the Disable in the death test ran in the
    // child process.
    std::thread taker([&] {
        MakeMainGraphicsContextCurrent();
        dispatch.ClaimOwnership();
        dispatch.Disable(kGLBlend);
        disabled = dispatch.gl.glIsEnabled(GL_BLEND) == GL_FALSE;
        ClearCurrentGraphicsContext();
    });
    taker.join();
    MakeMainGraphicsContextCurrent();
    // Making the context current does not move the ownership that the check looks at; the main
    // thread has to claim it again before its next GL call.
    dispatch.ClaimOwnership();
    EXPECT_TRUE(disabled);
    // The cache belongs to the dispatch object and not to a thread, so the change made by the
    // other thread is visible here.
    EXPECT_FALSE(dispatch.IsEnabled(kGLBlend));
}

// An incomplete framebuffer is reported with its status and attachments; the previous draw binding returns.
TEST_F(GLStateCache, AnIncompleteFramebufferIsReportedWithItsAttachments)
{
    TestDispatch test(2);
    GLDispatchGLES& dispatch = test.dispatch;
    test.Invalidate();
    // The setup uses the raw entry points and so leaves the cache behind; the reset after it
    // restores agreement before the binding is read.
    const GLEntryPoints& gl = dispatch.gl;
    GLuint framebuffers[3] = {};
    gl.glGenFramebuffers(3, framebuffers);
    GLuint textures[2] = {};
    gl.glGenTextures(2, textures);
    GLuint depth = 0;
    gl.glGenRenderbuffers(1, &depth);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, depth);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 4, 4);
    // Complete: a 4x4 RGBA8 texture. Incomplete: a texture without storage beside the depth renderbuffer.
    // Missing: nothing attached.
    gl.glBindTexture(GL_TEXTURE_2D, textures[0]);
    gl.glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 4, 4);
    // Binding a generated name for the first time creates the texture object and fixes its type.
    // Without this the attach call would be rejected, and the framebuffer would be missing an
    // attachment instead of having an incomplete one.
    gl.glBindTexture(GL_TEXTURE_2D, textures[1]);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[0], 0);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    test.Invalidate();
    // Each check has to leave this draw binding in place, in the cache and in GL.
    const GLuint drawing = dispatch.GetFramebufferBinding(0);

    struct Case
    {
        GLuint framebuffer;
        // With 1 a failure is logged; with 0 the result alone is returned. The second framebuffer
        // appears with both values to show the difference.
        int flags;
        bool complete;
        std::string report;
    };
    const Case cases[] = {
        {framebuffers[0], 1, true, ""},
        {framebuffers[1], 1, false,
         "OPENGL ERROR, framebuffer fail: INCOMPLETE_ATTACHMENT\nDetailed description:\nGL_COLOR_ATTACHMENT0 "
         "Type:GL_TEXTURE Value:" +
             std::to_string(textures[1]) + "\nGL_DEPTH_ATTACHMENT Type:GL_RENDERBUFFER Value:" +
             std::to_string(depth) + "\n"},
        {framebuffers[1], 0, false, ""},
        {framebuffers[2], 1, false, "OPENGL ERROR, framebuffer fail: INCOMPLETE_MISSING_ATTACHMENT\nDetailed description:\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.framebuffer);
        LogCapture log;
        EXPECT_EQ(dispatch.CheckFramebufferComplete(c.framebuffer, c.flags), c.complete);
        if (c.report.empty())
            EXPECT_EQ(log.Count(), 0u);
        else
        {
            ASSERT_EQ(log.Count(), 1u);
            // The whole text is compared, so the order of the attachments, colour before depth,
            // and the final line break are part of what is expected.
            EXPECT_EQ(log.Messages()[0], c.report);
        }
        EXPECT_EQ(dispatch.GetFramebufferBinding(0), drawing);
        EXPECT_EQ(GLuint(Integer(dispatch, GL_DRAW_FRAMEBUFFER_BINDING)), drawing);
    }
    // Takes the test's objects off the bindings before they are deleted through the raw entry
    // points.
    test.Invalidate();
    gl.glDeleteFramebuffers(3, framebuffers);
    gl.glDeleteTextures(2, textures);
    gl.glDeleteRenderbuffers(1, &depth);
}
} // namespace
