// The sizes a style gives content: image and text combined by image position and fitted into a maximum size,
// empty content a line high, the inset and the fixed sizes; the height at a width; the minimum and maximum
// widths with and without word wrap.
#include <gtest/gtest.h>

#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/Styles/GUIStyleMeasure.h"
#include "Runtime/IMGUI/Styles/GUIStylePlan.h"

namespace
{
// Runs the three measuring functions over tables of cases, with one loop per table and the failing
// row named in the message. The styles come from InsetStyle, whose padding adds 8 to a width and 4
// to a height, so an expected value is the combined content plus that inset unless a size is
// fixed. Content builds the measured input from plain sizes. No font or texture is needed, because
// the functions take sizes that were already measured.
constexpr float kLineHeight = 14.0f;

GUIStyle InsetStyle(int32_t imagePosition)
{
    GUIStyle style;
    style.m_Padding = RectOffset{4, 4, 2, 2};
    style.m_ImagePosition = imagePosition;
    return style;
}

GUIMeasuredContent Content(Vector2f text, Vector2f image)
{
    GUIMeasuredContent content;
    // One positive side is enough for text, while an image needs both, so (0, 0) stands for a
    // missing part.
    content.hasText = text.x > 0.0f || text.y > 0.0f;
    content.textSize = text;
    content.hasImage = image.x > 0.0f && image.y > 0.0f;
    content.imageSize = image;
    return content;
}

TEST(GUIStyleMeasure, SizeCombinesTextAndImageByImagePositionWithinTheMaximum)
{
    // The sizes are chosen so that the image positions give different results: 46 by 16 side by
    // side and 30 by 26 stacked, before the inset.
    const Vector2f text{30, 10}, icon{16, 16}, none{0, 0};
    const struct
    {
        const char* what;
        int32_t imagePosition;
        // A zero in maxSize or fixed leaves that axis free, so a row can limit or fix one axis
        // alone. For image left with a maximum height of 8, the icon becomes 8 by 8, and the
        // result is 30 + 8 + 8 = 46 by 10 + 4 = 14.
        Vector2f text, image, maxSize, fixed, want;
    } cases[] = {
        {"empty content is a line high", kGUIImageLeft, none, none, none, none, {8, 18}},
        {"empty content shown as an image has no line", kGUIImageOnly, none, none, none, none, {8, 4}},
        {"both fixed sizes whatever the content", kGUIImageLeft, text, icon, none, {50, 20}, {50, 20}},
        {"a fixed width alone", kGUITextOnly, text, none, none, {100, 0}, {100, 14}},
        {"text only", kGUITextOnly, text, icon, none, none, {38, 14}},
        {"image only", kGUIImageOnly, text, icon, none, none, {24, 20}},
        {"image left, unconstrained", kGUIImageLeft, text, icon, none, none, {54, 20}},
        {"image left, too tall: scaled to the height keeping its aspect", kGUIImageLeft, text, icon, {0, 8}, none,
         {46, 14}},
        {"image left, too wide: the image takes what the text leaves", kGUIImageLeft, text, icon, {40, 0}, none,
         {48, 14}},
        {"image left, both: the smaller ratio wins", kGUIImageLeft, text, icon, {40, 8}, none, {46, 14}},
        {"image above, unconstrained", kGUIImageAbove, text, icon, none, none, {38, 30}},
        {"image above, too tall: the image takes what the text leaves", kGUIImageAbove, text, icon, {0, 20}, none,
         {38, 24}},
        {"image above, text wider than the maximum", kGUIImageAbove, text, icon, {20, 0}, none, {38, 34}},
        {"an image position outside its codes", 7, text, icon, none, none, {8, 4}},
    };
    for (const auto& c : cases)
    {
        GUIStyle style = InsetStyle(c.imagePosition);
        // A fixed value of 0 counts as not set, so rows without fixed sizes go through the same
        // assignment.
        style.m_FixedWidth = c.fixed.x;
        style.m_FixedHeight = c.fixed.y;
        const Vector2f got = CombineGUIStyleSize(style, Content(c.text, c.image), kLineHeight, c.maxSize);
        EXPECT_FLOAT_EQ(got.x, c.want.x) << c.what;
        EXPECT_FLOAT_EQ(got.y, c.want.y) << c.what;
    }
}

TEST(GUIStyleMeasure, HeightAtAWidthCombinesByImagePosition)
{
    // Side by side the taller part counts, 16 + 4 = 20; stacked both do, 10 + 16 + 4 = 30.
    const GUIMeasuredContent content = Content({30, 10}, {16, 16});
    // Code 9 is no image position and leaves the inset of 4. The fixed height of 25 comes back
    // without the inset.
    const struct
    {
        int32_t imagePosition;
        float fixedHeight;
        float want;
    } cases[] = {{kGUIImageLeft, 0, 20}, {kGUIImageAbove, 0, 30}, {kGUIImageOnly, 0, 20},
                 {kGUITextOnly, 0, 14},  {9, 0, 4},               {kGUIImageAbove, 25, 25}};
    for (const auto& c : cases)
    {
        GUIStyle style = InsetStyle(c.imagePosition);
        style.m_FixedHeight = c.fixedHeight;
        EXPECT_FLOAT_EQ(CombineGUIStyleHeight(style, content), c.want) << c.imagePosition;
    }
}

TEST(GUIStyleMeasure, MinimumAndMaximumWidthsFollowWordWrapAndTheImage)
{
    // In the image left row the wrapped minimum is 32 + 16 + 8 = 56 and the maximum 100 + 16 + 8 =
    // 124. In the image above row the image of 150 exceeds both text widths, so both become 158.
    const struct
    {
        const char* what;
        int32_t imagePosition;
        bool wordWrap;
        float fixedWidth;
        Vector2f text, image;
        float wantMin, wantMax;
    } cases[] = {
        {"no wrap: the minimum is the maximum", kGUITextOnly, false, 0, {100, 10}, {0, 0}, 108, 108},
        {"wrapped: the minimum is at most 32", kGUITextOnly, true, 0, {100, 10}, {0, 0}, 40, 108},
        {"wrapped short text", kGUITextOnly, true, 0, {20, 10}, {0, 0}, 28, 28},
        {"image left adds the image", kGUIImageLeft, true, 0, {100, 10}, {16, 16}, 56, 124},
        {"image above raises both to the image", kGUIImageAbove, true, 0, {100, 10}, {150, 16}, 158, 158},
        {"image only is the image", kGUIImageOnly, false, 0, {100, 10}, {16, 16}, 24, 24},
        {"a fixed width is both", kGUIImageLeft, true, 70, {100, 10}, {16, 16}, 70, 70},
    };
    for (const auto& c : cases)
    {
        GUIStyle style = InsetStyle(c.imagePosition);
        style.m_WordWrap = c.wordWrap;
        style.m_FixedWidth = c.fixedWidth;
        // No row expects a negative width, so an output that was left unwritten fails the
        // comparison.
        float low = -1, high = -1;
        // An assertion and not an expectation: the widths mean nothing if the call fails, so the
        // test stops there.
        ASSERT_TRUE(CombineGUIStyleMinMaxWidth(style, Content(c.text, c.image), true, low, high)) << c.what;
        EXPECT_FLOAT_EQ(low, c.wantMin) << c.what;
        EXPECT_FLOAT_EQ(high, c.wantMax) << c.what;
    }
    // Text that could not be measured leaves the widths as they were.
    float low = -1, high = -2;
    // The style has no fixed width, so the call gets as far as the test of textMeasured. The
    // different start values also show that the two outputs were not swapped or set alike.
    EXPECT_FALSE(CombineGUIStyleMinMaxWidth(InsetStyle(kGUITextOnly), Content({100, 10}, {0, 0}), false, low, high));
    // Exact comparison is right here because no arithmetic may have touched the value.
    EXPECT_EQ(low, -1);
    EXPECT_EQ(high, -2);
}
} // namespace
