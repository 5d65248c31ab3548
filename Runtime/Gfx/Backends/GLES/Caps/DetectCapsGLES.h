// Capability detection on a fresh GL context: version, strings, limits and extensions settle the final GL
// level and fill the caps record with its GLES block; then the render-texture formats are probed.
#pragma once

#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"

class GLDispatchGLES;

/// Fills `caps` from the context current for `dispatch`, whose entry points are loaded. `*level` is the level
/// asked for; a desktop level is lowered to what the context's version supports, ES levels stay as asked.
/// Prints the renderer, vendor, version, ES version and the extension list.
void DetectCapsGLES(GLDispatchGLES& dispatch, GraphicsCaps& caps, int* level);

/// Marks the render-texture formats the context can render into, probing each with a 16 x 16 texture in a
/// framebuffer; runs after the dispatch's enum tables are filled. Restores framebuffer 0 and unit 0.
void DetectRenderTextureFormatsGLES(GLDispatchGLES& dispatch, GraphicsCaps& caps);

/// Clears every caps flag whose paths need an entry point the table left null.
void ClearCapsWithoutEntryPoints(const GLDispatchGLES& dispatch, GraphicsCaps& caps);
