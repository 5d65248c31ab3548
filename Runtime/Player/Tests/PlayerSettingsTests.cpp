// PlayerSettings: the former field name of the analytics switch, the checks after loading and the
// orientation query.
#include <gtest/gtest.h>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Tests/StoredDataSupport.h"

namespace
{
int gErrors = 0;
void CountErrors(const char* message, const char*, LogType type, bool)
{
    // Both the type and the exact text must match, so other messages logged meanwhile leave the
    // count alone.
    if (type == kLogTypeError && std::string(message) == "orientation out of range")
        ++gErrors;
}

class PlayerSettingsLoading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallPlayerDrivers();
        PlayerInitRuntime();
        InitializeEngineNoGraphics();
    }
    void TearDown() override
    {
        // Takes down in the reverse order of SetUp: the engine goes before the runtime it was
        // started on.
        CleanupEngine();
        PlayerCleanupRuntime();
    }
};

/// Data of an older layout that names the analytics switch by its former name.
struct StoredWithFormerName
{
    static const char* GetTypeString() { return "PlayerSettings"; }
    bool enableHWStatistics = false;
    // This value and the next lie outside the accepted range on purpose: the check after loading
    // has to turn 7 into 3 and -2 into 0.
    int32_t m_RenderingPath = 7;
    int32_t m_ActiveColorSpace = -2;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The same Transfer runs once to write the bytes and once to build the type tree, so
        // version, names and order agree in both.
        transfer.SetVersion(8);
        transfer.Transfer(m_RenderingPath, "m_RenderingPath");
        transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
        transfer.Transfer(enableHWStatistics, "enableHWStatistics");
        transfer.Align();
    }
};

TEST_F(PlayerSettingsLoading, FormerAnalyticsFieldLoadsIntoSubmitAnalyticsAndValuesAreClamped)
{
    PlayerSettings settings(kMemBaseObject, kCreateObjectDefault);
    settings.Reset();
    // The switch must be on here, otherwise the false expected after reading could not be told
    // from a value that was never loaded.
    ASSERT_TRUE(settings.submitAnalytics);
    StoredWithFormerName stored;
    ASSERT_TRUE(PlayerTests::ReadStored(stored, settings, true));
    EXPECT_FALSE(settings.submitAnalytics);
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_RenderingPath, 3);
    EXPECT_EQ(settings.m_ActiveColorSpace, 0);
}

TEST_F(PlayerSettingsLoading, EveryFieldSurvivesTheStreamedLayout)
{
    PlayerSettings source(kMemBaseObject, kCreateObjectDefault);
    source.Reset();
    source.companyName = "Company";
    source.cloudProjectId = "cloud";
    source.cloudEnabled = true;
    source.defaultScreenOrientation = 3;
    // Uses all 32 bits, the top one included, so a field carried in fewer bits would come back
    // changed.
    source.xboxSpeechDB = 0xDEADBEEF;
    source.m_SupportedAspectRatios.ratio5x4 = false;
    source.wiiUControllerCount = 3;
    PlayerSettings copy(kMemBaseObject, kCreateObjectDefault);
    PlayerTests::CopyThroughStream(source, copy);
    EXPECT_EQ(copy.companyName, source.companyName);
    EXPECT_EQ(copy.cloudProjectId, source.cloudProjectId);
    EXPECT_TRUE(copy.cloudEnabled);
    EXPECT_EQ(copy.defaultScreenOrientation, 3);
    EXPECT_EQ(copy.xboxSpeechDB, 0xDEADBEEFu);
    // One ratio was cleared and the other left on, so flags that slip by one position in the
    // stream show up.
    EXPECT_FALSE(copy.m_SupportedAspectRatios.ratio5x4);
    EXPECT_TRUE(copy.m_SupportedAspectRatios.ratio16x9);
    EXPECT_EQ(copy.wiiUControllerCount, 3);
    EXPECT_EQ(copy.bundleIdentifier, source.bundleIdentifier);
    EXPECT_TRUE(copy.n3dsEnableSharedListOpt);
    EXPECT_TRUE(copy.submitAnalytics);
}

TEST_F(PlayerSettingsLoading, OrientationQueryAndColorSpace)
{
    PlayerSettings settings(kMemBaseObject, kCreateObjectDefault);
    settings.Reset();
    settings.allowedAutorotateToLandscapeLeft = false;
    settings.m_ActiveColorSpace = 1;
    GetEngineEventCallbacks().logMessage.Register(&CountErrors);
    gErrors = 0;
    // Orientation 3 is refused because landscape left was switched off above, and quietly. 4 is
    // past the range: it is refused too but logs the error, which is why the count ends at 1 and
    // not 2.
    EXPECT_TRUE(settings.GetAutoRotationAllowed(0));
    EXPECT_FALSE(settings.GetAutoRotationAllowed(3));
    EXPECT_FALSE(settings.GetAutoRotationAllowed(4));
    EXPECT_EQ(gErrors, 1);
    GetEngineEventCallbacks().logMessage.Unregister(&CountErrors);
    EXPECT_EQ(settings.GetDesiredColorSpace(true), 1);
    EXPECT_EQ(settings.GetDesiredColorSpace(false), 0) << "without sRGB support the colour space is gamma";

    EXPECT_EQ(GetActiveColorSpace(true), -1) << "before the settings are loaded";
    EXPECT_EQ(GetCachedActiveColorSpace(), -1);
    SetManagerInSlot(kPlayerSettingsSlot, &settings);
    // The order of these calls matters: the cached value is expected to be 1, the result of the
    // call just before it, not the 0 of this one.
    EXPECT_EQ(GetActiveColorSpace(false), 0);
    EXPECT_EQ(GetActiveColorSpace(true), 1);
    EXPECT_EQ(GetCachedActiveColorSpace(), 1);
    // The slot holds a plain pointer to a local object, so it is emptied before that object goes
    // and before TearDown cleans up the engine.
    SetManagerInSlot(kPlayerSettingsSlot, nullptr);
}

TEST(QualitySettingsReset, SixLevelsFromFastestToFantastic)
{
    QualitySettings quality(kMemBaseObject, kCreateObjectDefault);
    quality.Reset();
    const char* names[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    // Stops the test on a wrong count, since the lines below index up to level 5.
    ASSERT_EQ(quality.GetLevels().size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(std::string(quality.GetLevels()[i].name.c_str()), names[i]);
    EXPECT_EQ(quality.GetLevels()[4].antiAliasing, 2);
    EXPECT_EQ(quality.GetLevels()[5].particleRaycastBudget, 4096);
    EXPECT_FALSE(quality.GetLevels()[3].softParticles);
    EXPECT_TRUE(quality.GetLevels()[3].softVegetation);
    EXPECT_EQ(quality.GetCurrent().asyncUploadTimeSlice, 2);
    EXPECT_EQ(quality.GetCurrent().asyncUploadBufferSize, 4);
}
} // namespace
