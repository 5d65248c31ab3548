// Texture3D: the volume texture. One plain byte block of all its levels (each slice after slice, row after
// row), always kept on the CPU; power-of-two sides up to 2048 of an uncompressed format (1-9).
#pragma once

#include <cstdint>

#include "Runtime/Textures/Texture.h"

class Texture3D : public Texture
{
    QUARN_DECLARE_CLASS(Texture3D, Texture)

public:
    Texture3D(MemoryLabel label, ObjectCreationMode mode);
    ~Texture3D() override;
    void ReleaseBeforeDestroy() override;
    /// Uploads when the mode has any bit besides 4 set, or when the texture has bytes.
    void AwakeAfterLoad(int32_t mode) override;
    /// Texture's reset, then default sampler settings.
    void Reset() override;
    int64_t GetMemoryUsage() const override { return int64_t(m_DataSize); }

    static const char* GetTypeString() { return kClassName; }
    /// The stored form; a read refuses (logged, no bytes kept) a shape InitTexture would refuse or a byte count
    /// that differs from the shape's levels.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// A new shape with 0xCD bytes; false (logged, texture unchanged) for a side that is not a power of two or
    /// above 2048, a format outside 1-9, or levels of 2^31 bytes or more.
    bool InitTexture(int width, int height, int depth, TextureFormat format, bool mipmap);
    /// Uploads every level where the device has volume textures.
    void UploadToDevice(bool force);
    void RebuildMipmaps();
    void Apply(bool updateMipmaps);

    int32_t GetDimension() const override { return kTexDim3D; }
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    int GetDepth() const { return m_Depth; }
    TextureFormat GetFormat() const { return m_Format; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }
    bool IsUploaded() const { return m_Uploaded; }

    void UnloadFromDevice(bool force) override;
    void ReloadToDevice() override { UploadToDevice(true); }
    /// The first slice of level 0 blitted into the destination.
    bool ExtractImage(const ImageView& destination, ImageBlitMode mode, bool selectMip, int image) const override;

private:
    void FreeData();
    void DeleteDeviceTexture();

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    TextureFormat m_Format = 5;
    uint8_t* m_Data = nullptr;
    uint32_t m_DataSize = 0;
    bool m_Uploaded = false;
};

/// Bytes of a volume's levels: the sum of max(1, w >> i) x max(1, h >> i) x max(1, d >> i) texels.
uint64_t ComputeTexture3DSize(int width, int height, int depth, TextureFormat format, int mipCount);
