// A program built through the dispatch object from GLSL ES 3.00 text, and a draw of one full-screen triangle
// that samples texel (0, 0) of the texture bound on unit 0.
#pragma once

#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"

/// Compiles, links and deletes the shaders; 0 when any step failed.
GLuint BuildTestProgram(GLDispatchGLES& dispatch, const char* vertex, const char* fragment);
/// A program that writes texelFetch(unit 0, (0, 0)) over the whole target.
GLuint BuildTexelProgram(GLDispatchGLES& dispatch);
/// A program that writes texelFetch(unit 0, (x & 3, y & 3)) at pixel (x, y): the texels of a 4x4 texture
/// repeat across the target.
GLuint BuildTexelGridProgram(GLDispatchGLES& dispatch);
/// Draws the full-screen triangle with `program` into a 64x64 viewport.
void DrawFullScreen(GLDispatchGLES& dispatch, GLuint program);
