// GI textures: the engine textures the GI kit's results go to (2D atlases of a kind, and a cube map), and the
// engine's forms of the kit's GPU texture interfaces: an output texture owning its updater, the updater that
// points the kit at a rectangle of an atlas texture's pixels, and an allocator that gives the kit no textures.
#pragma once

#include <cstdint>

#include "Platform/GIKit/Textures/GlimmerGpuTexture.h"

class Texture2D;
class Cubemap;

/// Hide flags of GI textures: not saved, not shown.
constexpr uint32_t kGITextureHideFlags = 61;

/// A width x height RGBA32 texture without mips, every byte 0, uploaded: kinds 2 and 3 hold lightmap format 2
/// and linear colour, the others format 0 and sRGB; kinds 0, 1, 2 and 7 sample by point.
Texture2D* CreateGITexture(int32_t width, int32_t height, int32_t kind, const char* name);
/// Six zeroed RGBA32 faces, trilinear, linear colour, lightmap format 2, named "Quarn GI cubemap".
Cubemap* CreateGICubemap(int32_t faceSize, bool mipmaps);

class QuarnGPUTextureUpdater : public Glimmer::IGpuTextureUpdater
{
public:
    QuarnGPUTextureUpdater(int32_t format, int32_t rowPitch, void* texels, int32_t width, int32_t height,
                           int32_t colorSpace, int32_t constant, int32_t outputIndex);
    void Release() override;
    void* GetTexelPointer() override { return m_Texels; }
    int32_t GetRowPitch() const override { return m_RowPitch; }
    bool HasFormat(int32_t format) const override { return format == m_Format; }

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetOutputIndex() const { return m_OutputIndex; }

private:
    int32_t m_Format;
    int32_t m_RowPitch;
    void* m_Texels;
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_ColorSpace;
    int32_t m_Constant;
    int32_t m_OutputIndex;
};

class QuarnGPUTexture : public Glimmer::IGpuTexture
{
public:
    explicit QuarnGPUTexture(QuarnGPUTextureUpdater* updater) : m_Updater(updater) {}
    /// Releases the updater once, then the texture itself.
    void Release() override;
    Glimmer::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

private:
    QuarnGPUTextureUpdater* m_Updater;
};

class QuarnGPUTextureAllocator : public Glimmer::IGpuTextureAllocator
{
public:
    /// Makes the cube map (logging a failure) but hands the kit none.
    Glimmer::IGpuTexture* CreateDynamicCubemap(int32_t faceSize) override;
};

/// Null when the kit's allocator has no memory.
QuarnGPUTextureUpdater* CreateQuarnGPUTextureUpdater(int32_t format, int32_t rowPitch, void* texels, int32_t width,
                                                     int32_t height, int32_t colorSpace, int32_t constant,
                                                     int32_t outputIndex);
/// Null for a null updater or without memory.
QuarnGPUTexture* CreateQuarnGPUTexture(QuarnGPUTextureUpdater* updater);
