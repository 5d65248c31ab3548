// GI input hashes: the environment by ambient mode, materials whatever the order their properties were set in,
// lights by what moves them, and the quantisation under them.
#include <gtest/gtest.h>

#include "Runtime/GI/Inputs/GIInputHashes.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"

namespace
{
// Materials key their properties by name index, so the property name registry is brought up after
// the base objects and before a test asks for a name.
class GIInputHashesTest : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        InitPropertyNameRegistry();
    }
    // Gives the index under which a material's float and colour maps store the named property.
    static int32_t Name(const char* text)
    {
        FastPropertyName name;
        name.Init(text);
        return name.index;
    }
};

// The all-zero hash is what the functions under test return when there is nothing to hash, such as
// a null material.
bool IsZero(const Hash128& hash)
{
    return hash == Hash128{};
}
} // namespace

TEST_F(GIInputHashesTest, TheEnvironmentHashFollowsTheAmbientInputsOfItsMode)
{
    RenderSettings settings(kMemBaseObject, kCreateObjectDefault);
    settings.Reset();
    const ColorRGBA grey{0.5f, 0.5f, 0.5f, 1.0f}, black{0, 0, 0, 1}, red{1, 0, 0, 1};
    for (int mode : {0, 1, 3})
    {
        SCOPED_TRACE(mode);
        settings.SetAmbient(mode, grey, grey, grey);
        // The colours are grey, so the zero hash below is due to the intensity alone.
        settings.SetAmbientIntensity(0.0f);
        EXPECT_TRUE(IsZero(ComputeEnvironmentHash(settings))) << "no intensity, no environment";
        settings.SetAmbientIntensity(1.0f);
        EXPECT_FALSE(IsZero(ComputeEnvironmentHash(settings)));
    }
    // A black flat colour still hashes the intensity and the tag.
    settings.SetAmbient(3, black, grey, grey);
    const Hash128 flatBlack = ComputeEnvironmentHash(settings);
    EXPECT_FALSE(IsZero(flatBlack));
    // Black times 1 and black times 2 are both black, so the hashes can differ only if the
    // intensity itself is hashed.
    settings.SetAmbientIntensity(2.0f);
    EXPECT_FALSE(ComputeEnvironmentHash(settings) == flatBlack);

    // Trilight: the ground colour counts.
    settings.SetAmbientIntensity(1.0f);
    // The intensity goes back to 1 first, because the flat case left it at 2. From here only the
    // last colour, the ground, changes.
    settings.SetAmbient(1, grey, grey, grey);
    const Hash128 trilight = ComputeEnvironmentHash(settings);
    settings.SetAmbient(1, grey, grey, red);
    EXPECT_FALSE(ComputeEnvironmentHash(settings) == trilight);
    settings.SetAmbient(1, grey, grey, grey);
    // Setting the old colour again gives the old hash: it depends on the current values and not on
    // how they were reached.
    EXPECT_TRUE(ComputeEnvironmentHash(settings) == trilight);

    // The colours fed to the kit: intensity first, then the sRGB curve on r, g and b.
    settings.SetAmbientIntensity(0.5f);
    // The order shows in red: 1 x 0.5 = 0.5, which the curve takes to 0.21404, while the curve
    // first would leave 0.5. Green is 0.02 x 0.5 = 0.01, in the curve's linear part, hence the
    // division by 12.92. Alpha is scaled only.
    settings.SetAmbient(1, ColorRGBA{1, 0.02f, 0, 1}, grey, grey);
    const ColorRGBA forGI = GetAmbientSkyColorForGI(settings);
    EXPECT_NEAR(forGI.r, 0.21404f, 1e-4f);
    EXPECT_FLOAT_EQ(forGI.g, 0.01f / 12.92f);
    EXPECT_FLOAT_EQ(forGI.a, 0.5f);
    // The scaled colour stops before the curve, so red stays at 0.5.
    EXPECT_FLOAT_EQ(GetAmbientSkyColorScaled(settings).r, 0.5f);
}

TEST_F(GIInputHashesTest, MaterialsHashTheirPropertiesWhateverTheOrderTheyWereSetIn)
{
    // Both materials get equal values, b in the reverse order, so a hash that followed insertion
    // order would tell them apart.
    Quarn::Material a(kMemBaseObject, kCreateObjectDefault), b(kMemBaseObject, kCreateObjectDefault);
    const int32_t glow = Name("_Glow"), cutoff = Name("_Cutoff"), tint = Name("_Tint");
    a.GetSavedProperties().m_Floats[glow] = 0.5f;
    a.GetSavedProperties().m_Floats[cutoff] = 0.25f;
    a.GetSavedProperties().m_Colors[tint] = ColorRGBA{1, 0, 0, 1};
    b.GetSavedProperties().m_Colors[tint] = ColorRGBA{1, 0, 0, 1};
    b.GetSavedProperties().m_Floats[cutoff] = 0.25f;
    b.GetSavedProperties().m_Floats[glow] = 0.5f;
    const Hash128 hash = HashMaterialForGI(&a);
    EXPECT_TRUE(hash == HashMaterialForGI(&b));
    EXPECT_TRUE(IsZero(HashMaterialForGI(nullptr)));

    b.GetSavedProperties().m_Floats[glow] = 0.6f;
    EXPECT_FALSE(HashMaterialForGI(&b) == hash);
    // Each change is undone before the next, so every comparison with the first hash differs in
    // one thing: a float, a keyword, then the lightmap flags.
    b.GetSavedProperties().m_Floats[glow] = 0.5f;
    b.EnableKeyword("_EMISSION");
    EXPECT_FALSE(HashMaterialForGI(&b) == hash);
    b.DisableKeyword("_EMISSION");
    b.SetLightmapFlags(2);
    EXPECT_FALSE(HashMaterialForGI(&b) == hash);
}

TEST_F(GIInputHashesTest, LightsHashWhatMovesThemForTheKit)
{
    GILightParameters sun;
    // Type 1 is the directional light, whose hash leaves the position out. The lamp further down
    // keeps the default type, and its position counts.
    sun.type = 1;
    const Hash128 still = ComputeLightHash(sun);
    // Elements 12 to 14 hold the translation of the column-major matrix.
    sun.worldMatrix[12] = 5.0f; // moved, not turned
    sun.worldMatrix[14] = -3.0f;
    EXPECT_TRUE(ComputeLightHash(sun) == still);
    // Only the first column changes here, and that is enough to change the hash.
    sun.worldMatrix[0] = 0.0f; // turned
    sun.worldMatrix[2] = 1.0f;
    EXPECT_FALSE(ComputeLightHash(sun) == still);

    GILightParameters lamp;
    const Hash128 here = ComputeLightHash(lamp);
    lamp.worldMatrix[13] = 0.0004f; // below the quantum
    EXPECT_TRUE(ComputeLightHash(lamp) == here);
    lamp.worldMatrix[13] = 1.0f;
    EXPECT_FALSE(ComputeLightHash(lamp) == here);
    // Back to the starting position, so the colour is the only difference from the first hash.
    lamp.worldMatrix[13] = 0.0f;
    lamp.color.g = 0.5f;
    EXPECT_FALSE(ComputeLightHash(lamp) == here);

    // 0.0004 is lost in the rounding, 0.001 is not. Without rounding, tiny float noise in a
    // transform would count as a change.
    const float a[3] = {1.0f, 2.0f, 3.0f}, b[3] = {1.0004f, 2.0f, 3.0f}, c[3] = {1.001f, 2.0f, 3.0f};
    EXPECT_TRUE(HashQuantizedVector3(a) == HashQuantizedVector3(b));
    EXPECT_FALSE(HashQuantizedVector3(a) == HashQuantizedVector3(c));
}
