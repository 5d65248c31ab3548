/*
 * Keeps the main display's size and the GL names of its framebuffer, colour buffer and
 * depth-stencil buffer in one process-wide record. The size is used when CreateMainDisplaySurface
 * allocates storage; a later change does not resize a surface already made. A nonzero framebuffer
 * name marks the surface as made, and zeroing the names on destruction lets it be made again.
 * Creation and destruction both need the shell's context current.
 */
#include "Platform/Display/MainDisplaySurface.h"

#include <GLES3/gl3.h>

#include "Platform/Display/GraphicsContext.h"

namespace
{
struct SurfaceState
{
    int width = 64;
    int height = 64;
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depthStencil = 0;
};

SurfaceState& Surface()
{
    static SurfaceState s_Surface;
    return s_Surface;
}
} // namespace

void QuarnSetMainDisplaySize(int width, int height)
{
    Surface().width = width < 1 ? 1 : width;
    Surface().height = height < 1 ? 1 : height;
}

void QuarnGetMainDisplaySize(int& width, int& height)
{
    width = Surface().width;
    height = Surface().height;
}

unsigned QuarnGetMainDisplayFramebuffer()
{
    return Surface().framebuffer;
}

bool CreateMainDisplaySurface()
{
    SurfaceState& surface = Surface();
    if (surface.framebuffer != 0)
        return true;
    glGenRenderbuffers(1, &surface.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, surface.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, surface.width, surface.height);
    glGenRenderbuffers(1, &surface.depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, surface.depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, surface.width, surface.height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    glGenFramebuffers(1, &surface.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.colour);
    // One packed buffer, 24 bits of depth and 8 of stencil, serves both attachment points.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface.depthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface.depthStencil);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        SetGraphicsContextError("the main display's framebuffer is incomplete");
        // Frees the half-made surface and zeroes its names; otherwise the next call would take it
        // for finished and return true.
        DestroyMainDisplaySurface();
        return false;
    }
    // The new framebuffer stays bound on return, and the viewport is set to cover all of it.
    glViewport(0, 0, surface.width, surface.height);
    return true;
}

void DestroyMainDisplaySurface()
{
    SurfaceState& surface = Surface();
    if (surface.framebuffer != 0)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &surface.framebuffer);
    }
    if (surface.colour != 0)
        glDeleteRenderbuffers(1, &surface.colour);
    if (surface.depthStencil != 0)
        glDeleteRenderbuffers(1, &surface.depthStencil);
    surface.framebuffer = surface.colour = surface.depthStencil = 0;
}
