// The process-wide pool of temporary render textures: scratch render textures handed out by their
// parameters, reused once released and destroyed when unasked for during the last frames. The textures
// themselves are made and changed through the operations the texture module installs.
#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Gfx/Core/MemoryPoolNodes.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

class RenderTexture;

/// Request flags.
enum TempRenderTextureFlags : uint32_t
{
    kTempRenderTextureCube = 1,
    kTempRenderTextureCreateLazily = 2,
    kTempRenderTextureRandomWrite = 4,
};

/// What two temporary textures must share to be interchangeable.
struct TempRenderTextureDesc
{
    int width = 0;
    int height = 0;
    int depthBits = 0;
    RenderTextureFormat format = 0;
    TextureDimension dimension = kTexDim2D;
    bool sRGB = false;
    int antiAliasing = 1;
    bool randomWrite = false;

    bool operator==(const TempRenderTextureDesc&) const = default;
};

/// The render-texture operations the pool needs, installed by the texture module.
struct TempRenderTextureOps
{
    /// A new texture with a new instance ID, hide flags 61, `name` and `desc`; created on the device when
    /// `createNow`.
    RenderTexture* (*create)(const TempRenderTextureDesc& desc, const char* name, bool createNow) = nullptr;
    InstanceID (*instanceID)(const RenderTexture* texture) = nullptr;
    /// The texture of `id`, null when it no longer exists.
    RenderTexture* (*find)(InstanceID id) = nullptr;
    TempRenderTextureDesc (*describe)(const RenderTexture* texture) = nullptr;
    /// Resets the per-use state, stores the request flags and applies lazy creation when asked to.
    void (*reuse)(RenderTexture* texture, uint32_t flags) = nullptr;
    void (*destroy)(RenderTexture* texture) = nullptr;
};
void SetTempRenderTextureOps(const TempRenderTextureOps& ops);

/// Bookkeeping of the temporary render textures: the released textures waiting for reuse and the ones
/// handed out. Main-thread only; it has no lock of its own.
struct TempRenderTexturePool
{
    /// The links of the circular free list; the pool holds the head.
    struct ListLinks
    {
        ListLinks* previous;
        ListLinks* next;
    };
    /// A released texture: the frame it was handed back in and its instance ID (24 bytes).
    struct FreeEntry : ListLinks
    {
        int32_t frameReleased;
        InstanceID texture;
    };

    ListLinks freeList;
    uint64_t freeCount;
    std::set<InstanceID, std::less<InstanceID>, memory_pool_allocator<InstanceID>> handedOut;
    int32_t creationCounter; ///< textures created so far; the n-th is named "TempBuffer n WxH"
    int32_t frameCounter;

    /// An empty pool with both counters at 0.
    TempRenderTexturePool();
    /// Returns every free-list entry and set node to its pool.
    ~TempRenderTexturePool();

    TempRenderTexturePool(const TempRenderTexturePool&) = delete;
    TempRenderTexturePool& operator=(const TempRenderTexturePool&) = delete;

    bool FreeListEmpty() const { return freeList.next == &freeList; }
    /// Empties the free list, returning its entries to their pool.
    void ClearFreeList();

    /// A texture matching the request: a released one when one matches, else a new one. Format 7 is the
    /// device's default, 9 its default HDR format; a size below 1 takes the current camera's. Null for a cube
    /// of size below 1, without a camera, for anti-aliasing other than 1, 2, 4 or 8 and for a cube whose sides
    /// differ or are not a power of two.
    RenderTexture* Acquire(int width, int height, int depthBits, int format, uint32_t flags, int readWrite,
                           int antiAliasing);
    /// Hands a texture back for reuse; one not handed out logs an error and is left alone. Null does nothing.
    void Release(RenderTexture* texture);
    /// Advances the frame counter and destroys free textures released more than `maxAgeFrames` frames ago.
    void GarbageCollect(int maxAgeFrames);
    /// Destroys every texture of the pool, handed out or free, and empties it.
    void Cleanup();
};

/// Creates the pool (empty, counters 0) and makes it the global instance. Does not check for an
/// existing one.
TempRenderTexturePool* CreateTempRenderTexturePool();
/// The global instance; null before creation and after destruction.
TempRenderTexturePool* GetTempRenderTexturePool();
/// Frees the pool's bookkeeping (never a texture) when it exists, and clears the global instance.
void DestroyTempRenderTexturePool();
