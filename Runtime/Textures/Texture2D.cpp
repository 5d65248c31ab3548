/*
 * Keeps the pixels of a 2D texture in a reference-counted storage and puts them on the graphics
 * device under one or two texture IDs. Pixels come from Reinitialize and Reshape, from Transfer
 * when a stored object is read, or from a separate payload file named by m_StreamData. On loading,
 * Transfer checks the stored shape first, AwakeOnLoadingThread may then queue a streamed upload,
 * and AwakeAfterLoad waits for it or reads and uploads the data itself. m_Uploaded and
 * m_PaddedUploaded record which of the two IDs have device textures, and deletion, sampler changes
 * and upload flags depend on them. The storage may have several holders, so UnshareTextureData has
 * to run before its pixels are written.
 */
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/PowerOfTwo.h"
#include "Runtime/Files/FileHandle.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Gfx/Core/Async/AsyncUploadManager.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Runtime/Textures/Decoders/DXTDecoder.h"
#include "Runtime/Textures/Decoders/TextureDecompression.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/TextureTransfer.h"
#include "Runtime/Textures/TextureUploadHelpers.h"

namespace
{
// Largest width or height in texels. The checks compare as unsigned, so a negative side turns into
// a huge number and is refused by the same test.
constexpr int kMaxTextureSide = 16384;
// Usage mode in which just the padded image reaches the device, under m_TexID, and m_UnscaledTexID
// gets no upload.
constexpr int kPaddedOnlyUsage = 6;
// Transfer flag that makes a read allocate the pixel storage even when the object carries no pixel
// bytes of its own.
constexpr uint32_t kTransferReadingBuiltinResources = 0x1000000;

// Pixels of a texture that lives in the texture cache are accounted to that cache too; those of
// other owners go to the general texture label.
MemoryLabel StorageLabel(const Object* owner)
{
    return Object::GetMemoryLabel(owner) == kMemTextureCache ? kMemTextureCache : kMemTexture;
}

// The storage object itself is made under kMemTexture whatever `label` says, which is why
// ReleaseStorage passes kMemTexture back.
SharedTextureData* NewStorage(MemoryLabel label, int width, int height, TextureFormat format, uint32_t imageSize,
                              int imageCount, int mipCount, bool fill, bool allocate)
{
    return QUARN_NEW(SharedTextureData, kMemTexture)(label, width, height, format, imageSize, imageCount, mipCount,
                                                     fill, allocate);
}

/// The current quality level's asynchronous-upload time slice (ms) and buffer size (MB).
void StreamUploadSettings(int& timeSlice, int& bufferSize)
{
    // Defaults that hold when there are no quality settings to ask.
    timeSlice = 2;
    bufferSize = 4;
    if (QualitySettings* quality = GetQualitySettingsPtr())
    {
        timeSlice = quality->GetCurrent().asyncUploadTimeSlice;
        bufferSize = quality->GetCurrent().asyncUploadBufferSize;
    }
}

// Drops one reference, not necessarily the storage: other holders keep it alive. Null is accepted,
// so callers need no test of their own.
void ReleaseStorage(SharedTextureData* data)
{
    if (data != nullptr)
        data->Release(kMemTexture);
}
} // namespace

Texture2D::Texture2D(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    // The second ID, for the padded copy, is taken at once even if the texture never needs it.
    // Without a device it comes from the plain ID counter, so the texture has an ID in either
    // case.
    m_UnscaledTexID = IsGfxDeviceCreated() ? GetRealGfxDevice().CreateTextureID() : NextTextureID();
}

// After ReleaseBeforeDestroy the upload flags are already false, so the second DeleteDeviceCopies
// here deletes nothing twice.
Texture2D::~Texture2D()
{
    ReleaseTextureData();
    DeleteDeviceCopies();
}

void Texture2D::ReleaseBeforeDestroy()
{
    // A queued streamed upload is let finish first, so that it does not make the device texture again.
    if (m_AsyncUploadFence.request != nullptr && IsGfxDeviceCreated())
    {
        int timeSlice, bufferSize;
        StreamUploadSettings(timeSlice, bufferSize);
        GetGfxDevice().SyncAsyncResourceUpload(timeSlice, m_AsyncUploadFence, bufferSize);
    }
    // An empty fence marks that no upload is pending; AwakeAfterLoad and AwakeOnLoadingThread test
    // the same field.
    m_AsyncUploadFence = AsyncUploadFence();
    // Has to come before the ID is zeroed below and before the base class gives up m_TexID, since
    // the deletion goes by both IDs.
    DeleteDeviceCopies();
    if (m_UnscaledTexID != 0)
    {
        UnregisterTextureID(m_UnscaledTexID);
        if (IsGfxDeviceCreated())
            GetRealGfxDevice().DeleteTexture(m_UnscaledTexID);
        m_UnscaledTexID = 0;
    }
    Super::ReleaseBeforeDestroy();
}

// The base class resets the usage mode and colour space; the sampler settings return here to
// bilinear, anisotropy 1, no mip bias and repeat.
void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings = GLTextureSettings();
}

// Support level 2 takes sizes that are not powers of two with or without mipmaps, level 1 without
// mipmaps only, and level 0 not at all.
bool Texture2D::IsNPOTAllowedFor(bool mipmapped)
{
    const int support = GetGraphicsCaps().npotSupport;
    return mipmapped ? support == 2 : support > 0;
}

bool Texture2D::IsNPOTAllowed() const
{
    return IsNPOTAllowedFor(HasMipmaps());
}

// The side the device texture gets for a stored side: rounded up to whole blocks, then to a power
// of two where the device needs one. With a block alignment of 4, 50 becomes (50 + 3) / 4 * 4 =
// 52, and then 64 if other sizes are not allowed. A negative size counts as 0.
int Texture2D::GLSize(int size, bool mipmapped, TextureFormat format)
{
    const int alignment = GetTextureFormatBlockAlignment(format);
    const int aligned = (std::max(size, 0) + alignment - 1) / alignment * alignment;
    return IsNPOTAllowedFor(mipmapped) ? aligned : NextPowerOfTwo(aligned);
}

// The storage's format wins while there is one. Afterwards the remembered field answers, so the
// format is still known once a non-readable texture has dropped its pixels; -1 stands for not set
// and reads as ARGB32.
TextureFormat Texture2D::GetTextureFormat() const
{
    if (m_TexData != nullptr)
        return m_TexData->GetFormat();
    return m_TextureFormat == -1 ? TextureFormat(kTexFormatARGB32) : m_TextureFormat;
}

void Texture2D::ReleaseTextureData()
{
    ReleaseStorage(m_TexData);
    m_TexData = nullptr;
}

// Removes the device textures but keeps both IDs, so a later upload can fill the same IDs again.
// Clearing the flags makes that upload a first one.
void Texture2D::DeleteDeviceCopies()
{
    if (!IsGfxDeviceCreated())
    {
        m_Uploaded = m_PaddedUploaded = false;
        return;
    }
    if (m_Uploaded)
        GetGfxDevice().DeleteTexture(m_TexID);
    if (m_PaddedUploaded)
        GetGfxDevice().DeleteTexture(m_UnscaledTexID);
    m_Uploaded = m_PaddedUploaded = false;
}

// Needs the device size and mip count to be set already. The texel size follows the device size,
// while the power-of-two flag follows the stored size; a side of 0 is counted as 1 to avoid a
// division by zero.
void Texture2D::UpdateTexelSizeAndPOT()
{
    SetTexelSize(1.0f / float(std::max(m_GLWidth, 1)), 1.0f / float(std::max(m_GLHeight, 1)));
    m_PowerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    // Devices with limited support for such sizes cannot repeat them, so the wrap mode becomes
    // clamp. This changes the setting itself, which is then also what gets written out.
    if (!m_PowerOfTwo && !HasMipmaps() && GetGraphicsCaps().npotSupport == 1)
        m_TextureSettings.m_WrapMode = 1;
}

// Checks a new shape and hands it to Reshape. Each refusal returns before anything is changed, so
// after false the texture still has its former pixels and size.
bool Texture2D::Reinitialize(int width, int height, TextureFormat format, int flags, int imageCount, int mipCount,
                             intptr_t nativeTexture)
{
    if (uint32_t(width) > uint32_t(kMaxTextureSide) || uint32_t(height) > uint32_t(kMaxTextureSide))
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    uint64_t imageSize;
    const bool chain = (flags & kTexture2DMipChain) != 0;
    // A mip count of -1 asks for the full chain when the chain flag is set: a 256x256 texture gets
    // 9 levels, from 256 down to 1. Without the flag it means a single level.
    if (mipCount == -1)
    {
        mipCount = chain ? CalculateMipMapCount(GLSize(width, true, format), GLSize(height, true, format), 1) : 1;
        imageSize = chain ? ComputeFullMipChainSize(width, height, format) : ComputeImageSize(width, height, format);
    }
    else
        imageSize = chain ? ComputeFullMipChainSize(width, height, format) : ComputeImageSize(width, height, format);
    // Sizes are computed wide: an image, or all of them with the tail, that does not fit 32 bits is refused.
    const uint64_t total = imageSize * uint64_t(std::max(imageCount, 0));
    // The single image is tested on its own as well, because with an image count of 0 the total is
    // 0 and would pass whatever the image size.
    if (imageSize > 0xFFFFFFFFull || total + SharedTextureData::TailBytes(format) > 0xFFFFFFFFull)
        return false;
    if (nativeTexture != 0)
    {
        if (IsGfxDeviceCreated())
            GetRealGfxDevice().RegisterNativeTexture(m_TexID, nativeTexture, kTexDim2D);
        // The flag tells Reshape to make no pixel storage, as the pixels belong to the native
        // texture.
        flags |= kTexture2DNativeTexture;
    }
    Reshape(width, height, format, uint32_t(imageSize), flags, imageCount, mipCount);
    return true;
}

// Throws away the former pixels and device copies and sets up the new shape. It does no range
// checks on the sides or the format, which Reinitialize does before calling it.
void Texture2D::Reshape(int width, int height, TextureFormat format, uint32_t imageSize, int flags, int imageCount,
                        int mipCount)
{
    ReleaseTextureData();
    DeleteDeviceCopies();
    m_CreationFlags = flags;
    m_TextureDimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    const bool chain = (flags & kTexture2DMipChain) != 0;
    m_GLWidth = GLSize(width, chain, format);
    m_GLHeight = GLSize(height, chain, format);
    // A count below 1 or above what the device size can hold falls back to a single level. The
    // storage below is made with this checked count, not with the argument.
    m_MipCount = mipCount >= 1 && mipCount <= CalculateMipMapCount(m_GLWidth, m_GLHeight, 1) ? mipCount : 1;
    if ((flags & kTexture2DNativeTexture) == 0)
        m_TexData = NewStorage(StorageLabel(this), width, height, format, imageSize, imageCount, m_MipCount,
                               (flags & kTexture2DNoFill) == 0, true);
    // Comes last because it reads the device size and the mip count set above.
    UpdateTexelSizeAndPOT();
}

// Copy on write: with other holders around, this texture moves to a copy of its own and drops its
// reference to the shared one, so a write does not show through to them. Pointers into the old
// storage must be fetched again afterwards.
void Texture2D::UnshareTextureData()
{
    if (m_TexData == nullptr || m_TexData->GetRefCount() == 1)
        return;
    SharedTextureData* copy = QUARN_NEW(SharedTextureData, kMemTexture)(*m_TexData);
    ReleaseStorage(m_TexData);
    m_TexData = copy;
}

// Gives direct access to the pixels of one level. It returns false and leaves `view` alone when
// there are no bytes, when the format is compressed and so has no single texels to address, or
// when the image or mip is out of range. The view points into the storage and is good only as long
// as that storage is kept.
bool Texture2D::GetWritableImageView(ImageView& view, int image, int mip)
{
    if (m_TexData == nullptr)
        return false;
    UnshareTextureData();
    const TextureFormat format = m_TexData->GetFormat();
    if (!m_TexData->HasData() || IsCompressedFormat(format) || image < 0 || image >= m_TexData->GetImageCount() ||
        mip < 0 || mip >= m_TexData->GetMipCount())
        return false;
    // Each level halves the side but stops at 1: level 7 of a 256x64 image is 2x1.
    const int width = std::max(1, m_TexData->GetWidth() >> mip);
    const int height = std::max(1, m_TexData->GetHeight() >> mip);
    view = ImageView(width, height, GetTextureRowBytes(width, format), format, m_TexData->GetImageData(image, mip));
    return true;
}

// Produces one level of a converted copy from the stored image. Needs m_TexData to be present;
// when either side has no bytes the level is left as it was.
void Texture2D::FillLevel(SharedTextureData& destination, int image, int mip, bool padded) const
{
    const SharedTextureData& source = *m_TexData;
    if (!source.HasData() || !destination.HasData())
        return;
    const uint8_t* first = source.GetImageData(image, 0);
    // The source is described from its level 0, with the byte count running to the end of the
    // storage, so the helper has both the whole chain and a limit for its reads.
    const TextureImageSource from{first, size_t(source.GetData() + source.GetDataSize() - first), source.GetWidth(),
                                  source.GetHeight(), source.GetMipCount(), source.GetFormat()};
    FillTextureLevel(from, destination.GetImageData(image, mip), std::max(1, destination.GetWidth() >> mip),
                     std::max(1, destination.GetHeight() >> mip), destination.GetFormat(), padded);
}

// Copies or scales one stored image into the caller's view, decoding a compressed level first. It
// works from the pixels in memory, so it fails with an error once the texture has given them up.
bool Texture2D::ExtractImage(const ImageView& destination, ImageBlitMode mode, bool selectMip, int image) const
{
    if (m_TexData == nullptr)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    const SharedTextureData& source = *m_TexData;
    if (!source.HasData() || image < 0 || image >= source.GetImageCount() || destination.IsEmpty())
        return false;
    const int sw = source.GetWidth(), sh = source.GetHeight();
    // Counts how many halvings bring the source near the destination, taking the larger of the two
    // sides. For 1024x512 into 100x100 these are 10 - 7 = 3 and 9 - 7 = 2, so level 3, which is
    // 128x64, is read. A shorter chain gives its last level instead.
    const int steps = std::max({0, CeilLog2(sw) - CeilLog2(destination.GetWidth()),
                                CeilLog2(sh) - CeilLog2(destination.GetHeight())});
    const int k = selectMip ? std::min(source.GetMipCount() - 1, steps) : 0;
    const int kw = std::max(1, sw >> k), kh = std::max(1, sh >> k);
    const TextureFormat format = source.GetFormat();
    const uint8_t* level = source.GetImageData(image, k);
    const size_t available = size_t(source.GetData() + source.GetDataSize() - level);
    std::vector<uint8_t> decoded;
    ImageView from;
    if (IsCompressedFormat(format))
    {
        // The decoder writes whole 4x4 blocks, so a level 2 texels wide needs a row of 4. The view
        // below shows just the real kw x kh texels and uses the wider row as its stride.
        const int rw = (kw + 3) / 4 * 4, rh = (kh + 3) / 4 * 4;
        decoded.resize(size_t(rw) * size_t(rh) * 4);
        if (!DecompressTextureLevel(format, kw, kh, level, available, rw, rh, decoded.data()))
            return false;
        from = ImageView(kw, kh, rw * 4, kTexFormatRGBA32, decoded.data());
    }
    else
        from = ImageView(kw, kh, GetTextureRowBytes(kw, format), format, const_cast<uint8_t*>(level));
    ImageView::BlitImage(destination, from, mode);
    // A plain copy covers just kw x kh of the destination, so the image's edges are carried on
    // into the rest of it.
    if (mode == kImageBlitCopy)
        ExtendImageEdges(destination, kw, kh);
    return true;
}

// Sends the first image of the storage to the given ID, with no more bytes than the storage holds.
// The colour space and the master texture limit are read at this moment, so a later change of
// either needs another upload to take effect.
void Texture2D::UploadLevels(TextureID id, SharedTextureData& data, int mipCount, uint32_t flags)
{
    UploadTexture2DHelper(GetGfxDevice(), id, data.GetData(), std::min<size_t>(data.GetImageSize(), data.GetDataSize()),
                          data.GetWidth(), data.GetHeight(), data.GetFormat(), mipCount, flags, m_UsageMode,
                          GetDeviceColorSpace(), GetMasterTextureLimit());
}

// Uploads the stored pixels, converting them first if the device cannot take their size. `main`
// goes to m_TexID and `padded`, where it is needed, to m_UnscaledTexID. `force` makes both uploads
// count as first uploads even if the IDs are already filled.
void Texture2D::UploadToDevice(bool force)
{
    if (m_TexData == nullptr)
    {
        ErrorStringObject("No texture data available to upload", GetInstanceID());
        return;
    }
    if (m_TexData->GetWidth() == 0 || m_TexData->GetHeight() == 0 || !IsGfxDeviceCreated())
        return;
    if (!m_TexData->HasData())
    {
        ErrorStringObject("No texture data available to upload", GetInstanceID());
        return;
    }
    if (m_TextureDimension == 1)
        m_TextureDimension = kTexDim2D;
    const TextureFormat format = m_TexData->GetFormat();
    const int alignment = GetTextureFormatBlockAlignment(format);
    SharedTextureData* main = nullptr;
    SharedTextureData* padded = nullptr;
    // Whole blocks and a size the device accepts: the storage goes up as it is. It stands for both
    // `main` and `padded`, and each of the two is released separately below, hence two extra
    // references.
    if (m_Width % alignment == 0 && m_Height % alignment == 0 && (m_PowerOfTwo || IsNPOTAllowed()))
    {
        main = padded = m_TexData;
        m_TexData->AddRef();
        m_TexData->AddRef();
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
    }
    else
    {
        // Otherwise both copies are built at the device size. A 100x60 uncompressed texture on a
        // device that needs powers of two gets copies of 128x64.
        const bool mips = HasMipmaps();
        const int gw = GLSize(m_Width, mips, format), gh = GLSize(m_Height, mips, format);
        const int levels = mips ? CalculateMipMapCount(gw, gh, 1) : 1;
        auto make = [&](TextureFormat f) {
            const uint64_t size = mips ? ComputeFullMipChainSize(gw, gh, f) : ComputeImageSize(gw, gh, f);
            return NewStorage(kMemTexture, gw, gh, f, uint32_t(std::min<uint64_t>(size, 0xFFFFFFFFu)),
                              m_TexData->GetImageCount(), levels, true, true);
        };
        padded = make(format);
        // The main copy of a compressed texture is made in RGBA32, while the padded copy stays in
        // the stored format. In the padded-only mode no main copy is built at all.
        if (m_UsageMode != kPaddedOnlyUsage)
            main = make(IsCompressedFormat(format) ? TextureFormat(kTexFormatRGBA32) : format);
        for (int image = 0; image < m_TexData->GetImageCount(); ++image)
            for (int mip = 0; mip < std::min(m_MipCount, levels); ++mip)
            {
                if (main != nullptr)
                    FillLevel(*main, image, mip, false);
                FillLevel(*padded, image, mip, true);
            }
        // The padded copy takes the place of `main`, and the original storage fills the other
        // slot. The added reference pays for the release of `padded` further down, so the texture
        // keeps its own.
        if (m_UsageMode == kPaddedOnlyUsage)
        {
            main = padded;
            padded = m_TexData;
            m_TexData->AddRef();
        }
    }
    // Here the device size follows what is really uploaded, and the texel size with it.
    if (m_UsageMode == kPaddedOnlyUsage)
    {
        m_GLWidth = main->GetWidth();
        m_GLHeight = main->GetHeight();
        SetTexelSize(1.0f / float(m_GLWidth), 1.0f / float(m_GLHeight));
    }
    // Never more levels than the main storage holds.
    const int mipCount = std::min(HasMipmaps() ? CalculateMipMapCount(m_GLWidth, m_GLHeight, 1) : 1,
                                  main->GetMipCount());
    const uint32_t readable = m_IsReadable ? 16u : 0u;
    // A first or forced upload passes 3, a repeated one 1. The readable bit is added for m_TexID
    // alone, not for the padded copy.
    UploadLevels(m_TexID, *main, mipCount, ((force || !m_Uploaded) ? 3u : 1u) | readable);
    RegisterTextureID(m_TexID, this);
    ApplySamplerSettingsFor(m_TexID, main->GetMipCount() > 1);
    m_Uploaded = true;
    // Drops the reference held by `main`, so it is not used past this point; the level count was
    // taken from it beforehand.
    GetGfxDevice().ReleaseSharedTextureData(main);
    // A second copy is needed only when the stored size differs from the device size. A 100x60
    // texture uploaded as 128x64 gets one; uploaded as 100x60 it does not, and the spare reference
    // is simply dropped.
    if ((m_TexData->GetWidth() == m_GLWidth && m_TexData->GetHeight() == m_GLHeight) ||
        m_UsageMode == kPaddedOnlyUsage)
        ReleaseStorage(padded);
    else
    {
        const int paddedMips = std::min(mipCount, padded->GetMipCount());
        UploadLevels(m_UnscaledTexID, *padded, paddedMips, (force || !m_PaddedUploaded) ? 3u : 1u);
        m_PaddedUploaded = true;
        // Both IDs lead back to this texture in the registry.
        RegisterTextureID(m_UnscaledTexID, this);
        ApplySamplerSettingsFor(m_UnscaledTexID, padded->GetMipCount() > 1);
        GetGfxDevice().ReleaseSharedTextureData(padded);
    }
    GetGfxDevice().SetTextureName(m_TexID, GetName());
    // A texture that is not readable keeps no pixels in memory after the upload, so ReloadToDevice
    // has to fetch them from disk again.
    if (!m_IsReadable)
        ReleaseTextureData();
}

// Does nothing before the first upload, which applies the settings itself.
void Texture2D::ApplySamplerSettings()
{
    if (!m_Uploaded && !m_PaddedUploaded)
        return;
    ApplySamplerSettingsFor(m_TexID, HasMipmaps());
    if (m_PaddedUploaded)
        ApplySamplerSettingsFor(m_UnscaledTexID, HasMipmaps());
}

// A texture locked by ApplyChanges stays on the device unless forced, because ReloadToDevice would
// not bring it back.
void Texture2D::UnloadFromDevice(bool force)
{
    if (m_LockedNonReadable && !force)
        return;
    DeleteDeviceCopies();
}

// Uploads from memory when the pixels are there or the texture is readable, and otherwise reads
// the object again from its file. Locked textures are left alone, since their changed pixels exist
// only on the device.
void Texture2D::ReloadToDevice()
{
    if (m_LockedNonReadable)
        return;
    if (m_TexData != nullptr || m_IsReadable)
    {
        UploadToDevice(true);
        return;
    }
    // Reading the object again overwrites the sampler settings with the stored ones. They are kept
    // aside so that changes made while running survive, and are then pushed to the device.
    const GLTextureSettings saved = m_TextureSettings;
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->ReloadObjectFromDisk(this);
    m_TextureSettings = saved;
    ApplySamplerSettings();
}

// Recomputes the smaller levels of each image from its level 0, in place, which is why the storage
// is unshared first. Nothing is uploaded here.
void Texture2D::RebuildMipmaps()
{
    if (!HasMipmaps() || m_TexData == nullptr)
        return;
    if (IsCompressedFormat(m_TexData->GetFormat()))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    UnshareTextureData();
    if (!m_TexData->HasData())
        return;
    for (int image = 0; image < m_TexData->GetImageCount(); ++image)
        GenerateMipMapLevels(m_TexData->GetImageData(image, 0), m_TexData->GetWidth(), m_TexData->GetHeight(), 1,
                             m_TexData->GetFormat());
}

void Texture2D::Apply()
{
    RebuildMipmaps();
    UploadToDevice(false);
}

// Uploads the pixels to an ID supplied by the caller, without registering it or marking it as this
// texture's own. It works only if the pixels are still in memory and went up unconverted, at
// exactly the device size; otherwise it returns false with nothing sent.
bool Texture2D::UploadCopyTo(TextureID id, bool create)
{
    if (id == 0 || !m_Uploaded || m_TexData == nullptr || !m_TexData->HasData() || !IsGfxDeviceCreated() ||
        m_UsageMode == kPaddedOnlyUsage || m_TexData->GetWidth() != m_GLWidth || m_TexData->GetHeight() != m_GLHeight)
        return false;
    const int mipCount = std::min(HasMipmaps() ? CalculateMipMapCount(m_GLWidth, m_GLHeight, 1) : 1,
                                  m_TexData->GetMipCount());
    UploadLevels(id, *m_TexData, mipCount, (create ? 3u : 1u) | (m_IsReadable ? 16u : 0u));
    ApplySamplerSettingsFor(id, m_TexData->GetMipCount() > 1);
    return true;
}

void Texture2D::ApplyChanges(bool updateMipmaps, bool makeNoLongerReadable)
{
    // Set before the upload, because UploadToDevice reads m_IsReadable to decide whether to drop
    // the pixels when it is done.
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_LockedNonReadable = true;
    }
    // RebuildMipmaps refuses compressed formats with an error, so these are uploaded with the
    // levels they have.
    if (IsCompressedFormat(GetTextureFormat()) || !updateMipmaps)
        UploadWithoutMipmapRebuild();
    else
        Apply();
}

// Finishes loading in one of three ways: wait for the upload queued earlier, read the streamed
// payload here, or go straight on with the pixels that Transfer read. If the payload cannot be
// read the storage is gone, and the last test then skips the upload.
void Texture2D::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & 0x20) != 0)
        return;
    if (!m_StreamData.path.empty())
    {
        if (m_AsyncUploadFence.request != nullptr)
        {
            WaitForStreamedUpload();
            return;
        }
        // Without a queued request (no upload manager) the payload is read here.
        LoadStreamedPayload();
    }
    if (m_TexData != nullptr)
        UploadToDevice(false);
}

namespace
{
/// Whether a streamed payload's path stays inside the data folder (or a mounted archive): relative, without
/// "..", a drive or an archive scheme.
bool IsStreamPathInsideData(const std::string& path)
{
    // The test for \"..\" is a plain substring search, so a name such as \"a..b\" is refused too.
    // The colon test covers both drive letters and schemes.
    return !path.empty() && path[0] != '/' && path[0] != '\\' && path.find("..") == std::string::npos &&
           path.find(':') == std::string::npos;
}
} // namespace

// The payload has to be exactly image size times image count: 1024 bytes and 6 images require a
// size of 6144. The product is formed in 64 bits so that it cannot wrap round to a matching small
// number.
bool Texture2D::StreamedPayloadAgrees() const
{
    return m_TexData != nullptr && IsStreamPathInsideData(m_StreamData.path.c_str()) &&
           uint64_t(m_StreamData.size) == uint64_t(m_TexData->GetImageSize()) * uint64_t(m_TexData->GetImageCount());
}

// Queues the streamed upload early, so that AwakeAfterLoad merely has to wait for it. The storage
// made by Transfer supplies the shape; the request reads the bytes from the file by path and
// offset.
void Texture2D::AwakeOnLoadingThread()
{
    Super::AwakeOnLoadingThread();
    AsyncUploadManager* manager = GetAsyncUploadManager();
    // A payload whose path or size is refused is left to AwakeAfterLoad, which logs why.
    if (m_StreamData.path.empty() || manager == nullptr || m_AsyncUploadFence.request != nullptr ||
        !StreamedPayloadAgrees())
        return;
    AsyncUploadRequest* request = manager->AcquireRequest();
    // Both image descriptions start out empty, and FillAsyncUploadRequest fills them only when a
    // conversion is needed.
    request->mainImage = request->secondImage = AsyncUploadRequest::ImageDesc();
    // Has to be read before m_Uploaded is set to true below, or a first upload would be taken for
    // a repeated one.
    request->uploadFlags = m_Uploaded ? 1u : 3u;
    request->textureFormat = m_TexData->GetFormat();
    request->path = GetFileSystem().ToAbsolutePath(m_StreamData.path.c_str()).c_str();
    request->name = GetName();
    request->fileOffset = m_StreamData.offset;
    request->width = m_Width;
    request->height = m_Height;
    // Packs the settings into one word: mip count in bits 0 to 7, anisotropy 8 to 13, dimension 14
    // to 17, usage mode 18 to 21, filter 22 to 24, colour space 27 and 28, and bit 31 for a stored
    // mip chain. FillAsyncUploadRequest adds wrap mode in 25 and 26, conversion in 29 and the
    // second image in 30. Nine mips with anisotropy 4 give 0x409 in the low bits.
    request->flags = uint32_t(m_MipCount & 0xFF) | uint32_t(GetEffectiveAnisotropy() & 0x3F) << 8 |
                     uint32_t(kTexDim2D & 0xF) << 14 | uint32_t(m_UsageMode & 0xF) << 18 |
                     uint32_t(GetFilterMode() & 0x7) << 22 | uint32_t(GetDeviceColorSpace() & 0x3) << 27 |
                     (m_TexData->GetMipCount() > 1 ? 1u << 31 : 0u);
    request->mipBias = GetMipBias();
    request->textureID = m_TexID;
    request->secondTextureID = 0;
    request->texture = this;
    FillAsyncUploadRequest(*request);
    // Set when the request is queued, not when it completes, so that DeleteDeviceCopies also
    // removes a texture the queue has made.
    m_Uploaded = true;
    m_AsyncUploadFence = manager->QueueRequest(request);
}

// Makes the same choices as UploadToDevice, but only describes the converted images instead of
// building them. A change to the size or format rules has to be made in both places, or streamed
// and direct uploads will differ.
void Texture2D::FillAsyncUploadRequest(AsyncUploadRequest& request)
{
    const TextureFormat format = m_TexData->GetFormat();
    request.imageDataSize = int32_t(m_TexData->GetImageSize());
    request.imageCount = m_TexData->GetImageCount();
    request.width = m_TexData->GetWidth();
    request.height = m_TexData->GetHeight();
    request.flags |= uint32_t(GetWrapMode() & 0x3) << 25;
    const int alignment = GetTextureFormatBlockAlignment(format);
    // The exact opposite of the direct-upload test in UploadToDevice.
    const bool conversion =
        m_Width % alignment != 0 || m_Height % alignment != 0 || !(m_PowerOfTwo || IsNPOTAllowed());
    const bool mips = HasMipmaps();
    if (!conversion)
        SetTexelSize(1.0f / float(std::max(m_Width, 1)), 1.0f / float(std::max(m_Height, 1)));
    else
    {
        const TextureFormat converted = IsCompressedFormat(format) ? TextureFormat(kTexFormatRGBA32) : format;
        request.flags |= 1u << 29;
        auto describe = [&](TextureFormat f) {
            AsyncUploadRequest::ImageDesc desc;
            desc.format = f;
            // Both descriptions take their sides from the stored format's block alignment, even
            // when the main image is converted to RGBA32, so the two images have the same size.
            desc.width = GLSize(m_Width, mips, format);
            desc.height = GLSize(m_Height, mips, format);
            const uint64_t size = mips ? ComputeFullMipChainSize(desc.width, desc.height, f)
                                       : ComputeImageSize(desc.width, desc.height, f);
            desc.size = int32_t(std::min<uint64_t>(size, 0x7FFFFFFF));
            return desc;
        };
        request.mainImage = describe(converted);
        request.secondImage = describe(format);
        if (m_UsageMode == kPaddedOnlyUsage)
        {
            m_GLWidth = request.mainImage.width;
            m_GLHeight = request.mainImage.height;
        }
    }
    // Never more levels than the stored data holds.
    const int mipCount = std::min(mips ? CalculateMipMapCount(m_GLWidth, m_GLHeight, 1) : 1, m_TexData->GetMipCount());
    // Replaces the mip count that AwakeOnLoadingThread put in the low byte with the limited one.
    request.flags = (request.flags & ~0xFFu) | uint32_t(mipCount & 0xFF);
    if ((m_TexData->GetWidth() != m_GLWidth || m_TexData->GetHeight() != m_GLHeight) &&
        m_UsageMode != kPaddedOnlyUsage)
    {
        request.flags |= 1u << 30;
        // Marks the second ID as filled, so that sampler changes and deletion include it.
        m_PaddedUploaded = true;
        request.secondTextureID = GetUnscaledTextureID();
    }
    if (m_UsageMode == kPaddedOnlyUsage)
        SetTexelSize(1.0f / float(std::max(m_GLWidth, 1)), 1.0f / float(std::max(m_GLHeight, 1)));
}

// Registers the IDs, which queuing the request did not do, and then blocks until the upload has
// passed its fence.
void Texture2D::WaitForStreamedUpload()
{
    RegisterTextureID(m_TexID, this);
    if (m_TexData != nullptr && (m_TexData->GetWidth() != m_GLWidth || m_TexData->GetHeight() != m_GLHeight) &&
        m_UsageMode != kPaddedOnlyUsage)
        RegisterTextureID(m_UnscaledTexID, this);
    int timeSlice, bufferSize;
    StreamUploadSettings(timeSlice, bufferSize);
    if (IsGfxDeviceCreated())
        GetGfxDevice().SyncAsyncResourceUpload(timeSlice, m_AsyncUploadFence, bufferSize);
    // Cleared after the wait, so ReleaseBeforeDestroy does not wait for the same upload again.
    m_AsyncUploadFence = AsyncUploadFence();
    // The storage gave the request its shape, so it is let go only after the wait.
    ReleaseTextureData();
}

// Reads the payload directly from its file. It ends either with a storage holding all the bytes or
// with none at all, which is how AwakeAfterLoad tells success from failure.
void Texture2D::LoadStreamedPayload()
{
    const char* path = m_StreamData.path.c_str();
    // Only a relative path inside the data folder (or a mounted archive) is followed.
    const bool escapes = !IsStreamPathInsideData(path);
    if (escapes || m_TexData == nullptr)
    {
        if (escapes)
            ErrorStringObject(FormatString("Texture '%s' names a streamed payload outside the data folder: '%s'",
                                           GetName(), path),
                              GetInstanceID());
        ReleaseTextureData();
        return;
    }
    UnshareTextureData();
    const uint64_t expected = uint64_t(m_TexData->GetImageSize()) * uint64_t(m_TexData->GetImageCount());
    FileHandle file;
    // Resolved against the data folder, as the queued read is. The storage is made only for a payload that
    // agrees with the texture's shape and that the file holds whole, so stored sizes never size it alone.
    const auto absolute = GetFileSystem().ToAbsolutePath(path);
    // The offset is compared with the file size first, so that the subtraction cannot go below
    // zero. In a file of 1000 bytes, offset 900 leaves 100, and a payload of 200 is refused.
    const bool readable = m_StreamData.size == expected && file.Open(absolute.c_str(), 0) &&
                          m_StreamData.offset <= file.Size() && expected <= file.Size() - m_StreamData.offset;
    // Transfer made a storage that has a shape but no bytes. Its shape is copied into a new,
    // allocated one before the old is released.
    if (readable && !m_TexData->HasData())
    {
        SharedTextureData* storage =
            NewStorage(StorageLabel(this), m_TexData->GetWidth(), m_TexData->GetHeight(), m_TexData->GetFormat(),
                       m_TexData->GetImageSize(), m_TexData->GetImageCount(), m_TexData->GetMipCount(), true, true);
        ReleaseTextureData();
        m_TexData = storage;
    }
    // A failed allocation and a short read count as failures too, so partly filled pixels are
    // never kept.
    if (!readable || m_TexData->GetDataSize() < expected ||
        file.ReadAt(m_StreamData.offset, m_TexData->GetData(), expected) != expected)
    {
        ErrorStringObject(FormatString("Texture '%s' could not read its streamed payload from '%s'", GetName(), path),
                          GetInstanceID());
        ReleaseTextureData();
    }
}

// One routine for reading, writing and describing the stored fields. The order of the calls is the
// layout of the stored object, so a field that is moved, added or removed changes the format.
template <class TransferFunction> void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kIsRemapping)
        return;
    UnshareTextureData();
    transfer.SetVersion(2);
    // The shape passes through locals: a write fills them from the storage, and a read checks them
    // before any storage is made from them. A texture without storage writes zeros for its sides
    // and sizes, which the read below accepts as empty.
    int32_t width = 0, height = 0, imageSize = 0, format = 0, mipCount = 1, imageCount = 0;
    if (m_TexData != nullptr && !TransferFunction::kIsReading)
    {
        width = m_TexData->GetWidth();
        height = m_TexData->GetHeight();
        imageSize = int32_t(m_TexData->GetImageSize());
        format = m_TexData->GetFormat();
        mipCount = m_TexData->GetMipCount();
        imageCount = m_TexData->GetImageCount();
    }
    transfer.Transfer(width, "m_Width", 0x10);
    transfer.Transfer(height, "m_Height", 0x10);
    transfer.Transfer(imageSize, "m_CompleteImageSize", 0x10);
    transfer.Transfer(format, "m_TextureFormat", kHideInEditorMask);
    bool readMipFlag = false;
    if constexpr (TransferFunction::kIsTolerantReading)
    {
        // Version 1 stored a yes/no mipmap flag in place of a count, so the count is worked out
        // from the size. The sides and format are checked first because the calculation relies on
        // them; bad values get 1 here and are refused further down.
        if (transfer.IsVersion(1))
        {
            bool mipMap = false;
            transfer.Transfer(mipMap, "m_MipMap");
            readMipFlag = true;
            mipCount = mipMap && IsValidTextureFormat(format) && uint32_t(width) <= uint32_t(kMaxTextureSide) &&
                               uint32_t(height) <= uint32_t(kMaxTextureSide)
                           ? CalculateMipMapCount(GLSize(width, true, format), GLSize(height, true, format), 1)
                           : 1;
        }
    }
    if (!readMipFlag)
        transfer.Transfer(mipCount, "m_MipCount", 0x10);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 0x10);
    // Pads after the two single-byte flags so that the next integer starts aligned.
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount", 0x10);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", kHideInEditorMask);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    // The usage mode is stored under the name \"m_LightmapFormat\"; the member called
    // m_LightmapFormat is a different value and is not stored.
    transfer.Transfer(m_UsageMode, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");

    // Counts the pixel bytes without the storage's extra tail. A storage that has a shape but no
    // bytes gives 0.
    uint32_t dataSize = m_TexData != nullptr && !TransferFunction::kIsReading
                            ? uint32_t(std::min<uint64_t>(uint64_t(m_TexData->GetImageSize()) *
                                                              uint64_t(m_TexData->GetImageCount()),
                                                          m_TexData->GetDataSize()))
                            : 0u;
    transfer.TransferTypeless(dataSize, "image data", kHideInEditorMask);
    if constexpr (TransferFunction::kIsReading)
    {
        m_Width = width;
        m_Height = height;
        m_TextureFormat = format;
        ReleaseTextureData();
        // A read can land on a texture already in use, as in ReloadToDevice, so its old device
        // copies go first.
        DeleteDeviceCopies();
        // The stored shape sizes the storage the bytes are read into: it must agree with itself first.
        const char* refusal = nullptr;
        const bool empty = width == 0 && height == 0 && imageSize == 0 && dataSize == 0;
        // The unsigned casts also catch negative sides: -1 becomes 4294967295.
        const bool sizesValid = uint32_t(width) <= uint32_t(kMaxTextureSide) &&
                                uint32_t(height) <= uint32_t(kMaxTextureSide) && IsValidTextureFormat(format);
        // The order of the tests matters: the mip count and chain size are calculated only once
        // the sides and format are known to be in range. A data size of 0 is accepted for a
        // payload kept elsewhere; otherwise 6 images of 1024 bytes need exactly 6144.
        if (empty)
            refusal = nullptr;
        else if (!sizesValid)
            refusal = "width, height or format out of range";
        else if (imageCount < 1 || mipCount < 1 || mipCount > CalculateMipMapCount(width, height, 1))
            refusal = "image or mip count out of range";
        else if (uint64_t(uint32_t(imageSize)) != ComputeMipChainSize(width, height, format, mipCount) ||
                 imageSize < 0)
            refusal = "image size differs from its levels";
        else if (uint64_t(uint32_t(imageSize)) * uint64_t(imageCount) + SharedTextureData::TailBytes(format) >
                 0xFFFFFFFFull)
            refusal = "image data too large";
        else if (dataSize != 0 && uint64_t(dataSize) != uint64_t(uint32_t(imageSize)) * uint64_t(imageCount))
            refusal = "image data size differs from image size x image count";
        const bool chain = mipCount > 1;
        m_GLWidth = sizesValid ? GLSize(width, chain, format) : 0;
        m_GLHeight = sizesValid ? GLSize(height, chain, format) : 0;
        m_MipCount = refusal == nullptr && !empty ? mipCount : 1;
        if (refusal != nullptr)
        {
            ErrorStringObject(FormatString("Texture '%s' has invalid stored data (%s): %dx%d, format %d, %d mips, "
                                           "image size %d x %d images, %u data bytes",
                                           GetName(), refusal, width, height, format, mipCount, imageSize,
                                           imageCount, dataSize),
                              GetInstanceID());
            // The refused bytes are still stepped over, so that the fields after them are read
            // from the right place. Each branch makes this call exactly once for the same reason.
            transfer.TransferTypelessData(dataSize, nullptr);
        }
        else if (!empty)
        {
            // Bytes are reserved for the data this file holds; a payload streamed from elsewhere gets its storage
            // when it is read and found whole.
            const bool allocate = dataSize != 0 || (transfer.GetFlags() & kTransferReadingBuiltinResources) != 0;
            m_TexData = NewStorage(StorageLabel(this), width, height, format, uint32_t(imageSize), imageCount,
                                   m_MipCount, true, allocate);
            if (allocate && !m_TexData->HasData())
                ReleaseTextureData(); // the bytes could not be had
            transfer.TransferTypelessData(dataSize, m_TexData != nullptr && dataSize != 0 ? m_TexData->GetData()
                                                                                         : nullptr);
            // Most readers know when they are compiled whether to swap; the tolerant one learns it
            // from the flags of the file at hand.
            bool swapped = TransferFunction::kNeedsByteSwap;
            if constexpr (TransferFunction::kIsTolerantReading)
                swapped = (transfer.GetFlags() & kSwapEndianess) != 0;
            if (swapped && m_TexData != nullptr && dataSize != 0)
            {
                uint8_t* bytes = m_TexData->GetData();
                // Formats 2, 7 and 13 are swapped in units of 2 bytes and format 6 in units of 4,
                // so that bytes 12 34 become 34 12. For other formats the word is 0 and the loop
                // does not run.
                const size_t word = format == 2 || format == 7 || format == 13 ? 2 : format == 6 ? 4 : 0;
                for (size_t i = 0; word != 0 && i + word <= dataSize; i += word)
                    std::reverse(bytes + i, bytes + i + word);
            }
        }
        else
            transfer.TransferTypelessData(dataSize, nullptr);
        // Runs after the sampler settings, mip count and device size have been read or set, since
        // it uses them and may change the wrap mode.
        UpdateTexelSizeAndPOT();
    }
    else
        transfer.TransferTypelessData(dataSize, m_TexData != nullptr ? m_TexData->GetData() : nullptr);
    transfer.TransferStreamingInfo(m_StreamData, "m_StreamData");
}

QUARN_DEFINE_OBJECT_TRANSFERS(Texture2D)

// The kinds derived from Texture2D transfer its fields first.
template void Texture2D::Transfer(StreamBinaryWriter&);
template void Texture2D::Transfer(StreamBinaryReader&);
template void Texture2D::Transfer(ReferenceRemapper&);
template void Texture2D::Transfer(TypeTreeBuilder&);
template void Texture2D::Transfer(SwappedStreamBinaryReader&);
template void Texture2D::Transfer(TolerantBinaryReader&);
// Installs the operations that carry out queued texture uploads; CleanupClass removes them again.
void Texture2D::InitializeClass()
{
    InstallTextureAsyncUploadOps();
}

void Texture2D::CleanupClass()
{
    RemoveTextureAsyncUploadOps();
}

QUARN_REGISTER_CLASS(Texture2D, Texture2D, &Texture2D::InitializeClass, nullptr, &Texture2D::CleanupClass)
