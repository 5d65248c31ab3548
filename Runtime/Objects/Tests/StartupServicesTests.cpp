// The object model's process-wide state: play mode and the immediate-destroy ban.
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

#include "Runtime/Objects/Lifecycle/DestroyObject.h"

using namespace ObjectTests;

namespace
{
class StartupServicesTest : public ObjectFixture
{
};
} // namespace

TEST_F(StartupServicesTest, EngineAlwaysRunsInPlayModeAndStartsWithoutTheDestroyBan)
{
    EXPECT_TRUE(IsInPlayMode());
    EXPECT_FALSE(IsImmediateDestroyForbidden());
    SetImmediateDestroyForbidden(true);
    EXPECT_TRUE(IsImmediateDestroyForbidden());
    SetImmediateDestroyForbidden(false);
    EXPECT_FALSE(IsImmediateDestroyForbidden());
}
