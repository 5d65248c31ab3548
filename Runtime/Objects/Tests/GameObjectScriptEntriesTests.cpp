// The native side of script game-object creation and typed AddComponent, and the download-time estimate.
#include "Runtime/Objects/GameObjectScriptEntries.h"

#include <cmath>
#include <limits>

#include "Platform/Shell/MonotonicClock.h"
#include "Runtime/Objects/Tests/AddComponentTestSupport.h"

namespace AddComponentTests
{
namespace
{
using GameObjectScriptEntriesTest = AddComponentFixture;
}

TEST_F(GameObjectScriptEntriesTest, ScriptCreatedGameObjectsHaveOneTransform)
{
    struct Case
    {
        const char* name;
        const char* expected;
    } cases[] = {{nullptr, "New Game Object"}, {"Player", "Player"}, {"", ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        GameObject* go = CreateGameObjectForScript(c.name);
        ASSERT_NE(go, nullptr);
        EXPECT_STREQ(go->GetName(), c.expected);
        EXPECT_TRUE(go->IsActive());
        ASSERT_EQ(go->GetComponentCount(), 1);
        EXPECT_EQ(go->GetComponentClassIDAtIndex(0), 4);
        EXPECT_EQ(go->GetComponentAtIndex(0).GetGameObjectPtr(), go);
    }
    EXPECT_TRUE(LoggedMessages().empty());
}

TEST_F(GameObjectScriptEntriesTest, AnInvalidTypeIsAWarningAndAddsNothing)
{
    GameObject* go = CreateGameObjectForScript("target");
    EXPECT_EQ(AddComponentWithScriptType(*go, nullptr), nullptr);
    ASSERT_EQ(LoggedMessages().size(), 1u);
    EXPECT_EQ(LoggedMessages()[0].text, "AddComponent asking for invalid type");
    EXPECT_EQ(LoggedMessages()[0].mode, kLogModeScriptingWarning);
    EXPECT_EQ(go->GetComponentCount(), 1);
}

TEST_F(GameObjectScriptEntriesTest, DownloadEstimateDividesWhatRemainsByTheRateSoFar)
{
    const double now = GetMonotonicSeconds();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // Nothing received yet: the rate is zero.
    EXPECT_EQ(EstimateRemainingDownloadSeconds(0, 100, now), kInfinity);
    // More received than announced, or everything received: nothing remains.
    EXPECT_EQ(EstimateRemainingDownloadSeconds(200, 100, now - 5.0), 0.0);
    EXPECT_EQ(EstimateRemainingDownloadSeconds(100, 100, now - 5.0), 0.0);
    EXPECT_EQ(EstimateRemainingDownloadSeconds(0, 0, now), 0.0);
    // 50 bytes in 10 seconds: the other 50 take about 10 more.
    EXPECT_NEAR(EstimateRemainingDownloadSeconds(50, 100, now - 10.0), 10.0, 0.05);
    // The elapsed time counts as at least 0.1 s: 10 bytes in 0.1 s leave 0.1 s for the other 10.
    EXPECT_DOUBLE_EQ(EstimateRemainingDownloadSeconds(10, 20, now + 100.0), 0.1);
}
} // namespace AddComponentTests
