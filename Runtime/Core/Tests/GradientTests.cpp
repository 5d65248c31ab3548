// Gradients: the default gradient and the packed lookup table.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/GradientPackedTable.h"
#include "Runtime/Core/Tests/GradientTestSupport.h"

using GradientTests::RedToBlue;

namespace
{
ColorRGBA32 Unpack(uint32_t packed)
{
    ColorRGBA32 color;
    std::memcpy(&color, &packed, sizeof(color));
    return color;
}

} // namespace

TEST(Gradient, DefaultGradient)
{
    const GradientNEW g;
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    for (int i = 0; i < 8; ++i)
    {
        const uint8_t expected = i < 2 ? 255 : 0;
        EXPECT_EQ(g.m_Keys[i].r, expected);
        EXPECT_EQ(g.m_Keys[i].a, expected);
        EXPECT_EQ(g.m_ColorTimes[i], i == 1 ? 65535 : 0);
        EXPECT_EQ(g.m_AlphaTimes[i], i == 1 ? 65535 : 0);
    }
}

TEST(Gradient, PackedTableRedToBlue)
{
    PackedGradientTable table;
    BuildPackedGradientTable(RedToBlue(), table);
    ASSERT_EQ(table.count, 3);
    EXPECT_EQ(table.times[0], 0u);
    EXPECT_EQ(table.times[1], 32768u);
    EXPECT_EQ(table.times[2], 65535u);

    const ColorRGBA32 start = Unpack(table.colors[0]);
    const ColorRGBA32 mid = Unpack(table.colors[1]);
    const ColorRGBA32 end = Unpack(table.colors[2]);
    EXPECT_EQ(start.r, 255);
    EXPECT_EQ(start.b, 0);
    EXPECT_EQ(mid.r, 127);
    EXPECT_EQ(mid.g, 0);
    EXPECT_EQ(mid.b, 127);
    EXPECT_EQ(mid.a, 255);
    EXPECT_EQ(end.r, 0);
    EXPECT_EQ(end.b, 255);
    EXPECT_EQ(table.reciprocalGaps[1], 16777216u / 32768u + 1u);
    EXPECT_EQ(table.reciprocalGaps[2], 16777216u / 32767u + 1u);
}

TEST(Gradient, PackedTableTimesAndWeights)
{
    // Colour and alpha keys sharing 0 and 65535: two entries.
    PackedGradientTable table;
    BuildPackedGradientTable(GradientNEW(), table);
    EXPECT_EQ(table.count, 2);
    EXPECT_EQ(Unpack(table.colors[0]).g, 255);

    // The collected times (1000, 3000, 0, 2000, 3000) come out distinct and ascending; alpha runs on its own
    // keys.
    GradientNEW g;
    g.m_Keys[0] = ColorRGBA32{0, 0, 0, 0};
    g.m_Keys[1] = ColorRGBA32{0, 200, 0, 100};
    g.m_Keys[2] = ColorRGBA32{0, 0, 0, 200};
    g.m_ColorTimes[0] = 1000;
    g.m_ColorTimes[1] = 3000;
    g.m_NumColorKeys = 2;
    g.m_AlphaTimes[0] = 0;
    g.m_AlphaTimes[1] = 2000;
    g.m_AlphaTimes[2] = 3000;
    g.m_NumAlphaKeys = 3;
    BuildPackedGradientTable(g, table);
    ASSERT_EQ(table.count, 4);
    const uint32_t expectedTimes[] = {0, 1000, 2000, 3000};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(table.times[i], expectedTimes[i]);
    EXPECT_EQ(Unpack(table.colors[0]).g, 0);   // clamped to the first colour key
    EXPECT_EQ(Unpack(table.colors[2]).g, 100); // halfway: f = 128
    EXPECT_EQ(Unpack(table.colors[3]).g, 200);
    EXPECT_EQ(Unpack(table.colors[1]).a, 50); // halfway between the alpha keys at 0 and 2000
    EXPECT_EQ(Unpack(table.colors[3]).a, 200);
    EXPECT_EQ(table.reciprocalGaps[1], 16777216u / 1000u + 1u);

    // Two colour keys at one time: weight 0 rather than a division by zero.
    GradientNEW same;
    same.m_Keys[0] = ColorRGBA32{10, 10, 10, 255};
    same.m_Keys[1] = ColorRGBA32{250, 250, 250, 255};
    same.m_ColorTimes[0] = same.m_ColorTimes[1] = 500;
    BuildPackedGradientTable(same, table);
    ASSERT_EQ(table.count, 3);
    EXPECT_EQ(Unpack(table.colors[1]).r, 10);

    // Fewer than two colour keys: white, with the alpha keys' alpha.
    GradientNEW noColor;
    noColor.m_NumColorKeys = 1;
    noColor.m_Keys[1].a = 0;
    BuildPackedGradientTable(noColor, table);
    EXPECT_EQ(Unpack(table.colors[1]).r, 255);
    EXPECT_EQ(Unpack(table.colors[1]).a, 0);
}

TEST(Gradient, PackedTableLimitsKeyCounts)
{
    // Counts past the arrays are read as 8 keys, so nothing beyond the keys is touched.
    GradientNEW g;
    for (int i = 0; i < 8; ++i)
    {
        g.m_ColorTimes[i] = uint16_t(i * 8000);
        g.m_AlphaTimes[i] = uint16_t(i * 8000 + 4000);
        g.m_Keys[i] = ColorRGBA32{uint8_t(i * 30), 0, 0, 255};
    }
    g.m_NumColorKeys = 255;
    g.m_NumAlphaKeys = 9;
    PackedGradientTable table;
    BuildPackedGradientTable(g, table);
    EXPECT_EQ(table.count, 16);
    for (int i = 1; i < 16; ++i)
        EXPECT_LT(table.times[i - 1], table.times[i]);
}
