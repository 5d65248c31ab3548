// The fixed step on the job workers: the kit's step runs as a job, its completion task sets the done flag on a
// worker while the main thread polls it and runs queued jobs.
#include "Platform/Shell/ProcessorCount.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Physics/Glue/CompletionTask.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"

namespace PhysicsTests
{
namespace
{
using PhysicsThreadTest = PhysicsFixture;

TEST_F(PhysicsThreadTest, StepsOnTheJobWorkersFinishBeforeTheirResultsAreWrittenBack)
{
    SetProcessorCountOverride(4);
    CreateJobSystem();
    ASSERT_EQ(GetJobWorkerThreadCount(), 3u);
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 16; ++i)
        bodies.push_back(Make("body", {float(i) * 3.0f, 10.0f, 0.0f}, "Rigidbody"));
    const int n = 25;
    Step(n);
    const float fallen = 9.81f * 0.02f * 0.02f * n * (n + 1) / 2;
    for (GameObject* go : bodies)
        EXPECT_NEAR(PositionOf(go).y, 10.0f - fallen, 1e-3f);
    EXPECT_TRUE(GetDynamicsCompletionTask().IsDone());
    DestroyJobSystem();
    ClearProcessorCountOverride();
}
} // namespace
} // namespace PhysicsTests
