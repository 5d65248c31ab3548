// TextureBlitterGLES: a small program that draws a texture, or a rectangle of it, into the bound framebuffer
// with one triangle that covers the viewport. Each framebuffer manager keeps one for copies between surfaces.
#pragma once

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLHeaders.h"

class GfxDeviceGLES;
class GLDispatchGLES;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceRasterState;

class TextureBlitterGLES
{
public:
    /// Builds the program, its triangle and its state records once; `variant` 0 writes alpha 1, 1 keeps the
    /// texture's alpha; `sRGB` encodes the colour to sRGB. True when the program exists afterwards.
    bool Build(GfxDeviceGLES& device, int variant, bool sRGB);
    /// Deletes the program and buffers (the context is current) and forgets everything.
    void Destroy(GLDispatchGLES& dispatch);
    /// Forgets the GL names without deleting them (the context is gone).
    void Forget();
    /// Draws the whole texture over the viewport.
    void Blit(GfxDeviceGLES& device, TextureID texture);
    /// Draws the source rectangle of a texture of the given size into the destination rectangle of the bound
    /// framebuffer; the viewport and scissor are restored afterwards.
    void BlitRect(GfxDeviceGLES& device, int textureWidth, int textureHeight, const RectInt& source,
                  const RectInt& destination, TextureID texture);

    GLuint GetProgram() const { return m_Program; }

private:
    void Draw(GfxDeviceGLES& device, TextureID texture, const float uvOffsetAndScale[4]);

    GLuint m_Program = 0;
    GLuint m_VertexBuffer = 0;
    GLuint m_IndexBuffer = 0;
    GLint m_TextureLocation = -1;
    GLint m_UVLocation = -1;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceStencilState* m_Stencil = nullptr;
    const DeviceBlendState* m_Blend = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
};
