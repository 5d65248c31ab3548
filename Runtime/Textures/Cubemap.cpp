/*
 * Builds a cube texture from six equal square images kept in Texture2D's storage. Reinitialize
 * checks the size and has the base class lay out the six images; the data then reaches the device
 * directly through UploadToDevice, or as a request filled by FillAsyncUploadRequest.
 * StreamedPayloadAgrees tests the six-face layout and the size limit that the request's 32-bit
 * arithmetic relies on. Both upload paths force the same wrap mode into the texture's settings.
 */
#include "Runtime/Textures/Cubemap.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/PowerOfTwo.h"
#include "Runtime/Gfx/Core/Async/AsyncUploadManager.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/TextureTransfer.h"

Cubemap::Cubemap(MemoryLabel label, ObjectCreationMode mode) : Texture2D(label, mode), m_SourceTextures(6)
{
}

Cubemap::~Cubemap() = default;

// The unnamed parameter is the image count, replaced by 6 in the base call. Both checks come
// before that call, so a refused size changes nothing: 256 x 128 passes the first and fails the
// second.
bool Cubemap::Reinitialize(int width, int height, TextureFormat format, int flags, int, int mipCount,
                           intptr_t nativeTexture)
{
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    return Texture2D::Reinitialize(width, width, format, flags, 6, mipCount, nativeTexture);
}

void Cubemap::UploadToDevice(bool force)
{
    if (m_TexData == nullptr || !m_TexData->HasData())
    {
        ErrorStringObject("No texture data available to upload", GetInstanceID());
        return;
    }
    // The device reads six faces of one image size each: a storage of other images would be read past.
    if (GetGLWidth() != GetGLHeight() || GetImageCount() != 6 || m_TexData->GetWidth() != m_TexData->GetHeight() ||
        uint64_t(m_TexData->GetImageSize()) * 6 > m_TexData->GetDataSize())
    {
        ErrorString("GetGLWidth() != GetGLHeight() || GetImageCount() != 6");
        return;
    }
    // Without a device the call ends quietly, before a reference is taken and with m_Uploaded
    // unchanged.
    if (!IsGfxDeviceCreated())
        return;
    // Unsharing comes before AddRef, so that the extra reference is held on the very storage
    // handed to the device. ReleaseSharedTextureData below gives that reference back.
    UnshareTextureData();
    m_TexData->AddRef();
    GfxDevice& device = GetGfxDevice();
    const int imageSize = int(m_TexData->GetImageSize());
    device.UploadTextureCube(m_TexID, m_TexData->GetData(), imageSize * 6, imageSize, GetGLWidth(),
                             m_TexData->GetFormat(), GetMipmapCount(), (force || !m_Uploaded) ? 3u : 1u,
                             TextureColorSpace(GetDeviceColorSpace()));
    device.ReleaseSharedTextureData(m_TexData);
    RegisterTextureID(m_TexID, this);
    // Set before the sampler settings are applied, so they pick it up; a wrap mode chosen earlier
    // is overwritten.
    m_TextureSettings.m_WrapMode = 1;
    ApplySamplerSettingsFor(m_TexID, HasMipmaps());
    // From here on an unforced upload passes 1 instead of 3 in the call above.
    m_Uploaded = true;
    device.SetTextureName(m_TexID, GetName());
    if (!m_IsReadable)
        ReleaseTextureData();
}

bool Cubemap::StreamedPayloadAgrees() const
{
    // The base check must come first, since m_TexData is used below without a null test.
    if (!Texture2D::StreamedPayloadAgrees())
        return false;
    // Multiplied in 64 bits so that the limit test sees the true size: six faces of 400,000,000
    // bytes make 2,400,000,000, over the 32-bit maximum, and are refused.
    const uint64_t block = uint64_t(m_TexData->GetImageSize()) * uint64_t(m_TexData->GetImageCount());
    return GetGLWidth() == GetGLHeight() && m_TexData->GetImageCount() == 6 &&
           m_TexData->GetWidth() == m_TexData->GetHeight() &&
           block <= uint64_t(std::numeric_limits<int32_t>::max());
}

void Cubemap::FillAsyncUploadRequest(AsyncUploadRequest& request)
{
    const int32_t faceSize = int32_t(m_TexData->GetImageSize());
    // Stays within 32 bits for storage that passed StreamedPayloadAgrees.
    request.imageDataSize = faceSize * m_TexData->GetImageCount();
    request.faceDataSize = faceSize;
    request.imageCount = 1;
    request.width = GetGLWidth();
    request.height = GetGLHeight();
    request.mainImage = request.secondImage = AsyncUploadRequest::ImageDesc();
    request.secondTextureID = 0;
    m_TextureSettings.m_WrapMode = 1;
    constexpr uint32_t kDimensionBits = 0xFu << 14, kWrapBits = 0x3u << 25, kConvertBits = 0x3u << 29;
    // Clears the four fields before setting three of them, so no old bits mix in; the convert
    // field stays 0 and flags outside the masks survive. The mip count takes the low eight bits,
    // the dimension starts at bit 14 and the wrap mode at bit 25.
    request.flags = (request.flags & ~(0xFFu | kDimensionBits | kWrapBits | kConvertBits)) |
                    uint32_t(GetMipmapCount() & 0xFF) | uint32_t(kTexDimCube) << 14 | 1u << 25;
    SetTexelSize(1.0f / float(std::max(GetGLWidth(), 1)), 1.0f / float(std::max(GetGLHeight(), 1)));
}

void Cubemap::RebuildMipmaps()
{
    if (!HasMipmaps())
        return;
    // A null storage skips this test and is reported by the next one.
    if (m_TexData != nullptr && IsCompressedFormat(m_TexData->GetFormat()))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_TexData == nullptr || m_TexData->GetImageCount() != 6)
    {
        ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    // The levels are written in place, so the storage is unshared first to keep other holders'
    // pixels unchanged.
    UnshareTextureData();
    if (!m_TexData->HasData())
        return;
    for (int face = 0; face < 6; ++face)
        GenerateMipMapLevels(m_TexData->GetImageData(face, 0), m_TexData->GetWidth(), m_TexData->GetWidth(), 1,
                             m_TexData->GetFormat());
}

template <class TransferFunction> void Cubemap::Transfer(TransferFunction& transfer)
{
    // The base fields come first, then the source list and its alignment; stored data depends on
    // this order.
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}

QUARN_DEFINE_OBJECT_TRANSFERS(Cubemap)

// Callers that read or write a cubemap's fields directly (the tests' round trips) link these.
template void Cubemap::Transfer(StreamBinaryWriter&);
template void Cubemap::Transfer(StreamBinaryReader&);

QUARN_REGISTER_CLASS(Cubemap, Cubemap, nullptr, nullptr, nullptr)
