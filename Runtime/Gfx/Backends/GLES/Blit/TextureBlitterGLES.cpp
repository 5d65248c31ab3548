// The texture blitter's program, its one covering triangle and its draws.
#include "Runtime/Gfx/Backends/GLES/Blit/TextureBlitterGLES.h"

#include <string>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"

namespace
{
// Copies a texture, or part of one, into the current viewport with a program whose source is put
// together for the context's GLSL dialect. Build makes the program, buffers and state records, and
// has to succeed before a blit draws anything. Blit and BlitRect both end in Draw and differ in
// the texture offset and scale they pass; BlitRect also moves the viewport for the time of the
// draw. A non-zero m_Program stands for the whole set of members being ready.
constexpr int kBlitVertexStage = 0;
constexpr int kBlitFragmentStage = 4;

constexpr const char* kMacrosES2 = "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n"
                                   "#define VARYING_OUT varying\n#define DECLARE_FRAG_COLOR\n"
                                   "#define FRAG_COLOR gl_FragColor\n#define SAMPLE_TEXTURE_2D texture2D\n";
constexpr const char* kMacros = "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n"
                                "#define DECLARE_FRAG_COLOR out vec4 fragColor;\n#define FRAG_COLOR fragColor\n"
                                "#define SAMPLE_TEXTURE_2D texture\n";

// The two slots take the version line and the macros, in that order, because #version must precede
// other code. The attribute packs the position in xy and the texture coordinate in zw; the uniform
// holds the offset in xy and the scale in zw.
constexpr const char* kVertexFormat = "%s\n%s\nprecision highp float;\nATTRIBUTE_IN vec4 vertex;\n"
                                      "uniform vec4 uvOffsetAndScale;\nVARYING_OUT vec2 texCoord;\nvoid main()\n{\n"
                                      "    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
                                      "    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n";
// The slots are the version line, the macros, an optional helper function and the output
// expression. The helper stands before main because the expression may call it.
constexpr const char* kFragmentFormat = "%s\n%s\nprecision mediump float;\nVARYING_IN vec2 texCoord;\n"
                                        "DECLARE_FRAG_COLOR\nuniform sampler2D tex;\n%svoid main()\n{\n"
                                        "    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n    FRAG_COLOR = %s;\n}\n";
// Works per channel: step yields 0 below 0.00313 and picks the linear part, otherwise 1 and the
// power part. For example 0.002 becomes 0.02584, and 1.0 becomes 1.055 - 0.055 = 1.0.
constexpr const char* kLinearToSRGB =
    "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * 1.055 - vec3(0.055), "
    "step(vec3(0.003130), c));\n}\n";

// One triangle (x, y, u, v) whose inner part covers the viewport with texture coordinates 0..1.
constexpr float kTriangle[12] = {-1.0f, 3.0f, 0.0f, 2.0f, -1.0f, -1.0f, 0.0f, 0.0f, 3.0f, -1.0f, 2.0f, 0.0f};
constexpr uint16_t kIndices[3] = {0, 1, 2};
} // namespace

// The variant and sRGB choice are fixed by the first successful call. Later calls return true
// without looking at them, so another output needs Destroy or Forget first.
bool TextureBlitterGLES::Build(GfxDeviceGLES& device, int variant, bool sRGB)
{
    if (m_Program != 0)
        return true;
    GLDispatchGLES& dispatch = device.GetDispatch();
    const int level = dispatch.GetLevel();
    // Level 1 gets no version line, which GLSL ES reads as version 1.00; that is why it also needs
    // the attribute/varying macros.
    const char* version = level >= 2 && level <= 4 ? "#version 300 es" : level == 1 ? "" : "#version 150";
    const char* macros = level == 1 ? kMacrosES2 : kMacros;
    const char* color = sRGB ? (variant == 0 ? "vec4(LinearToSRGB(c.rgb), 1.0)" : "vec4(LinearToSRGB(c.rgb), c.a)")
                             : (variant == 0 ? "vec4(c.rgb, 1.0)" : "c");
    const std::string vertexText = FormatString(kVertexFormat, version, macros);
    const std::string fragmentText = FormatString(kFragmentFormat, version, macros, sRGB ? kLinearToSRGB : "", color);
    GLuint vertex = dispatch.CompileShader(kBlitVertexStage, vertexText.c_str());
    GLuint fragment = dispatch.CompileShader(kBlitFragmentStage, fragmentText.c_str());
    GLuint program = dispatch.CreateProgram(vertex, 0, 0, 0, fragment);
    // Attribute locations take effect at link time, so this must stay ahead of LinkProgram. Draw
    // relies on the vertex data being attribute 0.
    dispatch.gl.glBindAttribLocation(program, 0, "vertex");
    dispatch.LinkProgram(program);
    dispatch.DeleteShader(vertex);
    dispatch.DeleteShader(fragment);
    if (!dispatch.CheckProgram(program))
        return false;
    // Set only once the program has passed its check, since Draw and Destroy test this member
    // alone.
    m_Program = program;
    m_TextureLocation = dispatch.gl.glGetUniformLocation(program, "tex");
    m_UVLocation = dispatch.gl.glGetUniformLocation(program, "uvOffsetAndScale");
    m_VertexBuffer = dispatch.CreateBuffer(kGLArrayBuffer, sizeof(kTriangle), kTriangle, GL_STATIC_DRAW);
    m_IndexBuffer = dispatch.CreateBuffer(kGLElementArrayBuffer, sizeof(kIndices), kIndices, GL_STATIC_DRAW);
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = kFuncDisabled;
    m_Depth = device.CreateDepthState(depth);
    m_Stencil = device.CreateStencilState(GfxStencilState{});
    m_Blend = device.CreateBlendState(GfxBlendState{});
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    m_Raster = device.CreateRasterState(raster);
    return true;
}

void TextureBlitterGLES::Destroy(GLDispatchGLES& dispatch)
{
    // Without a program no buffers were made either, so there is nothing to delete. Forget comes
    // last because it wipes the names used here.
    if (m_Program != 0)
    {
        dispatch.DeleteProgram(m_Program);
        dispatch.DeleteBuffer(m_VertexBuffer);
        dispatch.DeleteBuffer(m_IndexBuffer);
    }
    Forget();
}

void TextureBlitterGLES::Forget()
{
    *this = TextureBlitterGLES{};
}

void TextureBlitterGLES::Draw(GfxDeviceGLES& device, TextureID texture, const float uvOffsetAndScale[4])
{
    if (m_Program == 0)
        return;
    GLDispatchGLES& dispatch = device.GetDispatch();
    const auto* record = static_cast<const TextureRecordGLES*>(FindTextureRecord(texture));
    // The program is bound before the uniforms are set, as the glUniform calls write to the
    // program in use.
    device.BindProgram(m_Program, false, 0);
    dispatch.EnableVertexAttrib(0, m_VertexBuffer, kGLAttributeFloat, 4, 0, 0, 0);
    for (int attribute = 1; attribute < kGLMaxVertexAttributes; ++attribute)
        dispatch.DisableVertexAttrib(attribute);
    dispatch.BindElementArrayBuffer(m_IndexBuffer);
    // An ID without a record binds name 0, and the draw still goes ahead.
    device.BindTextureWithSampler(record != nullptr ? record->name : 0, kTexDim2D, 0, 4);
    dispatch.gl.glUniform1i(m_TextureLocation, 0);
    dispatch.gl.glUniform4fv(m_UVLocation, 1, uvOffsetAndScale);
    device.SetBlendState(m_Blend);
    device.SetDepthState(m_Depth);
    device.SetStencilState(m_Stencil, 0);
    device.SetRasterState(m_Raster);
    dispatch.DrawElements(kPrimitiveTriangles, 0, 3, 0, 1);
    dispatch.BindElementArrayBuffer(0);
}

void TextureBlitterGLES::Blit(GfxDeviceGLES& device, TextureID texture)
{
    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Draw(device, texture, whole);
}

void TextureBlitterGLES::BlitRect(GfxDeviceGLES& device, int textureWidth, int textureHeight, const RectInt& source,
                                  const RectInt& destination, TextureID texture)
{
    // Both sizes are divisors below, so an empty texture ends the call before any state changes.
    if (textureWidth <= 0 || textureHeight <= 0)
        return;
    const float w = float(textureWidth);
    const float h = float(textureHeight);
    // For a 256x128 texture and the source x 64, y 32, width 128, height 64 this gives offset
    // 0.25, 0.25 and scale 0.5, 0.5, so u and v run from 0.25 to 0.75.
    const float uv[4] = {float(source.x) / w, float(source.y) / h, float(source.width) / w, float(source.height) / h};
    const RectInt viewport = device.GetViewport();
    const bool scissor = device.IsScissorEnabled();
    const RectInt scissorRect = device.GetScissorRect();
    // The triangle always fills the viewport, so making the destination the viewport is what
    // confines the copy to it.
    device.SetViewport(destination);
    device.DisableScissor();
    Draw(device, texture, uv);
    // Only viewport and scissor are put back. The program, texture and the blend, depth, stencil
    // and raster states stay as Draw left them.
    device.SetViewport(viewport);
    if (scissor)
        device.SetScissorRect(scissorRect);
}
