// The input field's label: the window of visible characters following the caret on one line (ending at the
// caret, moving one character at a time, rebuilt leftwards) and over several lines (whole lines, lines below
// preferred), the empty hint, a pending composition shown at the anchor, the mask laid out in place of the
// text, the layout queries between points, lines and indices, and selecting with a pointer (a press that
// starts editing on this platform, a drag that moves the focus and scrolls while outside the text).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Platform/Tollan/String.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/TimeManager.h"
#include "ScriptingAPI/Tests/UIInputFieldFixture.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz";

class UIInputFieldLabels : public InputFieldFixture
{
protected:
    void TearDown() override
    {
        if (m_Input != nullptr)
            SetManagerInSlot(kInputManagerSlot, nullptr);
        QE::EventSystem::set_activeSystem(nullptr);
        InputFieldFixture::TearDown();
    }
    /// A field whose label is `width` × `height` units, left aligned, laid out without wrapping on one line.
    UIToolkitScripts::TypingField* Sized(const char* text, float width, float height, QE::LineMode mode)
    {
        UIToolkitScripts::TypingField* field = Make(text);
        field->set_lineMode(mode);
        QE::Text* label = field->get_textView().Get();
        label->get_rectTransform()->set_sizeDelta(QE::Vector2{width, height});
        if (mode == QE::LineMode::OneLine)
            label->set_horizontalOverflow(QE::HorizontalWrapMode::Overflow);
        return field;
    }
    static std::string Shown(QE::InputField* field) { return TextOf(field->get_textView()->Virtualget_text()); }
    /// The width of the whole text's characters [from, to) as the field's layout measured them.
    static float Width(QE::InputField* field, int32_t from, int32_t to)
    {
        tollan::List<QE::UICharInfo>* characters = field->get_textLayout()->get_characters().Get();
        float sum = 0.0f;
        for (int32_t i = from; i < to; ++i)
            sum += characters->GetItem(i).charWidth;
        return sum;
    }
    /// Lays the label's text out in its generator as the label's mesh would.
    static void LayOutLabel(QE::InputField* field)
    {
        QE::Text* label = field->get_textView().Get();
        QE::Rect r = label->get_rectTransform()->get_rect();
        label->get_cachedTextGenerator()->Populate(label->Virtualget_text(),
                                                   label->BuildGeneratorSettings(QE::Vector2{r.width, r.height}));
    }
    void InstallInput()
    {
        RegisterClassInfo<InputManager>();
        ::Object::InitializeAllClasses();
        m_Input = static_cast<InputManager*>(::Object::Produce(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Input, nullptr);
        m_Input->Reset();
        SetManagerInSlot(kInputManagerSlot, m_Input);
    }

    InputManager* m_Input = nullptr;
};

TEST_F(UIInputFieldLabels, AOneLineTextWiderThanTheViewShowsTheWindowAroundTheCaret)
{
    UIToolkitScripts::TypingField* field = Sized(kAlphabet, 60.0f, 30.0f, QE::LineMode::OneLine);
    Focus(field);
    const int32_t start = field->get_windowStart();
    ASSERT_EQ(field->get_caretIndex(), 26);
    EXPECT_EQ(field->get_windowEnd(), 26) << "the window ends at the caret";
    ASSERT_GT(start, 0);
    EXPECT_LE(Width(field, start, 26), 60.0f);
    EXPECT_GT(Width(field, start - 1, 26), 60.0f) << "as many characters as fit";
    EXPECT_EQ(Shown(field), std::string(kAlphabet).substr(start));

    // Left of the window's start, the caret becomes the first visible character, and the window fills to the right.
    field->set_caretIndex(start - 3);
    field->RefreshLabel();
    EXPECT_EQ(field->get_windowStart(), start - 3);
    const int32_t end = field->get_windowEnd();
    EXPECT_LE(Width(field, start - 3, end), 60.0f);
    EXPECT_GT(Width(field, start - 3, end + 1), 60.0f);

    // From the start, the window moves one character at a time once the caret passes its end.
    field->JumpToStart(false);
    EXPECT_EQ(field->get_windowStart(), 0);
    const int32_t firstEnd = field->get_windowEnd();
    EXPECT_EQ(Shown(field), std::string(kAlphabet).substr(0, firstEnd));
    field->set_caretIndex(firstEnd);
    field->RefreshLabel();
    EXPECT_EQ(field->get_windowStart(), 0) << "a caret on the window's end is still shown";
    for (int32_t caret = firstEnd + 1; caret <= 26; ++caret)
    {
        const int32_t before = field->get_windowStart();
        field->StepRight(false, false);
        field->RefreshLabel();
        const int32_t start = field->get_windowStart();
        const int32_t end = field->get_windowEnd();
        EXPECT_TRUE(start < caret && caret <= end) << caret;
        EXPECT_TRUE(start >= before && start <= before + 2) << "a character or two at a time: " << caret;
        EXPECT_LE(Width(field, start, end), 60.0f);
        EXPECT_EQ(Shown(field), std::string(kAlphabet).substr(start, end - start));
    }
    EXPECT_EQ(field->get_windowStart(), start) << "back where it began";

    // Without focus the window opens on the whole text and then holds what fits from its start.
    field->EndEditing();
    field->RefreshLabel();
    EXPECT_EQ(field->get_windowStart(), 0);
    EXPECT_EQ(Shown(field), std::string(kAlphabet).substr(0, firstEnd));
}

TEST_F(UIInputFieldLabels, AMultiLineTextTallerThanTheViewScrollsByWholeLines)
{
    UIToolkitScripts::TypingField* field = Sized("l0\nl1\nl2\nl3\nl4\nl5", 200.0f, 45.0f, QE::LineMode::MultiLineBreaks);
    Focus(field);
    QE::TextGenerator* layout = field->get_textLayout().Get();
    ASSERT_EQ(layout->get_lineCount(), 6);
    const int32_t lineHeight = layout->get_lines()->GetItem(0).height;
    ASSERT_TRUE(2 * lineHeight <= 45 && 3 * lineHeight > 45) << lineHeight;
    EXPECT_EQ(Shown(field), "l4\nl5") << "the last two lines, which hold the caret";

    field->JumpToStart(false);
    EXPECT_EQ(Shown(field), "l0\nl1\n");
    // A caret on the first character of the line below the window brings that line in at the bottom.
    field->set_caretIndex(6);
    field->RefreshLabel();
    EXPECT_EQ(Shown(field), "l1\nl2\n");
    EXPECT_EQ(field->get_windowStart(), 3);
    // Back up into the window: nothing moves; above it, the caret's line comes in at the top.
    field->set_caretIndex(4);
    field->RefreshLabel();
    EXPECT_EQ(Shown(field), "l1\nl2\n");
    field->set_caretIndex(1);
    field->RefreshLabel();
    EXPECT_EQ(Shown(field), "l0\nl1\n");
}

TEST_F(UIInputFieldLabels, TheHintTheMaskAndAPendingCompositionShowInTheLabel)
{
    UIToolkitScripts::TypingField* field = Make();
    QE::RectTransform* hintRect = AddRect("Hint", field->get_transform().Get());
    auto* hint = AddTo<QE::Text>(hintRect);
    field->set_emptyHint(hint);
    field->RefreshLabel();
    EXPECT_TRUE(hint->get_enabled()) << "empty and without focus";
    Focus(field);
    EXPECT_FALSE(hint->get_enabled()) << "not while editing";
    field->EndEditing();
    EXPECT_TRUE(hint->get_enabled());

    // The mask is what is laid out: every character is the mask's width.
    UIToolkitScripts::TypingField* masked = Make("iiii");
    masked->set_entryMode(QE::EntryMode::MaskedEntry);
    Focus(masked);
    EXPECT_EQ(Shown(masked), "****");
    tollan::List<QE::UICharInfo>* characters = masked->get_textLayout()->get_characters().Get();
    EXPECT_EQ(characters->GetItem(1).cursorPos.x - characters->GetItem(0).cursorPos.x, characters->GetItem(0).charWidth);
    EXPECT_EQ(characters->GetItem(0).charWidth, characters->GetItem(3).charWidth);

    // A composition pending at the anchor shows there, and the caret positions count it; the text lacks it.
    ASSERT_NO_FATAL_FAILURE(InstallInput());
    UIToolkitScripts::TypingField* composing = Make("abcd");
    Focus(composing);
    composing->m_AnchorIndex = 2;
    composing->m_FocusIndex = 2;
    m_Input->SetCompositionString("XY");
    composing->RefreshLabel();
    EXPECT_EQ(Shown(composing), "abXYcd");
    EXPECT_EQ(TextOf(composing->get_content()), "abcd");
    EXPECT_EQ(composing->get_caretIndex(), 4);
    composing->set_caretIndex(0);
    EXPECT_EQ(composing->get_caretIndex(), 4) << "the caret setters wait for the composition";
    m_Input->SetCompositionString("");
}

TEST_F(UIInputFieldLabels, TheLayoutQueriesMapPointsLinesAndIndices)
{
    UIToolkitScripts::TypingField* field = Sized("ab\ncd\nef", 200.0f, 200.0f, QE::LineMode::MultiLineBreaks);
    Focus(field);
    LayOutLabel(field);
    QE::TextGenerator* label = field->get_textView()->get_cachedTextGenerator().Get();
    ASSERT_EQ(label->get_lineCount(), 3);
    const QE::UILineInfo first = label->get_lines()->GetItem(0);
    const QE::UILineInfo second = label->get_lines()->GetItem(1);
    const float ppu = field->get_textView()->get_pixelsPerUnit();
    const float gap = first.topY - static_cast<float>(first.height) - second.topY; // between the lines' boxes

    struct Row
    {
        const char* what;
        float y; // in pixels of the generator
        int32_t line;
    };
    const Row lines[] = {
        {"above the first line", first.topY + 1.0f, -1},
        {"inside the first line", first.topY - 1.0f, 0},
        {"inside the second line", second.topY - 1.0f, 1},
        {"in the upper half of the gap", first.topY - static_cast<float>(first.height) - 0.25f * gap, gap > 0.0f ? 0 : 1},
        {"below the last line", -1000.0f, 3},
    };
    for (const Row& row : lines)
        EXPECT_EQ(field->LineAtPoint(QE::Vector2{0.0f, row.y / ppu}, label), row.line) << row.what;

    // The index under a point: the character when in its left half, the next one in its right half.
    const QE::UICharInfo b = label->get_characters()->GetItem(1);
    const float y = (second.topY - 1.0f) / ppu;
    const float lineOneY = (first.topY - 1.0f) / ppu;
    EXPECT_EQ(field->IndexAtPoint(QE::Vector2{(b.cursorPos.x + 0.25f * b.charWidth) / ppu, lineOneY}), 1);
    EXPECT_EQ(field->IndexAtPoint(QE::Vector2{(b.cursorPos.x + 0.75f * b.charWidth) / ppu, lineOneY}), 2);
    EXPECT_EQ(field->IndexAtPoint(QE::Vector2{-150.0f, y}), 3) << "left of the second line: its first character";
    EXPECT_EQ(field->IndexAtPoint(QE::Vector2{500.0f, y}), 6) << "right of it: its end";
    EXPECT_EQ(field->IndexAtPoint(QE::Vector2{0.0f, 1000.0f}), 0) << "above the text";
    EXPECT_EQ(field->IndexAtPoint(QE::Vector2{0.0f, -1000.0f}), label->get_characterCountVisible()) << "below it";

    EXPECT_EQ(field->LineOfIndex(2, label), 0) << "the line feed ends its line";
    EXPECT_EQ(field->LineOfIndex(3, label), 1) << "between two lines counts as the next";
    EXPECT_EQ(field->LineStartIndex(label, 7), 6) << "clamped to the last line";
    EXPECT_EQ(field->LineEndIndex(label, -2), 3);
    EXPECT_EQ(field->LineEndIndex(label, 2), label->get_characterCountVisible());
    // A one-line field has only line 0.
    field->set_lineMode(QE::LineMode::OneLine);
    EXPECT_EQ(field->LineAtPoint(QE::Vector2{0.0f, -1000.0f}, label), 0);
}

TEST_F(UIInputFieldLabels, APressStartsEditingHereAndADragOutsideSelectsACharacterEveryTwentiethOfASecond)
{
    auto* system = AddUIComponent<QE::EventSystem>("EventSystem");
    UIToolkitScripts::TypingField* field = Sized(kAlphabet, 60.0f, 30.0f, QE::LineMode::OneLine);
    tollan::Ref<QE::PointerData> press = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(system));
    press->pressedButton = QE::PointerButton::Primary;
    field->OnPointerPressed(press);
    EXPECT_TRUE(QE::SameObject(system->get_selection(), field->get_gameObject()));
    EXPECT_FALSE(press->Virtualget_isConsumed()) << "where the keyboard edits, a press only starts editing";
    EXPECT_FALSE(field->get_hasFocus());
    field->LateUpdate();
    ASSERT_TRUE(field->get_hasFocus());
    EXPECT_EQ(field->get_caretIndex(), 26);
    ASSERT_NE(field->get_touchKeyboard().Get(), nullptr);
    field->OnDragBegan(press);
    EXPECT_FALSE(field->m_DragActive) << "the open keyboard edits, not the pointer";
    // Where no keyboard is open (gone until the next late update ends the edit) the pointer selects.
    field->m_TouchKeyboard = nullptr;

    press->pressedButton = QE::PointerButton::Secondary;
    field->OnDragBegan(press);
    EXPECT_FALSE(field->m_DragActive) << "only the primary button selects";

    // The label is centred on the origin: a point left of x = -30 is outside it.
    press->pressedButton = QE::PointerButton::Primary;
    field->OnDragBegan(press);
    press->currentPosition = QE::Vector2{-100.0f, 0.0f};
    const int32_t firstVisible = field->get_windowStart();
    field->OnDragged(press);
    EXPECT_TRUE(press->Virtualget_isConsumed());
    EXPECT_TRUE(field->m_DragOutside);
    EXPECT_EQ(field->get_selectionFocus(), firstVisible - 1)
        << "the window's first character, then at once one more by the routine";
    EXPECT_EQ(field->get_selectionAnchor(), 26);

    // Then one more after each 0.05 s of scaled time (frames are 0.02 s: every third frame).
    int32_t steps = 0;
    int32_t last = field->get_selectionFocus();
    for (int frame = 1; frame <= 15; ++frame)
    {
        RunFrame();
        if (field->get_selectionFocus() != last)
        {
            EXPECT_EQ(field->get_selectionFocus(), last - 1) << "one character a step";
            last = field->get_selectionFocus();
            ++steps;
        }
    }
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(field->get_windowStart(), last) << "the window follows the moving end";

    // Back inside, the routine ends at its next step and lets go of its handle.
    press->currentPosition = QE::Vector2{0.0f, 0.0f};
    field->OnDragged(press);
    EXPECT_FALSE(field->m_DragOutside);
    for (int frame = 0; frame < 4; ++frame)
        RunFrame();
    EXPECT_EQ(field->m_DragRoutine.Get(), nullptr);
    field->OnDragEnded(press);
    EXPECT_FALSE(field->m_DragActive);
}
} // namespace
