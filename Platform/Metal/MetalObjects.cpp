/*
 * Implements reference-counted Metal objects in memory, where a child keeps its parent alive:
 * textures and queues retain the device, command buffers their queue, drawables their layer. A
 * layer creates a texture through its device and wraps it in a drawable, which is then scheduled
 * on a command buffer. Commit does everything on the calling thread, first the presents and then
 * the completed handlers. The counts are plain integers, so callers sharing objects between
 * threads must synchronise.
 */
#include "Platform/Metal/MetalObjects.h"

#include <atomic>
#include <cstdio>

namespace
{
constexpr int kMaxTextureSide = 16384;
constexpr int kMaxDrawablesOut = 3;
std::atomic<bool> gDefaultDeviceAllowed{false};
} // namespace

size_t MetalPixelFormatSize(uint32_t format)
{
    switch (format)
    {
    case kMetalPixelFormatRGBA8Unorm:
    case kMetalPixelFormatBGRA8Unorm:
    case kMetalPixelFormatBGRA8Unorm_sRGB:
    case kMetalPixelFormatDepth32Float:
        return 4;
    case kMetalPixelFormatStencil8:
        return 1;
    default:
        return 0;
    }
}

void MetalObject::Retain()
{
    ++m_RefCount;
}

void MetalObject::Release()
{
    // The count starts at 1 for the creator, so the matching Release destroys the object. Nothing
    // may touch it afterwards.
    if (--m_RefCount == 0)
        delete this;
}

void MetalRetain(MetalObject* object)
{
    if (object != nullptr)
        object->Retain();
}

void MetalRelease(MetalObject* object)
{
    if (object != nullptr)
        object->Release();
}

MetalTextureDescriptor MetalTextureDescriptor::Texture2D(uint32_t pixelFormat, int width, int height, bool mipmapped)
{
    MetalTextureDescriptor desc;
    desc.pixelFormat = pixelFormat;
    desc.width = width;
    desc.height = height;
    // Counts one level per halving of the longer side, on top of the first: 8 x 4 gives 8, 4, 2
    // and 1, so 4 levels.
    if (mipmapped)
        for (int side = width > height ? width : height; side > 1; side /= 2)
            ++desc.mipmapLevelCount;
    return desc;
}

MetalTexture::MetalTexture(MetalDevice* device, const MetalTextureDescriptor& desc) : m_Device(device), m_Desc(desc)
{
    device->Retain();
    // Only level 0 gets storage, zero-filled. A 4 x 2 RGBA8 texture with 4 samples takes 16 * 2 *
    // 4 = 128 bytes. NewTexture has already checked the sizes, so none is negative here.
    m_Bytes.resize(GetBytesPerRow() * size_t(desc.height) * size_t(desc.sampleCount));
}

MetalTexture::~MetalTexture()
{
    m_Device->Release();
}

size_t MetalTexture::GetBytesPerRow() const
{
    return MetalPixelFormatSize(m_Desc.pixelFormat) * size_t(m_Desc.width);
}

MetalCommandBuffer::MetalCommandBuffer(MetalCommandQueue* queue) : m_Queue(queue)
{
    queue->Retain();
}

MetalCommandBuffer::~MetalCommandBuffer()
{
    // Scheduled drawables are released here and not at commit, so a buffer kept alive also keeps
    // its drawables counted against the layer's limit.
    for (MetalDrawable* drawable : m_Presents)
        drawable->Release();
    m_Queue->Release();
}

void MetalCommandBuffer::PresentDrawable(MetalDrawable* drawable)
{
    if (drawable == nullptr)
        return;
    if (m_Status != kNotEnqueued)
    {
        std::fprintf(stderr, "Metal: present scheduled on a committed command buffer is ignored\n");
        return;
    }
    drawable->Retain();
    m_Presents.push_back(drawable);
}

void MetalCommandBuffer::AddCompletedHandler(std::function<void(MetalCommandBuffer&)> handler)
{
    // An empty std::function would throw when Commit calls it.
    if (handler)
        m_Handlers.push_back(std::move(handler));
}

void MetalCommandBuffer::Commit()
{
    if (m_Status != kNotEnqueued)
    {
        std::fprintf(stderr, "Metal: a command buffer was committed twice\n");
        return;
    }
    // Set before any handler runs, so a handler that commits the buffer again is refused.
    m_Status = kCommitted;
    ++m_Queue->m_Committed;
    Retain(); // a handler may drop the last outside reference
    for (MetalDrawable* drawable : m_Presents)
        drawable->Present();
    // Handlers run after the presents, and so see the completed status and the layer's new present
    // count.
    m_Status = kCompleted;
    for (auto& handler : m_Handlers)
        handler(*this);
    // Frees whatever the handlers captured. Release comes last because it may delete this buffer.
    m_Handlers.clear();
    Release();
}

MetalCommandQueue::MetalCommandQueue(MetalDevice* device) : m_Device(device)
{
    device->Retain();
}

MetalCommandQueue::~MetalCommandQueue()
{
    m_Device->Release();
}

MetalCommandBuffer* MetalCommandQueue::NewCommandBuffer()
{
    return new MetalCommandBuffer(this);
}

MetalDevice::MetalDevice(const char* name) : m_Name(name != nullptr ? name : "") {}

MetalDevice* MetalDevice::Create(const char* name)
{
    return new MetalDevice(name);
}

MetalCommandQueue* MetalDevice::NewCommandQueue()
{
    return new MetalCommandQueue(this);
}

MetalTexture* MetalDevice::NewTexture(const MetalTextureDescriptor& desc)
{
    const bool multisampled = desc.textureType == kMetalTextureType2DMultisample;
    // Checked first because a format of size 0 would give a texture without storage.
    if (MetalPixelFormatSize(desc.pixelFormat) == 0)
    {
        std::fprintf(stderr, "Metal: texture pixel format %u is not supported\n", desc.pixelFormat);
        return nullptr;
    }
    if (desc.textureType != kMetalTextureType2D && !multisampled)
    {
        std::fprintf(stderr, "Metal: texture type %u is not supported\n", desc.textureType);
        return nullptr;
    }
    if (desc.width < 1 || desc.height < 1 || desc.width > kMaxTextureSide || desc.height > kMaxTextureSide ||
        desc.depth != 1)
    {
        std::fprintf(stderr, "Metal: texture size %d x %d x %d is outside 1 to %d\n", desc.width, desc.height,
                     desc.depth, kMaxTextureSide);
        return nullptr;
    }
    // A multisampled texture needs 2 to 8 samples, a plain 2D one exactly 1.
    if (multisampled ? (desc.sampleCount < 2 || desc.sampleCount > 8) : desc.sampleCount != 1)
    {
        std::fprintf(stderr, "Metal: sample count %d does not suit texture type %u\n", desc.sampleCount,
                     desc.textureType);
        return nullptr;
    }
    return new MetalTexture(this, desc);
}

MetalDevice* MetalCreateSystemDefaultDevice()
{
    // Each allowed call makes a new device, which the caller must release.
    return gDefaultDeviceAllowed.load() ? MetalDevice::Create() : nullptr;
}

void MetalSetSystemDefaultDeviceAllowed(bool allowed)
{
    gDefaultDeviceAllowed.store(allowed);
}

// Takes over the caller's reference to the texture, which may be null, but adds its own to the
// layer.
MetalDrawable::MetalDrawable(MetalLayer* layer, MetalTexture* texture) : m_Layer(layer), m_Texture(texture)
{
    layer->Retain();
    ++layer->m_DrawablesOut;
}

MetalDrawable::~MetalDrawable()
{
    // The layer is released last: that may destroy it, and the counter lives in it.
    --m_Layer->m_DrawablesOut;
    MetalRelease(m_Texture);
    m_Layer->Release();
}

void MetalDrawable::Present()
{
    // Presenting again, for instance through a second command buffer, is not counted twice.
    if (m_Presented)
        return;
    m_Presented = true;
    ++m_Layer->m_PresentCount;
    if (m_Texture != nullptr)
    {
        // Retained before the old one is released, so the texture survives even if both are the
        // same. A drawable without a texture raises the count but leaves the last presented
        // texture in place.
        m_Texture->Retain();
        MetalRelease(m_Layer->m_LastPresented);
        m_Layer->m_LastPresented = m_Texture;
    }
}

MetalLayer* MetalLayer::Create()
{
    return new MetalLayer();
}

MetalLayer::~MetalLayer()
{
    MetalRelease(m_LastPresented);
    MetalRelease(m_Device);
}

void MetalLayer::SetDevice(MetalDevice* device)
{
    // Retaining first keeps the device alive when the same one is set again.
    MetalRetain(device);
    MetalRelease(m_Device);
    m_Device = device;
}

void MetalLayer::SetDrawableSize(int width, int height)
{
    // Negative sizes become 0, for which NextDrawable answers null.
    m_DrawableWidth = width > 0 ? width : 0;
    m_DrawableHeight = height > 0 ? height : 0;
}

void MetalLayer::SetBackgroundColor(float r, float g, float b, float a)
{
    m_Background[0] = r;
    m_Background[1] = g;
    m_Background[2] = b;
    m_Background[3] = a;
}

MetalDrawable* MetalLayer::NextDrawable()
{
    // The limit counts drawables still alive, presented or not. With three out this answers null
    // at once instead of waiting for one to be released.
    if (m_Device == nullptr || m_DrawableWidth < 1 || m_DrawableHeight < 1 || m_DrawablesOut >= kMaxDrawablesOut)
        return nullptr;
    MetalTexture* texture = nullptr;
    if (!m_WithoutTexture)
    {
        texture = m_Device->NewTexture(
            MetalTextureDescriptor::Texture2D(m_PixelFormat, m_DrawableWidth, m_DrawableHeight, false));
        if (texture == nullptr)
            return nullptr;
    }
    return new MetalDrawable(this, texture);
}
