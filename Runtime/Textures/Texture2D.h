// Texture2D: the ordinary image texture. Its CPU pixels live in a copy-on-write SharedTextureData; it is
// reshaped, read from files (refusing stored shapes whose sizes do not agree), uploaded at the size the
// device supports (with scaled and padded copies when it cannot hold the data size), limited by the master
// texture limit and the device's maximum size, and drops its pixels after upload when not readable. A
// streamed texture's payload is read and uploaded by the asynchronous upload manager.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Serialize/Transfer/StreamingInfo.h"
#include "Runtime/Textures/SharedTextureData.h"
#include "Runtime/Textures/Texture.h"

/// Creation flags of Texture2D::Reinitialize.
enum Texture2DCreationFlags : int32_t
{
    kTexture2DMipChain = 1,
    kTexture2DNoFill = 0x10,
    kTexture2DNativeTexture = 0x40,
};

class Texture2D : public Texture
{
    QUARN_DECLARE_CLASS(Texture2D, Texture)

public:
    Texture2D(MemoryLabel label, ObjectCreationMode mode);
    ~Texture2D() override;

    void ReleaseBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    /// A streamed texture queues the read and upload of its payload (any thread).
    void AwakeOnLoadingThread() override;
    void Reset() override;
    int64_t GetMemoryUsage() const override { return int64_t(sizeof(Texture2D)); }

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    int32_t GetDimension() const override { return m_TextureDimension; }
    TextureID GetUnscaledTextureID() const override { return m_PaddedUploaded ? m_UnscaledTexID : m_TexID; }
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    bool IsNPOTAllowed() const override;
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    void ApplySamplerSettings() override;
    void UnloadFromDevice(bool force) override;
    void ReloadToDevice() override;
    bool ExtractImage(const ImageView& destination, ImageBlitMode mode, bool selectMip, int image) const override;

    /// Reshapes the texture and gives it a new storage; false (logged) for sizes above 16384 or an invalid
    /// format, false silently when the storage size does not fit 32 bits. A mip count of -1 derives it.
    virtual bool Reinitialize(int width, int height, TextureFormat format, int flags, int imageCount, int mipCount,
                              intptr_t nativeTexture);
    /// Uploads the storage; `force` re-creates the device texture.
    virtual void UploadToDevice(bool force);
    /// Rebuilds the mips, then uploads.
    virtual void Apply();
    virtual void UploadWithoutMipmapRebuild() { UploadToDevice(false); }
    virtual void RebuildMipmaps();
    virtual TextureFormat GetStoredTextureFormat() const { return m_TextureFormat; }
    /// The texture's part of its asynchronous upload: the stored image sizes, the wrap mode and, when the
    /// device cannot hold the data size, the device-sized images the conversion job makes.
    virtual void FillAsyncUploadRequest(AsyncUploadRequest& request);
    /// The queued upload of a streamed payload (empty once AwakeAfterLoad has waited for it).
    AsyncUploadFence GetAsyncUploadHandle() const { return m_AsyncUploadFence; }
    /// The script Apply: optionally gives up readability (for good), then uploads (rebuilding mips when asked).
    void ApplyChanges(bool updateMipmaps, bool makeNoLongerReadable);

    /// The storage's format, else the stored format (-1 reads as ARGB32).
    TextureFormat GetTextureFormat() const;
    int GetImageCount() const { return m_TexData != nullptr ? m_TexData->GetImageCount() : 0; }
    /// Makes the storage this texture's own before a write.
    void UnshareTextureData();
    /// A view of one uncompressed level of one image; false without storage bytes or for compressed formats.
    bool GetWritableImageView(ImageView& view, int image, int mip);
    // CPU pixel access (logged misuse does nothing, returns false or, for samples, white); nothing uploads.
    /// True when the storage exists with a non-zero size; else logs (once per texture) why not.
    bool CheckPixelAccess() const;
    void SetPixel(int image, int x, int y, const ColorRGBA& color);
    void SetPixels(int x, int y, int width, int height, int count, const ColorRGBA* colors, int mip, int image);
    /// Level 0 of the image sampled bilinearly at (u, v), wrapped with the texture's wrap mode.
    ColorRGBA GetPixelBilinear(int image, float u, float v) const;
    bool GetPixels(int x, int y, int width, int height, int mip, ColorRGBA* out, int image) const;
    bool GetPixels32Region(int x, int y, int width, int height, int mip, ColorRGBA32* out, int image) const;
    /// A whole level of image 0 (compressed levels decoded); `length` is the buffer's size in pixels.
    bool GetPixels32(int mip, ColorRGBA32* out, int length) const;
    /// Writes a whole level of image 0 from exactly its pixel count of colours; anything else does nothing.
    void SetPixels32(int mip, const ColorRGBA32* colors, int count);
    /// Copies a rectangle of the current render target into level 0 of `image` at (dx, dy), clipped to the
    /// origin and the texture.
    void ReadPixels(int image, int sx, int sy, int width, int height, int dx, int dy, bool flip, bool rebuildMipmaps);
    /// A new uncompressed shape with fresh (0xCD) pixels; false for an unreadable texture or a compressed format.
    bool Resize(int width, int height, TextureFormat format, bool mipmap);

    const SharedTextureData* GetTextureData() const { return m_TexData; }
    SharedTextureData* GetTextureData() { return m_TexData; }

    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsUploaded() const { return m_Uploaded; }
    /// Marks the device pixels as the only copy: unloaded only when forced, never re-uploaded from storage.
    void KeepOnDevice() { m_LockedNonReadable = true; }
    bool IsPaddedCopyUploaded() const { return m_PaddedUploaded; }
    TextureID GetSecondTextureID() const { return m_UnscaledTexID; }
    /// Uploads the storage's levels into `id`, a device texture the caller owns and frees, with this texture's
    /// sampler settings (re-created when `create`): a second device copy to draw from while the first may still
    /// be read by draws in flight. False (nothing uploaded) before the first upload, without data or device, or
    /// when the device copy is padded or scaled.
    bool UploadCopyTo(TextureID id, bool create);
    const StreamingInfo& GetStreamData() const { return m_StreamData; }

    /// The device size of one side: rounded up to the block alignment, then to a power of two unless the
    /// device allows non-power-of-two sizes for a texture with or without mips.
    static int GLSize(int size, bool mipmapped, TextureFormat format);
    static bool IsNPOTAllowedFor(bool mipmapped);
    /// Installs the 2D texture's part of the asynchronous upload.
    static void InitializeClass();
    static void CleanupClass();

protected:
    void Reshape(int width, int height, TextureFormat format, uint32_t imageSize, int flags, int imageCount,
                 int mipCount);
    void ReleaseTextureData();
    void DeleteDeviceCopies();
    void UpdateTexelSizeAndPOT();
    void UploadLevels(TextureID id, SharedTextureData& data, int mipCount, uint32_t flags);
    /// Fills level `mip` of image `image` of `destination` from this texture's storage, padded or scaled.
    void FillLevel(SharedTextureData& destination, int image, int mip, bool padded) const;
    /// Reads the payload a streamed texture names, when its path stays inside the data folder.
    void LoadStreamedPayload();
    /// The path stays inside the data folder and the stated size is the storage's images.
    virtual bool StreamedPayloadAgrees() const;
    /// Registers the texture IDs, waits until the queued upload is done and drops the CPU storage.
    void WaitForStreamedUpload();

    int32_t m_TextureDimension = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    TextureFormat m_TextureFormat = -1;
    int32_t m_GLWidth = 0;
    int32_t m_GLHeight = 0;
    int32_t m_CreationFlags = 0;
    bool m_PowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_PaddedUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_LockedNonReadable = false;
    TextureID m_UnscaledTexID = 0;
    StreamingInfo m_StreamData;
    AsyncUploadFence m_AsyncUploadFence;
    SharedTextureData* m_TexData = nullptr;
};
