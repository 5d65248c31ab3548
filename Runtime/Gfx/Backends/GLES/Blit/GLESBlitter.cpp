// The final-blit program and its draw.
#include "Runtime/Gfx/Backends/GLES/Blit/GLESBlitter.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"

namespace
{
// Covers the bound target with one texture, using a program that is built on demand and kept in
// the caller's GLESBlitter record. GLESBlitterDraw looks up the texture, has GLESBlitterPrepare
// build the program if the record has none, then sets its state through the device and draws. A
// program of 0 marks the record as unbuilt, so a failed build is tried again at the next draw.
constexpr const char* kVertexSource = R"(#version 300 es
out highp vec2 uv;
void main()
{
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragmentSource = R"(#version 300 es
precision mediump float;
uniform sampler2D source;
in highp vec2 uv;
out vec4 color;
void main()
{
    color = texture(source, uv);
}
)";

GLuint CompileShader(GLEntryPoints& gl, GLenum kind, const char* source)
{
    const GLuint shader = gl.glCreateShader(kind);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint compiled = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == 0)
    {
        char log[512] = {};
        gl.glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        ErrorString(FormatString("Final blit shader does not compile: %s", log));
        gl.glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

bool GLESBlitterPrepare(GLESBlitter& blitter, GfxDeviceGLES& device)
{
    if (blitter.program != 0)
        return true;
    GLEntryPoints& gl = device.GetDispatch().gl;
    const GLuint vertex = CompileShader(gl, GL_VERTEX_SHADER, kVertexSource);
    // The fragment shader is compiled only after the vertex shader succeeds, so the single test
    // for 0 below catches a failure of either.
    const GLuint fragment = vertex != 0 ? CompileShader(gl, GL_FRAGMENT_SHADER, kFragmentSource) : 0;
    if (fragment == 0)
    {
        if (vertex != 0)
            gl.glDeleteShader(vertex);
        return false;
    }
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vertex);
    gl.glAttachShader(program, fragment);
    gl.glLinkProgram(program);
    // An attached shader is only flagged here; GL keeps it until the program that holds it is
    // deleted.
    gl.glDeleteShader(vertex);
    gl.glDeleteShader(fragment);
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0)
    {
        ErrorString("Final blit program does not link.");
        gl.glDeleteProgram(program);
        return false;
    }
    blitter.program = program;
    blitter.textureLocation = gl.glGetUniformLocation(program, "source");
    return true;
}

void GLESBlitterDraw(GLESBlitter& blitter, GfxDeviceGLES& device, TextureID texture)
{
    const auto* record = static_cast<const TextureRecordGLES*>(FindTextureRecord(texture));
    if (record == nullptr || record->name == 0)
    {
        ErrorString(FormatString("Final blit: texture %d has no GL texture.", int(texture)));
        return;
    }
    if (!GLESBlitterPrepare(blitter, device))
        return;
    GLDispatchGLES& dispatch = device.GetDispatch();
    device.SetBlendState(device.CreateBlendState(GfxBlendState{}));
    GfxDepthState noDepth;
    noDepth.depthWrite = 0;
    noDepth.depthFunc = kFuncDisabled;
    device.SetDepthState(device.CreateDepthState(noDepth));
    device.SetStencilState(device.CreateStencilState(GfxStencilState{}), 0);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(noCull));
    device.DisableScissor();
    // The vertex shader reads no attributes, so arrays left enabled by earlier draws are switched
    // off and play no part in this one.
    for (int attribute = 0; attribute < kGLMaxVertexAttributes; ++attribute)
        dispatch.DisableVertexAttrib(attribute);
    device.BindTextureWithSampler(record->name, kTexDim2D, 0, 4);
    device.BindProgram(blitter.program, false, 0);
    // The sampler takes a texture unit, not a texture name, and glUniform1i writes to the program
    // in use, so BindProgram has to come first.
    dispatch.gl.glUniform1i(blitter.textureLocation, 0);
    // Vertex indices 0, 1 and 2 give the corners (0,0), (2,0) and (0,2), which become the
    // positions (-1,-1), (3,-1) and (-1,3). Clipping leaves the full target with uv running from 0
    // to 1.
    dispatch.DrawArrays(kPrimitiveTriangles, 0, 3, 1);
}

void GLESBlitterRelease(GLESBlitter& blitter, GfxDeviceGLES& device)
{
    device.GetDispatch().DeleteProgram(blitter.program);
    blitter = GLESBlitter{};
}
