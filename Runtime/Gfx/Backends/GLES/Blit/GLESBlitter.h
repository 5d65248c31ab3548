// GLESBlitter: draws one texture over the whole bound target (the final blit from an off-screen target to
// the shown buffer). Its program makes a full-target triangle from the vertex index, so it needs no buffers.
#pragma once

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLHeaders.h"

class GfxDeviceGLES;

struct GLESBlitter
{
    GLuint program = 0;
    GLint textureLocation = -1;
};

/// Builds the program when it is missing; false (logged) when it does not compile or link.
bool GLESBlitterPrepare(GLESBlitter& blitter, GfxDeviceGLES& device);
/// Draws the texture kept under `texture` over the bound target with blending, depth and culling off.
/// Nothing (logged) when the ID has no GL texture or the program could not be built.
void GLESBlitterDraw(GLESBlitter& blitter, GfxDeviceGLES& device, TextureID texture);
/// Deletes the program (current context) and zeroes the record.
void GLESBlitterRelease(GLESBlitter& blitter, GfxDeviceGLES& device);
