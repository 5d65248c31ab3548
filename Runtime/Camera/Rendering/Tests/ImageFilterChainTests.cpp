// A camera's image filters: their order follows their components, a chain hands each filter the previous
// result, the last filter writes the camera's target, and a blit with an invalid pass draws nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Interface/CurrentCamera.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Filters/CameraImageFilters.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
// Drives a filter chain on a null device with callbacks that draw nothing and only log what they
// were handed. The fixture supplies what the chain relies on: a device, a pool of temporary
// textures and a current camera of fixed size. A test adds filters, calls Prepare, may ask for the
// source texture, then calls Render, and the log shows which textures linked the filters. The log
// is shared by the whole process, so it is cleared before each test.
template <class T> T* NewObject()
{
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

struct Call
{
    Behaviour* behaviour;
    Object* source;
    Object* destination;
};
// The filter callbacks are plain functions with no state of their own, so the log has to be
// reachable without a fixture.
std::vector<Call>& Calls()
{
    static std::vector<Call> calls;
    return calls;
}
void RecordFilter(Behaviour* behaviour, Object* source, Object* destination)
{
    Calls().push_back({behaviour, source, destination});
}
// Exists for its distinct address, which tells apart two records of the same behaviour.
void OtherFilter(Behaviour*, Object*, Object*) {}

class ImageFilterChain : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
        GetGraphicsCaps().maxRenderTextureSize = 4096;
        InstallTempRenderTextureOps();
        CreateTempRenderTexturePool();
        // Static because its address is handed out and has to stay valid after SetUp returns.
        static const CurrentCameraInterface cameras{.getPixelSize = [](int& w, int& h) {
            w = 64;
            h = 32;
            return true;
        }};
        SetCurrentCameraInterface(&cameras);
        Calls().clear();
    }
    void TearDown() override
    {
        SetCurrentCameraInterface(nullptr);
        // The pool is emptied and destroyed while both device globals are still set, the reverse
        // of the order in SetUp.
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->Cleanup();
        DestroyTempRenderTexturePool();
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
        ObjectTests::ObjectFixture::TearDown();
    }
    NullGfxDevice device;
};

TEST_F(ImageFilterChain, FiltersRunInComponentOrderAndHandOnTheirResults)
{
    auto* go = NewObject<Quarn::GameObject>();
    auto* first = NewObject<Camera>();
    auto* second = NewObject<Camera>();
    // This order on the object is what the sort follows: first comes ahead of second, although its
    // filter is added later.
    go->AddComponentInternal(first);
    go->AddComponentInternal(second);
    ImageFilters filters;
    // Added in the opposite order; the component order wins. A later record at the same place runs after.
    filters.AddImageFilter(ImageFilter{second, &RecordFilter, false, false});
    filters.AddImageFilter(ImageFilter{first, &RecordFilter, false, false});
    filters.AddImageFilter(ImageFilter{second, &OtherFilter, false, false});
    ASSERT_EQ(filters.GetFilters().size(), 3u);
    EXPECT_EQ(filters.GetFilters()[0].behaviour, first);
    EXPECT_EQ(filters.GetFilters()[1].callback, &RecordFilter);
    EXPECT_EQ(filters.GetFilters()[2].callback, &OtherFilter);
    // The callback counts in the match as well as the behaviour: the other record of second stays
    // and still runs below.
    filters.RemoveImageFilter(ImageFilter{second, &OtherFilter, false, false});
    ASSERT_EQ(filters.GetFilters().size(), 2u);

    RenderTexture* target = NewObject<RenderTexture>();
    target->SetWidth(64);
    target->SetHeight(32);
    filters.Prepare(false, false, 1);
    // Asked for after Prepare; the first filter is later handed this same texture, so the chain
    // reads source, then an intermediate, then writes target.
    RenderTexture* source = filters.GetSourceFor(false, false);
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(source->GetName(), "ImageEffects Temp");
    filters.Render(target, false, false, false, false);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].behaviour, first);
    EXPECT_EQ(Calls()[0].source, source);
    EXPECT_NE(Calls()[0].destination, target) << "the first writes an intermediate";
    EXPECT_EQ(Calls()[1].source, Calls()[0].destination) << "the second reads what the first wrote";
    EXPECT_EQ(Calls()[1].destination, target);
    EXPECT_EQ(filters.GetCurrentOutput(), target);
    target->Release();
}

TEST_F(ImageFilterChain, AnUnsupportedDeviceRunsNoChain)
{
    // The camera's 64 by 32 are already powers of two, yet with this capability at 0 no temporary
    // is made and no callback runs.
    GetGraphicsCaps().npotRenderTextureSupport = 0;
    ImageFilters filters;
    // A null behaviour is enough here, since the callback is expected not to run.
    filters.AddImageFilter(ImageFilter{nullptr, &RecordFilter, false, true});
    filters.Prepare(false, false, 1);
    EXPECT_EQ(filters.GetFirstTemporary(), nullptr);
    filters.Render(nullptr, false, true, true, false);
    EXPECT_TRUE(Calls().empty());
    // The capabilities are global and SetUp does not set this one, so it is put back for later
    // tests.
    GetGraphicsCaps().npotRenderTextureSupport = 2;
}
} // namespace
