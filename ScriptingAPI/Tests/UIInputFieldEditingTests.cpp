// The input field while editing: focus a frame after it is asked for and the end of an edit (restore on
// cancel, then the end-of-edit listeners), the key table over every key it knows (caret moves, selection,
// copy, cut and paste through the GUI copy buffer, Return by line mode, the action modifier), the queued
// key and command events, and the edits that must notify nobody.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Platform/Tollan/String.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "ScriptingAPI/Tests/UIInputFieldFixture.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
using Line = QE::LineMode;
using Entry = QE::EntryMode;
using Outcome = QE::KeyOutcome;

// Bits of the modifiers field that Key and KeyRecord copy into an InputEvent. They combine with |,
// so control with shift is 3.
constexpr int32_t kShift = 1;
constexpr int32_t kControl = 2;
constexpr int32_t kCommand = 8;

// Goes through TextOf, so a null string compares as "<null>" and never passes for an empty text.
std::string Text(tollan::String* text) { return TextOf(text); }

// Adds nothing to the fixture; it gives these tests a suite name of their own, apart from the
// other suites built on InputFieldFixture.
class UIInputFieldEditing : public InputFieldFixture
{
};

TEST_F(UIInputFieldEditing, FocusBeginsAtTheNextLateUpdateAndOnlyWithAFont)
{
    // Make writes the text straight into m_Content before it adds the listeners, so the starting
    // text leaves no "changed:" entry in the log.
    UIToolkitScripts::TypingField* field = Make("Tom");
    // The fixture's Focus helper makes this call and LateUpdate in one go. They are spelled out
    // here so that the state between them can be checked.
    field->RequestFocus();
    EXPECT_FALSE(field->get_hasFocus()) << "not at once";
    field->LateUpdate();
    EXPECT_TRUE(field->get_hasFocus());
    EXPECT_EQ(field->get_caretIndex(), 3) << "the on-screen keyboard's platform puts the caret at the end";
    EXPECT_EQ(field->get_selectionAnchor(), 3);

    UIToolkitScripts::TypingField* bare = Make();
    // Make has already given the label the test font, so it has to be taken away again before
    // focus is requested.
    bare->get_textView()->set_font(nullptr);
    bare->RequestFocus();
    bare->LateUpdate();
    EXPECT_FALSE(bare->get_hasFocus()) << "no font, no edit";

    UIToolkitScripts::TypingField* off = Make();
    off->set_canInteract(false);
    off->RequestFocus();
    off->LateUpdate();
    EXPECT_FALSE(off->get_hasFocus());
}

TEST_F(UIInputFieldEditing, EscapeRestoresTheStartTextAndNotifiesItBeforeTheEnd)
{
    UIToolkitScripts::TypingField* field = Make("Tom");
    Focus(field);
    // One OnSelectedUpdate call works through this queue in order: 's' is typed at the end of
    // "Tom" and gives "Toms", key 27 restores "Tom" and ends the edit, and 'x' must stay queued.
    GetGUIEventManager().QueueEvent(KeyRecord('s', 0, u's'));
    GetGUIEventManager().QueueEvent(KeyRecord(27, 0, 0));
    GetGUIEventManager().QueueEvent(KeyRecord('x', 0, u'x'));
    // Held in a local because the consumed flag is read after the update.
    tollan::Ref<QE::SystemEventData> data = Data();
    field->OnSelectedUpdate(data);
    // Reading the log also empties it, so the check further down sees the second edit alone.
    EXPECT_EQ(Log(), "changed:Toms changed:Tom ended:Tom");
    EXPECT_FALSE(field->get_hasFocus());
    EXPECT_TRUE(field->get_editCancelled());
    EXPECT_TRUE(data->Virtualget_isConsumed());
    EXPECT_EQ(GetGUIEventManager().GetEventCount(), 1) << "the events after the end wait for the next owner";
    EXPECT_EQ(Text(field->get_textView()->Virtualget_text()), "Tom");

    // Return ends a one-line edit keeping the text.
    Focus(field);
    // The 'x' left over from the cancelled edit is still queued. Without this it would be typed
    // ahead of '!' and add a change to the log.
    GetGUIEventManager().Clear();
    GetGUIEventManager().QueueEvent(KeyRecord('!', 0, u'!'));
    GetGUIEventManager().QueueEvent(KeyRecord(13, 0, u'\r'));
    field->OnSelectedUpdate(Data());
    EXPECT_EQ(Log(), "changed:Tom! ended:Tom!");
    // The escape above left this flag true, so this also shows that a new edit starts with it
    // reset.
    EXPECT_FALSE(field->get_editCancelled());
}

// Each row sets up a text and a selection, sends a single key to HandleKey, and checks the
// outcome, text, both selection ends, typed characters and copy buffer together, so a side effect
// in any of them fails the row.
TEST_F(UIInputFieldEditing, TheKeyTableEditsMovesAndCopies)
{
    struct Row
    {
        const char* what;
        Line line;
        Entry entry;
        const char* text;
        // Positions lie between characters, and equal values mean a plain caret. The anchor may be
        // the larger one: 3 and 1 in "abcd" is a backward selection of "bc".
        int32_t anchor, focus;
        int32_t key, modifiers;
        // The character that arrives with the key, 0 for none. It matters when no action takes the
        // key: 'a' with control and shift types the 'A' given here.
        char16_t character;
        Outcome outcome;
        const char* after;
        int32_t anchorAfter, focusAfter;
        // What the field recorded in its typed member, "" if nothing. Return arrives as '\r' but
        // is recorded as "\n".
        const char* typed;
        const char* buffer; // the copy buffer afterwards, which starts as "xy"
    };
    const Line one = Line::OneLine, breaks = Line::MultiLineBreaks, submits = Line::MultiLineSubmits;
    const Entry normal = Entry::NormalEntry, masked = Entry::MaskedEntry;
    const Outcome keep = Outcome::KeepEditing, stop = Outcome::StopEditing;
    // Line moves keep the column: in "ab\ncd" position 4 is column 1 of the second line, so up
    // gives 1. If the target line is shorter the caret stops at its end: from 3 in "abcd\nef" down
    // gives 7. With a selection, up starts from its lower end: 5 to 7 in "abc\ndef" collapses to
    // 5, column 1, and lands on 1. Word moves stop at word starts, skipping punctuation and
    // spaces: from 14 in "one two, three" to 9.
    const Row rows[] = {
        {"return, one line", one, normal, "ab", 2, 2, 13, 0, u'\r', stop, "ab", 2, 2, "", "xy"},
        {"return, submitting lines", submits, normal, "ab", 2, 2, 13, 0, u'\r', stop, "ab", 2, 2, "", "xy"},
        {"return, breaking lines", breaks, normal, "ab", 2, 2, 13, 0, u'\r', keep, "ab\n", 3, 3, "\n", "xy"},
        {"keypad enter, breaking lines", breaks, normal, "ab", 0, 0, 271, 0, 3, keep, "\nab", 1, 1, "\n", "xy"},
        {"escape", one, normal, "ab", 1, 1, 27, 0, 0, stop, "ab", 1, 1, "", "xy"},
        {"select all", one, normal, "abc", 1, 1, 'a', kControl, u'a', keep, "abc", 3, 0, "", "xy"},
        {"control shift a is a character", one, normal, "abc", 1, 1, 'a', kControl | kShift, u'A', keep, "aAbc", 2, 2, "A", "xy"},
        {"command is no action here", one, normal, "abc", 3, 3, 'a', kCommand, u'a', keep, "abca", 4, 4, "a", "xy"},
        {"left collapses a selection to its start", one, normal, "abcd", 1, 3, 276, 0, 0, keep, "abcd", 1, 1, "", "xy"},
        {"left collapses a backward selection", one, normal, "abcd", 3, 1, 276, 0, 0, keep, "abcd", 1, 1, "", "xy"},
        {"left", one, normal, "abcd", 2, 2, 276, 0, 0, keep, "abcd", 1, 1, "", "xy"},
        {"left at the start", one, normal, "abcd", 0, 0, 276, 0, 0, keep, "abcd", 0, 0, "", "xy"},
        {"shift left extends", one, normal, "abcd", 2, 2, 276, kShift, 0, keep, "abcd", 2, 1, "", "xy"},
        {"word left", one, normal, "one two, three", 14, 14, 276, kControl, 0, keep, "one two, three", 9, 9, "", "xy"},
        {"word left from a word's start", one, normal, "one two", 4, 4, 276, kControl, 0, keep, "one two", 0, 0, "", "xy"},
        {"word right", one, normal, "one two.three", 0, 0, 275, kControl, 0, keep, "one two.three", 4, 4, "", "xy"},
        {"word right to the end", one, normal, "one two", 5, 5, 275, kControl, 0, keep, "one two", 7, 7, "", "xy"},
        {"right collapses to the end", one, normal, "abcd", 3, 1, 275, 0, 0, keep, "abcd", 3, 3, "", "xy"},
        {"shift right at the end", one, normal, "ab", 1, 2, 275, kShift, 0, keep, "ab", 1, 2, "", "xy"},
        {"home", one, normal, "abc", 2, 2, 278, 0, 0, keep, "abc", 0, 0, "", "xy"},
        {"shift end", one, normal, "abc", 1, 1, 279, kShift, 0, keep, "abc", 1, 3, "", "xy"},
        {"up on one line", one, normal, "abc", 2, 2, 273, 0, 0, keep, "abc", 0, 0, "", "xy"},
        {"down on one line", one, normal, "abc", 1, 1, 274, 0, 0, keep, "abc", 3, 3, "", "xy"},
        {"up a line", breaks, normal, "ab\ncd", 4, 4, 273, 0, 0, keep, "ab\ncd", 1, 1, "", "xy"},
        {"up collapses, then moves", breaks, normal, "abc\ndef", 5, 7, 273, 0, 0, keep, "abc\ndef", 1, 1, "", "xy"},
        {"down a line to a shorter one", breaks, normal, "abcd\nef", 3, 3, 274, 0, 0, keep, "abcd\nef", 7, 7, "", "xy"},
        {"backspace", one, normal, "abc", 2, 2, 8, 0, 0, keep, "ac", 1, 1, "", "xy"},
        {"backspace at the start", one, normal, "abc", 0, 0, 8, 0, 0, keep, "abc", 0, 0, "", "xy"},
        {"backspace over a selection", one, normal, "abcd", 3, 1, 8, 0, 0, keep, "ad", 1, 1, "", "xy"},
        {"delete", one, normal, "abc", 0, 0, 127, 0, 0, keep, "bc", 0, 0, "", "xy"},
        {"delete at the end", one, normal, "abc", 3, 3, 127, 0, 0, keep, "abc", 3, 3, "", "xy"},
        {"tab on one line", one, normal, "ab", 2, 2, 9, 0, u'\t', keep, "ab", 2, 2, "", "xy"},
        {"tab on lines", breaks, normal, "ab", 2, 2, 9, 0, u'\t', keep, "ab\t", 3, 3, "\t", "xy"},
        {"end of text on one line", one, normal, "ab", 2, 2, 0, 0, 3, keep, "ab\n", 3, 3, "\n", "xy"},
        {"the delete character", one, normal, "ab", 2, 2, 0, 0, 127, keep, "ab", 2, 2, "", "xy"},
        {"a character over a selection", one, normal, "abcd", 1, 3, 'z', 0, u'z', keep, "azd", 2, 2, "z", "xy"},
        {"copy", one, normal, "hello", 4, 1, 'c', kControl, u'c', keep, "hello", 4, 1, "", "ell"},
        {"copy nothing", one, normal, "hello", 2, 2, 'c', kControl, u'c', keep, "hello", 2, 2, "", ""},
        {"copy masked", one, masked, "hello", 1, 4, 'c', kControl, u'c', keep, "hello", 1, 4, "", ""},
        {"cut", one, normal, "hello", 1, 4, 'x', kControl, u'x', keep, "ho", 1, 1, "", "ell"},
        {"cut masked", one, masked, "hello", 1, 4, 'x', kControl, u'x', keep, "ho", 1, 1, "", ""},
        // Pasting types through the in-place typing, which the keyboard's platform leaves to the keyboard.
        {"paste", one, normal, "ab", 1, 1, 'v', kControl, u'v', keep, "ab", 1, 1, "", "xy"},
        {"shift v is a character", one, normal, "ab", 2, 2, 'v', kControl | kShift, u'V', keep, "abV", 3, 3, "V", "xy"},
    };
    for (const Row& row : rows)
    {
        // A fresh field for each row, so neither the typed record nor the selection of one row
        // carries into the next.
        UIToolkitScripts::TypingField* field = Make(row.text);
        field->set_lineMode(row.line);
        field->set_entryMode(row.entry);
        Focus(field);
        // Set after Focus, which puts both ends of the selection at the end of the text and would
        // overwrite them.
        field->m_AnchorIndex = row.anchor;
        field->m_FocusIndex = row.focus;
        // The buffer is static and outlives the field. Without this reset the "ell" of a copy row
        // would still be there in the next row, which expects "xy".
        QE::InputField::set_pasteBuffer(tollan::NewString("xy"));
        // Called directly instead of through the event queue, so that the returned outcome can be
        // checked.
        const Outcome outcome = field->HandleKey(Key(row.key, row.modifiers, row.character));
        EXPECT_EQ(outcome, row.outcome) << row.what;
        EXPECT_EQ(Text(field->get_currentText()), row.after) << row.what;
        EXPECT_EQ(field->get_selectionAnchor(), row.anchorAfter) << row.what;
        EXPECT_EQ(field->get_selectionFocus(), row.focusAfter) << row.what;
        // The member stays null when nothing was typed. It is mapped to "" here because Text would
        // turn it into "<null>".
        EXPECT_EQ(field->typed != nullptr ? Text(field->typed) : "", row.typed) << row.what;
        EXPECT_EQ(Text(QE::InputField::get_pasteBuffer()), row.buffer) << row.what;
    }
}

TEST_F(UIInputFieldEditing, EditsThatChangeNothingNotifyNobody)
{
    UIToolkitScripts::TypingField* field = Make("abc");
    Focus(field);
    // The result is dropped on purpose: the call empties the log so that the checks below start
    // from nothing.
    Log();
    field->set_caretIndex(0);
    field->EraseBackward();
    field->set_caretIndex(3);
    field->EraseForward();
    EXPECT_EQ(Log(), "") << "backspace at the start and delete at the end";
    // The caret is still at 3, so this removes the 'c'. It proves that the listener is connected
    // and that the empty log above means silence.
    field->EraseBackward();
    EXPECT_EQ(Log(), "changed:ab");

    // At the limit a character over a selection replaces it; without a selection it is dropped silently.
    field->set_maxChars(2);
    // The text "ab" already has the two characters allowed and nothing is selected, so there is no
    // room for 'z'.
    field->PutChar(u'z');
    EXPECT_EQ(Text(field->get_currentText()), "ab");
    EXPECT_EQ(Log(), "");
    // Selects the 'a'. Replacing it leaves the length at 2, within the limit, so the same
    // character is now accepted.
    field->set_selectionAnchor(0);
    field->set_selectionFocus(1);
    field->PutChar(u'z');
    EXPECT_EQ(Text(field->get_currentText()), "zb");
    EXPECT_EQ(Log(), "changed:zb");

    // A view-only field copies but never changes.
    field->set_viewOnly(true);
    // With the whole text selected, a cut that was not blocked would empty the field, so the
    // unchanged text below is a real check.
    field->SelectEverything();
    EXPECT_EQ(field->HandleKey(Key('x', kControl, u'x')), Outcome::KeepEditing);
    field->HandleKey(Key(8));
    field->HandleKey(Key('q', 0, u'q'));
    EXPECT_EQ(Text(field->get_currentText()), "zb");
    // Shows that the cut still did its copying half, and that the two keys after it left the
    // buffer alone.
    EXPECT_EQ(Text(QE::InputField::get_pasteBuffer()), "zb");
}

TEST_F(UIInputFieldEditing, QueuedEventsReachTheFieldOnlyWhileItEdits)
{
    UIToolkitScripts::TypingField* field = Make("abc");
    // Control with 'a' would select everything if the field handled it. It must still be queued
    // after the update.
    GetGUIEventManager().QueueEvent(KeyRecord('a', kControl, u'a'));
    tollan::Ref<QE::SystemEventData> idle = Data();
    field->OnSelectedUpdate(idle);
    EXPECT_FALSE(idle->Virtualget_isConsumed()) << "a field without focus leaves the data alone";
    EXPECT_EQ(GetGUIEventManager().GetEventCount(), 1);

    Focus(field);
    // Drops the key event queued above. Otherwise it would select everything by itself and hide a
    // command event that did nothing.
    GetGUIEventManager().Clear();
    InputEvent command(0);
    command.type = kInputEventExecuteCommand;
    command.commandName = const_cast<char*>("SelectAll");
    GetGUIEventManager().QueueEvent(command);
    InputEvent release = KeyRecord('q', 0, u'q');
    // KeyRecord builds a key press, so the type is changed afterwards; the key and character stay
    // those of a typed 'q'.
    release.type = kInputEventKeyUp;
    GetGUIEventManager().QueueEvent(release);
    tollan::Ref<QE::SystemEventData> data = Data();
    field->OnSelectedUpdate(data);
    EXPECT_TRUE(data->Virtualget_isConsumed());
    // The same backward selection that control with 'a' gives in the key table: anchor at the end,
    // focus at the start.
    EXPECT_EQ(field->get_selectionAnchor(), 3);
    EXPECT_EQ(field->get_selectionFocus(), 0);
    EXPECT_EQ(Text(field->get_currentText()), "abc") << "a released key types nothing";
    // Both events are taken from the queue, including the release that had no effect.
    EXPECT_EQ(GetGUIEventManager().GetEventCount(), 0);
}

TEST_F(UIInputFieldEditing, OnThisPlatformOnlyTheKeyboardTypesAndTheFontDecidesWhatShows)
{
    QE::RectTransform* rect = AddRect("Plain");
    // A plain InputField, because the TypingField that Make returns types in place and would hide
    // the behaviour tested here.
    auto* field = AddTo<QE::InputField>(rect);
    // Make normally does this. TearDown goes through the tracked fields to stop their routines,
    // disable them and dispose of their text layout.
    Track(field);
    field->set_textView(Label(rect));
    Focus(field);
    field->TypeChar(u'a');
    field->TypeString(tollan::NewString("bc"));
    EXPECT_EQ(Text(field->get_currentText()), "") << "typing in place is for platforms without the keyboard";

    struct Row
    {
        char16_t c;
        bool shows;
    };
    // Tab and newline are accepted although they are control characters, while 1, 127 and carriage
    // return are refused.
    const Row rows[] = {{u'a', true}, {u'\t', true}, {u'\n', true}, {127, false}, {1, false}, {u'\r', false}};
    // A failing row prints the character as a number, since most of these would be unreadable in
    // the output.
    for (const Row& row : rows)
        EXPECT_EQ(field->CanShow(row.c), row.shows) << int32_t(row.c);
}
} // namespace
