/*
 * Runs shaders through compiling, checking, linking and deleting on a real context, for good and
 * bad input. The check and delete calls change the handle they are given: after a failed check or
 * a deletion it reads 0xFFFFFFFF, and deleting it again must not reach GL. Call counters and log
 * captures are created just before the calls they observe, so earlier work does not count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLProgramTestSupport.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"

namespace
{
using GLShaderCompile = GLContextTest;

const char kVertex[] = "#version 300 es\n"
                       "void main() {\n"
                       "  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
                       "  gl_Position = vec4(p, 0.0, 1.0);\n"
                       "}\n";
const char kOrange[] = "#version 300 es\n"
                       "precision mediump float;\n"
                       "out vec4 colour;\n"
                       "void main() { colour = vec4(1.0, 0.5, 0.0, 1.0); }\n";
// The undeclared name makes compilation fail and also serves as the text to look for in the
// driver's log.
const char kBroken[] = "#version 300 es\n"
                       "precision mediump float;\n"
                       "out vec4 colour;\n"
                       "void main() { colour = undefinedThing; }\n";
// Valid on its own; it fails only when linked with kWritesOther, which has no output called
// neverWritten.
const char kNeedsVarying[] = "#version 300 es\n"
                             "precision mediump float;\n"
                             "in vec4 neverWritten;\n"
                             "out vec4 colour;\n"
                             "void main() { colour = neverWritten; }\n";
const char kWritesOther[] = "#version 300 es\n"
                            "out float otherVarying;\n"
                            "void main() { otherVarying = 1.0; gl_Position = vec4(0.0); }\n";

TEST_F(GLShaderCompile, AVertexAndFragmentPairLinksAndDrawsItsColour)
{
    TestDispatch test(2);
    test.Invalidate();
    GLuint program = BuildTestProgram(test.dispatch, kVertex, kOrange);
    ASSERT_NE(program, 0u);
    DrawFullScreen(test.dispatch, program);
    test.dispatch.BindFramebuffer(1, test.contexts.DefaultFramebuffer());
    // The middle of the 64x64 viewport that DrawFullScreen sets.
    const std::vector<uint8_t> pixel = ReadPixel(test.dispatch, 32, 32);
    EXPECT_EQ(pixel[0], 255);
    // 0.5 * 255 is 127.5, which may be stored as 127 or 128, so a difference of 1 is allowed.
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(pixel[3], 255);

    // Deleting the bound program unbinds it, so the next use of any program reaches GL.
    GLuint again = program;
    test.dispatch.DeleteProgram(program);
    EXPECT_EQ(program, 0xFFFFFFFFu);
    EXPECT_EQ(test.dispatch.GetProgram(), 0u);
    // Created after the first deletion, so the total covers only the second one, on a handle
    // already marked as deleted.
    GLCallCounter counter(test.dispatch.gl);
    test.dispatch.DeleteProgram(program);
    EXPECT_EQ(GLCallCounter::Total(), 0);
    (void)again;
}

TEST_F(GLShaderCompile, ABrokenShaderPrintsItsSourceStageAndTheDriversLog)
{
    TestDispatch test(2);
    test.Invalidate();
    // Broken text still yields a shader object; the failure shows only in CheckShader, which is
    // why the console capture can start after this call.
    GLuint shader = test.dispatch.CompileShader(4, kBroken);
    ASSERT_NE(shader, 0u);
    ConsoleCapture console;
    EXPECT_FALSE(test.dispatch.CheckShader(shader));
    EXPECT_EQ(shader, 0xFFFFFFFFu);
    const std::string& text = console.Text();
    const size_t header = text.find("-------- Shader compilation failed\n");
    const size_t source = text.find("void main() { colour = undefinedThing; }\n");
    const size_t failed = text.find("-------- failed compiling:\n");
    const size_t stage = text.find("fragment evaluation shader\n");
    // The echoed source also contains undefinedThing, so the search starts at the stage line to
    // find the driver's own mention.
    const size_t log = text.find("undefinedThing", stage == std::string::npos ? 0 : stage);
    ASSERT_NE(header, std::string::npos) << text;
    EXPECT_LT(header, source);
    EXPECT_LT(source, failed);
    EXPECT_LT(failed, stage);
    EXPECT_NE(log, std::string::npos) << "the driver's log follows the stage:\n" << text;
    GLCallCounter counter(test.dispatch.gl);
    test.dispatch.DeleteShader(shader);
    EXPECT_EQ(GLCallCounter::Total(), 0);
}

TEST_F(GLShaderCompile, ALinkFailureLogsTheDriversLogAndUnbindsTheProgram)
{
    TestDispatch test(2);
    test.Invalidate();
    GLuint vs = test.dispatch.CompileShader(0, kWritesOther);
    GLuint fs = test.dispatch.CompileShader(4, kNeedsVarying);
    // Both stages must compile alone, so that the failure below can come only from linking them.
    ASSERT_TRUE(test.dispatch.CheckShader(vs));
    ASSERT_TRUE(test.dispatch.CheckShader(fs));
    GLuint program = test.dispatch.CreateProgram(vs, 0, 0, 0, fs);
    test.dispatch.UseProgram(program, false); // bound before the failed link
    test.dispatch.LinkProgram(program);
    // Starts after LinkProgram, so the single message expected below is the one CheckProgram
    // writes.
    LogCapture logs;
    EXPECT_FALSE(test.dispatch.CheckProgram(program));
    EXPECT_EQ(program, 0xFFFFFFFFu);
    // Asserted, not just expected, because the next lines index the first message.
    ASSERT_EQ(logs.Count(), 1u);
    EXPECT_EQ(logs.Messages()[0].rfind("-------- GLSL link error: ", 0), 0u);
    EXPECT_EQ(logs.Messages()[0].substr(logs.Messages()[0].size() - 2), "\n\n");
    EXPECT_EQ(test.dispatch.GetProgram(), 0u);
    // GL keeps a program current when relinking it fails, so GL's own binding is queried as well
    // as the dispatch object's record. Starting at -1 keeps a query that writes nothing from
    // passing as 0.
    GLint current = -1;
    test.dispatch.gl.glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    test.dispatch.DeleteShader(vs);
    test.dispatch.DeleteShader(fs);
}

TEST_F(GLShaderCompile, BadStagesAndTextsAreRefused)
{
    TestDispatch test(2);
    LogCapture logs;
    GLCallCounter counter(test.dispatch.gl);
    // Two stages out of range, then a null text with a valid stage: each returns 0, logs one
    // message and makes no GL call, hence the totals of 0 calls and 3 messages.
    EXPECT_EQ(test.dispatch.CompileShader(6, kOrange), 0u);
    EXPECT_EQ(test.dispatch.CompileShader(-1, kOrange), 0u);
    EXPECT_EQ(test.dispatch.CompileShader(0, nullptr), 0u);
    EXPECT_EQ(GLCallCounter::Total(), 0);
    EXPECT_EQ(logs.Count(), 3u);
}
} // namespace
