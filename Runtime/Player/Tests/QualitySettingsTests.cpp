// Quality settings: the checks after loading, the player's chosen level, what applying a level hands on, and
// the older layouts.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Tests/StoredDataSupport.h"

namespace
{
// Checks the quality settings by swapping their outgoing hooks for lambdas that write into one
// global record, gApplied. The fixture clears that record and saves the installed hooks before
// each test, then puts them back. Data flows both ways through the record: applying a level fills
// in the texture and LOD values, while the preference fields are set by a test and read by the
// settings. The remaining tests work on the level list directly, or load a version 3 record
// through the tolerant reader.
struct AppliedValues
{
    // -1 stands for "hook not called" in these four fields, as none of the tests expects it as an
    // applied value.
    int32_t anisotropic = -1;
    int32_t textureLimit = -1;
    float lodBias = -1.0f;
    int32_t lodMaximum = -1;
    // Input rather than output: a test sets these two, and the preference hook answers from them.
    int32_t preference = 0;
    bool hasPreference = false;
};
AppliedValues gApplied;

class QualitySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gApplied = AppliedValues{};
        // GetQualitySettingsHooks returns a reference to the shared table, so the copy has to be
        // taken before the lines below overwrite its entries.
        m_SavedHooks = GetQualitySettingsHooks();
        QualitySettingsHooks& hooks = GetQualitySettingsHooks();
        hooks.setAnisotropicFiltering = [](int32_t mode) { gApplied.anisotropic = mode; };
        hooks.setMasterTextureLimit = [](int32_t limit) { gApplied.textureLimit = limit; };
        hooks.hasLODSystem = [] { return true; };
        hooks.setLODBias = [](float bias) { gApplied.lodBias = bias; };
        hooks.setLODMaximumLevel = [](int32_t level) { gApplied.lodMaximum = level; };
        // For another key, or while no preference is set, the caller's own default comes back,
        // just as if nothing had been stored.
        hooks.getPreferenceInt = [](const char* key, int32_t defaultValue) {
            return gApplied.hasPreference && std::string(key) == "QuarnGraphicsQuality" ? gApplied.preference
                                                                                       : defaultValue;
        };
    }
    void TearDown() override { GetQualitySettingsHooks() = m_SavedHooks; }

    QualitySettingsHooks m_SavedHooks;
};

TEST_F(QualitySettingsTest, NoLevelsEndsWithOneGoodLevelAndIndexZero)
{
    QualitySettings quality(kMemBaseObject, kCreateObjectDefault);
    quality.GetLevels().clear();
    // Index 4 points past a list that is now empty. The check has to add a level first and then
    // bring the index back to 0, or GetCurrentIndex would name a level that does not exist.
    quality.SetCurrentIndex(4);
    quality.CheckConsistency();
    ASSERT_EQ(quality.GetLevels().size(), 1u);
    EXPECT_EQ(std::string(quality.GetLevels()[0].name.c_str()), "Good");
    EXPECT_EQ(quality.GetLevels()[0].shadowDistance, 40.0f);
    EXPECT_EQ(quality.GetCurrentIndex(), 0);
}

TEST_F(QualitySettingsTest, ValuesAreBroughtIntoTheirRanges)
{
    struct Case
    {
        int32_t in;
        int32_t antiAliasing, cascades, weights;
    };
    // Values between two steps drop to the lower one: 3 gives 2 and 5 gives 4 in all three fields.
    // The ends differ: 16 stops at 8 for anti-aliasing but at 4 for cascades and weights, and 1 or
    // less gives 0 for anti-aliasing but 1 for the others.
    const Case cases[] = {
        {1, 0, 1, 1}, {3, 2, 2, 2}, {5, 4, 4, 4}, {16, 8, 4, 4}, {0, 0, 1, 1}, {-4, 0, 1, 1},
    };
    for (const Case& c : cases)
    {
        QualitySettings quality(kMemBaseObject, kCreateObjectDefault);
        quality.GetLevels().resize(1);
        QualitySetting& level = quality.GetLevels()[0];
        // One input goes into all three fields, so each row shows how their rules differ for the
        // same number.
        level.antiAliasing = level.shadowCascades = level.blendWeights = c.in;
        quality.CheckConsistency();
        EXPECT_EQ(level.antiAliasing, c.antiAliasing) << c.in;
        EXPECT_EQ(level.shadowCascades, c.cascades) << c.in;
        EXPECT_EQ(level.blendWeights, c.weights) << c.in;
    }

    QualitySettings quality(kMemBaseObject, kCreateObjectDefault);
    quality.GetLevels().resize(1);
    QualitySetting& level = quality.GetLevels()[0];
    // Each field here starts outside its range. Negative values come up to 0, and values that are
    // too large come down to the top: shadows 9 to 2, texture quality 11 to 10, vSync 3 to 2, LOD
    // level 8 to 7.
    level.pixelLightCount = -2;
    level.shadows = 9;
    level.shadowResolution = -1;
    level.shadowDistance = -3.0f;
    level.shadowNearPlaneOffset = -1.0f;
    level.textureQuality = 11;
    level.vSyncCount = 3;
    level.lodBias = -0.5f;
    level.maximumLODLevel = 8;
    quality.CheckConsistency();
    EXPECT_EQ(level.pixelLightCount, 0);
    EXPECT_EQ(level.shadows, 2);
    EXPECT_EQ(level.shadowResolution, 0);
    EXPECT_EQ(level.shadowDistance, 0.0f);
    EXPECT_EQ(level.shadowNearPlaneOffset, 0.0f);
    EXPECT_EQ(level.textureQuality, 10);
    EXPECT_EQ(level.vSyncCount, 2);
    EXPECT_EQ(level.lodBias, 0.0f);
    EXPECT_EQ(level.maximumLODLevel, 7);

    // The setter keeps the range by itself; no CheckConsistency follows it.
    quality.SetCurrentShadowDistance(-5.0f);
    EXPECT_EQ(quality.GetCurrentShadowDistance(), 0.0f);
}

TEST_F(QualitySettingsTest, TheChosenLevelComesFromThePreferencesClampedToTheList)
{
    struct Case
    {
        bool stored;
        int32_t preference;
        int32_t expected;
    };
    // Reset gives six levels, so 9 is cut to index 5 and -3 is raised to 0. In the last row
    // nothing is stored: the 0 is ignored and the level stays at 5.
    const Case cases[] = {{true, 9, 5}, {true, -3, 0}, {true, 2, 2}, {false, 0, 5}};
    for (const Case& c : cases)
    {
        QualitySettings quality(kMemBaseObject, kCreateObjectDefault);
        quality.Reset();
        gApplied.hasPreference = c.stored;
        gApplied.preference = c.preference;
        // This call reads the preference, so the hook's answers must be set before it.
        quality.AwakeAfterLoad(0);
        EXPECT_EQ(quality.GetCurrentIndex(), c.expected) << c.preference;
    }
}

TEST_F(QualitySettingsTest, ApplyingHandsOnTextureAndLODValuesNeverBelowTheStrippedMaximum)
{
    QualitySettings quality(kMemBaseObject, kCreateObjectDefault);
    quality.Reset();
    quality.SetCurrentIndex(2);
    quality.GetLevels()[2].maximumLODLevel = 0;
    // The larger of the two limits is handed on: a level value of 0 gives 2 here, and 5 further
    // down stays 5.
    quality.SetStrippedMaximumLODLevel(2);
    quality.ApplySettings();
    EXPECT_EQ(gApplied.anisotropic, 1);
    EXPECT_EQ(gApplied.textureLimit, 0);
    EXPECT_FLOAT_EQ(gApplied.lodBias, 0.7f);
    EXPECT_EQ(gApplied.lodMaximum, 2);

    quality.GetLevels()[2].maximumLODLevel = 5;
    quality.ApplySettings();
    EXPECT_EQ(gApplied.lodMaximum, 5);

    // Back to the "not called" mark. Without an LOD system the maximum must not be handed on, so
    // -1 has to survive the next apply.
    gApplied.lodMaximum = -1;
    GetQualitySettingsHooks().hasLODSystem = [] { return false; };
    quality.ApplySettings();
    EXPECT_EQ(gApplied.lodMaximum, -1);
}

/// The layout of version 3: default indices beside the list.
struct StoredVersion3
{
    static const char* GetTypeString() { return "QualitySettings"; }
    // Only the mobile default is 1, so an index of 1 after loading shows which of the four was
    // taken.
    int32_t m_DefaultStandaloneQuality = 3;
    int32_t m_DefaultWebPlayerQuality = 3;
    int32_t m_DefaultMobileQuality = 1;
    int32_t m_EditorQuality = 4;
    std::vector<QualitySetting> m_QualitySettings = std::vector<QualitySetting>(6);
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version number tells the reading side that this is the older layout, with the
        // indices stored beside the list.
        transfer.SetVersion(3);
        transfer.Transfer(m_DefaultStandaloneQuality, "m_DefaultStandaloneQuality");
        transfer.Transfer(m_DefaultWebPlayerQuality, "m_DefaultWebPlayerQuality");
        transfer.Transfer(m_DefaultMobileQuality, "m_DefaultMobileQuality");
        transfer.Transfer(m_EditorQuality, "m_EditorQuality");
        transfer.Transfer(m_QualitySettings, "m_QualitySettings");
    }
};

TEST_F(QualitySettingsTest, AnOlderLayoutTakesTheMobileDefaultAndNamesItsSixLevels)
{
    StoredVersion3 stored;
    for (size_t i = 0; i < 6; ++i)
    {
        // Every level gets the same name, which loading must replace with the standard ones. The
        // light count equals the position, so level 4 still holding 4 shows that values and order
        // were kept.
        stored.m_QualitySettings[i].name = "Old";
        stored.m_QualitySettings[i].pixelLightCount = int32_t(i);
    }
    QualitySettings quality(kMemBaseObject, kCreateObjectDefault);
    ASSERT_TRUE(PlayerTests::ReadStored(stored, quality, true));
    EXPECT_EQ(quality.GetCurrentIndex(), 1);
    ASSERT_EQ(quality.GetLevels().size(), 6u);
    EXPECT_EQ(std::string(quality.GetLevels()[0].name.c_str()), "Fastest");
    EXPECT_EQ(std::string(quality.GetLevels()[5].name.c_str()), "Fantastic");
    EXPECT_EQ(quality.GetLevels()[4].pixelLightCount, 4);
}
} // namespace
