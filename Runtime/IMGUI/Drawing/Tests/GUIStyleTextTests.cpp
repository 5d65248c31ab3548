// A style's text through the text module with a real font: the measured size is the laid-out text plus the
// content inset (the fixed sizes first, a line for empty content), the minimum width of wrapped text is at most
// 32 plus the inset, the height at a narrow width grows by whole lines, and the cursor sits at the content
// rectangle moved by the content and clip offsets, which the index at a point takes off again. Without the text
// module nothing is measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Runtime/IMGUI/Drawing/GUIStyleText.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Text/Cache/GeneratedTextMeshCache.h"
#include "Runtime/Text/Module/TextRenderingModule.h"
#include "Runtime/Text/Tests/FontTestSupport.h"

namespace GUIStyleTextTests
{
class GUIStyleText : public TextTests::FontFixture
{
protected:
    void SetUp() override
    {
        TextTests::FontFixture::SetUp();
        StartTextRenderingModule();
        font = NewDynamicFont(TextTests::kRegularFontPath, 16);
        style.m_Font = font->GetInstanceID();
        style.m_Padding = RectOffset{2, 3, 4, 5};
    }
    void TearDown() override
    {
        EndTextRenderingModule();
        TextTests::FontFixture::TearDown();
    }
    GUIContentNative Text(const std::u16string& text) const
    {
        GUIContentNative content;
        content.text = text;
        return content;
    }
    /// The unwrapped size the module lays the text out at.
    Vector2f Unwrapped(const std::u16string& text)
    {
        return GUIStyleTextSize(GUIStyleRequestText(style, state, Text(text), 0.0f, ColorRGBA32{255, 255, 255, 255}));
    }

    TextRendering::Font* font = nullptr;
    GUIStyle style;
    GUIDisplayState state;
};

TEST_F(GUIStyleText, TheSizeIsTheLaidOutTextPlusTheInsetAfterTheFixedSizesAndALineForEmptyContent)
{
    const std::u16string hello = u"Hello";
    const Vector2f text = Unwrapped(hello);
    ASSERT_GT(text.x, 0.0f);
    ASSERT_GT(text.y, 0.0f);
    const Vector2f size = GUIStyleCalcSize(style, state, Text(hello), Vector2f{});
    EXPECT_EQ(size.x, text.x + 5.0f);
    EXPECT_EQ(size.y, text.y + 9.0f);
    const float line = GUIStyleGetLineHeight(style);
    EXPECT_EQ(line, font->GetLineSpacing());
    const Vector2f empty = GUIStyleCalcSize(style, state, GUIContentNative{}, Vector2f{});
    EXPECT_EQ(empty.y, line + 9.0f) << "empty content with the image left is a line high";
    style.m_FixedWidth = 70.0f;
    EXPECT_EQ(GUIStyleCalcSize(style, state, Text(hello), Vector2f{}).x, 70.0f);
    style.m_FixedHeight = 12.0f;
    const Vector2f fixed = GUIStyleCalcSize(style, state, Text(u"a much longer caption than the box"), Vector2f{});
    EXPECT_EQ(fixed.x, 70.0f);
    EXPECT_EQ(fixed.y, 12.0f);
}

TEST_F(GUIStyleText, WrappedTextIsAtMost32WideAtLeastAndGrowsByLinesAtANarrowWidth)
{
    const std::u16string text = u"words that wrap onto several lines";
    const float unwrapped = Unwrapped(text).x;
    ASSERT_GT(unwrapped, 100.0f);
    float minWidth = -1.0f, maxWidth = -1.0f;
    GUIStyleCalcMinMaxWidth(style, state, Text(text), minWidth, maxWidth);
    EXPECT_EQ(minWidth, maxWidth) << "without word wrap the minimum is the maximum";
    EXPECT_EQ(maxWidth, unwrapped + 5.0f);
    style.m_WordWrap = true;
    GUIStyleCalcMinMaxWidth(style, state, Text(text), minWidth, maxWidth);
    EXPECT_EQ(minWidth, 32.0f + 5.0f);
    EXPECT_EQ(maxWidth, unwrapped + 5.0f);
    const float wide = GUIStyleCalcHeight(style, state, Text(text), unwrapped + 100.0f);
    const float narrow = GUIStyleCalcHeight(style, state, Text(text), 80.0f);
    EXPECT_EQ(wide, Unwrapped(text).y + 9.0f);
    EXPECT_GE(narrow - 9.0f, 3.0f * font->GetLineSpacing() - 1.0f) << "three lines or more at 80 points";
}

TEST_F(GUIStyleText, TheCursorSitsInTheContentRectangleMovedByTheContentAndClipOffsets)
{
    const std::u16string text = u"ab";
    style.m_ContentOffset = Vector2f{10.0f, 20.0f};
    style.m_ClipOffset = Vector2f{-3.0f, -4.0f};
    const Rectf rect{100.0f, 50.0f, 200.0f, 40.0f};
    const Vector2f first = GUIStyleGetCursorPixelPosition(style, state, rect, Text(text), 0);
    EXPECT_EQ(first.x, 100.0f + 2.0f + 10.0f - 3.0f);
    EXPECT_EQ(first.y, 50.0f + 4.0f + 20.0f - 4.0f);
    const Vector2f last = GUIStyleGetCursorPixelPosition(style, state, rect, Text(text), 2);
    EXPECT_EQ(last.x, first.x + Unwrapped(text).x);
}

TEST_F(GUIStyleText, TheIndexAtAPointUndoesTheOffsetsTheCursorPositionAdds)
{
    const std::u16string text = u"Hello world";
    style.m_ContentOffset = Vector2f{10.0f, 20.0f};
    style.m_ClipOffset = Vector2f{-3.0f, -4.0f};
    const Rectf rect{100.0f, 50.0f, 300.0f, 40.0f};
    const float lineHeight = GUIStyleGetLineHeight(style);
    for (int32_t index = 0; index < int32_t(text.size()); ++index)
    {
        // Just right of the cursor before the character, half a line down: that character.
        const Vector2f p = GUIStyleGetCursorPixelPosition(style, state, rect, Text(text), index);
        EXPECT_EQ(GUIStyleGetCursorStringIndex(style, state, rect, Text(text), Vector2f{p.x + 0.5f, p.y + lineHeight * 0.5f}),
                  index);
    }
    // Past the text's end: the end.
    const Vector2f end = GUIStyleGetCursorPixelPosition(style, state, rect, Text(text), int32_t(text.size()));
    EXPECT_EQ(GUIStyleGetCursorStringIndex(style, state, rect, Text(text), Vector2f{end.x + 50.0f, end.y + 2.0f}),
              int32_t(text.size()));
}

TEST_F(GUIStyleText, WithoutTheTextModuleNothingIsMeasured)
{
    EndTextRenderingModule();
    float minWidth = -1.0f, maxWidth = -2.0f;
    GUIStyleCalcMinMaxWidth(style, state, Text(u"Hello"), minWidth, maxWidth);
    EXPECT_EQ(minWidth, -1.0f);
    EXPECT_EQ(maxWidth, -2.0f);
    EXPECT_EQ(GUIStyleRequestText(style, state, Text(u"Hello"), 0.0f, ColorRGBA32{255, 255, 255, 255}), nullptr);
    const Vector2f position = GUIStyleGetCursorPixelPosition(style, state, Rectf{5, 5, 50, 20}, Text(u"Hello"), 1);
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.y, 0.0f);
    EXPECT_EQ(GUIStyleGetCursorStringIndex(style, state, Rectf{5, 5, 50, 20}, Text(u"Hello"), Vector2f{30, 10}), 0);
}
} // namespace GUIStyleTextTests
