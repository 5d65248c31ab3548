// The render settings the game's scenes store, read back from the files: each scene's ambient, level 1's
// trilight whose ground mirrors its sky about the old flat colour (a sprite facing the camera keeps its ambient),
// and level 3's night sky, a material on the six-faced sky shader whose six passes take the six code-drawn faces.
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/SphericalHarmonics.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/BuilderFolders.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"
#include "Tools/DataBuilder/GameArt.h"
#include "Tools/DataBuilder/Levels/LevelRenderSettings.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"
#include "Tools/DataBuilder/Levels/NightSky.h"
#include "Tools/DataBuilder/Levels/SceneRendering.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
using LevelRenderSettingsTest = LoadingTests::LoadingFixture;

/// A linear read of the probe at a unit normal: its coefficients over their basis functions there.
float ProbeAt(const SphericalHarmonicsL2& probe, int channel, float x, float y, float z)
{
    // The constant term, then the linear ones in the order y, z, x, then the five quadratic ones.
    // The short forms hold for a unit normal only. For (0, 0, -1) just three are non-zero: 0.2821,
    // -0.4886 and 0.9462 * 2/3 = 0.6308.
    const float basis[9] = {0.2820948f,          -0.48860252f * y,   0.48860252f * z,
                            -0.48860252f * x,    1.0925485f * x * y, -1.0925485f * y * z,
                            0.94617468f * (z * z - 0.33333334f), -1.0925485f * x * z, 0.54627424f * (x * x - y * y)};
    float value = 0.0f;
    for (int k = 0; k < 9; ++k)
        value += probe.Get(channel, k) * basis[k];
    return value;
}

// Gives a probe to measure without any scene: a fresh settings object takes the look's ambient and
// is applied. The caller owns the result and deletes it; null means the object could not be
// produced as RenderSettings.
RenderSettings* Applied(const LevelRenderLook& look)
{
    auto* settings = dynamic_cast<RenderSettings*>(
        Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (settings == nullptr)
        return nullptr;
    // Reset comes before SetAmbient, since the defaults it puts in would otherwise replace the
    // look's colours, and ApplySettings comes last so that it works from those colours.
    settings->Reset();
    settings->SetAmbient(look.ambientMode, look.sky, look.equator, look.ground);
    settings->ApplySettings();
    return settings;
}

// Alpha is left out of the comparison. The label tells the three ambient colours apart when one
// fails.
void ExpectColour(const ColorRGBA& actual, const ColorRGBA& expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r) << what;
    EXPECT_FLOAT_EQ(actual.g, expected.g) << what;
    EXPECT_FLOAT_EQ(actual.b, expected.b) << what;
}

TEST_F(LevelRenderSettingsTest, Level1sTrilightKeepsTheAmbientOfASpriteFacingTheCameraAndMovesUpAndDownAlike)
{
    // The default look is the baseline that the trilight is measured against.
    RenderSettings* flat = Applied(LevelRenderLook{});
    const LevelRenderLook look = Level1RenderLook();
    RenderSettings* trilight = Applied(look);
    ASSERT_TRUE(flat != nullptr && trilight != nullptr);
    EXPECT_EQ(look.ambientMode, 1);
    for (int c = 0; c < 3; ++c)
    {
        // Indexing from &r reads red, green and blue as c goes from 0 to 2, which needs the
        // channels to lie next to each other in ColorRGBA.
        EXPECT_GT((&look.sky.r)[c], (&look.equator.r)[c]) << "channel " << c;
        EXPECT_LT((&look.ground.r)[c], (&look.equator.r)[c]) << "channel " << c;
        EXPECT_GT((&look.ground.r)[c], 0.0f) << "channel " << c;
        // The sprites' normal (0, 0, -1) sees the flat colour's harmonics.
        EXPECT_NEAR(ProbeAt(trilight->GetAmbientProbe(), c, 0, 0, -1), ProbeAt(flat->GetAmbientProbe(), c, 0, 0, -1), 1e-5f)
            << "channel " << c;
        // Up and down move from the flat colour's value by the same amount each way.
        const float up = ProbeAt(trilight->GetAmbientProbe(), c, 0, 1, 0);
        const float down = ProbeAt(trilight->GetAmbientProbe(), c, 0, -1, 0);
        const float flatUp = ProbeAt(flat->GetAmbientProbe(), c, 0, 1, 0);
        // Equal sums mean opposite shifts: if the flat colour reads 0.50 both ways and up reads
        // 0.56, down has to read 0.44.
        EXPECT_NEAR(up + down, flatUp + ProbeAt(flat->GetAmbientProbe(), c, 0, -1, 0), 1e-5f) << "channel " << c;
        // The sum above would also match if the trilight did not differ from the flat colour at
        // all, so a real shift is required too.
        EXPECT_GT(std::abs(up - flatUp), 0.005f) << "channel " << c;
    }
    // Bluer above than below.
    EXPECT_GT(look.sky.b / look.sky.r, look.ground.b / look.ground.r);
    Object::DeleteObject(flat);
    Object::DeleteObject(trilight);
}

// The files are written inside an inner scope, the objects in memory are deleted, and only then
// are the scenes loaded, so what is checked comes from the files.
TEST_F(LevelRenderSettingsTest, EachScenesSettingsAndLevel3sNightSkyReadBackFromTheFiles)
{
    // Set up ahead of the night sky's material and of the FastPropertyName lookups below, which
    // work with property names.
    InitPropertyNameRegistry();
    // Kept outside the writing scope so that the loaded material can later be told from the one
    // built here.
    int32_t nightSkyID = 0;
    {
        const GameArtTextures art;
        LevelSprites sprites(art);
        Quarn::Material* nightSky = MakeNightSky(sprites);
        ASSERT_NE(nightSky, nullptr);
        nightSkyID = nightSky->GetInstanceID();
        SerializedFileWriter shared(SerializedFileWriterSettings{});
        int32_t sharedExternals = 0;
        sprites.AddLevelAssets(shared, sharedExternals);
        ASSERT_TRUE(MakeBuilderFolder(Path("Data")));
        ASSERT_TRUE(shared.WriteToFile(Path("Data/sharedassets0.assets").c_str()));
        const SceneRenderingObjects rendering;
        // Indexed by the number in the file name, which counts from zero: level 3's look goes into
        // the file level2.
        const LevelRenderLook looks[] = {LevelRenderLook{}, Level1RenderLook(), Level3RenderLook(nightSky)};
        for (int scene = 0; scene < 3; ++scene)
        {
            SerializedFileWriter level(SerializedFileWriterSettings{});
            level.AddExternal("sharedassets0.assets");
            // Starts at 1 because the shared assets file has just been added as the level's first
            // external; the shared file's own count starts at 0.
            int32_t externals = 1;
            sprites.ReferToSprites(level, externals, 1, 520);
            // The settings get local ID 7 in each level, and the reading loop below asks for the
            // same number.
            ASSERT_TRUE(rendering.AddGameSceneSettings(level, 7, looks[scene]));
            ASSERT_TRUE(level.WriteToFile(Path("Data/level" + std::to_string(scene)).c_str()));
        }
    }
    // The default resources are built from the source tree, so the test fails at once when this
    // variable is not set.
    const char* root = std::getenv("QUARN_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(WriteDefaultResources(m_Folder.c_str(), root));
    // From here on a load cannot be answered by an object that the writing half left in memory.
    DeleteAllObjects();
    PersistentManager& persistent = GetPersistentManager();
    // Maps the library name of the default resources to the copy just written in the test's own
    // folder.
    persistent.SetPathRemap("library/quarn default resources", Path("Data/quarn default resources").c_str());
    // The levels are opened below by bare names such as "level0", and they name
    // sharedassets0.assets without a folder, so Data has to be the current directory.
    GetFileSystem().SetCurrentDirectory(Path("Data").c_str());

    const LevelRenderLook level1 = Level1RenderLook();
    // What each file must give back: ambient mode, colours, and whether there is a skybox. The
    // file level2 has the default look's colours under a mode of its own, and is the one with a
    // sky.
    const struct
    {
        const char* file;
        int mode;
        LevelRenderLook colours;
        bool sky;
    } cases[] = {{"level0", 0, LevelRenderLook{}, false}, {"level1", 1, level1, false}, {"level2", 3, LevelRenderLook{}, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        auto* settings = dynamic_cast<RenderSettings*>(persistent.LoadObject(persistent.PathAndLocalIDToInstanceID(c.file, 7)));
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->GetAmbientMode(), c.mode);
        ExpectColour(settings->GetAmbientSkyColorStored(), c.colours.sky, "sky");
        ExpectColour(settings->GetAmbientEquatorColor(), c.colours.equator, "equator");
        ExpectColour(settings->GetAmbientGroundColor(), c.colours.ground, "ground");
        EXPECT_EQ(settings->GetAmbientIntensity(), 1.0f);
        EXPECT_FALSE(settings->GetFog());
        Quarn::Material* sky = settings->GetSkyboxMaterial();
        // Scenes without a sky must hold no material at all, and the texture checks are skipped
        // for them.
        if (!c.sky)
        {
            EXPECT_EQ(sky, nullptr);
            continue;
        }
        ASSERT_NE(sky, nullptr);
        // A different instance ID shows that this is a new object and not the material made above.
        EXPECT_NE(sky->GetInstanceID(), nightSkyID) << "loaded again from the shared assets";
        EXPECT_STREQ(sky->GetName(), kNightSkyMaterialName);
        ASSERT_NE(sky->GetShader(), nullptr);
        EXPECT_STREQ(sky->GetShader()->GetName(), "Skybox/Six Faces");
        for (int face = 0; face < kNightSkyFaceCount; ++face)
        {
            SCOPED_TRACE(kNightSkyFaceProperties[face]);
            FastPropertyName property;
            property.Init(kNightSkyFaceProperties[face]);
            auto* texture = dynamic_cast<Texture2D*>(sky->GetTexture(property));
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->GetDataWidth(), kNightSkyFaceSize);
            EXPECT_EQ(texture->GetWrapMode(), GLTextureSettings::kWrapClamp);
            ASSERT_NE(texture->GetTextureData(), nullptr);
            // Read as four bytes a texel in packed rows, so texel (column, row) starts at (row *
            // kNightSkyFaceSize + column) * 4.
            const uint8_t* pixels = texture->GetTextureData()->GetData();
            // Texels that differ are counted, so a wrong face gives one failure with a total
            // instead of one for each texel.
            int differ = 0;
            for (int row = 0; row < kNightSkyFaceSize; ++row)
                for (int column = 0; column < kNightSkyFaceSize; ++column)
                {
                    uint8_t expected[4];
                    NightSkyTexel(face, column, row, expected);
                    const uint8_t* texel = pixels + (size_t(row) * kNightSkyFaceSize + size_t(column)) * 4;
                    differ += expected[0] != texel[0] || expected[1] != texel[1] || expected[2] != texel[2] ||
                              texel[3] != 255;
                }
            EXPECT_EQ(differ, 0);
        }
    }
}

// The faces as drawn: each side a gradient up from its own horizon to the top's deep blue, stars only away from
// the horizon, the moon on the face ahead alone, the ground dark and starless.
TEST(NightSkyFaces, SidesRiseFromTheirHorizonsToTheTopWithStarsAboveAndTheMoonAhead)
{
    // The second argument of NightSkyGradient runs from 0 at a side's horizon to 1 at its upper
    // edge. The top and the ground are sampled once, at the middle.
    float horizons[4][3], top[3], ground[3];
    NightSkyGradient(kNightSkyPosY, 0.5f, top);
    NightSkyGradient(kNightSkyNegY, 0.5f, ground);
    // Faces 0 to 3 are taken to be the four sides, so the face numbering has to keep them first.
    for (int face = 0; face < 4; ++face)
    {
        NightSkyGradient(face, 0.0f, horizons[face]);
        float upper[3];
        NightSkyGradient(face, 1.0f, upper);
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_FLOAT_EQ(upper[c], top[c]) << "the sides meet the top in its colour";
            EXPECT_GT(horizons[face][c], top[c]) << "brighter at the horizon";
        }
        // Only earlier faces are visited, as their horizons are already filled in; that compares
        // each of the six pairs once. A difference in red or in blue is enough.
        for (int other = 0; other < face; ++other)
            EXPECT_TRUE(horizons[face][0] != horizons[other][0] || horizons[face][2] != horizons[other][2])
                << "faces " << face << " and " << other << " are told apart";
    }
    int stars[kNightSkyFaceCount] = {}, moon[kNightSkyFaceCount] = {}, lowStars = 0;
    for (int face = 0; face < kNightSkyFaceCount; ++face)
        for (int row = 0; row < kNightSkyFaceSize; ++row)
            for (int column = 0; column < kNightSkyFaceSize; ++column)
            {
                uint8_t texel[4];
                NightSkyTexel(face, column, row, texel);
                EXPECT_EQ(texel[3], 255);
                float gradient[3];
                // Sampled at the texel's centre, half a row up, with row 0 next to the horizon.
                NightSkyGradient(face, (float(row) + 0.5f) / float(kNightSkyFaceSize), gradient);
                // The gradient is in byte units, so rounding moves a channel by at most 0.5: 100.4
                // stored as 100 still counts as plain. Whatever lies further off was drawn over
                // the gradient.
                const bool plain = std::abs(texel[0] - gradient[0]) <= 0.5f && std::abs(texel[1] - gradient[1]) <= 0.5f &&
                                   std::abs(texel[2] - gradient[2]) <= 0.5f;
                if (plain)
                    continue;
                // The moon is known by its exact colour, and any other texel off the gradient
                // counts as a star. If the moon's colour changes in the drawing code, it has to
                // change here too.
                const bool moonTexel = texel[0] == 236 && texel[1] == 232 && texel[2] == 204;
                // The conditional picks one of the two arrays, and the increment lands on this
                // face's entry in it.
                ++(moonTexel ? moon : stars)[face];
                // The top face has no horizon, so its first 16 rows may hold stars.
                lowStars += !moonTexel && face != kNightSkyPosY && row < 16;
            }
    // The area of such a disc is about 95, but whole texels are counted: around a centre on a
    // texel corner, each quarter has rows of 5, 5, 5, 4 and 3 texel centres within 5.5, and 4 * 22
    // = 88.
    EXPECT_EQ(moon[kNightSkyPosZ], 88) << "a disc of radius 5.5 texels";
    for (int face = 0; face < kNightSkyFaceCount; ++face)
    {
        if (face != kNightSkyPosZ)
        {
            EXPECT_EQ(moon[face], 0) << face;
        }
        if (face == kNightSkyNegY)
        {
            EXPECT_EQ(stars[face], 0);
        }
        else
        {
            // Only a lower bound, so stars can be moved or added without touching the test, while
            // a face that lost them fails.
            EXPECT_GT(stars[face], 20) << face;
        }
    }
    EXPECT_EQ(lowStars, 0);
    uint8_t outside[4];
    // Column kNightSkyFaceSize is one past the last. The array starts out unset, so the function
    // has to write black itself; a sum of 0 means all three channels are 0.
    NightSkyTexel(kNightSkyPosZ, kNightSkyFaceSize, 0, outside);
    EXPECT_EQ(outside[0] + outside[1] + outside[2], 0);
}
} // namespace
