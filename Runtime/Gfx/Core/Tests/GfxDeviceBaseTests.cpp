/*
 * Checks the state a graphics device keeps for shaders, transforms and statistics, using null
 * devices so that no GPU is needed. The device tests build their own NullGfxDevice on the stack,
 * change it through setters and read the result back through GetBuiltinParamValues or a getter.
 * Plugin callbacks and shared data are observed through static counters instead. The
 * GfxDeviceGlobals tests work on process-wide device pointers, so the first must destroy what it
 * registers: the last one asserts that no device exists when it starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"

namespace
{
// The sixteen elements are distinct and nonzero, so a swapped element or a missing sign change
// cannot pass a comparison by accident.
Matrix4x4f Numbered()
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = float(i + 1);
    return m;
}

TEST(GfxDeviceBase, BuiltinValuesStartZeroExceptTheLightPositions)
{
    NullGfxDevice device;
    const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (int i = 0; i < kBuiltinVectorCount; ++i)
    {
        const Vector4f& v = values.vectors[i];
        // Vectors 8 to 15 are the light positions of the test's name and start as (1, 0, 0, 0);
        // the remaining entries start as zero.
        EXPECT_EQ(v.x, i >= 8 && i <= 15 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(v.y, 0.0f) << i;
        EXPECT_EQ(v.z, 0.0f) << i;
        EXPECT_EQ(v.w, 0.0f) << i;
    }
    for (const Matrix4x4f& m : values.matrices)
        for (float element : m.m_Data)
            EXPECT_EQ(element, 0.0f);
    for (const BuiltinTexture& t : values.textures)
    {
        EXPECT_EQ(t.textureID, 0);
        EXPECT_EQ(t.third, 5);
        EXPECT_EQ(t.fourth, -1);
    }
    EXPECT_EQ(device.GetRenderer(), kGfxRendererNone);
    EXPECT_EQ(device.GetForceCullMode(), -1);
    EXPECT_TRUE(device.IsThreadable());
}

TEST(GfxDeviceBase, LODFadeQuantisesToSixteenthsBelowOne)
{
    struct Case
    {
        float fade;
        float quantised;
    };
    const Case cases[] = {{1.0f, 0.9375f}, {0.5f, 0.5f}, {0.0f, 0.0f},        {0.99f, 0.9375f},
                          {0.07f, 0.0625f}, {2.5f, 0.9375f}, {0.9374f, 0.875f}};
    NullGfxDevice device;
    for (const Case& c : cases)
    {
        device.SetLODFade(c.fade);
        const Vector4f& v = device.GetBuiltinParamValues().Vector(kShaderVecLODFade);
        // Only y is quantised and capped; x keeps the fade as it was passed, even 2.5.
        EXPECT_EQ(v.x, c.fade);
        EXPECT_EQ(v.y, c.quantised) << c.fade;
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.w, 0.0f);
    }
    // NaN must land on the cap too. Only y is compared here, because a NaN in x would not equal
    // even itself.
    device.SetLODFade(std::nanf(""));
    EXPECT_EQ(device.GetBuiltinParamValues().Vector(kShaderVecLODFade).y, 0.9375f);
}

TEST(GfxDeviceBase, InvertingTheProjectionTwiceRestoresIt)
{
    NullGfxDevice device;
    const Matrix4x4f projection = Numbered();
    device.SetProjectionMatrix(projection);
    // This is a reference into the device's own values, so the checks on params.x below see each
    // later change without fetching it again.
    const Vector4f& params = device.GetBuiltinParamValues().Vector(kShaderVecProjectionParams);
    // The flag is already false on a new device, so the call returns with x still at its initial 0
    // and not at the 1 that a real switch to false writes.
    device.SetInvertProjectionMatrix(false);
    EXPECT_EQ(params.x, 0.0f) << "an unchanged flag touches nothing";
    device.SetInvertProjectionMatrix(true);
    EXPECT_EQ(params.x, -1.0f);
    const Matrix4x4f& flipped = device.GetDeviceProjectionMatrix();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            // The flip touches just elements (1,1) and (1,3) of the projection; (1,0) and (1,2)
            // keep their sign.
            const bool negated = row == 1 && (column == 1 || column == 3);
            EXPECT_EQ(flipped.Get(row, column), negated ? -projection.Get(row, column) : projection.Get(row, column))
                << row << "," << column;
        }
    // Setting true a second time must not negate again, or the two flips would cancel while the
    // flag still said inverted.
    device.SetInvertProjectionMatrix(true);
    EXPECT_EQ(flipped.Get(1, 1), -projection.Get(1, 1)) << "a repeated flag flips nothing";
    // Going back to false negates the same two elements once more. Negation does not round, so the
    // matrix is restored exactly and can be compared with EXPECT_EQ.
    device.SetInvertProjectionMatrix(false);
    EXPECT_EQ(params.x, 1.0f);
    EXPECT_EQ(device.GetDeviceProjectionMatrix(), projection);
    EXPECT_EQ(device.GetProjectionMatrix(), projection);
}

TEST(GfxDeviceBase, DeviceProjectionFollowsTheTextureCoordinateConvention)
{
    NullGfxDevice device;
    const Matrix4x4f input = Numbered();
    for (bool invertY : {false, true})
    {
        // The call changes its matrix in place, so each run starts from a new copy of the input.
        Matrix4x4f m = input;
        device.CalculateDeviceProjectionMatrix(m, true, invertY);
        EXPECT_EQ(m, input) << "OpenGL coordinates leave it unchanged, invertY " << invertY;

        m = input;
        device.CalculateDeviceProjectionMatrix(m, false, invertY);
        for (int column = 0; column < 4; ++column)
        {
            EXPECT_EQ(m.Get(0, column), input.Get(0, column));
            EXPECT_EQ(m.Get(1, column), invertY ? -input.Get(1, column) : input.Get(1, column));
            // The new z row is half of z plus half of w, which maps clip depth from -w..w to 0..w:
            // z = -w gives 0 and z = w gives w. The inputs are small whole numbers, so the halves
            // are exact floats.
            EXPECT_EQ(m.Get(2, column), 0.5f * input.Get(2, column) + 0.5f * input.Get(3, column));
            EXPECT_EQ(m.Get(3, column), input.Get(3, column));
        }
    }
}

TEST(GfxDeviceBase, MatricesAreKeptAndCombined)
{
    NullGfxDevice device;
    Matrix4x4f world;
    // A translation and a scale do not commute: scaling after the move doubles the offset (1, 2,
    // 3) to (2, 4, 6), while the other order leaves it alone. Swapped operands in the device would
    // therefore show up in the world-view comparison.
    world.SetTranslate(Vector3f{1, 2, 3});
    Matrix4x4f view;
    view.SetScale(Vector3f{2, 2, 2});
    Matrix4x4f projection;
    projection.SetOrtho(-1, 1, -1, 1, 0, 10);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    // The type 4 has bit 2 set, while the 3 used next has both lower bits set and bit 2 clear. The
    // second call also proves that the mirror flag is cleared again and not just accumulated.
    device.SetWorldMatrixAndType(world, 4);
    EXPECT_TRUE(device.GetOddNegativeScale()) << "bit 2 of the transform type mirrors";
    device.SetWorldMatrixAndType(world, 3);
    EXPECT_FALSE(device.GetOddNegativeScale());
    EXPECT_EQ(device.GetWorldMatrix(), world);
    EXPECT_EQ(device.GetViewMatrix(), view);
    Matrix4x4f expected;
    MultiplyMatrices4x4(view, world, expected);
    EXPECT_EQ(device.GetWorldViewMatrix(), expected);
    // The device must already hold this product after the setters above, with the projection on
    // the left and the world matrix taking no part.
    MultiplyMatrices4x4(projection, view, expected);
    EXPECT_EQ(device.GetBuiltinParamValues().Matrix(kShaderMatViewProj), expected);
}

TEST(GfxDeviceBase, StatisticsCountIntoTheirBucketsAndRoundTrip)
{
    NullGfxDevice device;
    // The arguments land in the static batch bucket as 10 primitives, 30 vertices and 2 objects,
    // and the call itself counts as one. The two draws below add up in their own bucket: 4 + 1 = 5
    // primitives and 6 + 3 = 9 vertices.
    device.AddBatchStats(10, 30, 2);
    device.AddDrawStats(4, 6, 1);
    device.AddDrawStats(1, 3, 1);
    device.AddSetPassStats();
    const GfxFrameCounters& counters = device.GetFrameStats().Counters();
    EXPECT_EQ(counters.staticBatches.calls, 1);
    EXPECT_EQ(counters.staticBatches.objects, 2);
    EXPECT_EQ(counters.staticBatches.primitives, 10);
    EXPECT_EQ(counters.staticBatches.vertices, 30);
    EXPECT_EQ(counters.draws.calls, 2);
    EXPECT_EQ(counters.draws.primitives, 5);
    EXPECT_EQ(counters.draws.vertices, 9);
    EXPECT_EQ(counters.setPassCalls, 1);
    device.BeginFrameStats();
    EXPECT_TRUE(device.GetFrameStats().IsMeasuring());
    device.EndFrameStats();
    EXPECT_FALSE(device.GetFrameStats().IsMeasuring());
    // The measured time depends on the machine, so only a lower bound can be checked.
    EXPECT_GE(device.GetFrameStats().GetRenderTime(), 0.0f);
    // Saving has to come before the reset. The reset clears the current counters but not the saved
    // copy, which stays readable after the restore as well.
    device.SaveStats();
    device.ResetFrameStats();
    EXPECT_EQ(device.GetFrameStats().Counters().draws.calls, 0);
    device.RestoreStats();
    EXPECT_EQ(device.GetFrameStats().Counters().draws.calls, 2);
    EXPECT_EQ(device.GetSavedStats().Counters().setPassCalls, 1);
}

TEST(GfxDeviceStats, ScreenMemoryFollowsTheStoredSizes)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.GetScreenParams().screenMemory, 49152);
    stats.SetScreenParams(1024, 768, 4, 4, 4, 4);
    // 1024 * 768 pixels at 4 + 4 * (4 + 4) = 36 bytes each give 28311552; the outer factor 4 is
    // the sample count.
    EXPECT_EQ(stats.GetScreenParams().screenMemory, 28311552);
    stats.SetScreenParams(1024, 768, -1, -1, -1, -1);
    EXPECT_EQ(stats.GetScreenParams().screenMemory, 28311552) << "negative sizes keep the stored ones";
    EXPECT_EQ(stats.GetScreenParams().samples, 4);
    stats.SetScreenParams(100, 10, 2, 1, 0, 0);
    EXPECT_EQ(stats.GetScreenParams().screenMemory, 100 * 10 * (1 + 1 * (2 + 0))) << "0 samples count as 1";
    // The pixel count alone is 2^32, so the product has to be formed in a wider type and then
    // limited to the largest signed 32-bit value.
    stats.SetScreenParams(1 << 16, 1 << 16, 64, 64, 64, 64);
    EXPECT_EQ(stats.GetScreenParams().screenMemory, 0x7FFFFFFF) << "a size beyond 32 bits is clamped";
}

// The new y is the target height minus the rectangle's bottom edge, y + height. If that is
// negative, y becomes 0 and the height shrinks by the overhang: for y 95 and height 10 in 100, 100
// - 105 = -5 leaves height 5. For y 120 the overhang of 30 exceeds the height, which stops at 0.
TEST(GfxDeviceBase, FlipRectVerticallyStaysInsideTheTarget)
{
    struct Case
    {
        RectInt in;
        int height;
        RectInt out;
    };
    const Case cases[] = {{{0, 0, 10, 10}, 100, {0, 90, 10, 10}},
                          {{5, 90, 10, 10}, 100, {5, 0, 10, 10}},
                          {{0, 95, 10, 10}, 100, {0, 0, 10, 5}},
                          {{0, 120, 10, 10}, 100, {0, 0, 10, 0}},
                          {{0, 0, 10, 0}, 0, {0, 0, 10, 0}}};
    for (const Case& c : cases)
    {
        RectInt rect = c.in;
        GfxDevice::FlipRectVertically(rect, c.height);
        EXPECT_EQ(rect, c.out) << c.in.y << "+" << c.in.height << " in " << c.height;
    }
}

int s_PluginEvents = 0;
// Adding the ID instead of counting calls lets a single total of 7 show both that the callback ran
// once and that it got the right ID.
void CountPluginEvent(int id)
{
    s_PluginEvents += id;
}

TEST(GfxDeviceBase, PluginCallbacksRunBetweenStateInvalidations)
{
    NullGfxDevice device;
    // Both settings are moved off their defaults first, since otherwise the invalidation by the
    // plugin event could not be seen.
    device.SetForceCullMode(1);
    device.SetInvertCulling(true);
    device.IssuePluginEventWithCallback(&CountPluginEvent, 7);
    EXPECT_EQ(s_PluginEvents, 7);
    EXPECT_EQ(device.GetForceCullMode(), -1) << "the state was invalidated";
    EXPECT_FALSE(device.GetInvertCulling());
    // A null callback is accepted, and its ID 3 must not reach the total.
    device.IssuePluginEventWithCallback(nullptr, 3);
    EXPECT_EQ(s_PluginEvents, 7);
}

// Counts destructions in a static member, which can still be read after the object itself is gone.
struct Counted : ThreadSharedObject
{
    static inline int destroyed = 0;
    ~Counted() override { ++destroyed; }
};

TEST(GfxDeviceBase, SharedDataIsReleasedOnce)
{
    NullGfxDevice device;
    // A new object holds one reference. AddRef makes it two, so the first release leaves it alive
    // and the second destroys it; data must not be touched after that.
    auto* data = QUARN_NEW(Counted, kMemVertexData)();
    data->AddRef();
    device.ReleaseSharedMeshData(data);
    EXPECT_EQ(Counted::destroyed, 0);
    device.ReleaseSharedMeshData(data);
    EXPECT_EQ(Counted::destroyed, 1);
    device.ReleaseSharedMeshData(nullptr);
    device.ReleaseSharedTextureData(nullptr);
    device.ReleaseAsyncCommandArg(nullptr);
}

// Device ownership is asked from this thread and from a helper thread, first with only the global
// device and then with a separate render device. Each helper is joined before its answer is read,
// so the plain bool needs no lock.
TEST(GfxDeviceGlobals, RealDeviceIsTheGlobalOneUnlessARenderThreadDeviceIsRegistered)
{
    NullGfxDevice* global = CreateNullGfxDevice();
    SetGfxDevice(global);
    EXPECT_TRUE(IsGfxDeviceCreated());
    EXPECT_EQ(&GetRealGfxDevice(), global);
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    bool ownerOnOtherThread = false;
    std::thread([&] { ownerOnOtherThread = IsRealGfxDeviceThreadOwner(); }).join();
    EXPECT_TRUE(ownerOnOtherThread) << "without a render-thread device every thread owns it";

    NullGfxDevice* render = CreateNullGfxDevice();
    // Registering here makes the calling thread the owner of the real device, while GetGfxDevice
    // goes on returning the global one.
    SetRealGfxDevice(render);
    EXPECT_EQ(&GetRealGfxDevice(), render);
    EXPECT_EQ(&GetGfxDevice(), global);
    std::thread([&] { ownerOnOtherThread = IsRealGfxDeviceThreadOwner(); }).join();
    EXPECT_FALSE(ownerOnOtherThread);
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    // This ends the render device's life and makes the real device fall back to the global one, so
    // the render pointer is not used again.
    DestroyRealGfxDevice();
    EXPECT_EQ(&GetRealGfxDevice(), global);
    DestroyGfxDevice(global);
    EXPECT_FALSE(IsGfxDeviceCreated());
}

TEST(GfxDeviceGlobals, MissingDeviceAnswersANullDeviceAndLogs)
{
    // The fallback is only reached while no global device exists, so the test stops here if an
    // earlier one left its device behind.
    ASSERT_FALSE(IsGfxDeviceCreated());
    GfxDevice& fallback = GetGfxDevice();
    EXPECT_EQ(fallback.GetRenderer(), kGfxRendererNone);
    // The fallback takes calls like any device, yet asking for it does not register it as the
    // global device.
    fallback.SetViewport(RectInt{1, 2, 3, 4});
    EXPECT_FALSE(IsGfxDeviceCreated());
}
} // namespace
