// Creation, access and destruction of the temporary render-texture pool.
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"

#include <cstdio>
#include <new>
#include <vector>

#include "Runtime/Camera/Interface/CurrentCamera.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/PowerOfTwo.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Player/Modules/ColorSpace.h"

namespace
{
constinit TempRenderTexturePool* g_TempRenderTexturePool = nullptr;
} // namespace

static_assert(sizeof(TempRenderTexturePool::FreeEntry) == 24, "free-list entries are 24-byte pool blocks");

// The head links to itself while the list is empty, so inserting and unlinking need no null tests.
TempRenderTexturePool::TempRenderTexturePool() : freeCount(0), creationCounter(0), frameCounter(0)
{
    freeList.previous = &freeList;
    freeList.next = &freeList;
}

TempRenderTexturePool::~TempRenderTexturePool()
{
    handedOut.clear();
    ClearFreeList();
}

// Frees the entries alone and leaves their textures as they are, so Cleanup destroys those first.
// Each `next` is read before its entry goes back to the memory pool.
void TempRenderTexturePool::ClearFreeList()
{
    ListLinks* link = freeList.next;
    while (link != &freeList)
    {
        ListLinks* next = link->next;
        FreeToMemoryPool(static_cast<FreeEntry*>(link), sizeof(FreeEntry));
        link = next;
    }
    freeList.previous = &freeList;
    freeList.next = &freeList;
    freeCount = 0;
}

TempRenderTexturePool* CreateTempRenderTexturePool()
{
    TempRenderTexturePool* pool = new (std::nothrow) TempRenderTexturePool();
    if (pool == nullptr)
        ErrorString("CreateTempRenderTexturePool: out of memory");
    // Set even when the allocation failed, so a failed creation leaves the global instance null.
    g_TempRenderTexturePool = pool;
    return pool;
}

TempRenderTexturePool* GetTempRenderTexturePool()
{
    return g_TempRenderTexturePool;
}

void DestroyTempRenderTexturePool()
{
    delete g_TempRenderTexturePool;
    g_TempRenderTexturePool = nullptr;
}

namespace
{
TempRenderTextureOps g_TempTextureOps;

bool IsValidAntiAliasing(int samples)
{
    return samples == 1 || samples == 2 || samples == 4 || samples == 8;
}

bool OpsInstalled()
{
    // All six operations are needed together. The pool's methods test this once and then call
    // through the pointers without further checks.
    return g_TempTextureOps.create != nullptr && g_TempTextureOps.instanceID != nullptr && g_TempTextureOps.find != nullptr &&
           g_TempTextureOps.describe != nullptr && g_TempTextureOps.reuse != nullptr && g_TempTextureOps.destroy != nullptr;
}
} // namespace

void SetTempRenderTextureOps(const TempRenderTextureOps& ops)
{
    g_TempTextureOps = ops;
}

RenderTexture* TempRenderTexturePool::Acquire(int width, int height, int depthBits, int format, uint32_t flags,
                                              int readWrite, int antiAliasing)
{
    if (!OpsInstalled())
    {
        ErrorString("Temporary render textures are not available: the texture module is not installed");
        return nullptr;
    }
    GfxDevice& device = GetGfxDevice();
    // Resolved before the description is built, so a request for 7 and one naming the resolved
    // format directly can share a texture.
    if (format == 9)
        format = device.GetDefaultHDRRTFormat();
    else if (format == 7)
        format = device.GetDefaultRTFormat();
    const bool linear = GetCachedActiveColorSpace() == 1;
    // readWrite 2 asks for sRGB outright, 0 follows the active colour space and other values give
    // false. The default HDR format gets false even with 2.
    const bool sRGB = (readWrite == 2 || (readWrite == 0 && linear)) && format != device.GetDefaultHDRRTFormat();
    const bool cube = (flags & kTempRenderTextureCube) != 0;
    // One side below 1 replaces both: 0x256 under a 1920x1080 camera becomes 1920x1080.
    if (width < 1 || height < 1)
    {
        int cameraWidth = 0, cameraHeight = 0;
        if (cube || !GetCurrentCameraPixelSize(cameraWidth, cameraHeight))
            return nullptr;
        width = cameraWidth;
        height = cameraHeight;
    }
    if (!IsValidAntiAliasing(antiAliasing))
        return nullptr;
    if (cube && (width != height || !IsPowerOfTwo(width)))
        return nullptr;

    TempRenderTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.depthBits = depthBits;
    desc.format = format;
    desc.dimension = cube ? kTexDimCube : kTexDim2D;
    desc.sRGB = sRGB;
    desc.antiAliasing = antiAliasing;
    desc.randomWrite = (flags & kTempRenderTextureRandomWrite) != 0;

    // Release inserts at the head, so the texture released last is tried first. Entries whose
    // texture no longer exists are skipped here and stay until GarbageCollect or Cleanup drops
    // them.
    for (ListLinks* link = freeList.next; link != &freeList; link = link->next)
    {
        FreeEntry* entry = static_cast<FreeEntry*>(link);
        RenderTexture* texture = g_TempTextureOps.find(entry->texture);
        if (texture == nullptr || !(g_TempTextureOps.describe(texture) == desc))
            continue;
        handedOut.insert(entry->texture);
        link->previous->next = link->next;
        link->next->previous = link->previous;
        FreeToMemoryPool(entry, sizeof(FreeEntry));
        --freeCount;
        g_TempTextureOps.reuse(texture, flags & kTempRenderTextureCreateLazily);
        return texture;
    }

    // Counted before the creation, so a failed one uses up its number too.
    ++creationCounter;
    char name[64];
    std::snprintf(name, sizeof(name), "TempBuffer %d %ix%i", creationCounter, width, height);
    RenderTexture* texture = g_TempTextureOps.create(desc, name, (flags & kTempRenderTextureCreateLazily) == 0);
    if (texture == nullptr)
        return nullptr;
    handedOut.insert(g_TempTextureOps.instanceID(texture));
    return texture;
}

void TempRenderTexturePool::Release(RenderTexture* texture)
{
    if (texture == nullptr || !OpsInstalled())
        return;
    // Looked up by ID, so a second Release of the same texture finds nothing, logs the error and
    // cannot put it in the free list twice.
    const InstanceID id = g_TempTextureOps.instanceID(texture);
    const auto found = handedOut.find(id);
    if (found == handedOut.end())
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", id);
        return;
    }
    // Allocated before `handedOut` changes; the ID then leaves the set on either path, and `found`
    // is still valid for the erase.
    void* memory = AllocateFromMemoryPool(sizeof(FreeEntry));
    if (memory == nullptr)
    {
        // No entry to keep it in: the texture is destroyed rather than lost to the pool.
        handedOut.erase(found);
        g_TempTextureOps.destroy(texture);
        return;
    }
    handedOut.erase(found);
    FreeEntry* entry = new (memory) FreeEntry();
    entry->frameReleased = frameCounter;
    entry->texture = id;
    entry->previous = &freeList;
    entry->next = freeList.next;
    freeList.next->previous = entry;
    freeList.next = entry;
    ++freeCount;
}

void TempRenderTexturePool::GarbageCollect(int maxAgeFrames)
{
    // Added as unsigned because signed overflow is undefined; after 2147483647 the counter
    // continues at -2147483648.
    frameCounter = int32_t(uint32_t(frameCounter) + 1);
    ListLinks* link = freeList.next;
    while (link != &freeList)
    {
        ListLinks* next = link->next;
        FreeEntry* entry = static_cast<FreeEntry*>(link);
        // The unsigned difference survives that wrap: released at 2147483647 and now at
        // -2147483648 gives 1. With maxAgeFrames 2, a texture released at frame 10 stays at 12
        // (age 2) and goes at 13 (age 3). A negative age means that more than 2147483647 frames
        // have passed, so it counts as too old.
        const int32_t age = int32_t(uint32_t(frameCounter) - uint32_t(entry->frameReleased));
        if (age > maxAgeFrames || age < 0)
        {
            // The entry is dropped even when its texture is already gone or no operations are
            // installed.
            if (OpsInstalled())
                if (RenderTexture* texture = g_TempTextureOps.find(entry->texture))
                    g_TempTextureOps.destroy(texture);
            link->previous->next = next;
            next->previous = link->previous;
            FreeToMemoryPool(entry, sizeof(FreeEntry));
            --freeCount;
        }
        link = next;
    }
}

void TempRenderTexturePool::Cleanup()
{
    if (OpsInstalled())
    {
        for (ListLinks* link = freeList.next; link != &freeList; link = link->next)
            if (RenderTexture* texture = g_TempTextureOps.find(static_cast<FreeEntry*>(link)->texture))
                g_TempTextureOps.destroy(texture);
        // Copied and cleared first, so the loop does not walk the set while the destroy operation
        // runs.
        const std::vector<InstanceID> inUse(handedOut.begin(), handedOut.end());
        handedOut.clear();
        for (InstanceID id : inUse)
            if (RenderTexture* texture = g_TempTextureOps.find(id))
                g_TempTextureOps.destroy(texture);
    }
    // Without installed operations no texture is destroyed, yet the set and the free list still
    // end up empty.
    handedOut.clear();
    ClearFreeList();
}
