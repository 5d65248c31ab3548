// Framebuffer blits of the dispatch object, with the two-pass resolve for scaled multisampled sources.
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"

#ifndef GL_SCALED_RESOLVE_FASTEST_EXT
// Defined here for GL headers that lack the scaled-resolve extension.
#define GL_SCALED_RESOLVE_FASTEST_EXT 0x90BA
#endif

namespace
{
// GL takes two corners instead of a corner and a size, so {10, 20, 100, 50} becomes (10, 20) to
// (110, 70).
void Blit(const GLEntryPoints& gl, const RectInt& from, const RectInt& to, GLbitfield mask, GLenum filter)
{
    gl.glBlitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, to.x, to.y, to.x + to.width,
                         to.y + to.height, mask, filter);
}
} // namespace

void GLDispatchGLES::BlitFramebuffer(GLuint source, int readAttachment, GLuint destination, GLuint scratch,
                                     const RectInt& sourceRect, const RectInt& destinationRect, int surfaceKind)
{
    // The unsigned casts turn a negative index into a huge one, so -1 is refused too; the limits
    // are the sizes of blitMask and drawBuffer.
    if (gl.glBlitFramebuffer == nullptr || uint32_t(surfaceKind) >= 4u || uint32_t(readAttachment) >= 11u)
        return;
    const GLuint previousRead = m_Framebuffers[1];
    const GLuint previousDraw = m_Framebuffers[0];
    // GL_SAMPLES describes the draw framebuffer, so the source is bound there for the query.
    BindFramebuffer(0, source);
    GLint samples = 0;
    gl.glGetIntegerv(GL_SAMPLES, &samples);
    const bool multisampled = samples != 0;
    if (m_Caps->gles.isAMDGL45)
    {
        BindFramebuffer(1, previousRead);
        BindFramebuffer(0, previousDraw);
    }
    const bool differentSize =
        sourceRect.width != destinationRect.width || sourceRect.height != destinationRect.height;
    const GLenum filter = differentSize ? (multisampled ? GL_SCALED_RESOLVE_FASTEST_EXT : GL_LINEAR) : GL_NEAREST;
    const GLbitfield mask = m_Constants->blitMask[surfaceKind];
    GLint previousReadBuffer = GL_NONE;
    gl.glGetIntegerv(GL_READ_BUFFER, &previousReadBuffer);
    BindFramebuffer(1, source);
    const bool setReadBuffer = readAttachment != 1 && gl.glReadBuffer != nullptr;
    if (setReadBuffer)
        gl.glReadBuffer(m_Constants->drawBuffer[source == 0 ? 2 : readAttachment]);
    if (!differentSize || !multisampled || m_Caps->gles.hasScaledMultisampleBlit)
    {
        BindFramebuffer(0, destination);
        Blit(gl, sourceRect, destinationRect, mask, filter);
    }
    else
    {
        // GL refuses to scale while resolving: resolve at the source's size, then scale the resolved pixels.
        BindFramebuffer(0, scratch);
        // Both rectangles are the source's, so the pixels keep their coordinates and the scratch
        // framebuffer must cover them: a 4-sample 1920x1080 source going to 960x540 is resolved at
        // 1920x1080 and halved by the second blit.
        Blit(gl, sourceRect, sourceRect, mask, GL_NEAREST);
        BindFramebuffer(1, scratch);
        BindFramebuffer(0, destination);
        Blit(gl, sourceRect, destinationRect, mask, GL_LINEAR);
    }
    // glReadBuffer changes the framebuffer bound for reading, so the old binding has to return
    // before the saved value is written.
    BindFramebuffer(1, previousRead);
    if (setReadBuffer)
        gl.glReadBuffer(GLenum(previousReadBuffer));
    BindFramebuffer(0, previousDraw);
}

// Equal rectangles never reach the scratch pass, so 0 is passed for the scratch framebuffer.
void GLDispatchGLES::BlitFramebufferSameSize(GLuint source, int readAttachment, GLuint destination, int width,
                                             int height)
{
    if (!m_Caps->gles.hasFramebufferBlit)
        return;
    const RectInt whole{0, 0, width, height};
    BlitFramebuffer(source, readAttachment, destination, 0, whole, whole, 0);
}
