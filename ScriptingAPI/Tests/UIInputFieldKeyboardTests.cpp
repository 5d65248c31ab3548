// The input field on the on-screen keyboard: the keyboard opened with the field's layout and flags, the text
// rebuilt from the keyboard's once a frame through the filter (rejected characters taken out of the keyboard
// too, the limit kept, a line feed ending a submitting field's edit), a view-only field putting its text back,
// and the ends of an edit by the keyboard: done (the field stays the selection), cancelled (the start text
// restored and announced before the end) and gone. Long and hostile keyboard texts pass in linear time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Tests/TouchScreenKeyboardStandIns.h"
#include "ScriptingAPI/Tests/UIInputFieldFixture.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
class UIInputFieldKeyboards : public InputFieldFixture
{
protected:
    void SetUp() override
    {
        InputFieldFixture::SetUp();
        m_System = AddUIComponent<QE::EventSystem>("EventSystem");
    }
    void TearDown() override
    {
        QE::EventSystem::set_activeSystem(nullptr);
        InputFieldFixture::TearDown();
    }
    /// Focuses the field; its keyboard comes up shown, neither done nor cancelled.
    static KeyboardStandIns::StandInKeyboard* Open(QE::InputField* field)
    {
        field->RequestFocus();
        field->LateUpdate();
        EXPECT_TRUE(field->get_hasFocus());
        QE::TouchScreenKeyboard* keyboard = field->get_touchKeyboard().Get();
        EXPECT_NE(keyboard, nullptr);
        if (keyboard == nullptr)
            return nullptr;
        KeyboardStandIns::StandInKeyboard* record = KeyboardStandIns::Of(keyboard);
        record->active = 1;
        record->canceled = 0;
        return record;
    }
    /// The user types: the keyboard's whole text becomes `text`, and the field reads it at its late update.
    static void Type(QE::InputField* field, KeyboardStandIns::StandInKeyboard* record, const std::string& text)
    {
        record->text = text;
        field->LateUpdate();
    }

    QE::EventSystem* m_System = nullptr;
};

TEST_F(UIInputFieldKeyboards, TheKeyboardOpensWithTheFieldsLayoutAndFlags)
{
    struct Row
    {
        const char* what;
        QE::TextEntryKind kind;
        uint32_t type, autocorrection, multiline, secure;
    };
    const Row rows[] = {
        {"whole numbers", QE::TextEntryKind::WholeNumber, 4, 0, 0, 0},
        {"hidden text", QE::TextEntryKind::HiddenText, 0, 0, 0, 1},
        {"corrected text", QE::TextEntryKind::FreeTextCorrected, 0, 1, 0, 0},
        {"a mail address", QE::TextEntryKind::MailAddress, 7, 0, 0, 0},
    };
    for (const Row& row : rows)
    {
        UIToolkitScripts::TypingField* field = Make("12");
        field->set_entryKind(row.kind);
        KeyboardStandIns::StandInKeyboard* record = Open(field);
        ASSERT_NE(record, nullptr) << row.what;
        EXPECT_EQ(record->arguments.keyboardType, row.type) << row.what;
        EXPECT_EQ(record->arguments.autocorrection, row.autocorrection) << row.what;
        EXPECT_EQ(record->arguments.multiline, row.multiline) << row.what;
        EXPECT_EQ(record->arguments.secure, row.secure) << row.what;
        EXPECT_EQ(record->arguments.alert, 0u) << row.what;
        EXPECT_EQ(record->text, "12") << row.what;
        EXPECT_EQ(field->get_caretIndex(), 2) << "the caret at the end, nothing selected: " << row.what;
        EXPECT_EQ(field->get_selectionAnchor(), 2) << row.what;
        field->EndEditing();
    }
    UIToolkitScripts::TypingField* hiding = Make();
    hiding->set_hidesNativeInput(true);
    Open(hiding);
    EXPECT_EQ(KeyboardStandIns::gHideInput, 1);
}

TEST_F(UIInputFieldKeyboards, TheKeyboardsTextPassesTheFilterAndTheLimitAndRejectedCharactersLeaveTheKeyboard)
{
    UIToolkitScripts::TypingField* field = Make();
    field->set_entryKind(QE::TextEntryKind::PersonName);
    KeyboardStandIns::StandInKeyboard* record = Open(field);
    Type(field, record, "jOHN  sMITH");
    EXPECT_EQ(TextOf(field->get_content()), "John Smith");
    EXPECT_EQ(record->text, "John Smith") << "the keyboard shows the filtered text";
    EXPECT_EQ(field->get_caretIndex(), 10);

    UIToolkitScripts::TypingField* code = Make();
    code->set_entryKind(QE::TextEntryKind::HiddenDigits);
    code->set_maxChars(4);
    record = Open(code);
    Type(code, record, "12a345");
    EXPECT_EQ(TextOf(code->get_content()), "1234") << "the letter dropped, then the limit";
    EXPECT_EQ(record->text, "1234");
    EXPECT_EQ(TextOf(code->get_textView()->Virtualget_text()), "****");

    UIToolkitScripts::TypingField* limited = Make();
    limited->set_maxChars(5);
    record = Open(limited);
    Log();
    Type(limited, record, "abcdef");
    EXPECT_EQ(TextOf(limited->get_content()), "abcde");
    EXPECT_EQ(record->text, "abcde");
    EXPECT_EQ(Log(), "changed:abcde");
    limited->LateUpdate();
    EXPECT_EQ(Log(), "") << "nothing changed since";

    // A line feed (or a carriage return) ends a submitting field's edit with the text before it.
    UIToolkitScripts::TypingField* submits = Make();
    submits->set_lineMode(QE::LineMode::MultiLineSubmits);
    record = Open(submits);
    Type(submits, record, "one\rtwo");
    EXPECT_EQ(TextOf(submits->get_content()), "one");
    EXPECT_EQ(record->text, "one");
    EXPECT_FALSE(submits->get_hasFocus());
}

TEST_F(UIInputFieldKeyboards, DoneKeepsTheSelectionCancelRestoresAndAViewOnlyFieldPutsItsTextBack)
{
    UIToolkitScripts::TypingField* field = Make("Tom");
    KeyboardStandIns::StandInKeyboard* record = Open(field);
    EXPECT_TRUE(QE::SameObject(m_System->get_selection(), field->get_gameObject()));
    Type(field, record, "Tim");
    Log();
    record->done = 1;
    field->LateUpdate();
    EXPECT_FALSE(field->get_hasFocus());
    EXPECT_EQ(Log(), "ended:Tim");
    EXPECT_EQ(field->get_touchKeyboard().Get(), nullptr);
    EXPECT_TRUE(QE::SameObject(m_System->get_selection(), field->get_gameObject())) << "still the selection";
    record = Open(field);
    ASSERT_NE(record, nullptr) << "a new tap opens the keyboard again";
    EXPECT_EQ(record->text, "Tim");

    // Cancelled: the start text comes back and is announced before the end.
    Type(field, record, "Tam");
    Log();
    record->active = 0;
    record->canceled = 1;
    field->LateUpdate();
    EXPECT_EQ(Log(), "changed:Tim ended:Tim");
    EXPECT_TRUE(field->get_editCancelled());

    // A keyboard gone while editing ends the edit without a restore.
    record = Open(field);
    Type(field, record, "Tum");
    field->m_TouchKeyboard = nullptr;
    Log();
    field->LateUpdate();
    EXPECT_FALSE(field->get_hasFocus());
    EXPECT_EQ(TextOf(field->get_content()), "Tum");
    EXPECT_EQ(Log(), "ended:Tum");

    // View only: each change is undone within the frame, and nobody hears of it.
    UIToolkitScripts::TypingField* shown = Make("fixed");
    shown->set_viewOnly(true);
    record = Open(shown);
    Log();
    Type(shown, record, "fixedX");
    EXPECT_EQ(record->text, "fixed");
    EXPECT_EQ(TextOf(shown->get_content()), "fixed");
    EXPECT_EQ(Log(), "");
}

TEST_F(UIInputFieldKeyboards, LongAndHostileKeyboardTextsPassInLinearTime)
{
    UIToolkitScripts::TypingField* field = Make();
    field->set_charFilter(QE::CharFilter::DecimalFilter);
    KeyboardStandIns::StandInKeyboard* record = Open(field);
    // Digits with a point every so often: one point is kept, the rest rejected.
    std::string digits(1u << 20, '7');
    for (std::size_t i = 1000; i < digits.size(); i += 1000)
        digits[i] = '.';
    const auto start = std::chrono::steady_clock::now();
    Type(field, record, digits);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(tollan::GetStringLength(field->get_content()), static_cast<int32_t>(digits.size() - digits.size() / 1000 + 1));
    EXPECT_LT(seconds, 5.0) << "a pass over the text, not a search at every character";

    // Unpaired surrogates and control characters reach the field as the keyboard hands them over.
    UIToolkitScripts::TypingField* free = Make();
    record = Open(free);
    Type(free, record, std::string("a\x01\x7f\xed\xa0\x80z\n", 8));
    EXPECT_TRUE(free->get_hasFocus());
    EXPECT_GE(tollan::GetStringLength(free->get_content()), 4);
}
} // namespace
