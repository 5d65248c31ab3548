// The Glimmer kit's GPU texture interfaces: an output texture, the updater behind it that says where the texels
// live, and the allocator the kit may ask for textures. The engine implements all three.
#pragma once

#include <cstdint>

namespace Glimmer
{
class IGpuTextureUpdater
{
public:
    virtual void Release() = 0;
    virtual ~IGpuTextureUpdater() = default;
    /// The first texel the kit writes.
    virtual void* GetTexelPointer() = 0;
    virtual int32_t GetRowPitch() const = 0;
    virtual void* GetPlatformTexture() { return nullptr; }
    virtual bool IsReady() const { return true; }
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
    virtual void Lock() {}
    virtual void Unlock() {}
    virtual bool HasFormat(int32_t format) const = 0;
};

class IGpuTexture
{
public:
    virtual void Release() = 0;
    virtual ~IGpuTexture() = default;
    virtual IGpuTextureUpdater* GetUpdater() = 0;
};

class IGpuTextureAllocator
{
public:
    virtual ~IGpuTextureAllocator() = default;
    virtual IGpuTexture* CreateIrradianceTexture(int32_t /*width*/, int32_t /*height*/) { return nullptr; }
    virtual IGpuTexture* CreateDirectionalTexture(int32_t /*width*/, int32_t /*height*/) { return nullptr; }
    virtual IGpuTexture* CreateDynamicCubemap(int32_t faceSize) = 0;
    virtual IGpuTexture* CreateProbeTexture(int32_t /*size*/) { return nullptr; }
};

/// Output texture format numbers.
enum OutputFormat : int32_t
{
    kOutputRGBM8 = 4,
    kOutputFloat = 6,
};
} // namespace Glimmer
