// The camera registry's lists: depth order with equal depths in the order added, off-screen cameras apart,
// changes during a pass deferred to its end, and the current camera after a removal.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Runtime/Camera/Interface/CameraRegistry.h"

namespace
{
struct FakeCamera
{
    float depth;
    bool offScreen;
};
std::map<InstanceID, FakeCamera> gCameras;

bool DescribeFakeCamera(InstanceID id, float& depth, bool& offScreen)
{
    const auto it = gCameras.find(id);
    if (it == gCameras.end())
        return false;
    depth = it->second.depth;
    offScreen = it->second.offScreen;
    return true;
}

class CameraRegistryLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gCameras = {{1, {0, false}}, {2, {-1, false}}, {3, {0, false}}, {4, {5, true}}, {5, {-3, true}}};
        static const CameraRegistryHooks hooks{&DescribeFakeCamera};
        CameraRegistry::SetHooks(&hooks);
    }
    void TearDown() override { CameraRegistry::SetHooks(nullptr); }
    static std::vector<InstanceID> List(const CameraRegistry::CameraList& list) { return {list.begin(), list.end()}; }
    CameraRegistry registry;
};

TEST_F(CameraRegistryLists, CamerasSortByDepthAndEqualDepthsKeepTheOrderAdded)
{
    for (InstanceID id : {1, 2, 3, 4, 5})
        registry.AddCamera(id);
    EXPECT_EQ(List(registry.GetOnScreenCameras()), (std::vector<InstanceID>{2, 1, 3}));
    EXPECT_EQ(List(registry.GetOffScreenCameras()), (std::vector<InstanceID>{5, 4}));
    EXPECT_EQ(registry.CountCameras(), 5u);

    // Re-added with a target texture, a camera moves to the off-screen list; an unknown ID is not listed.
    gCameras[1].offScreen = true;
    registry.AddCamera(1);
    registry.AddCamera(99);
    EXPECT_EQ(List(registry.GetOnScreenCameras()), (std::vector<InstanceID>{2, 3}));
    EXPECT_EQ(List(registry.GetOffScreenCameras()), (std::vector<InstanceID>{5, 1, 4}));

    // Removing the current camera makes the first on-screen camera current, or none.
    registry.SetCurrentCameraID(3);
    registry.RemoveCamera(3);
    EXPECT_EQ(registry.GetCurrentCameraID(), 2);
    registry.RemoveCamera(5);
    EXPECT_EQ(registry.GetCurrentCameraID(), 2) << "only the current camera's removal moves it";
    registry.RemoveCamera(2);
    EXPECT_EQ(registry.GetCurrentCameraID(), kInstanceIDNone);
}

TEST_F(CameraRegistryLists, ChangesDuringAPassWaitForItsEnd)
{
    registry.AddCamera(1);
    registry.AddCamera(2);
    registry.SetInsideRender(true);
    registry.RemoveCamera(1);
    registry.AddCamera(3);
    registry.AddCamera(5);
    registry.RemoveCamera(5); // requested and withdrawn in the same pass
    EXPECT_EQ(List(registry.GetOnScreenCameras()), (std::vector<InstanceID>{2, 1}));
    registry.SetInsideRender(false);
    registry.ApplyDeferredChanges();
    EXPECT_EQ(List(registry.GetOnScreenCameras()), (std::vector<InstanceID>{2, 3}));
    EXPECT_TRUE(registry.GetOffScreenCameras().empty());
}

struct RecordingDrawObject : CustomDrawObject
{
    std::vector<int32_t>* log;
    explicit RecordingDrawObject(std::vector<int32_t>* target) : log(target) {}
    void RenderAtQueue(int32_t queue) override { log->push_back(queue); }
};

TEST_F(CameraRegistryLists, CustomDrawObjectsKeepQueueOrderAndAreRemovedEverywhere)
{
    std::vector<int32_t> log;
    RecordingDrawObject a(&log), b(&log);
    registry.AddCustomDrawObject(&a, 3000);
    registry.AddCustomDrawObject(&b, 1000);
    registry.AddCustomDrawObject(&a, 2000);
    std::vector<int32_t> queues;
    for (const auto& [queue, object] : registry.GetCustomDrawObjects())
        queues.push_back(queue);
    EXPECT_EQ(queues, (std::vector<int32_t>{1000, 2000, 3000}));
    registry.RemoveCustomDrawObject(&a);
    ASSERT_EQ(registry.GetCustomDrawObjects().size(), 1u);
    EXPECT_EQ(registry.GetCustomDrawObjects().begin()->second, &b);
}
} // namespace
