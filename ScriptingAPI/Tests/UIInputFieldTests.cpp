// The input field's settings and character rules: the entry kinds' presets and the way a setting changed by
// hand makes the kind tailored, each filter's answers around the insertion point (typed sequences as well as
// single characters), the validator's precedence, and the current text's setter (stored whole, the caret
// pulled back into it, one notification; masked text shown as mask characters).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"
#include "ScriptingAPI/Tests/UIInputFieldFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
using Kind = QE::TextEntryKind;
using Line = QE::LineMode;
using Entry = QE::EntryMode;
using Filter = QE::CharFilter;

// The size is passed along with the data, so the length comes from the C++ string and not from a
// search for a terminator.
tollan::String* U16(const std::u16string& text)
{
    return tollan::NewStringFromUTF16(text.data(), static_cast<int32_t>(text.size()));
}

// Compares code unit by code unit without a trip through UTF-8. A null string becomes the text
// "<null>", so a comparison against it fails with something readable instead of reading through a
// null pointer.
std::u16string Units(tollan::String* text)
{
    if (text == nullptr)
        return u"<null>";
    return std::u16string(tollan::GetStringChars(static_cast<const tollan::String*>(text)),
                          static_cast<std::size_t>(tollan::GetStringLength(text)));
}

// Make, Log and Type declared here hide whatever the base fixture offers under the same names. The
// fields made here are plain InputField components that start without a text view, so a test that
// looks at displayed text has to attach a label first.
class UIInputFields : public InputFieldFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the script classes, and only then their statics are
        // touched. The statics outlive a single test, so the log and the validator's call count
        // are cleared here. Otherwise a test could read entries left by the one before it.
        InputFieldFixture::SetUp();
        UIToolkitScripts::GetUIToolkitScriptsClasses();
        UIToolkitScripts::SwitchListener::Statics()->log = nullptr;
        UIToolkitScripts::CharRules::Statics()->calls = 0;
    }
    QE::InputField* Make(const char* name = "Field")
    {
        QE::RectTransform* rect = AddRect(name);
        auto* field = AddTo<QE::InputField>(rect);
        // The expectation below only records a failure and does not stop the test, so a null field
        // would still be returned to the caller.
        Track(field);
        EXPECT_NE(field, nullptr) << name;
        return field;
    }
    /// A listener of the field's changes logging "name:text".
    void Listen(QE::InputField* field, const char* name)
    {
        auto* listener = AddTo<UIToolkitScripts::TextListener>(field);
        listener->name = tollan::NewString(name);
        // The handler is bound by its name as a string, so the compiler will not notice if OnText
        // is renamed in the listener class.
        field->get_onValueChanged()->AddListener(
            QE::BindMethod<QE::EventAction1<tollan::String*>>(listener, "OnText"));
    }
    // Reading empties the log, so each call returns just what was logged since the previous one. A
    // log that was never written is null and comes back as an empty string, which is how the tests
    // state that nobody was notified.
    static std::string Log()
    {
        tollan::String* log = UIToolkitScripts::SwitchListener::Statics()->log;
        UIToolkitScripts::SwitchListener::Statics()->log = nullptr;
        return log != nullptr ? tollan::StringToUTF8(log) : std::string();
    }
    /// The text typed one character at a time at the end, each through the field's rules (rejected ones dropped).
    static std::u16string Type(QE::InputField* field, const std::u16string& keys)
    {
        // The typed text is gathered in this local string and never stored in the field. The rules
        // see it through the argument of ValidateChar, while the selection is read from the field,
        // so the two are kept in step by hand.
        std::u16string text;
        for (char16_t key : keys)
        {
            const auto length = static_cast<int32_t>(text.size());
            // Both ends of the selection move to the insertion point before each key. If they
            // stayed at 0, the number filters would take a minus anywhere, because a selection at
            // the start permits one.
            field->m_AnchorIndex = length;
            field->m_FocusIndex = length;
            // What is appended is the returned character, not the key, because a filter may change
            // it, as the name filter does with case. Zero means rejected, and the next key then
            // meets the same text and position.
            if (char16_t taken = field->ValidateChar(U16(text), length, key); taken != 0)
                text += taken;
        }
        return text;
    }
};

TEST_F(UIInputFields, EachEntryKindPresetsItsSettingsWithoutBecomingTailored)
{
    struct Row
    {
        Kind kind;
        Line line;
        Entry entry;
        int32_t keyboard;
        Filter filter;
    };
    // Each row starts from a tailored field with several lines, a masked corrected-looking setup and keyboard 3.
    const Row rows[] = {
        {Kind::FreeText, Line::MultiLineBreaks, Entry::NormalEntry, 0, Filter::NoFilter},
        {Kind::FreeTextCorrected, Line::MultiLineBreaks, Entry::CorrectedEntry, 0, Filter::NoFilter},
        {Kind::WholeNumber, Line::OneLine, Entry::NormalEntry, 4, Filter::IntegerFilter},
        {Kind::FractionalNumber, Line::OneLine, Entry::NormalEntry, 2, Filter::DecimalFilter},
        {Kind::LettersAndDigits, Line::OneLine, Entry::NormalEntry, 1, Filter::AlnumFilter},
        {Kind::PersonName, Line::OneLine, Entry::NormalEntry, 0, Filter::NameFilter},
        {Kind::MailAddress, Line::OneLine, Entry::NormalEntry, 7, Filter::MailFilter},
        {Kind::HiddenText, Line::OneLine, Entry::MaskedEntry, 0, Filter::NoFilter},
        {Kind::HiddenDigits, Line::OneLine, Entry::MaskedEntry, 4, Filter::IntegerFilter},
        // A stored kind outside the known ones applies nothing.
        {static_cast<Kind>(12), Line::MultiLineBreaks, Entry::MaskedEntry, 3, Filter::MailFilter},
    };
    for (const Row& row : rows)
    {
        QE::InputField* field = Make();
        // These values differ from most presets, so a setting that a preset fails to write shows
        // up. They must be set before the kind, because changing one by hand afterwards would turn
        // the kind to Tailored. The two free text rows keep the several lines chosen here, which
        // shows that those kinds leave the line mode alone.
        field->set_lineMode(Line::MultiLineBreaks);
        field->set_entryMode(Entry::MaskedEntry);
        field->set_keyboardKind(static_cast<QE::TouchScreenKeyboardType>(3));
        field->set_charFilter(Filter::MailFilter);
        ASSERT_EQ(field->get_entryKind(), Kind::Tailored);

        field->set_entryKind(row.kind);
        const int32_t k = static_cast<int32_t>(row.kind);
        EXPECT_EQ(field->get_entryKind(), row.kind) << k;
        EXPECT_EQ(field->get_lineMode(), row.line) << k;
        EXPECT_EQ(field->get_entryMode(), row.entry) << k;
        EXPECT_EQ(static_cast<int32_t>(field->get_keyboardKind()), row.keyboard) << k;
        EXPECT_EQ(field->get_charFilter(), row.filter) << k;
    }
}

TEST_F(UIInputFields, ASettingChangedByHandMakesTheKindTailoredExceptSeveralLinesOnFreeText)
{
    QE::InputField* number = Make("Number");
    number->set_entryKind(Kind::WholeNumber);
    // The preset for whole numbers is the integer filter, so this is a real change and costs the
    // field its kind.
    number->set_charFilter(Filter::DecimalFilter);
    EXPECT_EQ(number->get_entryKind(), Kind::Tailored);
    EXPECT_EQ(number->get_charFilter(), Filter::DecimalFilter);
    EXPECT_EQ(static_cast<int32_t>(number->get_keyboardKind()), 4) << "the other settings stay";
    EXPECT_EQ(number->get_lineMode(), Line::OneLine);

    QE::InputField* same = Make("Same");
    same->set_entryKind(Kind::WholeNumber);
    same->set_charFilter(Filter::IntegerFilter);
    EXPECT_EQ(same->get_entryKind(), Kind::WholeNumber) << "setting the preset's own value is no change";

    // No kind is assigned here, so the check also relies on a new field starting as FreeText.
    QE::InputField* free = Make("Free");
    free->set_lineMode(Line::MultiLineBreaks);
    EXPECT_EQ(free->get_entryKind(), Kind::FreeText);
    EXPECT_TRUE(free->get_isMultiLine());

    QE::InputField* mail = Make("Mail");
    mail->set_entryKind(Kind::MailAddress);
    // The same call that left the free text field's kind alone changes this one, since the mail
    // preset asks for one line.
    mail->set_lineMode(Line::MultiLineBreaks);
    EXPECT_EQ(mail->get_entryKind(), Kind::Tailored);
    EXPECT_EQ(mail->get_charFilter(), Filter::MailFilter);

    QE::InputField* limited = Make("Limited");
    limited->set_maxChars(-3);
    EXPECT_EQ(limited->get_maxChars(), 0) << "a negative limit is no limit";
}

TEST_F(UIInputFields, EachFilterDecidesACharacterFromTheTextAroundTheInsertion)
{
    struct Row
    {
        // Kept as a plain number so that rows can hold values outside the enumeration, such as 7
        // and -1.
        int32_t filter;
        const char16_t* text;
        // The insertion index and the selection are separate inputs. For the text "12", a minus is
        // taken at index 2 with the selection at 0, and also at index 0 with the selection at 2.
        // With a text that already starts with a minus, index 0 refuses even a digit.
        int32_t index;
        int32_t caret; // both ends of the selection
        char16_t typed;
        // The character the filter hands back, which may differ from the typed one; 0 stands for a
        // rejection.
        char16_t expected;
    };
    const Row rows[] = {
        // Numbers: nothing in front of a leading minus; a minus only at the start or with the selection there.
        {1, u"-12", 0, 0, u'5', 0},
        {1, u"-12", 0, 0, u'-', 0},
        {1, u"-12", 3, 3, u'5', u'5'},
        {1, u"-12", 3, 3, u'-', 0},
        {1, u"12", 2, 0, u'-', u'-'},
        {1, u"12", 0, 2, u'-', u'-'},
        {1, u"12", 2, 2, u'.', 0},
        {1, u"12", 2, 2, u'x', 0},
        {2, u"12", 2, 2, u'.', u'.'},
        {2, u"1.2", 3, 3, u'.', 0},
        {2, u"1.2", 3, 3, u'7', u'7'},
        // Letters and digits: ASCII only.
        {3, u"", 0, 0, u'Q', u'Q'},
        {3, u"", 0, 0, u'7', u'7'},
        {3, u"", 0, 0, u'_', 0},
        {3, u"", 0, 0, u'\u00e9', 0},
        // Names: case from the character before, no leading, doubled or apostrophe-touching space, one apostrophe.
        {4, u"", 0, 0, u'j', u'J'},
        {4, u"", 0, 0, u'\u00e9', u'\u00c9'},
        {4, u"john", 4, 4, u'X', u'x'},
        {4, u"O'", 2, 2, u'n', u'n'},
        {4, u"O'", 2, 2, u'N', u'N'},
        {4, u"", 0, 0, u' ', 0},
        {4, u"John ", 5, 5, u' ', 0},
        {4, u"O'", 2, 2, u' ', 0},
        {4, u"John", 4, 4, u'\'', u'\''},
        {4, u"O'Ne", 4, 4, u'\'', 0},
        {4, u"John ", 5, 5, u'\'', 0},
        {4, u"Jo", 2, 2, u'1', 0},
        // Mail addresses: one '@', the permitted punctuation, no two dots side by side, a first dot.
        {5, u"a", 1, 1, u'@', u'@'},
        {5, u"a@b", 3, 3, u'@', 0},
        {5, u"a", 1, 1, u'+', u'+'},
        {5, u"a.", 2, 2, u'.', 0},
        {5, u".a", 0, 0, u'.', 0},
        {5, u"ab", 2, 2, u'.', u'.'},
        {5, u"", 0, 0, u'.', u'.'},
        {5, u"a", 1, 1, u' ', 0},
        // A filter outside the known ones rejects everything.
        {7, u"", 0, 0, u'a', 0},
        {-1, u"1", 1, 1, u'2', 0},
    };
    // One field serves all the rows, since the loop rewrites the filter and both selection ends
    // before each call.
    QE::InputField* field = Make();
    for (const Row& row : rows)
    {
        // The member is written directly, so the filter's setter and its effect on the kind play
        // no part in these rows.
        field->m_CharFilter = static_cast<Filter>(row.filter);
        field->m_AnchorIndex = row.caret;
        field->m_FocusIndex = row.caret;
        const char16_t taken = field->ValidateChar(U16(row.text), row.index, row.typed);
        // Characters are compared as integers so that a failure prints their codes.
        EXPECT_EQ(int32_t(taken), int32_t(row.expected))
            << "filter " << row.filter << " text " << tollan::StringToUTF8(U16(row.text)) << " at " << row.index
            << " typing " << int32_t(row.typed);
    }
}

// Each key is judged against what survived before it. In "-1.2.3-" the second point is dropped
// because one is already there, and the last minus because it is not at the start, which leaves
// "-1.23". In " jo  e's'" the leading space, the doubled space and the second apostrophe go, and
// the letters after the start and after the space become capitals.
TEST_F(UIInputFields, TypedSequencesComeOutAsTheFiltersShapeThem)
{
    QE::InputField* field = Make();
    struct Row
    {
        Kind kind;
        std::u16string keys;
        std::u16string expected;
    };
    const Row rows[] = {
        {Kind::PersonName, u"jOHN sMITH", u"John Smith"},
        {Kind::PersonName, u" jo  e's'", u"Jo E's"},
        {Kind::MailAddress, u"jo@ex@ample..com", u"jo@example.com"},
        {Kind::FractionalNumber, u"-1.2.3-", u"-1.23"},
        {Kind::WholeNumber, u"4-2.0", u"420"},
    };
    for (const Row& row : rows)
    {
        field->set_entryKind(row.kind);
        EXPECT_EQ(Type(field, row.keys), row.expected) << tollan::StringToUTF8(U16(row.keys));
    }
}

TEST_F(UIInputFields, ADisabledFieldTakesEveryCharacterAndAValidatorOverridesTheFilter)
{
    QE::InputField* field = Make();
    field->set_entryKind(Kind::WholeNumber);
    // The same call is rejected first, so that the acceptance below can only come from disabling
    // the field.
    EXPECT_EQ(int32_t(field->ValidateChar(U16(u"1"), 1, u'x')), 0);
    field->set_enabled(false);
    EXPECT_EQ(int32_t(field->ValidateChar(U16(u"1"), 1, u'x')), int32_t(u'x'));
    field->set_enabled(true);

    // From here on the integer filter is still set, but the validator's answer is the one
    // returned, whether it refuses a digit or replaces a letter.
    field->set_charValidator(QE::BindStatic<QE::CharValidator, UIToolkitScripts::CharRules>("RejectAll"));
    EXPECT_EQ(int32_t(field->ValidateChar(U16(u"1"), 1, u'5')), 0) << "rejected although the filter takes it";
    field->set_charValidator(QE::BindStatic<QE::CharValidator, UIToolkitScripts::CharRules>("Hash"));
    EXPECT_EQ(int32_t(field->ValidateChar(U16(u"1"), 1, u'x')), int32_t(u'#'));
    // ValidateChar ran four times in this test, but the first two calls came before a validator
    // was set, so only the last two are counted.
    EXPECT_EQ(UIToolkitScripts::CharRules::Statics()->calls, 2);
}

TEST_F(UIInputFields, SettingTheTextStoresItWholePullsTheCaretBackAndNotifiesOnce)
{
    QE::InputField* field = Make();
    QE::Text* label = Label(AddRect("Holder"));
    // The label, the limit and the listener are in place before the first text, and the limit of 3
    // is shorter than "hello" so that a cut would show.
    field->set_textView(label);
    field->set_maxChars(3);
    Listen(field, "changed");

    field->set_currentText(tollan::NewString("hello"));
    EXPECT_EQ(tollan::StringToUTF8(field->get_content()), "hello") << "the limit binds typing only";
    EXPECT_EQ(Log(), "changed:hello");
    // This is a second string with equal characters, so the comparison has to go by content for
    // the log to stay empty.
    field->set_currentText(tollan::NewString("hello"));
    EXPECT_EQ(Log(), "") << "the same text is no change";

    // The ends are set to different positions, both beyond the new text. "hi" has length 2, so
    // each has to come back to 2 separately.
    field->m_AnchorIndex = 5;
    field->m_FocusIndex = 4;
    field->set_currentText(tollan::NewString("hi"));
    EXPECT_EQ(field->get_anchorIndex(), 2);
    EXPECT_EQ(field->get_focusIndex(), 2);
    EXPECT_EQ(Log(), "changed:hi");
    EXPECT_EQ(tollan::StringToUTF8(label->Virtualget_text()), "hi");

    // This kind masks its entry, so the label shows one mask character for each of the four
    // digits, while the stored text stays readable. Four digits also exceed the limit of 3, which
    // again does not shorten a text that is set directly.
    field->set_entryKind(Kind::HiddenDigits);
    field->set_currentText(tollan::NewString("1234"));
    EXPECT_EQ(tollan::StringToUTF8(label->Virtualget_text()), "****");
    EXPECT_EQ(Units(field->get_currentText()), u"1234");
}
} // namespace
