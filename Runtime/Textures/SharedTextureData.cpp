/*
 * Allocates, copies and addresses one block of pixel bytes, sized from the caller's image size
 * while level offsets are worked out from the dimensions and format.
 */
#include "Runtime/Textures/SharedTextureData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Textures/Image/TextureFormat.h"

SharedTextureData::SharedTextureData(MemoryLabel label, int width, int height, TextureFormat format,
                                     uint32_t imageSize, int imageCount, int mipCount, bool fill, bool allocate)
    : m_Data(label), m_Width(width), m_Height(height), m_Format(format), m_ImageSize(imageSize),
      m_ImageCount(imageCount), m_MipCount(mipCount)
{
    if (!allocate)
        return;
    // A negative count is taken as zero, and the 64-bit sum lets the next test catch sizes above
    // 32 bits.
    const uint64_t bytes = uint64_t(imageSize) * uint64_t(std::max(imageCount, 0)) + TailBytes(format);
    if (bytes > 0xFFFFFFFFull || !m_Data.resize_uninitialized(size_t(bytes)))
    {
        m_Data.clear();
        return;
    }
    if (fill)
        std::memset(m_Data.data(), 0xCD, m_Data.size());
}

SharedTextureData::SharedTextureData(const SharedTextureData& other)
    : ThreadSharedObject(), m_Data(kMemTexture), m_Width(other.m_Width), m_Height(other.m_Height),
      m_Format(other.m_Format), m_ImageSize(other.m_ImageSize), m_ImageCount(other.m_ImageCount),
      m_MipCount(other.m_MipCount)
{
    m_Data.assign(other.m_Data.begin(), other.m_Data.end());
}

uint32_t SharedTextureData::TailBytes(TextureFormat format)
{
    return IsCompressedFormat(format) ? 0u : uint32_t(GetTextureFormatBytesPerPixel(format));
}

uint8_t* SharedTextureData::GetImageData(int image, int mip)
{
    // Neither index is checked. With 4x4 images of 4-byte pixels, level 1 of image 1 lies 64 bytes
    // after that image's start.
    return m_Data.data() + size_t(image) * m_ImageSize + size_t(ComputeMipChainSize(m_Width, m_Height, m_Format, mip));
}
