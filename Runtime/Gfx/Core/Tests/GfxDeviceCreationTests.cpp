/*
 * Checks how a selected rendering API becomes a device and how texture IDs are handed out and
 * mapped to records. Creation goes from the API number to a renderer and on to a factory in the
 * installed GfxDeviceCreationServices; here those factories return null devices, so the whole path
 * runs without a GPU. The services, processor count override, global device and texture map are
 * process-wide, so tests that change them put them back at their end. The ID counter cannot be put
 * back, which is why its test runs in a child process.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "Platform/Display/GraphicsContext.h"
#include "Platform/Shell/ProcessorCount.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"

namespace
{
TEST(GfxDeviceCreation, RenderersFollowTheSelectedApi)
{
    struct Case
    {
        int api;
        GfxDeviceRenderer renderer;
    };
    // The numbers 2, 3 and 4 select a renderer; the neighbours 0 and 5 and the negative value must
    // give no renderer.
    for (const Case& c : {Case{2, kGfxRendererOpenGLES20}, Case{3, kGfxRendererOpenGLES3x}, Case{4, kGfxRendererMetal},
                          Case{0, kGfxRendererNone}, Case{5, kGfxRendererNone}, Case{-1, kGfxRendererNone}})
        EXPECT_EQ(RendererForRenderingAPI(c.api), c.renderer) << c.api;
}

TEST(GfxDeviceCreation, NoRendererAndMissingBackEndsGiveNoDevice)
{
    // Without services there is no factory to call, so even the known renderers yield null, as
    // does the out-of-range value 99.
    SetGfxDeviceCreationServices(nullptr);
    for (GfxDeviceRenderer renderer : {kGfxRendererNone, kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x,
                                       kGfxRendererMetal, kGfxRendererOpenGLCore, GfxDeviceRenderer(99)})
        EXPECT_EQ(CreateRealGfxDevice(renderer, 0), nullptr) << renderer;
    for (int api : {2, 3, 4, 7})
    {
        QuarnSetSelectedRenderingAPI(api);
        EXPECT_EQ(InitializeGfxDevice(0), nullptr);
        // A failed initialisation must not leave a global device behind.
        EXPECT_FALSE(IsGfxDeviceCreated());
    }
}

TEST(GfxDeviceCreation, TheThreadedBitNeedsSeveralProcessorsAndTheDirectBitIsAlwaysSet)
{
    struct Case
    {
        int processors;
        uint32_t flags;
        uint32_t expected;
    };
    // The direct bit is added in each case and the caller's own flags are kept. The threaded bit
    // appears for 2 and 8 processors; a count of 0 is treated like 1 and does not get it.
    const Case cases[] = {{1, 0, kGfxCreateDirect},
                          {0, 0, kGfxCreateDirect},
                          {8, 0, kGfxCreateDirect | kGfxCreateThreaded},
                          {2, kGfxCreateNotGlobal, kGfxCreateNotGlobal | kGfxCreateDirect | kGfxCreateThreaded},
                          {1, kGfxCreateRealDeviceOption, kGfxCreateRealDeviceOption | kGfxCreateDirect}};
    for (const Case& c : cases)
    {
        SetProcessorCountOverride(c.processors);
        EXPECT_EQ(ComputeGfxDeviceCreationFlags(c.flags), c.expected) << c.processors << " processors";
    }
    // The override applies to the whole process and would otherwise decide the flags in later
    // tests.
    ClearProcessorCountOverride();
}

// Has the signature of a back-end factory but ignores its argument and hands out a new null
// device, which the caller has to destroy.
GfxDevice* MakeNullAsGLES(int)
{
    return CreateNullGfxDevice();
}

// These counters are at file scope because the lambdas below must convert to plain function
// pointers and so cannot capture locals.
int s_TextureMapCalls = 0;
int s_BackBufferCalls = 0;
const GfxDeviceCreationServices kServices{&MakeNullAsGLES, nullptr, [] { ++s_TextureMapCalls; },
                                          [] { ++s_BackBufferCalls; }};

TEST(GfxDeviceCreation, InitializationRunsTheRenderTextureStepsAfterCreation)
{
    SetGfxDeviceCreationServices(&kServices);
    QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(&GetGfxDevice(), device);
    EXPECT_EQ(s_TextureMapCalls, 1);
    EXPECT_EQ(s_BackBufferCalls, 1);
    // The not-global flag creates a second device without replacing the first, so the caller holds
    // two devices and has to destroy both.
    GfxDevice* second = InitializeGfxDevice(kGfxCreateNotGlobal);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(&GetGfxDevice(), device);
    DestroyGfxDevice(second);
    DestroyGfxDevice(device);
    EXPECT_FALSE(IsGfxDeviceCreated());
    // Removing the services again keeps later tests from creating devices through these factories.
    SetGfxDeviceCreationServices(nullptr);
}

TEST(TextureIDs, StartAtOneAndAreDistinctAcrossEightThreads)
{
    // A fresh process: the counter is process-wide and other tests of this program may have used it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, where failed expectations would not reach this one.
    // The results are therefore gathered in flags and passed back as exit code 0 or 1. The first
    // calls use up texture ID 1, so 8 * 2000 further IDs without gaps run from 2 to 16001. Texture
    // and resource IDs both start at 1, so they are counted separately.
    EXPECT_EXIT(
        {
            NullGfxDevice device;
            const bool firstIsOne = device.CreateTextureID() == 1 && device.CreateResourceID() == 1;
            constexpr int kThreads = 8;
            constexpr int kPerThread = 2000;
            std::vector<std::vector<TextureID>> ids(kThreads);
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t)
                threads.emplace_back([&device, &ids, t] {
                    // Each thread appends only to its own list, and the outer vector has its full
                    // size before the threads start, so the ID counter is the only thing they
                    // contend for.
                    for (int i = 0; i < kPerThread; ++i)
                        ids[t].push_back(device.CreateTextureID());
                });
            for (std::thread& thread : threads)
                thread.join();
            std::set<TextureID> all;
            bool increasing = true;
            for (const std::vector<TextureID>& list : ids)
                for (size_t i = 0; i < list.size(); ++i)
                {
                    all.insert(list[i]);
                    // IDs from different threads interleave, but within one thread each must be
                    // larger than the one before. The check for i == 0 comes first so that list[i
                    // - 1] is never read before the start.
                    increasing = increasing && (i == 0 || list[i] > list[i - 1]) && list[i] >= 2;
                }
            const bool distinct = all.size() == size_t(kThreads * kPerThread);
            const bool dense = !all.empty() && *all.begin() == 2 && *all.rbegin() == kThreads * kPerThread + 1;
            if (!firstIsOne || !distinct || !increasing || !dense)
                std::fprintf(stderr, "first %d distinct %d increasing %d dense %d\n", firstIsOne, distinct,
                             increasing, dense);
            std::exit(firstIsOne && distinct && increasing && dense ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(TextureIdMap, RecordsAreFoundUntilErasedAndReservedIDsRefused)
{
    int record = 0;
    NullGfxDevice device;
    // The native texture value is the record's address, and the map returns that same pointer for
    // the ID.
    device.RegisterNativeTexture(40, reinterpret_cast<intptr_t>(&record), kTexDim2D);
    EXPECT_EQ(FindTextureRecord(40), &record);
    EXPECT_EQ(FindTextureRecord(41), nullptr);
    device.UnregisterNativeTexture(40);
    EXPECT_EQ(FindTextureRecord(40), nullptr);
    EXPECT_FALSE(EraseTextureRecord(40));
    // The IDs -1 and -2 are refused for storing, finding and erasing. The -3 stored below shows
    // that a negative ID as such is allowed.
    for (TextureID reserved : {-1, -2})
    {
        EXPECT_FALSE(SetTextureRecord(reserved, &record)) << reserved;
        EXPECT_EQ(FindTextureRecord(reserved), nullptr);
        EXPECT_FALSE(EraseTextureRecord(reserved));
    }
    EXPECT_TRUE(SetTextureRecord(-3, &record));
    EXPECT_EQ(FindTextureRecord(-3), &record);
    // Destroying the map drops its records, and a later lookup answers null instead of needing the
    // map to exist.
    DestroyTextureIdMap();
    EXPECT_EQ(FindTextureRecord(-3), nullptr);
}
} // namespace
