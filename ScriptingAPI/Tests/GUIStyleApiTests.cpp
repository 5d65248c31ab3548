// The managed GUI style over the native record it owns (defaults, the cached state and offset handles,
// copies, the sizes computed from its settings, a style without a record), the GUI content's scratch
// contents, the text-editing state's starting values and the managed clip stack calls.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Platform/Tollan/Object.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Text/Fonts/Font.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Strings.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

namespace GUIStyleApiCases
{
namespace QE = QuarnEngine;
using QuarnEngine::operator""_ms;

// Drives managed GUI objects and compares what they report with the native record behind them. A
// managed style holds an untyped pointer to its record, and the state and offset handles it gives
// out point inside that same record, so a write through a handle is a write to the style. SetUp
// starts the engine API before a test body runs, so NewStyle can create objects there. Record then
// opens the native side for direct reads and writes. The clip test also sets up GUI states and a
// pass around its calls and takes both down again.
class GUIStyleApi : public ::testing::Test
{
protected:
    void SetUp() override { EngineApiTests::StartEngineApi(); }
    static QE::GUIStyle* NewStyle() { return QE::New<QE::GUIStyle>().Get(); }
    // The global GUIStyle is the native record, not the managed class of the same name. The
    // pointer is dereferenced unchecked, so this must not be called once Finalize has set m_Ptr to
    // null.
    static ::GUIStyle& Record(QE::GUIStyle* style) { return *static_cast<::GUIStyle*>(style->m_Ptr); }
};

TEST_F(GUIStyleApi, ANewStyleStretchesInWidthOnlyWithRichTextOpaqueBlackTextAndNoBackground)
{
    QE::GUIStyle* style = NewStyle();
    ASSERT_NE(style->m_Ptr, nullptr);
    EXPECT_TRUE(style->get_stretchWidth());
    EXPECT_FALSE(style->get_stretchHeight());
    EXPECT_TRUE(style->get_richText());
    EXPECT_FALSE(style->get_wordWrap());
    EXPECT_EQ(style->get_fixedWidth(), 0.0f);
    EXPECT_EQ(style->get_fontSize(), 0);
    EXPECT_EQ(style->get_font().Get(), nullptr);
    EXPECT_EQ(tollan::StringToUTF8(style->get_name()), "");
    EXPECT_EQ(style->get_Internal_clipOffset().x, 0.0f);
    for (QE::GUIStyleState* state :
         {style->get_plainState().Get(), style->get_hoverState().Get(), style->get_pressedState().Get(),
          style->get_focusState().Get(), style->get_onPlainState().Get(), style->get_onHoverState().Get(),
          style->get_onPressedState().Get(), style->get_onFocusState().Get()})
    {
        const QE::Color text = state->get_textColor();
        EXPECT_EQ(text.r, 0.0f);
        EXPECT_EQ(text.g, 0.0f);
        EXPECT_EQ(text.b, 0.0f);
        // A colour that was merely zeroed would have alpha 0 here and draw invisible text.
        EXPECT_EQ(text.a, 1.0f);
        EXPECT_EQ(state->get_background().Get(), nullptr);
    }
    EXPECT_TRUE(QE::GUIStyle::Statics()->drawKeyboardFocus);
    // Two calls must yield one shared object, because it is compared by address, as the text-edit
    // test does.
    EXPECT_EQ(QE::GUIStyle::get_noneStyle().Get(), QE::GUIStyle::get_noneStyle().Get());
    EXPECT_EQ(tollan::StringToUTF8(style->ToString()), "GUIStyle ''");
}

TEST_F(GUIStyleApi, StateHandlesAreMadeOnceAndAssigningAStateCopiesItsValuesIntoThisRecord)
{
    QE::GUIStyle* style = NewStyle();
    QE::GUIStyle* other = NewStyle();
    QE::GUIStyleState* plain = style->get_plainState().Get();
    EXPECT_EQ(style->get_plainState().Get(), plain);
    // The handle points at a member inside the style's record, so it is valid only as long as that
    // record.
    EXPECT_EQ(plain->m_Ptr, &Record(style).m_Normal);
    // Each role reads its own state of the record, in the stored order.
    EXPECT_EQ(style->get_pressedState()->m_Ptr, &Record(style).m_Active);
    EXPECT_EQ(style->get_focusState()->m_Ptr, &Record(style).m_Focused);
    EXPECT_EQ(style->get_onFocusState()->m_Ptr, &Record(style).m_OnFocused);

    // The background is stored as an ID, so a bare number is enough to see whether the copy
    // carries it over; no texture has to exist.
    Record(other).m_Hover.m_Background = 4242;
    other->get_hoverState()->set_textColor(QE::Color{0.25f, 0.5f, 0.75f, 1.0f});
    // Hover of one style goes into normal of another: the setter decides the target role, not the
    // role the source came from.
    style->set_plainState(other->get_hoverState());
    EXPECT_EQ(Record(style).m_Normal.m_Background, 4242);
    EXPECT_EQ(Record(style).m_Normal.m_TextColor.b, 0.75f);
    // The handle fetched before the assignment stays in use. Taking over the source handle instead
    // would tie this style to the other style's memory.
    EXPECT_EQ(style->get_plainState().Get(), plain);
    EXPECT_EQ(plain->m_Ptr, &Record(style).m_Normal);
    // A standalone state assigns too; the assigned handle keeps its own record.
    QE::GUIStyleState* standalone = QE::New<QE::GUIStyleState>().Get();
    standalone->set_textColor(QE::Color{1.0f, 0.0f, 0.0f, 0.5f});
    style->set_onHoverState(standalone);
    EXPECT_EQ(Record(style).m_OnHover.m_TextColor.a, 0.5f);
    EXPECT_NE(standalone->m_Ptr, &Record(style).m_OnHover);
    // An address no GUI record holds is not read.
    int32_t stray[8] = {};
    EXPECT_EQ(EngineApiTests::RaisedText([&] { style->AssignStyleState(1, stray); }),
              "NullReferenceException: GetRef");
    EXPECT_EQ(EngineApiTests::RaisedText([&] { style->AssignRectOffset(1, stray); }),
              "NullReferenceException: GetRef");
}

TEST_F(GUIStyleApi, OffsetHandlesWriteTheStylesOwnRecordAndTheScreenSizeFollowsAtOnce)
{
    QE::GUIStyle* style = NewStyle();
    EXPECT_EQ(style->get_sliceBorder()->m_Ptr, &Record(style).m_Border);
    EXPECT_EQ(style->get_outerMargin()->m_Ptr, &Record(style).m_Margin);
    EXPECT_EQ(style->get_contentInset()->m_Ptr, &Record(style).m_Padding);
    EXPECT_EQ(style->get_drawOverhang()->m_Ptr, &Record(style).m_Overflow);
    // The handle is cached on the style, so two fetches give one object.
    EXPECT_EQ(style->get_contentInset().Get(), style->get_contentInset().Get());

    // Left 2 and right 3 add 5 to a width, top 1 and bottom 1 add 2 to a height.
    QE::RectOffset* inset = QE::New<QE::RectOffset>().Get();
    inset->set_left(2);
    inset->set_right(3);
    inset->set_top(1);
    inset->set_bottom(1);
    style->set_contentInset(inset);
    struct Case
    {
        float fixedWidth;
        float fixedHeight;
        float width;
        float height;
    };
    // For content of 10.2 by 5 the padded width 15.2 rounds up to 16 and the height is 7. A fixed
    // width of 40 replaces the computed one with no inset added, and a fixed height of 3.5 comes
    // back unrounded.
    for (const Case& c : {Case{0, 0, 16, 7}, Case{40, 0, 40, 7}, Case{0, 3.5f, 16, 3.5f}})
    {
        style->set_fixedWidth(c.fixedWidth);
        style->set_fixedHeight(c.fixedHeight);
        const QE::Vector2 size = style->ScreenSizeFor(QE::Vector2{10.2f, 5.0f});
        EXPECT_EQ(size.x, c.width) << c.fixedWidth;
        EXPECT_EQ(size.y, c.height) << c.fixedHeight;
    }
    // The last case left 3.5 in the style; zero means no fixed height.
    style->set_fixedHeight(0.0f);
    // Writing through the handle is enough, with no setter call after it: 10.2 + 12 + 3 = 25.2,
    // which rounds up to 26.
    style->get_contentInset()->set_left(12);
    EXPECT_EQ(style->ScreenSizeFor(QE::Vector2{10.2f, 5.0f}).x, 26.0f);
}

// The answer is true when three conditions hold together: word wrap is on, the fixed height is 0
// and the image position is not ImageOnly. The first two rows meet them all, and each later row
// breaks one.
TEST_F(GUIStyleApi, HeightDependsOnWidthOnlyForWrappedTextWithoutFixedHeight)
{
    struct Case
    {
        bool wordWrap;
        QE::ImagePosition image;
        float fixedHeight;
        bool depends;
    };
    const Case cases[] = {
        {true, QE::ImagePosition::ImageLeft, 0.0f, true},  {true, QE::ImagePosition::TextOnly, 0.0f, true},
        {true, QE::ImagePosition::ImageOnly, 0.0f, false}, {true, QE::ImagePosition::ImageLeft, 20.0f, false},
        {false, QE::ImagePosition::ImageLeft, 0.0f, false},
    };
    QE::GUIStyle* style = NewStyle();
    for (const Case& c : cases)
    {
        // One style serves all the rows, so all three settings are written each time; a skipped
        // one would carry over from the row before.
        style->set_wordWrap(c.wordWrap);
        style->set_imagePosition(c.image);
        style->set_fixedHeight(c.fixedHeight);
        EXPECT_EQ(style->get_heightDependsOnWidth(), c.depends)
            << c.wordWrap << " " << int(c.image) << " " << c.fixedHeight;
    }
}

TEST_F(GUIStyleApi, ACopyOwnsItsOwnRecordAndAStyleWithoutOneRaisesGetRef)
{
    QE::GUIStyle* style = NewStyle();
    style->set_name("button"_ms);
    style->set_fontSize(17);
    style->set_alignment(QE::TextAnchor::MiddleCenter);
    style->set_contentOffset(QE::Vector2{1.5f, -2.0f});
    // Set through a handle, so the copy has to take over the nested offsets as well as the plain
    // fields.
    style->get_sliceBorder()->set_top(6);
    QE::GUIStyle* copy = QE::New<QE::GUIStyle>(style).Get();
    // With a shared record the rename below would reach both styles, and finalizing one would
    // leave the other pointing at a dead record.
    ASSERT_NE(copy->m_Ptr, style->m_Ptr);
    EXPECT_EQ(tollan::StringToUTF8(copy->get_name()), "button");
    EXPECT_EQ(copy->get_fontSize(), 17);
    EXPECT_EQ(copy->get_alignment(), QE::TextAnchor::MiddleCenter);
    EXPECT_EQ(copy->get_contentOffset().y, -2.0f);
    EXPECT_EQ(copy->get_sliceBorder()->get_top(), 6);
    copy->set_name("copy"_ms);
    EXPECT_EQ(tollan::StringToUTF8(style->get_name()), "button");
    EXPECT_EQ(tollan::StringToUTF8(copy->ToString()), "GUIStyle 'copy'");

    // Called by hand, where normally the garbage collector does it. The second call finds a null
    // pointer and must do nothing, since a record cannot be released twice.
    style->Finalize();
    EXPECT_EQ(style->m_Ptr, nullptr);
    style->Finalize();
    // Getters, a setter, a size computation and the copying constructor all need the record, so
    // each must raise instead of reading through null. The lambdas hold the style by reference and
    // so see it finalized.
    const struct
    {
        const char* what;
        std::function<void()> call;
    } calls[] = {
        {"name", [&] { style->get_name(); }},
        {"state", [&] { style->get_onPlainState(); }},
        {"offset", [&] { style->get_drawOverhang(); }},
        {"width", [&] { style->set_fixedWidth(3.0f); }},
        {"screen size", [&] { style->ScreenSizeFor(QE::Vector2{1.0f, 1.0f}); }},
        {"copy", [&] { QE::New<QE::GUIStyle>(style); }},
    };
    for (const auto& c : calls)
        EXPECT_EQ(EngineApiTests::RaisedText(c.call), "NullReferenceException: GetRef") << c.what;
}

TEST_F(GUIStyleApi, AfterAReadTheStateHandlesAreMadeAgainAndReferencesToNothingGiveNull)
{
    QE::GUIStyle* style = NewStyle();
    QE::GUIStyleState* before = style->get_hoverState().Get();
    // What a read of stored fields leaves: references to objects that are not there.
    Record(style).m_Font = 987654;
    Record(style).m_Hover.m_Background = 987655;
    Record(style).m_Hover.m_TextColor = ColorRGBA{0.0f, 1.0f, 0.0f, 1.0f};
    // Has to follow the direct writes to the record. It drops the cached handles, so the next
    // getter builds a new one over the same m_Hover.
    style->InternalOnAfterDeserialize();
    QE::GUIStyleState* after = style->get_hoverState().Get();
    EXPECT_NE(after, before);
    EXPECT_EQ(after->m_Ptr, &Record(style).m_Hover);
    EXPECT_EQ(after->m_Background.Get(), nullptr);
    EXPECT_EQ(after->get_textColor().g, 1.0f);
    // The ID 987654 resolves to no object, so both the cached field and the getter give null
    // instead of raising.
    EXPECT_EQ(style->m_FontInternal.Get(), nullptr);
    EXPECT_EQ(style->get_font().Get(), nullptr);
    // A null font is written as ID 0, which replaces the unresolved 987654 in the record.
    style->set_font(tollan::Ref<QE::Font>());
    EXPECT_EQ(Record(style).m_Font, 0);
}

// The font test has a fixture of its own because it makes a native engine object with
// Object::Produce, which the other style tests do not.
class GUIStyleFontApi : public EngineApiTests::ObjectApiFixture
{
};

TEST_F(GUIStyleFontApi, TheLineHeightIsTheFontsSpacingAtTheStylesSizeRoundedHalvesToEven)
{
    auto* font = static_cast<TextRendering::Font*>(
        ::Object::Produce(TextRendering::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(font, nullptr);
    font->Reset();
    QE::GUIStyle* style = QE::New<QE::GUIStyle>().Get();
    // The record keeps the font's instance ID, not a pointer. The loop can therefore change the
    // font without assigning it to the style again.
    static_cast<::GUIStyle*>(style->m_Ptr)->m_Font = font->GetInstanceID();
    struct Case
    {
        float spacing;
        int32_t fontSize;
        int32_t styleSize;
        float lineHeight;
    };
    // The spacing is scaled by style size over font size and then rounded: 6.25 * 20 / 10 = 12.5
    // gives 12, and 6.75 * 20 / 10 = 13.5 gives 14. A style size of 0 leaves the spacing unscaled,
    // so a font size of 0 does no harm there. For 9000 plain scaling would give 900; the expected
    // 50 matches a size held to 500.
    const Case cases[] = {
        {13.5f, 0, 0, 14.0f},  {12.5f, 0, 0, 12.0f},    {12.5f, 10, 0, 12.0f},
        {6.25f, 10, 20, 12.0f}, {6.75f, 10, 20, 14.0f}, {1.0f, 10, 9000, 50.0f},
    };
    for (const Case& c : cases)
    {
        font->SetLineSpacing(c.spacing);
        font->SetFontSize(c.fontSize);
        style->set_fontSize(c.styleSize);
        EXPECT_EQ(style->get_lineHeight(), c.lineHeight) << c.spacing << " " << c.fontSize << " " << c.styleSize;
    }
    // A pointer that is no style's record is not measured.
    int32_t stray[4] = {};
    // This static form gets a bare pointer with no managed style around it, so the check has to
    // rest on the address itself.
    EXPECT_EQ(EngineApiTests::RaisedText([&] { QE::GUIStyle::Internal_GetLineHeight(stray); }),
              "NullReferenceException: GetRef");
}

TEST_F(GUIStyleApi, TheScratchContentsAreLentOutSeparatelyAndClearedToNoText)
{
    QE::GUIContent* none = QE::GUIContent::Statics()->none.Get();
    ASSERT_NE(none, nullptr);
    QE::GUIContent* first = QE::GUIContent::TempText("one"_ms).Get();
    QE::GUIContent* second = QE::GUIContent::TempText("two"_ms).Get();
    // TempText lends out one object again and again. The text of the first call is already gone
    // here, so a caller must use the content before asking for another.
    EXPECT_EQ(first, second);
    EXPECT_EQ(tollan::StringToUTF8(second->contentText), "two");
    EXPECT_EQ(tollan::StringToUTF8(second->contentTooltip), "");

    // Just the reference is compared later, so an allocated object is enough and no native texture
    // is made. The cast through void gives it the static type that TempImage takes.
    auto* texture = static_cast<QE::Texture*>(static_cast<void*>(tollan::NewObject(QE::Texture2D::ManagedClass())));
    QE::GUIContent* image = QE::GUIContent::TempImage(texture).Get();
    EXPECT_NE(image, first);
    // A new text request must not disturb the image content that is still lent out.
    QE::GUIContent::TempText("three"_ms);
    EXPECT_EQ(image->contentImage.Get(), texture);
    EXPECT_EQ(tollan::StringToUTF8(image->contentText), "");

    QE::GUIContent::ClearScratch();
    // Cleared text is null and not an empty string, while the tooltip goes back to empty.
    EXPECT_EQ(first->contentText, nullptr);
    EXPECT_EQ(tollan::StringToUTF8(first->contentTooltip), "");
    EXPECT_EQ(image->contentImage.Get(), nullptr);
    EXPECT_EQ(tollan::StringToUTF8(none->contentText), "");
    EXPECT_EQ(none->contentImage.Get(), nullptr);
    EXPECT_EQ(tollan::StringToUTF8(none->contentTooltip), "");
    // If the shared empty content were lent out as scratch, a temporary text would show up
    // wherever none is used.
    EXPECT_NE(none, first);
    EXPECT_NE(none, image);

    // The end of a GUI pass clears them too.
    QE::GUIContent::TempText("pass"_ms);
    // The text RaisedText returns is dropped: no GUI pass was begun here, and what counts is that
    // the scratch is cleared whether or not EndGUI raises.
    EngineApiTests::RaisedText([] { QE::GUIUtility::EndGUI(0); });
    EXPECT_EQ(first->contentText, nullptr);
}

TEST_F(GUIStyleApi, ContentConstructorsKeepTheTextAsGivenAndCopyASource)
{
    QE::GUIContent* empty = QE::New<QE::GUIContent>().Get();
    EXPECT_EQ(tollan::StringToUTF8(empty->contentText), "");
    EXPECT_NE(empty->contentText, nullptr);
    EXPECT_EQ(tollan::StringToUTF8(empty->contentTooltip), "");
    // The cast picks the text constructor, as a bare nullptr would fit the copying one too. Null
    // text is stored as null and not turned into an empty string.
    QE::GUIContent* unnamed = QE::New<QE::GUIContent>(static_cast<tollan::String*>(nullptr)).Get();
    EXPECT_EQ(unnamed->contentText, nullptr);
    EXPECT_EQ(tollan::StringToUTF8(unnamed->contentTooltip), "");
    QE::GUIContent* named = QE::New<QE::GUIContent>("label"_ms).Get();
    named->contentTooltip = "tip"_ms;
    QE::GUIContent* copy = QE::New<QE::GUIContent>(named).Get();
    EXPECT_EQ(tollan::StringToUTF8(copy->contentText), "label");
    EXPECT_EQ(tollan::StringToUTF8(copy->contentTooltip), "tip");
    // A null reference of the content type selects the copying constructor, which must raise
    // rather than make an empty content.
    EXPECT_EQ(EngineApiTests::RaisedClass([] { QE::New<QE::GUIContent>(tollan::Ref<QE::GUIContent>()); }),
              "System.NullReferenceException");
}

TEST_F(GUIStyleApi, ANewTextEditStateHasTheEmptyStyleANewContentAndNoPreferredIndex)
{
    QE::TextEditState* state = QE::New<QE::TextEditState>().Get();
    // This is the shared none style itself, so changing it through a state would change it for all
    // its users.
    EXPECT_EQ(state->style.Get(), QE::GUIStyle::get_noneStyle().Get());
    ASSERT_NE(state->content.Get(), nullptr);
    // The content must be the state's own, neither the shared empty one nor that of another new
    // state, or text set in one would appear in the other.
    EXPECT_NE(state->content.Get(), QE::GUIContent::Statics()->none.Get());
    EXPECT_NE(state->content.Get(), QE::New<QE::TextEditState>()->content.Get());
    EXPECT_EQ(state->scrollOffset.x, 0.0f);
    EXPECT_EQ(state->scrollOffset.y, 0.0f);
    // Minus one can mean no index because 0 is a valid cursor position.
    EXPECT_EQ(state->preferredCursorIndex, -1);
    EXPECT_EQ(state->cursorIndex, 0);
    EXPECT_EQ(state->selectIndex, 0);
    EXPECT_EQ(state->controlID, 0);
    EXPECT_FALSE(state->hasFocus);
}

TEST_F(GUIStyleApi, TheManagedClipCallsWorkOnTheCurrentDisplaysStack)
{
    // The states must exist before the current display state is asked for, and the event gets its
    // type before the pass begins with it. The end undoes this in reverse: the pass first, the
    // states last.
    CreateGUIStates();
    GUIDisplayState& state = GetCurrentGUIDisplayState();
    state.currentEvent->type = kInputEventRepaint;
    GUIClipBeginPass(state.clip, *state.currentEvent);
    QE::GUIClip::Push(QE::Rect{10.0f, 20.0f, 100.0f, 50.0f}, QE::Vector2{}, QE::Vector2{}, false);
    // The pushed rect starts at (10, 20) and both offsets given to Push are zero, so the local
    // origin unclips to exactly that corner.
    const QE::Vector2 unclipped = QE::GUIClip::Unclip(QE::Vector2{0.0f, 0.0f});
    EXPECT_EQ(unclipped.x, 10.0f);
    EXPECT_EQ(unclipped.y, 20.0f);
    QE::GUIClip::Pop();
    // Pop takes off the pushed entry; the one left belongs to the pass and has to stay until it
    // ends.
    EXPECT_EQ(state.clip.entries.size(), 1u);

    Matrix4x4f scaled;
    scaled.SetIdentity();
    // Scale 2 and shift 5 along x make an invertible matrix that differs from identity, so the
    // read below cannot match by default.
    scaled.Get(0, 0) = 2.0f;
    scaled.Get(0, 3) = 5.0f;
    QE::Matrix4x4 managed{};
    // The two matrix types are copied and compared byte for byte, which needs their sizes to
    // agree.
    static_assert(sizeof(managed) == sizeof(scaled));
    std::memcpy(&managed, &scaled, sizeof(scaled));
    QE::GUIClip::SetMatrix(managed);
    QE::Matrix4x4 read = QE::GUIClip::GetMatrix();
    EXPECT_EQ(std::memcmp(&read, &scaled, sizeof(scaled)), 0);
    // A matrix without inverse is refused: the old one stays.
    QE::Matrix4x4 flat{};
    QE::GUIClip::SetMatrix(flat);
    read = QE::GUIClip::GetMatrix();
    EXPECT_EQ(std::memcmp(&read, &scaled, sizeof(scaled)), 0);
    GUIClipEndPass(state.clip, *state.currentEvent);
    DestroyGUIStates();
}
} // namespace GUIStyleApiCases
