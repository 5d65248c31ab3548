// The texture-sheet module's sheet positions: a stored row past the sheet, random rows, the row draw that
// reaches 1, and what the renderer's evaluation writes when the module writes nothing.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/Tests/ParticleGeometryTestSupport.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using ParticleGeometryTests::FillParticles;
using ParticleSystemTests::SetConstant;

namespace
{
/// Whose row draw for the sheet module is exactly 1.
constexpr uint32_t kSeedDrawingRowOne = 148879;

// Frames start at -1, below the sheet, so a particle the module leaves out fails the range checks
// instead of passing by chance. Update has to return true, which a module that writes nothing
// would not do.
std::vector<float> SheetPositions(const UVModule& module, const ParticleSystemParticles& particles)
{
    std::vector<float> frames(particles.GetCount(), -1.0f);
    EXPECT_TRUE(module.Update(particles, frames.data(), 0, frames.size()));
    return frames;
}
} // namespace

TEST(UVModuleUpdate, ARowStaysWithinItsTilesWhateverRowWasStored)
{
    ParticleSystemParticles particles;
    FillParticles(particles, 64);
    // Lifetimes from 0 to 94.5 in steps of 1.5 spread the particles over many ages, so the bounds
    // below are tested at more than one point of life.
    for (size_t i = 0; i < 64; ++i)
        particles.lifetime[i] = float(i) * 1.5f;
    struct Case
    {
        const char* name;
        int32_t animationType;
        float frame;
        float cycles;
        int32_t tilesY, rowIndex;
        bool randomRow;
        float low, high; ///< every position in [low, high)
    };
    // In single-row mode the position is (row + frame) / tilesY. Row 9 of 4 is held at row 3, so a
    // frame of 0.5 gives 3.5 / 4 = 0.875, and 0.999 gives 0.99975, still below 1. A random row
    // with frame 0.25 lies between 0.0625 and 0.8125.
    const Case cases[] = {
        {"row 9 of 4 is the last", UVModule::kSingleRow, 0.5f, 1.0f, 4, 9, false, 0.875f, 0.875f + 1e-6f},
        {"the last row's end", UVModule::kSingleRow, 0.999f, 1.0f, 4, 9, false, 0.75f, 1.0f},
        {"random rows", UVModule::kSingleRow, 0.25f, 1.0f, 4, 0, true, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UVModule module;
        module.SetEnabled(true);
        module.animationType = c.animationType;
        SetConstant(module.frameOverTime, c.frame);
        module.cycles = c.cycles;
        module.tilesX = 2;
        module.tilesY = c.tilesY;
        module.rowIndex = c.rowIndex;
        module.randomRow = c.randomRow;
        module.CheckConsistency();
        for (float s : SheetPositions(module, particles))
        {
            EXPECT_GE(s, c.low);
            EXPECT_LT(s, c.high);
        }
    }
}

TEST(UVModuleUpdate, ARandomRowDrawOfOneShowsTheLastRowNotOneBelowTheSheet)
{
    ParticleSystemParticles particles;
    FillParticles(particles, 2);
    particles.randomSeed[0] = particles.randomSeed[1] = kSeedDrawingRowOne;
    // The second particle gets a lifetime of its own but shares the seed, so equal positions show
    // that the row comes from the seed and not from the age.
    particles.lifetime[1] = 80.0f;
    UVModule module;
    module.SetEnabled(true);
    module.animationType = UVModule::kSingleRow;
    module.randomRow = true;
    module.tilesX = 3;
    module.tilesY = 4;
    SetConstant(module.frameOverTime, 0.5f);
    const std::vector<float> s = SheetPositions(module, particles);
    // Half-way through row 3 of 4: without the clamp the row would be 4 and s 1.125.
    EXPECT_NEAR(s[0], 0.875f, 1e-6f);
    EXPECT_EQ(s[1], s[0]) << "the same seed shows the same row and frame";
}

// Positions are preset to -1 and the expected value is 0, so the evaluation itself has to write
// the zeros; leaving the buffer alone would fail.
TEST(UVModuleUpdate, TheRenderersEvaluationZeroesTheSheetWhereTheModuleWritesNothing)
{
    ParticleSystemParticles particles;
    FillParticles(particles, 3);
    UVModule module;
    SetConstant(module.frameOverTime, 0.5f);
    module.cycles = 1.0f;
    ParticleRenderModules modules;
    modules.uv = &module;
    struct Case
    {
        const char* name;
        bool enabled;
        int32_t animationType;
        float expected;
    };
    // With one cycle over the whole sheet the constant frame 0.5 is the position itself. The type
    // 7 is set directly and CheckConsistency is not called, so the value reaches the evaluation as
    // it is.
    const Case cases[] = {
        {"enabled", true, UVModule::kWholeSheet, 0.5f},
        {"disabled", false, UVModule::kWholeSheet, 0.0f},
        {"an animation type set out of range", true, 7, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One module serves all the cases, so both the enabled state and the type are set anew in
        // each round.
        module.SetEnabled(c.enabled);
        module.animationType = c.animationType;
        std::vector<ColorRGBA32> colors(3);
        std::vector<float> sizes(3), frames(3, -1.0f);
        ParticleSystem::EvaluateRenderAttributes(modules, particles, colors.data(), sizes.data(), frames.data(), 0, 3);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(frames[i], c.expected) << i;
            EXPECT_EQ(sizes[i], 1.0f) << "sizes are the particles' own";
            EXPECT_EQ(colors[i].a, 255) << "colours are the particles' own";
        }
    }
}
