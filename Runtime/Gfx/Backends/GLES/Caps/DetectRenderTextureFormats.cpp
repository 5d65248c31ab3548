// Render-texture format probing: each format whose support the extensions do not settle is tried as the colour
// attachment of a small framebuffer.
#include "Runtime/Gfx/Backends/GLES/Caps/DetectCapsGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"

namespace
{
constexpr GLsizei kProbeSize = 16;

/// Whether a 16 x 16 texture of the format's GL row completes a framebuffer as colour attachment 0.
bool ProbeRenderTextureFormat(GLDispatchGLES& dispatch, int format, int level)
{
    // Row 0 and rows past the table count as no GL equivalent: the format is then reported
    // unsupported before any GL object is made.
    const GLEnumTablesGLES& tables = dispatch.GetEnumTables();
    const uint32_t row = tables.RenderTextureFormatRow(format, false);
    if (row == 0 || row >= uint32_t(kGLFormatCount))
        return false;
    const GLFormatDescGLES& desc = tables.formats[row];
    GLEntryPoints& gl = dispatch.gl;

    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    dispatch.SetTextureUnit(0, texture, kTexDim2D);
    // Immutable storage needs the sized internal format. On the mutable path level 1 passes
    // `format` as the internal format too, because ES 2.0 requires the two to be equal.
    if ((desc.flags & kGLFormatImmutable) != 0 && gl.glTexStorage2D != nullptr)
        gl.glTexStorage2D(GL_TEXTURE_2D, 1, desc.internalFormat, kProbeSize, kProbeSize);
    else
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GLint(level == 1 ? desc.format : desc.internalFormat), kProbeSize,
                        kProbeSize, 0, desc.format, desc.type, nullptr);

    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    dispatch.BindFramebuffer(0, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // Both bindings are undone through the dispatch before the names are deleted, so its cache
    // does not go on holding names that GL may hand out again.
    dispatch.BindFramebuffer(0, 0);
    dispatch.SetTextureUnit(0, 0, kTexDim2D);
    gl.glDeleteFramebuffers(1, &framebuffer);
    gl.glDeleteTextures(1, &texture);
    return complete;
}
} // namespace

void DetectRenderTextureFormatsGLES(GLDispatchGLES& dispatch, GraphicsCaps& caps)
{
    const int L = dispatch.GetLevel();
    const bool desktop = L >= 6 && L <= 13;
    const bool es3 = L >= 2 && L <= 4;
    // The flag matters only outside the desktop and ES 3 levels: there it turns off the RG, float
    // and half-float formats whatever the extensions say.
    const bool clamped = caps.gles.forceClamped;
    auto X = [&dispatch](const char* name) { return dispatch.HasExtension(name); };
    const bool rg = desktop || es3 || (!clamped && (X("GL_EXT_texture_rg") || X("GL_ARB_texture_rg")));
    bool floats;
    bool halfs;
    if (desktop)
        floats = halfs = true;
    else if (es3 || clamped)
        floats = halfs = es3;
    else
    {
        floats = X("GL_EXT_color_buffer_float") || X("GL_ARB_texture_float") || X("WEBGL_color_buffer_float");
        halfs = X("GL_EXT_color_buffer_half_float") || X("GL_ARB_texture_float");
    }
    const bool packed1010102 = L == 1 ? X("GL_EXT_texture_type_2_10_10_10_REV") : true;
    auto probe = [&dispatch, L](int format) { return ProbeRenderTextureFormat(dispatch, format, L); };

    bool* s = caps.renderTextureFormatSupported;
    // The first 20 entries start as supported and the lines below overwrite them, except 7 and 9,
    // which stay true without a probe. Entries from 20 up stay false.
    for (int i = 0; i < kRenderTextureFormatCount; ++i)
        s[i] = i < 20;
    s[0] = true;
    s[1] = caps.hasDepthTextures;
    s[3] = caps.hasShadowSamplers;
    s[4] = probe(4);
    s[5] = probe(5);
    s[6] = probe(6);
    // The probe stands last in each condition, so no texture or framebuffer is made for a format
    // already ruled out.
    s[14] = rg && floats && probe(14);
    s[12] = rg && floats && probe(12);
    s[11] = floats && probe(11);
    s[15] = rg && halfs && probe(15);
    s[13] = rg && halfs && probe(13);
    s[2] = halfs && probe(2);
    s[8] = packed1010102 && probe(8);
    for (int format : {17, 18, 19})
        s[format] = L != 1 && probe(format);
    s[16] = rg;
    s[10] = false;
    // Format 2 is the one GfxDeviceGLES::GetDefaultHDRRTFormat prefers, so this flag and that
    // choice agree.
    caps.hasHDRRenderTextures = s[2];
}
