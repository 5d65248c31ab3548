/*
 * Checks when the temporary render texture pool reuses, refuses or destroys a texture. Acquire
 * hands out a free texture that matches the request or makes a new one, and Release moves it back
 * to the free list. GarbageCollect ages the free textures, while Cleanup also destroys those still
 * handed out. The fixture sets the device before it creates the pool and clears it only after the
 * pool is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Interface/CurrentCamera.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
// Global because the log hook is a plain function with no context argument. Entries stay between
// tests, so a test clears the list before it installs the hook.
std::vector<std::pair<std::string, int32_t>> g_Logged;
void CaptureLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t,
                int32_t instanceID)
{
    g_Logged.push_back({message, instanceID});
}

/// Counts the surfaces whose contents were discarded.
class DiscardCountingDevice : public NullGfxDevice
{
public:
    // Counts surfaces, not textures: one reused texture with colour and depth adds 2. Handles
    // without a surface are skipped, and the base class is not called.
    void DiscardContents(RenderSurfaceHandle& handle) override
    {
        if (handle.object != nullptr)
            ++discarded;
    }
    int discarded = 0;
};

class TempRenderTexturePoolUse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateRuntimeStatics();
        SetGfxDevice(&device);
        InstallTempRenderTextureOps();
        pool = CreateTempRenderTexturePool();
    }
    void TearDown() override
    {
        // Runs while the device is still set, since destroying textures gives up their surfaces.
        // It also takes the textures a test never released.
        pool->Cleanup();
        DestroyTempRenderTexturePool();
        // Otherwise a later test's zero-size request would get the 320x200 of a camera installed
        // here.
        SetCurrentCameraInterface(nullptr);
        SetGfxDevice(nullptr);
    }
    // Looks the texture up by ID, because a pointer to it may dangle once the pool has destroyed
    // it.
    bool Alive(InstanceID id) const { return Object::FindInstanceIDInMap(id) != nullptr; }

    DiscardCountingDevice device;
    TempRenderTexturePool* pool = nullptr;
};
} // namespace

TEST_F(TempRenderTexturePoolUse, AReleasedTextureIsReusedForTheSameRequestOnly)
{
    RenderTexture* first = pool->Acquire(128, 64, 24, 7, 0, 0, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "TempBuffer 1 128x64");
    EXPECT_EQ(first->GetHideFlags(), 61u);
    EXPECT_TRUE(first->IsCreated());
    pool->Release(first);
    EXPECT_EQ(pool->Acquire(128, 64, 24, 7, 0, 0, 1), first);
    pool->Release(first);
    RenderTexture* other = pool->Acquire(128, 64, 24, 7, 0, 0, 2); // another anti-aliasing
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    // The number counts textures made, not requests: this is the third Acquire but the second
    // texture, as the reuse took no number.
    EXPECT_STREQ(other->GetName(), "TempBuffer 2 128x64");
    RenderTexture* lazy = pool->Acquire(32, 32, 0, 7, kTempRenderTextureCreateLazily, 0, 1);
    ASSERT_NE(lazy, nullptr);
    EXPECT_FALSE(lazy->IsCreated());
    // The second and the lazy texture are out, and the first waits in the free list.
    EXPECT_EQ(pool->handedOut.size(), 2u);
    EXPECT_EQ(pool->freeCount, 1u);
}

TEST_F(TempRenderTexturePoolUse, ReleasingATextureNotHandedOutLogsAndLeavesItAlone)
{
    RenderTexture* texture = pool->Acquire(16, 16, 0, 7, 0, 0, 1);
    ASSERT_NE(texture, nullptr);
    pool->Release(texture);
    // The valid release comes before the hook, so only the two bad ones can be captured. Releasing
    // null logs nothing, which leaves one entry.
    g_Logged.clear();
    SetLogPreprocessHook(&CaptureLog);
    pool->Release(texture);
    pool->Release(nullptr);
    SetLogPreprocessHook(nullptr);
    ASSERT_EQ(g_Logged.size(), 1u);
    EXPECT_EQ(g_Logged[0].first, "Attempting to release RenderTexture that were not gotten as a temp buffer");
    EXPECT_EQ(g_Logged[0].second, texture->GetInstanceID());
    // A second release must not add the texture again, or two later requests could be given the
    // same one.
    EXPECT_EQ(pool->freeCount, 1u);
}

TEST_F(TempRenderTexturePoolUse, FreeTexturesAreDestroyedOnceOlderThanTheAge)
{
    RenderTexture* texture = pool->Acquire(16, 16, 0, 7, 0, 0, 1);
    const InstanceID id = texture->GetInstanceID();
    pool->Release(texture);
    for (int frame = 1; frame <= 15; ++frame)
    {
        pool->GarbageCollect(15);
        EXPECT_TRUE(Alive(id)) << frame;
    }
    // Each call ages a free texture by one, and it goes only when its age exceeds the limit: at 15
    // it is kept through the fifteenth call, and this sixteenth destroys it.
    pool->GarbageCollect(15);
    EXPECT_FALSE(Alive(id));
    EXPECT_TRUE(pool->FreeListEmpty());

    RenderTexture* held = pool->Acquire(16, 16, 0, 7, 0, 0, 1);
    RenderTexture* freed = pool->Acquire(16, 16, 0, 7, 0, 0, 1);
    const InstanceID heldID = held->GetInstanceID(), freedID = freed->GetInstanceID();
    pool->Release(freed);
    // With a limit of 0 a single call is enough for the free texture.
    pool->GarbageCollect(0);
    EXPECT_FALSE(Alive(freedID));
    EXPECT_TRUE(Alive(heldID)); // in use: kept
    pool->Cleanup();
    EXPECT_FALSE(Alive(heldID));
    EXPECT_TRUE(pool->handedOut.empty());
}

TEST_F(TempRenderTexturePoolUse, InvalidRequestsGiveNullAndASizeOfZeroTakesTheCameras)
{
    // These run before a camera is installed, so a zero size has nothing to fall back on. For
    // cubes, 256x128 is not square and 96 is not a power of two, while 64x64 is accepted below.
    const struct
    {
        int width, height;
        uint32_t flags;
        int antiAliasing;
    } refused[] = {
        {64, 64, 0, 3}, {64, 64, 0, 16}, {64, 64, 0, 0}, {256, 128, kTempRenderTextureCube, 1},
        {96, 96, kTempRenderTextureCube, 1}, {0, 0, kTempRenderTextureCube, 1}, {0, 64, 0, 1}, // no camera
    };
    for (const auto& r : refused)
        EXPECT_EQ(pool->Acquire(r.width, r.height, 0, 7, r.flags, 0, r.antiAliasing), nullptr)
            << r.width << "x" << r.height << " aa " << r.antiAliasing;
    RenderTexture* cube = pool->Acquire(64, 64, 0, 7, kTempRenderTextureCube, 0, 1);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetDimension(), kTexDimCube);

    // Static because it is handed over by address and stays installed until TearDown, after the
    // locals of this test are gone.
    static const CurrentCameraInterface cameras{.getPixelSize = [](int& w, int& h) {
        w = 320;
        h = 200;
        return true;
    }};
    SetCurrentCameraInterface(&cameras);
    RenderTexture* screen = pool->Acquire(0, 0, 0, 7, 0, 0, 1);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetWidth(), 320);
    EXPECT_EQ(screen->GetHeight(), 200);
    // This request and the next both pass 2 for sRGB; only the format differs, 9 against 7, so it
    // is the format that turns sRGB off.
    RenderTexture* hdr = pool->Acquire(8, 8, 0, 9, 0, 2, 1);
    ASSERT_NE(hdr, nullptr);
    EXPECT_EQ(hdr->GetFormat(), device.GetDefaultHDRRTFormat());
    EXPECT_FALSE(hdr->GetSRGBReadWrite()); // the HDR format is never sRGB
    RenderTexture* srgb = pool->Acquire(8, 8, 0, 7, 0, 2, 1);
    ASSERT_NE(srgb, nullptr);
    EXPECT_TRUE(srgb->GetSRGBReadWrite());
}

// A reused texture's old contents are discarded, and one whose surfaces the device released meanwhile comes
// back created unless it was asked for lazily.
TEST_F(TempRenderTexturePoolUse, AReusedTextureDropsItsContentsAndIsCreatedAgainUnlessLazy)
{
    RenderTexture* texture = pool->Acquire(64, 64, 24, 7, 0, 0, 1);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(device.discarded, 0);
    pool->Release(texture);
    ASSERT_EQ(pool->Acquire(64, 64, 24, 7, 0, 0, 1), texture);
    EXPECT_EQ(device.discarded, 2) << "colour and depth";

    pool->Release(texture);
    // Drops the surfaces but not the texture object or its place in the free list, so the next
    // Acquire returns the same pointer.
    RenderTexture::ReleaseAll(); // the context went away
    ASSERT_EQ(pool->Acquire(64, 64, 24, 7, 0, 0, 1), texture);
    EXPECT_TRUE(texture->IsCreated());
    pool->Release(texture);
    RenderTexture::ReleaseAll();
    ASSERT_EQ(pool->Acquire(64, 64, 24, 7, kTempRenderTextureCreateLazily, 0, 1), texture);
    EXPECT_FALSE(texture->IsCreated());
    // Still 2: the last two reuses found a texture without surfaces, so there was nothing to
    // discard.
    EXPECT_EQ(device.discarded, 2);
}
