/*
 * Creates the zeroed textures and cube maps for GI results, and the wrapper objects that give the
 * GI kit access to texture pixels. Both texture functions create the object, allocate its pixels,
 * set its format and colour space, clear it and upload it, returning null if a step before that
 * fails. The wrappers live in the kit's allocator, and a texture wrapper owns its updater, so
 * releasing the texture ends both.
 */
#include "Runtime/GI/Textures/GITextures.h"

#include <cstring>

#include "Platform/GIKit/Memory/GlimmerAllocator.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Textures/Builtins/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"

namespace gitextures
{
constexpr int32_t kRuntimeAwakeMode = 4;
constexpr int kPointFilter = 0;
constexpr int kTrilinearFilter = 2;

// Unsharing comes first so that the clear lands in this texture's own pixels and not in data
// another texture still uses. One memset covers the whole data size, which relies on all faces and
// mips lying in one block.
void ZeroPixels(Texture2D& texture)
{
    texture.UnshareTextureData();
    if (SharedTextureData* data = texture.GetTextureData(); data != nullptr && data->HasData())
        std::memset(data->GetImageData(0, 0), 0, data->GetDataSize());
}
} // namespace gitextures

Texture2D* CreateGITexture(int32_t width, int32_t height, int32_t kind, const char* name)
{
    Texture2D* texture = CreateTexture2DObject(gitextures::kRuntimeAwakeMode, kMemBaseObject);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kGITextureHideFlags);
    if (!texture->Reinitialize(width, height, kTexFormatRGBA32, 0, 1, 1, 0))
    {
        // The object exists before its pixels do, so it has to be deleted here: the caller gets
        // null and could not free it.
        Object::DeleteObject(texture);
        return nullptr;
    }
    texture->SetName(name);
    const bool linear = kind == 2 || kind == 3;
    texture->SetLightmapFormat(linear ? 2 : 0);
    texture->SetStoredColorSpaceNoApply(linear ? 0 : 1);
    gitextures::ZeroPixels(*texture);
    // Apply uploads the CPU pixels, so the clear has to come before it.
    texture->Apply();
    // Other kinds, such as 3, keep the filter mode the texture already has.
    if (kind == 0 || kind == 1 || kind == 2 || kind == 7)
        texture->SetFilterMode(gitextures::kPointFilter);
    return texture;
}

Cubemap* CreateGICubemap(int32_t faceSize, bool mipmaps)
{
    Cubemap* cubemap = CreateCubemapObject(gitextures::kRuntimeAwakeMode, kMemBaseObject);
    if (cubemap == nullptr)
        return nullptr;
    cubemap->SetHideFlags(kGITextureHideFlags);
    if (!cubemap->Reinitialize(faceSize, faceSize, kTexFormatRGBA32, mipmaps ? kTexture2DMipChain : 0, 6, -1, 0))
    {
        Object::DeleteObject(cubemap);
        return nullptr;
    }
    cubemap->SetFilterMode(gitextures::kTrilinearFilter);
    cubemap->SetName("Quarn GI cubemap");
    cubemap->SetLightmapFormat(2);
    cubemap->SetStoredColorSpaceNoApply(0);
    gitextures::ZeroPixels(*cubemap);
    cubemap->Apply();
    return cubemap;
}

QuarnGPUTextureUpdater::QuarnGPUTextureUpdater(int32_t format, int32_t rowPitch, void* texels, int32_t width,
                                               int32_t height, int32_t colorSpace, int32_t constant,
                                               int32_t outputIndex)
    : m_Format(format), m_RowPitch(rowPitch), m_Texels(texels), m_Width(width), m_Height(height),
      m_ColorSpace(colorSpace), m_Constant(constant), m_OutputIndex(outputIndex)
{
    (void)m_ColorSpace;
    (void)m_Constant;
}

void QuarnGPUTextureUpdater::Release()
{
    // Pairs with the Glimmer::New in CreateQuarnGPUTextureUpdater; the object must not be used
    // after this.
    Glimmer::Delete(this, "QuarnGPUTextureUpdater this");
}

void QuarnGPUTexture::Release()
{
    if (m_Updater != nullptr)
    {
        m_Updater->Release();
        m_Updater = nullptr;
    }
    Glimmer::Delete(this, "QuarnGPUTexture this");
}

Glimmer::IGpuTexture* QuarnGPUTextureAllocator::CreateDynamicCubemap(int32_t faceSize)
{
    if (CreateGICubemap(faceSize, true) == nullptr)
        ErrorString("Error allocating texture for dynamic cubemap.");
    return nullptr;
}

QuarnGPUTextureUpdater* CreateQuarnGPUTextureUpdater(int32_t format, int32_t rowPitch, void* texels, int32_t width,
                                                     int32_t height, int32_t colorSpace, int32_t constant,
                                                     int32_t outputIndex)
{
    return Glimmer::New<QuarnGPUTextureUpdater>("QuarnGPUTextureUpdater", format, rowPitch, texels, width, height,
                                                colorSpace, constant, outputIndex);
}

QuarnGPUTexture* CreateQuarnGPUTexture(QuarnGPUTextureUpdater* updater)
{
    // The result of a failed updater creation can be passed straight in. If the texture itself
    // cannot be allocated, the updater is not released here and stays with the caller.
    if (updater == nullptr)
        return nullptr;
    return Glimmer::New<QuarnGPUTexture>("QuarnGPUTexture", updater);
}
