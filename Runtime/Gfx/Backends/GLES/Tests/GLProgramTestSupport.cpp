/*
 * Builds small GLSL ES 3.00 programs through the dispatch object and draws one triangle that
 * covers the viewport. The texel builders share a vertex stage and hand their fragment text to
 * BuildTestProgram. DrawFullScreen draws into whatever framebuffer and texture the caller has
 * bound, and leaves its state changes in place.
 */
#include "Runtime/Gfx/Backends/GLES/Tests/GLProgramTestSupport.h"

namespace
{
// Corners come from gl_VertexID, so no vertex buffer is needed: 0, 1 and 2 give (-1, -1), (3, -1)
// and (-1, 3), which enclose the whole clip square.
const char kFullScreenVertex[] = "#version 300 es\n"
                                 "void main() {\n"
                                 "  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
                                 "  gl_Position = vec4(p, 0.0, 1.0);\n"
                                 "}\n";
// The sampler is never assigned, so it keeps the initial value 0, which is texture unit 0.
const char kTexelFragment[] = "#version 300 es\n"
                              "precision highp float;\n"
                              "uniform highp sampler2D tex;\n"
                              "out vec4 colour;\n"
                              "void main() { colour = texelFetch(tex, ivec2(0, 0), 0); }\n";
// The mask wraps coordinates at 4: pixel (5, 2) reads texel (1, 2).
const char kTexelGridFragment[] = "#version 300 es\n"
                                  "precision highp float;\n"
                                  "uniform highp sampler2D tex;\n"
                                  "out vec4 colour;\n"
                                  "void main() { colour = texelFetch(tex, ivec2(gl_FragCoord.xy) & 3, 0); }\n";
} // namespace

GLuint BuildTexelGridProgram(GLDispatchGLES& dispatch)
{
    return BuildTestProgram(dispatch, kFullScreenVertex, kTexelGridFragment);
}

GLuint BuildTestProgram(GLDispatchGLES& dispatch, const char* vertex, const char* fragment)
{
    GLuint vs = dispatch.CompileShader(0, vertex);
    GLuint fs = dispatch.CompileShader(4, fragment);
    // Both stages are checked, so that each logs its own errors.
    const bool vertexCompiled = dispatch.CheckShader(vs);
    const bool fragmentCompiled = dispatch.CheckShader(fs);
    const bool compiled = vertexCompiled && fragmentCompiled;
    GLuint program = 0;
    if (compiled)
    {
        program = dispatch.CreateProgram(vs, 0, 0, 0, fs);
        dispatch.LinkProgram(program);
        if (!dispatch.CheckProgram(program))
            program = 0;
    }
    // Reached on failure too: a failed check has set its handle to 0xFFFFFFFF, which DeleteShader
    // ignores. A linked program keeps working without its shaders.
    dispatch.DeleteShader(vs);
    dispatch.DeleteShader(fs);
    return program;
}

GLuint BuildTexelProgram(GLDispatchGLES& dispatch)
{
    return BuildTestProgram(dispatch, kFullScreenVertex, kTexelFragment);
}

void DrawFullScreen(GLDispatchGLES& dispatch, GLuint program)
{
    dispatch.gl.glViewport(0, 0, 64, 64);
    dispatch.SetCullMode(0);
    // A test or scissor left enabled by earlier work could drop pixels of the triangle.
    for (GLEnableCap cap : {kGLDepthTest, kGLBlend, kGLScissorTest, kGLStencilTest})
        dispatch.Disable(cap);
    dispatch.gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    dispatch.UseProgram(program, false);
    dispatch.DrawArrays(0, 0, 3, 1);
}
