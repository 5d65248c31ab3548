// The Metal stand-in: devices, command queues and buffers, textures (pixels kept in memory), and a layer that
// hands out drawables. Objects are reference counted: every Create/New call answers a reference the caller
// owns and gives back with Release. The system default device exists only when a test allows it, so the
// player finds no Metal device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// Pixel formats (the system's numeric values).
enum MetalPixelFormat : uint32_t
{
    kMetalPixelFormatInvalid = 0,
    kMetalPixelFormatRGBA8Unorm = 70,
    kMetalPixelFormatBGRA8Unorm = 80,
    kMetalPixelFormatBGRA8Unorm_sRGB = 81,
    kMetalPixelFormatDepth32Float = 252,
    kMetalPixelFormatStencil8 = 253,
};

enum MetalTextureType : uint32_t
{
    kMetalTextureType2D = 2,
    kMetalTextureType2DMultisample = 4,
};

/// Bytes per pixel of a format; 0 for one the stand-in does not know.
size_t MetalPixelFormatSize(uint32_t format);

class MetalObject
{
public:
    MetalObject(const MetalObject&) = delete;
    MetalObject& operator=(const MetalObject&) = delete;
    void Retain();
    /// Destroys the object when the last reference goes.
    void Release();
    int GetRetainCount() const { return m_RefCount; }

protected:
    MetalObject() = default;
    virtual ~MetalObject() = default;

private:
    int m_RefCount = 1;
};

/// Retain/Release of a possibly null object.
void MetalRetain(MetalObject* object);
void MetalRelease(MetalObject* object);

struct MetalTextureDescriptor
{
    uint32_t textureType = kMetalTextureType2D;
    uint32_t pixelFormat = kMetalPixelFormatRGBA8Unorm;
    int width = 1;
    int height = 1;
    int depth = 1;
    int mipmapLevelCount = 1;
    int sampleCount = 1;
    int arrayLength = 1;

    /// A 2D descriptor; `mipmapped` gives the full chain of levels.
    static MetalTextureDescriptor Texture2D(uint32_t pixelFormat, int width, int height, bool mipmapped);
};

class MetalDevice;

class MetalTexture : public MetalObject
{
public:
    uint32_t GetTextureType() const { return m_Desc.textureType; }
    uint32_t GetPixelFormat() const { return m_Desc.pixelFormat; }
    int GetWidth() const { return m_Desc.width; }
    int GetHeight() const { return m_Desc.height; }
    int GetSampleCount() const { return m_Desc.sampleCount; }
    int GetMipmapLevelCount() const { return m_Desc.mipmapLevelCount; }
    MetalDevice* GetDevice() const { return m_Device; }
    void SetLabel(const char* label) { m_Label = label != nullptr ? label : ""; }
    const std::string& GetLabel() const { return m_Label; }
    /// Level 0's pixels (rows from the top, GetBytesPerRow apart; every sample of a multisampled texture in turn).
    uint8_t* GetBytes() { return m_Bytes.data(); }
    const uint8_t* GetBytes() const { return m_Bytes.data(); }
    size_t GetBytesPerRow() const;

private:
    friend class MetalDevice;
    MetalTexture(MetalDevice* device, const MetalTextureDescriptor& desc);
    ~MetalTexture() override;
    MetalDevice* m_Device;
    MetalTextureDescriptor m_Desc;
    std::string m_Label;
    std::vector<uint8_t> m_Bytes;
};

class MetalDrawable;
class MetalCommandQueue;

class MetalCommandBuffer : public MetalObject
{
public:
    enum Status
    {
        kNotEnqueued = 0,
        kCommitted = 2,
        kCompleted = 4,
    };
    /// Presents `drawable` when the buffer completes.
    void PresentDrawable(MetalDrawable* drawable);
    /// Called once the buffer completed (at its commit here).
    void AddCompletedHandler(std::function<void(MetalCommandBuffer&)> handler);
    /// Completes the buffer: its presents, then its handlers. A second commit is ignored (logged).
    void Commit();
    Status GetStatus() const { return m_Status; }
    MetalCommandQueue* GetCommandQueue() const { return m_Queue; }

private:
    friend class MetalCommandQueue;
    explicit MetalCommandBuffer(MetalCommandQueue* queue);
    ~MetalCommandBuffer() override;
    MetalCommandQueue* m_Queue;
    Status m_Status = kNotEnqueued;
    std::vector<MetalDrawable*> m_Presents;
    std::vector<std::function<void(MetalCommandBuffer&)>> m_Handlers;
};

class MetalCommandQueue : public MetalObject
{
public:
    MetalCommandBuffer* NewCommandBuffer();
    MetalDevice* GetDevice() const { return m_Device; }
    uint64_t GetCommittedBuffers() const { return m_Committed; }

private:
    friend class MetalDevice;
    friend class MetalCommandBuffer;
    explicit MetalCommandQueue(MetalDevice* device);
    ~MetalCommandQueue() override;
    MetalDevice* m_Device;
    uint64_t m_Committed = 0;
};

class MetalDevice : public MetalObject
{
public:
    /// A new device (tests make theirs this way).
    static MetalDevice* Create(const char* name = "Quarn software device");
    const std::string& GetName() const { return m_Name; }
    MetalCommandQueue* NewCommandQueue();
    /// Null, logged, for an unknown format, a size below 1 or above 16384, or a sample count other than 1 for
    /// a 2D texture (or 1 for a multisampled one).
    MetalTexture* NewTexture(const MetalTextureDescriptor& desc);

private:
    explicit MetalDevice(const char* name);
    ~MetalDevice() override = default;
    std::string m_Name;
};

/// The system default device, as the system's device-creation function gives it: null unless allowed.
MetalDevice* MetalCreateSystemDefaultDevice();
/// Lets MetalCreateSystemDefaultDevice make devices (tests); off by default.
void MetalSetSystemDefaultDeviceAllowed(bool allowed);

class MetalLayer;

class MetalDrawable : public MetalObject
{
public:
    MetalTexture* GetTexture() const { return m_Texture; }
    MetalLayer* GetLayer() const { return m_Layer; }
    bool WasPresented() const { return m_Presented; }

private:
    friend class MetalLayer;
    friend class MetalCommandBuffer;
    MetalDrawable(MetalLayer* layer, MetalTexture* texture);
    ~MetalDrawable() override;
    void Present();
    MetalLayer* m_Layer;
    MetalTexture* m_Texture;
    bool m_Presented = false;
};

/// The layer of a view rendered with Metal. Hands out up to three drawables at a time, each with a texture of
/// the drawable size in the layer's pixel format; a presented drawable's pixels go to the presented count (and
/// are kept as the last presented texture).
class MetalLayer : public MetalObject
{
public:
    static MetalLayer* Create();

    void SetDevice(MetalDevice* device);
    MetalDevice* GetDevice() const { return m_Device; }
    void SetPixelFormat(uint32_t format) { m_PixelFormat = format; }
    uint32_t GetPixelFormat() const { return m_PixelFormat; }
    void SetDrawableSize(int width, int height);
    int GetDrawableWidth() const { return m_DrawableWidth; }
    int GetDrawableHeight() const { return m_DrawableHeight; }
    void SetFramebufferOnly(bool only) { m_FramebufferOnly = only; }
    bool IsFramebufferOnly() const { return m_FramebufferOnly; }
    void SetPresentsWithTransaction(bool value) { m_PresentsWithTransaction = value; }
    bool PresentsWithTransaction() const { return m_PresentsWithTransaction; }
    void SetDrawsAsynchronously(bool value) { m_DrawsAsynchronously = value; }
    bool DrawsAsynchronously() const { return m_DrawsAsynchronously; }
    void SetBackgroundColor(float r, float g, float b, float a);
    const float* GetBackgroundColor() const { return m_Background; }
    /// Lets the next drawables come without a texture (tests of that path).
    void SetDrawablesWithoutTexture(bool without) { m_WithoutTexture = without; }

    /// A drawable (a reference the caller releases); null without a device, with a drawable size below 1 or
    /// while three drawables are out.
    MetalDrawable* NextDrawable();
    unsigned GetPresentCount() const { return m_PresentCount; }
    /// The texture of the last presented drawable, null before the first present.
    MetalTexture* GetLastPresentedTexture() const { return m_LastPresented; }

private:
    friend class MetalDrawable;
    MetalLayer() = default;
    ~MetalLayer() override;
    MetalDevice* m_Device = nullptr;
    uint32_t m_PixelFormat = kMetalPixelFormatBGRA8Unorm;
    int m_DrawableWidth = 0;
    int m_DrawableHeight = 0;
    bool m_FramebufferOnly = true;
    bool m_PresentsWithTransaction = false;
    bool m_DrawsAsynchronously = false;
    bool m_WithoutTexture = false;
    float m_Background[4] = {0, 0, 0, 0};
    int m_DrawablesOut = 0;
    unsigned m_PresentCount = 0;
    MetalTexture* m_LastPresented = nullptr;
};
