// The stored settings of the modules whose behaviour comes later: defaults, the layout each writes and reads
// back, and their after-load checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/ColorModules.h"
#include "Runtime/Particles/Modules/ForceModules.h"
#include "Runtime/Particles/Modules/InheritVelocityModule.h"
#include "Runtime/Particles/Modules/RotationModules.h"
#include "Runtime/Particles/Modules/SizeModules.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/Tests/ParticleModuleTestSupport.h"

using ParticleModuleTests::Read;
using ParticleModuleTests::Write;

namespace
{
/// The bytes of one stored min-max curve and one min-max gradient at their defaults.
size_t CurveBytes()
{
    // The size is measured through the same `Write` the modules go through, so the sums in the
    // round-trip test follow the curve's own layout instead of repeating it as a number.
    MinMaxCurve curve;
    return Write(curve).size();
}
size_t GradientBytes()
{
    MinMaxGradient gradient;
    return Write(gradient).size();
}

/// `module` is disabled by default, writes `expectedSize` bytes and reads back into a fresh one with the
/// changes `change` made, as `check` sees them.
template <class Module, class Change, class Check>
void ExpectRoundTrip(const char* name, size_t expectedSize, Change change, Check check)
{
    Module written;
    EXPECT_FALSE(written.GetEnabled()) << name;
    // Enabled is the opposite of the default just checked, so a set flag after the read shows that
    // it travelled through the bytes.
    written.SetEnabled(true);
    change(written);
    const std::vector<uint8_t> bytes = Write(written);
    // A field missing from both the writing and the reading could go unnoticed by `check`; the
    // byte count catches it.
    EXPECT_EQ(bytes.size(), expectedSize) << name;
    // A second instance starts from the defaults, so whatever `change` altered can only reach it
    // through the bytes.
    Module read;
    Read(bytes, read);
    EXPECT_TRUE(read.GetEnabled()) << name;
    EXPECT_TRUE(check(read)) << name;
}
} // namespace

// Each expected size is a sum of parts: `c` per stored curve, `g` per gradient, plain numbers for
// the fixed-size fields. External forces, for example, take 8 bytes, 4 of them the float
// multiplier. A change to a module's layout has to change its sum here too.
TEST(ModuleSettings, EachModuleWritesItsLayoutAndReadsItBack)
{
    const size_t c = CurveBytes(), g = GradientBytes();
    ExpectRoundTrip<ClampVelocityModule>(
        "limit velocity", 4 + 4 * c + 4 + 4,
        [](auto& m)
        {
            m.dampen = 0.25f;
            m.inWorldSpace = true;
        },
        [](auto& m) { return m.dampen == 0.25f && m.inWorldSpace && !m.separateAxis; });
    ExpectRoundTrip<ColorModule>(
        "colour", 4 + g,
        [](auto& m) {
            // Four different channel values make a swapped channel order visible: only the right
            // one leaves 3 in `b`.
            m.gradient.maxColor = ColorRGBA32{1, 2, 3, 4};
        },
        [](auto& m) { return m.gradient.maxColor.b == 3; });
    ExpectRoundTrip<ColorBySpeedModule>(
        "colour by speed", 4 + g + 8,
        [](auto& m) {
            m.range = Vector2f{2.0f, 9.0f};
        },
        [](auto& m) { return m.range.x == 2.0f && m.range.y == 9.0f; });
    ExpectRoundTrip<ForceModule>(
        "force", 4 + 3 * c + 4,
        [](auto& m)
        {
            m.z.scalar = -3.0f;
            m.randomizePerFrame = true;
        },
        [](auto& m) { return m.z.scalar == -3.0f && m.randomizePerFrame && !m.inWorldSpace; });
    ExpectRoundTrip<ExternalForcesModule>(
        "external forces", 8, [](auto& m) { m.multiplier = 4.0f; }, [](auto& m) { return m.multiplier == 4.0f; });
    ExpectRoundTrip<InheritVelocityModule>(
        "inherit velocity", 8 + c, [](auto& m) { m.m_Mode = 1; }, [](auto& m) { return m.m_Mode == 1; });
    ExpectRoundTrip<RotationModule>(
        "rotation", 4 + 3 * c + 4, [](auto& m) { m.separateAxes = true; }, [](auto& m) { return m.separateAxes; });
    ExpectRoundTrip<RotationBySpeedModule>(
        "rotation by speed", 4 + 3 * c + 4 + 8,
        [](auto& m) {
            m.range = Vector2f{1.0f, 3.0f};
        },
        [](auto& m) { return m.range.y == 3.0f; });
    ExpectRoundTrip<SizeModule>(
        "size", 4 + c, [](auto& m) { m.curve.scalar = 2.0f; },
        [](auto& m) { return m.curve.scalar == 2.0f && m.curve.isOptimized; });
    ExpectRoundTrip<SizeBySpeedModule>(
        "size by speed", 4 + c + 8,
        [](auto& m) {
            m.range = Vector2f{0.5f, 4.0f};
        },
        [](auto& m) { return m.range.x == 0.5f; });
    ExpectRoundTrip<VelocityModule>(
        "velocity", 4 + 3 * c + 4, [](auto& m) { m.inWorldSpace = true; }, [](auto& m) { return m.inWorldSpace; });
    // `cycles` is left alone by the change, so its 1 shows a default coming through unharmed
    // beside the altered fields.
    ExpectRoundTrip<UVModule>(
        "texture sheet", 4 + c + 5 * 4 + 4,
        [](auto& m)
        {
            m.tilesY = 4;
            m.randomRow = false;
        },
        [](auto& m) { return m.tilesY == 4 && !m.randomRow && m.cycles == 1.0f; });
}

TEST(ModuleSettings, AfterLoadChecksRepairRangesLimitsAndTheSheet)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct RangeCase
    {
        float x, y;
        // A reversed range is opened by 0.001 from the end that stays. For 5 to 2, the start
        // repair keeps the 2 and moves the start to 1.999, while the end repair keeps the 5 and
        // moves the end to 5.001.
        float startRepaired, endRepaired; // start repair (colour and size by speed), end repair (rotation)
        // The expected return value of `CheckConsistency`: true for the NaN range, which falls
        // back to 0 to 1, but false for the reversed one, although that is repaired as well.
        bool replaced;
    };
    const RangeCase ranges[] = {
        {0.0f, 1.0f, 0.0f, 1.0f, false},
        {5.0f, 2.0f, 1.999f, 5.001f, false},
        {nan, 1.0f, 0.0f, 1.0f, true},
    };
    for (const RangeCase& r : ranges)
    {
        SizeBySpeedModule size;
        ColorBySpeedModule colour;
        RotationBySpeedModule rotation;
        size.range = colour.range = rotation.range = Vector2f{r.x, r.y};
        EXPECT_EQ(size.CheckConsistency(), r.replaced);
        EXPECT_EQ(colour.CheckConsistency(), r.replaced);
        EXPECT_EQ(rotation.CheckConsistency(), r.replaced);
        // Only the end each module moves is compared: the start for size and colour, the end for
        // rotation.
        EXPECT_NEAR(size.range.x, r.startRepaired, 1e-6f) << r.x;
        EXPECT_NEAR(colour.range.x, r.startRepaired, 1e-6f) << r.x;
        EXPECT_NEAR(rotation.range.y, r.endRepaired, 1e-6f) << r.x;
    }

    ClampVelocityModule limit;
    // Three kinds of bad value at once: a damping above 1 is cut to 1, a negative limit is raised
    // to 0, and a NaN curve scalar becomes 1.
    limit.dampen = 2.0f;
    limit.magnitude.scalar = -1.0f;
    limit.x.scalar = nan;
    EXPECT_TRUE(limit.CheckConsistency());
    EXPECT_EQ(limit.dampen, 1.0f);
    EXPECT_EQ(limit.magnitude.scalar, 0.0f);
    EXPECT_EQ(limit.x.scalar, 1.0f);
    EXPECT_TRUE(limit.magnitude.isOptimized);

    // The first row exceeds the upper limits: row 9 of 3 becomes 2, the last index, and 2.7 cycles
    // drop to the whole number 2. The second goes below the lower limits, where 0 tiles and 0.5
    // cycles both become 1. The third shows NaN turning into 1 while valid fields stay as they
    // were.
    struct SheetCase
    {
        int32_t tilesY, rowIndex, animationType;
        float cycles, frameScalar;
        int32_t expectedTilesY, expectedRow, expectedType;
        float expectedCycles, expectedFrame;
    };
    const SheetCase sheets[] = {
        {3, 9, 5, 2.7f, 3.0f, 3, 2, 1, 2.0f, 1.0f},
        {0, -4, -1, 0.5f, -1.0f, 1, 0, 0, 1.0f, 0.0f},
        {4, 1, 1, nan, nan, 4, 1, 1, 1.0f, 1.0f},
    };
    for (const SheetCase& s : sheets)
    {
        UVModule sheet;
        sheet.tilesX = 0;
        sheet.tilesY = s.tilesY;
        sheet.rowIndex = s.rowIndex;
        sheet.animationType = s.animationType;
        sheet.cycles = s.cycles;
        sheet.frameOverTime.scalar = s.frameScalar;
        sheet.CheckConsistency();
        EXPECT_EQ(sheet.tilesX, 1);
        EXPECT_EQ(sheet.tilesY, s.expectedTilesY);
        EXPECT_EQ(sheet.rowIndex, s.expectedRow);
        EXPECT_EQ(sheet.animationType, s.expectedType);
        EXPECT_EQ(sheet.cycles, s.expectedCycles);
        EXPECT_EQ(sheet.frameOverTime.scalar, s.expectedFrame);
    }

    // Older data's inherited share: a positive one enables the module with a constant share.
    InheritVelocityModule inherit;
    // Set beforehand to show that taking the old share leaves the mode alone.
    inherit.m_Mode = 1;
    inherit.TakeLegacyShare(0.0f);
    EXPECT_FALSE(inherit.GetEnabled());
    inherit.TakeLegacyShare(0.4f);
    EXPECT_TRUE(inherit.GetEnabled());
    // The two arguments are arbitrary: a constant curve gives 0.4 whatever it is evaluated at.
    EXPECT_EQ(inherit.m_Curve.Evaluate(0.7f, 0.3f), 0.4f);
    EXPECT_EQ(inherit.m_Mode, 1);
}
