// Texture and RenderTexture as far as the device layer and the shaders need them: a render texture's size,
// formats and device surfaces, its creation and release, and the operations the temporary pool uses.
#pragma once

#include <cstdint>

#include "Runtime/Gfx/Device/GfxDeviceTypes.h"
#include "Runtime/Gfx/Device/RenderSurface.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/NamedObject.h"

/// The abstract base of textures: the device texture ID it is bound by.
class Texture : public NamedObject
{
    QUARN_DECLARE_CLASS(Texture, NamedObject)

public:
    Texture(MemoryLabel label, ObjectCreationMode mode);
    TextureID GetTextureID() const { return m_TexID; }

protected:
    TextureID m_TexID = 0;
};

class RenderTexture : public Texture
{
    QUARN_DECLARE_CLASS(RenderTexture, Texture)

public:
    RenderTexture(MemoryLabel label, ObjectCreationMode mode);
    ~RenderTexture() override;
    /// Frees the device surfaces before the object goes.
    void ReleaseBeforeDestroy() override { Release(); }

    // Settings, applied by the next Create (changing them does not touch existing surfaces).
    void SetWidth(int width) { m_Width = width; }
    void SetHeight(int height) { m_Height = height; }
    void SetFormat(RenderTextureFormat format) { m_Format = format; }
    /// Depth-buffer bits: 0 none, below 24 a 16-bit buffer, else 24 bits with stencil.
    void SetDepthFormat(int depthBits) { m_DepthBits = depthBits; }
    void SetDimension(TextureDimension dimension) { m_Dimension = dimension; }
    void SetSRGBReadWrite(bool sRGB) { m_SRGB = sRGB; }
    void SetAntiAliasing(int samples) { m_AntiAliasing = samples; }
    void SetRandomWrite(bool randomWrite) { m_RandomWrite = randomWrite; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    RenderTextureFormat GetFormat() const { return m_Format; }
    int GetDepthFormat() const { return m_DepthBits; }
    TextureDimension GetDimension() const { return m_Dimension; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    bool GetRandomWrite() const { return m_RandomWrite; }

    /// Creates the device surfaces (nothing when they exist); false, logged, for a size below 1 or a surface
    /// the device could not make.
    bool Create();
    /// Destroys the device surfaces.
    void Release();
    bool IsCreated() const { return m_Color.object != nullptr; }
    RenderSurfaceHandle GetColorSurface() const { return m_Color; }
    RenderSurfaceHandle GetDepthSurface() const { return m_Depth; }

    /// Forgets what one use left behind (nothing is kept between uses yet).
    void ResetForReuse() {}
    /// A lazily created texture makes its surfaces at its first Create; nothing is made here.
    void ApplyLazyCreation() {}
    /// The temporary pool's request flags of the current use.
    void SetCreateFlags(uint32_t flags) { m_CreateFlags = flags; }
    uint32_t GetCreateFlags() const { return m_CreateFlags; }

private:
    int m_Width = 256;
    int m_Height = 256;
    RenderTextureFormat m_Format = 0;
    int m_DepthBits = 24;
    TextureDimension m_Dimension = kTexDim2D;
    bool m_SRGB = false;
    int m_AntiAliasing = 1;
    bool m_RandomWrite = false;
    uint32_t m_CreateFlags = 0;
    RenderSurfaceHandle m_Color;
    RenderSurfaceHandle m_Depth;
};

/// Installs the render-texture operations of the temporary pool.
void InstallTempRenderTextureOps();
