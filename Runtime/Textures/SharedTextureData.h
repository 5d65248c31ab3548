// SharedTextureData: the CPU pixels of a 2D-family texture, reference counted and copy-on-write: one or
// more images, each a full mip chain, followed by the format's tail bytes. The device holds a reference
// while an upload may still read the bytes.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

class SharedTextureData : public ThreadSharedObject
{
public:
    /// With `allocate`, image size x image count + tail bytes (0xCD each with `fill`); a size that cannot be
    /// had leaves the array empty.
    SharedTextureData(MemoryLabel label, int width, int height, TextureFormat format, uint32_t imageSize,
                      int imageCount, int mipCount, bool fill, bool allocate);
    /// A copy (label Texture) of another storage with a reference count of 1.
    SharedTextureData(const SharedTextureData& other);

    /// Bytes the format adds after the images: bytes per pixel for uncompressed formats, else 0.
    static uint32_t TailBytes(TextureFormat format);

    uint8_t* GetData() { return m_Data.data(); }
    const uint8_t* GetData() const { return m_Data.data(); }
    size_t GetDataSize() const { return m_Data.size(); }
    bool HasData() const { return !m_Data.empty(); }
    /// The bytes of level `mip` of image `image`.
    uint8_t* GetImageData(int image, int mip);
    const uint8_t* GetImageData(int image, int mip) const
    {
        return const_cast<SharedTextureData*>(this)->GetImageData(image, mip);
    }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    TextureFormat GetFormat() const { return m_Format; }
    uint32_t GetImageSize() const { return m_ImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    int GetMipCount() const { return m_MipCount; }

private:
    dynamic_array<uint8_t> m_Data;
    int m_Width;
    int m_Height;
    TextureFormat m_Format;
    uint32_t m_ImageSize;
    int m_ImageCount;
    int m_MipCount;
};
