// Render settings: the fog and ambient values they upload, the ranges they keep, and older data upgraded.
#include <gtest/gtest.h>

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Lighting/Probes/ReflectionProbes.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Player/Tests/StoredDataSupport.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"

namespace
{
// Checks what RenderSettings uploads to the builtin vectors and the global shader keywords, how it
// corrects values out of range, and how a stored version 1 layout is read. The fixture installs
// one NullGfxDevice as both the current and the real device, so Builtin can read back what a
// settings call uploaded, while Keyword looks in the global pass context. Each test builds its own
// settings object and resets it before setting or reading anything.
class RenderSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateRuntimeStatics();
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
    }
    void TearDown() override
    {
        // Both globals are cleared before the fixture's destructor ends the life of the device
        // member they point to.
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
    }
    Vector4f Builtin(const char* name) const
    {
        // A name that is not found leaves -1 here: the expectation fails and a default vector is
        // returned, so the array is never indexed with -1. An ASSERT would not compile in a
        // function that returns a value.
        int index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, &index)) << name;
        return index >= 0 ? device.GetBuiltinParamValues().vectors[index] : Vector4f{};
    }
    static bool Keyword(const char* name)
    {
        return GetGlobalPassContext()->keywords.IsEnabled(GetOrCreateShaderKeyword(name));
    }
    NullGfxDevice device;
};

TEST_F(RenderSettingsTest, FogUploadsItsParametersAndOneKeyword)
{
    RenderSettings settings(kMemBaseObject, kCreateObjectDefault);
    settings.Reset();
    settings.ApplySettings(); // fog off
    EXPECT_EQ(Builtin("quarn_FogStart").x, 10000.0f);
    EXPECT_EQ(Builtin("quarn_FogEnd").w, 20000.0f);
    EXPECT_EQ(Builtin("quarn_FogParams").x, 0.0f);
    EXPECT_EQ(Builtin("quarn_FogColor").x, 0.5f) << "the colour is uploaded all the same";
    EXPECT_FALSE(Keyword("FOG_LINEAR") || Keyword("FOG_EXP") || Keyword("FOG_EXP2"));
    EXPECT_EQ(settings.GetCurrentFogMode(), 0);
    EXPECT_EQ(settings.GetFogDensityFactor(100.0f), 0.0f);

    // For linear fog z is -1 / (end - start) and w is end / (end - start): from 10 to 30, distance
    // 10 gives -0.5 + 1.5 = 1 and distance 30 gives -1.5 + 1.5 = 0. The first row's range is
    // almost empty, so both terms must be 0 instead of a huge quotient. The exponential modes
    // leave them at 0 too.
    const struct
    {
        int mode;
        float start, end;
        const char* keyword;
        float z, w;
    } cases[] = {
        {1, 10.0f, 10.00005f, "FOG_LINEAR", 0.0f, 0.0f},
        {1, 10.0f, 30.0f, "FOG_LINEAR", -1.0f / 20.0f, 30.0f / 20.0f},
        {2, 0.0f, 300.0f, "FOG_EXP", 0.0f, 0.0f},
        {3, 0.0f, 300.0f, "FOG_EXP2", 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keyword);
        settings.SetFogMode(c.mode);
        settings.SetLinearFog(c.start, c.end);
        // No ApplySettings follows, so the values checked below must be uploaded by the setters
        // themselves.
        settings.SetFog(true);
        EXPECT_EQ(Builtin("quarn_FogStart").y, c.start);
        EXPECT_FLOAT_EQ(Builtin("quarn_FogParams").x, 0.01f * 1.2011224f);
        EXPECT_FLOAT_EQ(Builtin("quarn_FogParams").z, c.z);
        EXPECT_FLOAT_EQ(Builtin("quarn_FogParams").w, c.w);
        EXPECT_TRUE(Keyword(c.keyword));
        // The keywords are global and outlive a row, so the sum catches a mode change that leaves
        // the previous mode's keyword on.
        EXPECT_EQ(int(Keyword("FOG_LINEAR")) + int(Keyword("FOG_EXP")) + int(Keyword("FOG_EXP2")), 1);
    }
    settings.SetFog(false);
    EXPECT_FALSE(Keyword("FOG_EXP2"));
}

TEST_F(RenderSettingsTest, FlatAmbientIsTheConstantTermAndTheValuesKeepTheirRanges)
{
    RenderSettings settings(kMemBaseObject, kCreateObjectDefault);
    settings.Reset();
    settings.SetAmbient(3, ColorRGBA{1, 0, 0, 1}, ColorRGBA{0, 1, 0, 1}, ColorRGBA{0, 0, 1, 1});
    settings.ApplySettings();
    const SphericalHarmonicsL2& probe = settings.GetAmbientProbe();
    // Red, green and blue were given as sky, equator and ground. A single nonzero coefficient, the
    // first, shows that only the sky colour enters the probe in this mode.
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_FLOAT_EQ(probe.m_Coefficients[i], i == 0 ? 1.0f : 0.0f) << i;
    settings.SetupAmbient();
    // The sky's red of 1 arrives halved, the equator's green of 1 unscaled.
    EXPECT_FLOAT_EQ(Builtin("glstate_lightmodel_ambient").x, 0.5f);
    EXPECT_FLOAT_EQ(Builtin("quarn_AmbientEquator").y, 1.0f);
    EXPECT_EQ(ReflectionProbes::GetDefaultReflectionIntensity(), 1.0f);

    // Bounces are held to 1 through 5, so 9 becomes 5 and 0 becomes 1. A resolution of 1 is raised
    // to 2, while 64 and 128 pass unchanged.
    const struct
    {
        int bounces, resolution;
        int keptBounces, keptResolution;
    } ranges[] = {{9, 1, 5, 2}, {0, 64, 1, 64}, {3, 128, 3, 128}};
    for (const auto& r : ranges)
    {
        settings.SetReflectionBounces(r.bounces);
        settings.SetDefaultReflectionResolution(r.resolution);
        settings.CheckConsistency();
        EXPECT_EQ(settings.GetReflectionBounces(), r.keptBounces);
        EXPECT_EQ(settings.GetDefaultReflectionResolution(), r.keptResolution);
    }
}

/// The first layout: one ambient colour.
struct StoredFirstLayout
{
    // The stored data carries the real class's type name, so it stands for an older
    // RenderSettings.
    static const char* GetTypeString() { return "RenderSettings"; }
    ColorRGBA m_AmbientLight{0.2f, 0.2f, 0.2f, 1.0f};
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_AmbientLight, "m_AmbientLight");
    }
};

TEST_F(RenderSettingsTest, OldAmbientDataBecomesFlatAmbient)
{
    RenderSettings settings(kMemBaseObject, kCreateObjectDefault);
    settings.Reset();
    StoredFirstLayout stored;
    ASSERT_TRUE(PlayerTests::ReadStored(stored, settings, true));
    // The old layout holds no ambient mode and a single colour, so the mode and the other two
    // colours cannot come from the data directly.
    EXPECT_EQ(settings.GetAmbientMode(), 3);
    for (const ColorRGBA& c :
         {settings.GetAmbientSkyColorStored(), settings.GetAmbientEquatorColor(), settings.GetAmbientGroundColor()})
    {
        EXPECT_FLOAT_EQ(c.r, 0.2f);
        EXPECT_FLOAT_EQ(c.b, 0.2f);
        EXPECT_FLOAT_EQ(c.a, 1.0f);
    }
}
} // namespace

