// The OpenGL ES buffers of a display's surface record: the layer's renderbuffer (what the screen shows), an
// optional off-screen target texture, an optional multisampled colour buffer and a depth buffer, the engine
// records that describe them, and the steps between the engine's frame and the screen. Create and destroy
// steps run in the record's context; GL errors are printed and ignored.
#pragma once

struct QuarnDisplaySurfaceGLES;

/// Sets the shell's surface flags from the context (OpenGL ES 3: all; 2: from the extensions). The selected
/// API must be GLES (fatal otherwise).
void InitRenderingGLES();

void CreateSystemBuffersGLES(QuarnDisplaySurfaceGLES* surface);
void DestroySystemBuffersGLES(QuarnDisplaySurfaceGLES* surface);
void CreateTargetBuffersGLES(QuarnDisplaySurfaceGLES* surface);
void DestroyTargetBuffersGLES(QuarnDisplaySurfaceGLES* surface);
void CreateDepthBufferGLES(QuarnDisplaySurfaceGLES* surface);
void DestroyDepthBufferGLES(QuarnDisplaySurfaceGLES* surface);
/// The engine renders into the multisampled buffer, else the target texture, else the layer's renderbuffer;
/// with an off-screen buffer the shown renderbuffer gets records of its own.
void CreateEngineSurfacesGLES(QuarnDisplaySurfaceGLES* surface);
void DestroyEngineSurfacesGLES(QuarnDisplaySurfaceGLES* surface);

/// Resolve, capture, the render delegate's notice, the final blit from an off-screen target and the discards.
void PreparePresentGLES(QuarnDisplaySurfaceGLES* surface);
/// Presents the layer's renderbuffer.
void PresentGLES(QuarnDisplaySurfaceGLES* surface);
void StartFrameGLES(QuarnDisplaySurfaceGLES* surface);
void EndFrameGLES(QuarnDisplaySurfaceGLES* surface);
