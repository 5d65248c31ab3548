/*
 * Keeps a volume texture's levels in one CPU block and mirrors them to the graphics device. A
 * shape enters through InitTexture or a reading Transfer, and both pass it through the same
 * refusal check before they allocate, so the dimensions, the byte count and the block agree
 * whenever the block exists. UploadToDevice is the one path to the device, and the m_Uploaded flag
 * tells whether there is a device texture to delete. Changes to the bytes reach the device only
 * after Apply or another upload.
 */
#include "Runtime/Textures/Texture3D.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/PowerOfTwo.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/TextureTransfer.h"

namespace texture3d
{
constexpr int kMaxVolumeSide = 2048;

/// Why a shape cannot be a volume texture; null when it can.
const char* ShapeRefusal(int width, int height, int depth, TextureFormat format, int mipCount)
{
    // The order of the checks matters: the sides and the format are known to be good before the
    // mip count and the byte size are computed from them.
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || !IsPowerOfTwo(depth))
        return "Texture3D has non-power of two size";
    if (format > 9 || !IsValidTextureFormat(format))
        return "Invalid texture format for Texture3D";
    if (width > kMaxVolumeSide || height > kMaxVolumeSide || depth > kMaxVolumeSide)
        return "Texture3D has out of range width / height / depth";
    if (mipCount < 1 || mipCount > CalculateMipMapCount(width, height, depth))
        return "Texture3D has an invalid mip count";
    // Staying below 2^31 lets the size be stored as uint32_t and handed to the device as int
    // without loss. A 2048x2048x2048 volume at one byte a texel is 2^33 bytes and is refused here.
    if (ComputeTexture3DSize(width, height, depth, format, mipCount) >= (uint64_t(1) << 31))
        return "Texture3D is too large";
    return nullptr;
}

uint8_t* AllocateVolume(uint32_t bytes)
{
    return static_cast<uint8_t*>(AllocateLabelled(bytes, 32, kMemTexture, 0, __FILE__, __LINE__));
}
} // namespace texture3d

uint64_t ComputeTexture3DSize(int width, int height, int depth, TextureFormat format, int mipCount)
{
    // A negative pixel size would turn into a huge unsigned number; it counts as 0 instead.
    const uint64_t bytes = uint64_t(std::max(GetTextureFormatBytesPerPixel(format), 0));
    uint64_t total = 0;
    // The limit of 32 keeps the shifts defined for an int whatever the mip count. For 4x2x1 with 3
    // levels at 4 bytes the texels are 8 + 2 + 1 = 11, so 44 bytes.
    for (int i = 0; i < mipCount && i < 32; ++i)
        total += uint64_t(std::max(1, width >> i)) * uint64_t(std::max(1, height >> i)) *
                 uint64_t(std::max(1, depth >> i)) * bytes;
    return total;
}

Texture3D::Texture3D(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
}

Texture3D::~Texture3D()
{
    FreeData();
    DeleteDeviceTexture();
}

void Texture3D::ReleaseBeforeDestroy()
{
    DeleteDeviceTexture();
    Texture::ReleaseBeforeDestroy();
}

void Texture3D::FreeData()
{
    if (m_Data != nullptr)
        FreeLabelled(m_Data, kMemTexture);
    m_Data = nullptr;
    m_DataSize = 0;
}

void Texture3D::DeleteDeviceTexture()
{
    // The device may already be gone when a texture is destroyed, so it is asked for only if it
    // exists. The flag is cleared in either case, which makes the next upload count as a first
    // one.
    if (m_Uploaded && m_TexID != 0 && IsGfxDeviceCreated())
        GetGfxDevice().DeleteTexture(m_TexID);
    m_Uploaded = false;
}

void Texture3D::AwakeAfterLoad(int32_t mode)
{
    Texture::AwakeAfterLoad(mode);
    // A mode of 0 or 4 alone uploads only when there are bytes. Other modes always make the call,
    // but UploadToDevice itself returns when m_Data is null.
    if ((mode & ~4) != 0 || m_Data != nullptr)
        UploadToDevice(false);
}

void Texture3D::Reset()
{
    Texture::Reset();
    m_TextureSettings = GLTextureSettings();
}

// The mip chain is computed only for sides that are in range and powers of two. Other sides get a
// count of 1, so that ShapeRefusal reports the bad side and not the mip count.
bool Texture3D::InitTexture(int width, int height, int depth, TextureFormat format, bool mipmap)
{
    using namespace texture3d;
    // A refused shape leaves the texture as it was: the mip count is checked with the shape's own chain.
    const int mipCount = mipmap && IsPowerOfTwo(width) && IsPowerOfTwo(height) && IsPowerOfTwo(depth) &&
                                 width <= kMaxVolumeSide && height <= kMaxVolumeSide && depth <= kMaxVolumeSide
                             ? CalculateMipMapCount(width, height, depth)
                             : 1;
    if (const char* refusal = ShapeRefusal(width, height, depth, format, mipCount))
    {
        ErrorStringObject(refusal, GetInstanceID());
        return false;
    }
    const uint32_t size = uint32_t(ComputeTexture3DSize(width, height, depth, format, mipCount));
    const uint32_t extra = uint32_t(GetTextureFormatBytesPerPixel(format));
    // One texel more than the levels need is allocated; m_DataSize does not count it. Transfer
    // allocates its block the same way.
    uint8_t* block = AllocateVolume(size + extra);
    if (block == nullptr)
        return false;
    std::memset(block, 0xCD, size + extra);
    // The old block is dropped only now that the new one exists, so a refused shape or a failed
    // allocation keeps the previous contents. Both blocks are in memory for a moment.
    FreeData();
    DeleteDeviceTexture();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    m_Data = block;
    m_DataSize = size;
    SetTexelSize(1.0f / float(width), 1.0f / float(height));
    return true;
}

void Texture3D::UploadToDevice(bool force)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.has3DTextures || m_Data == nullptr || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    // The last argument is 2 for a forced or first upload and 0 when the device already has this
    // texture.
    device.UploadTexture3D(m_TexID, m_Data, int(m_DataSize), m_Width, m_Height, m_Depth, m_Format, m_MipCount,
                           (force || !m_Uploaded) ? 2u : 0u);
    RegisterTextureID(m_TexID, this);
    ApplySamplerSettings();
    device.SetTextureName(m_TexID, GetName());
    // Set last, and needed by DeleteDeviceTexture, which deletes nothing while the flag is false.
    m_Uploaded = true;
}

void Texture3D::RebuildMipmaps()
{
    if (m_MipCount == 1 || m_Data == nullptr)
        return;
    if (IsCompressedFormat(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // Works on the CPU block alone; the device keeps its old levels until the next upload.
    GenerateMipMapLevels(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

void Texture3D::Apply(bool updateMipmaps)
{
    // The levels are rebuilt before the upload so that the device receives the new ones.
    if (updateMipmaps)
        RebuildMipmaps();
    UploadToDevice(false);
}

void Texture3D::UnloadFromDevice(bool)
{
    DeleteDeviceTexture();
}

bool Texture3D::ExtractImage(const ImageView& destination, ImageBlitMode mode, bool, int) const
{
    if (m_Data == nullptr)
        return false;
    const int bytes = GetTextureFormatBytesPerPixel(m_Format);
    // Slices lie one after another from the start of m_Data, so a 2D view placed on that address
    // covers slice 0 of level 0.
    ImageView::BlitImage(destination, ImageView(m_Width, m_Height, m_Width * bytes, m_Format, m_Data), mode);
    return true;
}

// Reading and writing share this body, so the order of the calls is the stored layout and must not
// change without a new version. The shape comes first, then the byte count, then the bytes,
// because a read needs the first two to judge and allocate the last.
template <class TransferFunction> void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kIsRemapping)
        return;
    transfer.SetVersion(2);
    transfer.Transfer(m_Width, "m_Width", 0x10);
    transfer.Transfer(m_Height, "m_Height", 0x10);
    transfer.Transfer(m_Depth, "m_Depth", 0x10);
    transfer.Transfer(m_Format, "m_Format");
    bool readMipFlag = false;
    if constexpr (TransferFunction::kIsTolerantReading)
    {
        // Version 1 stored a mipmap flag where version 2 stores a count. The count is derived from
        // the flag, and readMipFlag then keeps the m_MipCount field from being read.
        if (transfer.IsVersion(1))
        {
            bool mipMap = false;
            transfer.Transfer(mipMap, "m_MipMap");
            readMipFlag = true;
            m_MipCount = mipMap && IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height) &&
                                 IsPowerOfTwo(m_Depth)
                             ? CalculateMipMapCount(m_Width, m_Height, m_Depth)
                             : 1;
        }
    }
    if (!readMipFlag)
        transfer.Transfer(m_MipCount, "m_MipCount", 0x10);
    transfer.Align();
    // A local copy, so that a read cannot change m_DataSize while the old block is still held.
    uint32_t dataSize = m_DataSize;
    transfer.Transfer(dataSize, "m_DataSize", 0x10);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    uint32_t stored = TransferFunction::kIsReading ? 0u : m_DataSize;
    transfer.TransferTypeless(stored, "image data", 1);
    if constexpr (TransferFunction::kIsReading)
    {
        FreeData();
        DeleteDeviceTexture();
        // The stored shape sizes the block the bytes go into and the levels the upload walks: it must agree
        // with itself before anything is allocated.
        const char* refusal = texture3d::ShapeRefusal(m_Width, m_Height, m_Depth, m_Format, m_MipCount);
        // The size is computed only for an accepted shape. As an example, 4x4x4 with one level at
        // 4 bytes a texel must come with exactly 256 bytes, both in the m_DataSize field and in
        // the typeless count.
        if (refusal == nullptr &&
            (uint64_t(stored) != ComputeTexture3DSize(m_Width, m_Height, m_Depth, m_Format, m_MipCount) ||
             dataSize != stored))
            refusal = "image data size differs from its levels";
        if (refusal != nullptr)
        {
            ErrorStringObject(FormatString("Texture3D '%s' has invalid stored data (%s): %dx%dx%d, format %d, %d mips, "
                                           "%u data bytes",
                                           GetName(), refusal, m_Width, m_Height, m_Depth, m_Format, m_MipCount,
                                           stored),
                              GetInstanceID());
            transfer.TransferTypelessData(stored, nullptr);
            // The refused shape stays in the fields, but m_Data is null, so uploads and
            // ExtractImage do nothing, and a count of 1 makes RebuildMipmaps return at once.
            m_MipCount = 1;
        }
        else
        {
            m_Data = texture3d::AllocateVolume(stored + uint32_t(GetTextureFormatBytesPerPixel(m_Format)));
            transfer.TransferTypelessData(stored, m_Data);
            // After a failed allocation m_DataSize stays at the 0 that FreeData set, so it never
            // counts bytes that are not there.
            if (m_Data != nullptr)
                m_DataSize = stored;
        }
        // A refused shape also gets here and may have a side of 0, which must not be divided by.
        if (m_Width > 0 && m_Height > 0)
            SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
    }
    else
        transfer.TransferTypelessData(stored, m_Data);
}

QUARN_DEFINE_OBJECT_TRANSFERS(Texture3D)

QUARN_REGISTER_CLASS(Texture3D, Texture3D, nullptr, nullptr, nullptr)
