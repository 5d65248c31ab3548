// The input field's caret and selection model, its caret moves, the edits at the caret (each notifying only
// when the text changed), typing through the filters, and the table from key events to edits.
#include <algorithm>
#include <cstdint>
#include <string>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/InputField/TextRecords.h"

namespace QuarnEngine
{
namespace
{
// Line breaks and tabs are not in the set, so a move by word runs across them.
constexpr char16_t kWordBreaks[] = {u' ', u'.', u','};

using namespace input_text;

bool IsWordBreak(char16_t c) { return std::find(std::begin(kWordBreaks), std::end(kWordBreaks), c) != std::end(kWordBreaks); }

/// The units of `text` with [from, to) replaced by `insert`.
tollan::String* Spliced(tollan::String* text, int32_t from, int32_t to, const char16_t* insert, int32_t insertLength)
{
    // Needs 0 <= from <= to <= length; the callers clamp or test beforehand. Replacing 1 to 3 of
    // "abcd" with "X" gives "aXd". The old string is left alone and the result is a new one.
    const char16_t* units = UnitsOf(text);
    const int32_t length = LengthOf(text);
    std::u16string result(units, static_cast<std::size_t>(from));
    result.append(insert, static_cast<std::size_t>(insertLength));
    result.append(units + to, static_cast<std::size_t>(length - to));
    return tollan::NewStringFromUTF16(result.data(), static_cast<int32_t>(result.size()));
}

/// The focus onto `to` (clamped), and the anchor with it unless the selection is extended.
void MoveFocus(InputField& field, int32_t to, bool extend)
{
    // Both setters clamp, so callers may pass -1 or length + 1 from a step past either end.
    if (!extend)
        field.set_anchorPos(to);
    field.set_focusPos(to);
}

/// Erases the selection, else the character before the caret (backward, the caret following) or after it;
/// false when there was nothing to erase.
bool EraseBesideCaret(InputField& field, bool backward)
{
    // Writes the content without looking at m_ViewOnly and without notifying anyone; EraseBackward
    // and EraseForward test the flag first and notify on true.
    if (field.get_selectionNonEmpty())
    {
        field.EraseSelection();
        return true;
    }
    const int32_t at = field.get_anchorPos();
    tollan::String* text = field.get_currentText();
    // With the caret at 3, backward removes unit 2 and leaves the caret at 2, while forward
    // removes unit 3 and leaves it at 3. Backward at 0 gives -1 and forward at the end gives the
    // length, and both are refused below.
    const int32_t from = backward ? at - 1 : at;
    if (from < 0 || from >= LengthOf(text))
        return false;
    field.m_Content = Spliced(text, from, from + 1, u"", 0);
    if (backward)
    {
        field.set_anchorPos(from);
        field.set_focusPos(from);
    }
    return true;
}

/// The key codes the table knows.
enum KeyCodes : int32_t
{
    kBackspace = 8,
    kReturn = 13,
    kEscape = 27,
    kKeyA = 97,
    kKeyC = 99,
    kKeyV = 118,
    kKeyX = 120,
    kDelete = 127,
    kKeypadEnter = 271,
    kUpArrow = 273,
    kDownArrow = 274,
    kRightArrow = 275,
    kLeftArrow = 276,
    kHome = 278,
    kEnd = 279,
};

constexpr int32_t kShiftBit = 1;
constexpr int32_t kControlBit = 2;
constexpr int32_t kAltBit = 4;
constexpr int32_t kCommandBit = 8;

/// Command on the desktop platforms 0, 1 and 3, control elsewhere.
int32_t ActionModifier()
{
    const int32_t platform = Application::get_platform();
    return platform == 0 || platform == 1 || platform == 3 ? kCommandBit : kControlBit;
}
} // namespace

// The getters add the length of a pending composition, the setters store without it. With 3 stored
// and a composition of 2 units this returns 5, so code that needs the stored index reads
// m_AnchorIndex itself.
int32_t InputField::get_anchorPos() { return m_AnchorIndex + LengthOf(Input::get_compositionString()); }
int32_t InputField::get_focusPos() { return m_FocusIndex + LengthOf(Input::get_compositionString()); }

// The upper bound is the current text, so after an edit the content must be replaced before the
// indices are set.
void InputField::set_anchorPos(int32_t value) { m_AnchorIndex = std::clamp(value, 0, LengthOf(get_currentText())); }
void InputField::set_focusPos(int32_t value) { m_FocusIndex = std::clamp(value, 0, LengthOf(get_currentText())); }
// The composition length is added on both sides and cancels out, so composing text does not by
// itself make a selection.
bool InputField::get_selectionNonEmpty() { return get_anchorPos() != get_focusPos(); }

int32_t InputField::get_caretIndex() { return get_focusPos(); }

void InputField::set_caretIndex(int32_t value)
{
    // Setting both ends to the same value collapses the selection. During a composition neither
    // call has an effect.
    set_selectionAnchor(value);
    set_selectionFocus(value);
}

int32_t InputField::get_selectionAnchor() { return get_anchorPos(); }
int32_t InputField::get_selectionFocus() { return get_focusPos(); }

void InputField::set_selectionAnchor(int32_t value)
{
    // Ignored while a composition is pending, so outside callers cannot move the caret under text
    // that is still being composed.
    if (LengthOf(Input::get_compositionString()) == 0)
        set_anchorPos(value);
}

void InputField::set_selectionFocus(int32_t value)
{
    if (LengthOf(Input::get_compositionString()) == 0)
        set_focusPos(value);
}

tollan::String* InputField::get_pasteBuffer() { return GUIUtility::get_systemCopyBuffer(); }
void InputField::set_pasteBuffer(tollan::String* value) { GUIUtility::set_systemCopyBuffer(value); }

// Caret moves

void InputField::SelectEverything()
{
    // The focus goes to the start, so the caret index reads 0 afterwards and extending the
    // selection moves the front end.
    set_anchorPos(LengthOf(get_currentText()));
    set_focusPos(0);
}

// Without extending, the focus follows the anchor's position, which counts a pending composition.
void InputField::JumpToEnd(bool extend)
{
    const int32_t length = LengthOf(get_currentText());
    if (extend)
        set_focusPos(length);
    else
    {
        set_anchorPos(length);
        set_focusPos(get_anchorPos());
    }
    RefreshLabel();
}

void InputField::JumpToStart(bool extend)
{
    if (extend)
        set_focusPos(0);
    else
    {
        set_anchorPos(0);
        set_focusPos(get_anchorPos());
    }
    RefreshLabel();
}

void InputField::StepLeft(bool extend, bool byWord)
{
    // A plain step with a selection just collapses it: with 2 to 6 selected, left goes to 2 and
    // right goes to 6, without a further step.
    if (get_selectionNonEmpty() && !extend)
    {
        MoveFocus(*this, std::min(get_anchorPos(), get_focusPos()), false);
        return;
    }
    MoveFocus(*this, byWord ? PreviousWordStart() : get_focusPos() - 1, extend);
}

void InputField::StepRight(bool extend, bool byWord)
{
    if (get_selectionNonEmpty() && !extend)
    {
        MoveFocus(*this, std::max(get_anchorPos(), get_focusPos()), false);
        return;
    }
    MoveFocus(*this, byWord ? NextWordStart() : get_focusPos() + 1, extend);
}

void InputField::StepUp(bool extend, bool clampToStart)
{
    // Unlike a step sideways, this collapses to the front of the selection and then still moves
    // one line up from there. In a field with a single line the target is the start of the text.
    if (get_selectionNonEmpty() && !extend)
        MoveFocus(*this, std::min(get_anchorPos(), get_focusPos()), false);
    MoveFocus(*this, get_isMultiLine() ? IndexOnLineAbove(get_focusPos(), clampToStart) : 0, extend);
}

void InputField::StepDown(bool extend, bool clampToEnd)
{
    if (get_selectionNonEmpty() && !extend)
        MoveFocus(*this, std::max(get_anchorPos(), get_focusPos()), false);
    const int32_t length = LengthOf(get_currentText());
    // IndexOnLineBelow starts from the focus, which the collapse above may just have moved. A
    // field with a single line jumps to the end of its text.
    MoveFocus(*this, get_isMultiLine() ? IndexOnLineBelow(get_focusPos(), clampToEnd) : length, extend);
}

void InputField::StepUpClamped(bool extend) { StepUp(extend, true); }
void InputField::StepDownClamped(bool extend) { StepDown(extend, true); }

int32_t InputField::NextWordStart()
{
    tollan::String* text = get_currentText();
    const int32_t length = LengthOf(text);
    // The search leaves out the character at the focus. In "ab cd" from 0 it finds the space at 2
    // and returns 3; from 3 it finds no break and returns the length, 5.
    const int32_t from = get_focusPos() + 1;
    if (from >= length)
        return length;
    const char16_t* units = UnitsOf(text);
    for (int32_t i = std::max(from, 0); i < length; ++i)
        if (IsWordBreak(units[i]))
            return i + 1;
    return length;
}

int32_t InputField::PreviousWordStart()
{
    tollan::String* text = get_currentText();
    // Starting two back skips the break just before a word. In "ab cd" the focus at 3 has the
    // space at 2 directly before it; a search from there would return 3 again and the caret would
    // be stuck. From 1 it finds nothing and returns 0.
    const int32_t from = get_focusPos() - 2;
    if (from < 0)
        return 0;
    const char16_t* units = UnitsOf(text);
    // A pending composition can push the focus past the text, so the start is limited to the last
    // unit. For an empty text that is -1 and the loop does not run.
    for (int32_t i = std::min(from, LengthOf(text) - 1); i >= 0; --i)
        if (IsWordBreak(units[i]))
            return i + 1;
    return 0;
}

// Edits

tollan::String* InputField::get_selectionText()
{
    if (!get_selectionNonEmpty())
        return tollan::NewStringWithLength("", 0);
    tollan::String* text = get_currentText();
    const int32_t length = LengthOf(text);
    // The positions count a pending composition and may lie beyond the text; clamping keeps the
    // copy inside it.
    const int32_t from = std::clamp(std::min(get_anchorPos(), get_focusPos()), 0, length);
    const int32_t to = std::clamp(std::max(get_anchorPos(), get_focusPos()), 0, length);
    return tollan::NewStringFromUTF16(UnitsOf(text) + from, to - from);
}

void InputField::EraseSelection()
{
    if (m_ViewOnly || !get_selectionNonEmpty())
        return;
    tollan::String* text = get_currentText();
    const int32_t length = LengthOf(text);
    const int32_t anchor = get_anchorPos();
    const int32_t focus = get_focusPos();
    const int32_t from = std::clamp(std::min(anchor, focus), 0, length);
    const int32_t to = std::clamp(std::max(anchor, focus), 0, length);
    // Erasing 2 to 5 of "abcdef" leaves "abf" with both ends at 2. No notification is sent from
    // here, so the callers send it after their own work.
    m_Content = Spliced(text, from, to, u"", 0);
    // The end that lay further right is moved onto the other one, whichever direction the
    // selection was made in.
    if (anchor < focus)
        set_focusPos(get_anchorPos());
    else
        set_anchorPos(get_focusPos());
}

void InputField::EraseBackward()
{
    if (!m_ViewOnly && EraseBesideCaret(*this, true))
        RaiseTextChangedAndRefresh();
}

void InputField::EraseForward()
{
    if (!m_ViewOnly && EraseBesideCaret(*this, false))
        RaiseTextChangedAndRefresh();
}

void InputField::PutChar(char16_t c)
{
    if (m_ViewOnly)
        return;
    // The selection goes before the limit is tested, so typing over it works in a full field: with
    // a limit of 5 and 2 of 5 characters selected, the length tested is 3. A limit of 0 or less
    // means none.
    EraseSelection();
    tollan::String* text = get_currentText();
    const int32_t length = LengthOf(text);
    if (m_MaxChars > 0 && length >= m_MaxChars)
        return;
    // The stored index is used because a pending composition is not part of the content.
    const int32_t at = std::clamp(static_cast<int32_t>(m_AnchorIndex), 0, length);
    m_Content = Spliced(text, at, at, &c, 1);
    const int32_t after = get_anchorPos() + 1;
    set_anchorPos(after);
    set_focusPos(after);
    RaiseTextChanged();
}

void InputField::TypeChar(char16_t c)
{
    if (m_ViewOnly || !EditsInPlace())
        return;
    // The validator may return a different character, and 0 means rejected. It sees the text with
    // the selection still in place, as PutChar erases that later.
    const char16_t taken = ValidateChar(get_currentText(), get_anchorPos(), c);
    if (taken != 0)
        PutChar(taken);
}

void InputField::TypeString(tollan::String* text)
{
    if (m_ViewOnly || !EditsInPlace())
        return;
    const int32_t length = LengthOf(text);
    const char16_t* units = UnitsOf(text);
    // Characters go in one by one, so each passes the filter and the length limit against the text
    // as the earlier ones left it. Control characters below 32 are dropped, except tab and the two
    // line breaks.
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t c = units[i];
        if (c >= 32 || c == u'\t' || c == u'\n' || c == u'\r')
            VirtualTypeChar(c);
    }
}

bool InputField::CanShow(char16_t c)
{
    if (c == 127)
        return false;
    // These two are let through without asking the font, which need not have a glyph for them.
    if (c == u'\t' || c == u'\n')
        return true;
    return m_TextView->get_font()->HasCharacter(c);
}

KeyOutcome InputField::ProcessKeyEvent(tollan::Ref<Event> evt) { return HandleKey(evt); }

KeyOutcome InputField::HandleKey(tollan::Ref<Event> evt)
{
    const int32_t modifiers = evt->get_modifiers();
    const bool action = (modifiers & ActionModifier()) != 0;
    const bool shift = (modifiers & kShiftBit) != 0;
    const bool alt = (modifiers & kAltBit) != 0;
    // The clipboard and select-all shortcuts demand the action key without shift or alt. With
    // control as the action key, modifiers of 3 are shift and control, so A then falls through to
    // the character handling below.
    const bool actionOnly = action && !alt && !shift;
    const auto key = static_cast<int32_t>(evt->get_keyCode());
    switch (key)
    {
    case kBackspace: EraseBackward(); return KeyOutcome::KeepEditing;
    case kDelete: EraseForward(); return KeyOutcome::KeepEditing;
    case kEscape: m_EditCancelled = true; return KeyOutcome::StopEditing;
    case kReturn:
    case kKeypadEnter:
        // In the mode with free line breaks the key leaves the switch and its character is typed
        // as a newline further down; in the other modes it ends editing.
        if (m_LineMode != LineMode::MultiLineBreaks)
            return KeyOutcome::StopEditing;
        break;
    case kKeyA:
        if (actionOnly)
        {
            SelectEverything();
            return KeyOutcome::KeepEditing;
        }
        break;
    case kKeyC:
        if (actionOnly)
        {
            // A masked field writes an empty string to the clipboard, so its hidden text cannot be
            // copied out. Cutting does the same.
            set_pasteBuffer(m_EntryMode == EntryMode::MaskedEntry ? tollan::NewStringWithLength("", 0) : get_selectionText());
            return KeyOutcome::KeepEditing;
        }
        break;
    case kKeyV:
        if (actionOnly)
        {
            // Pasting takes the same path as typing, so the filters and the length limit apply to
            // it.
            VirtualTypeString(get_pasteBuffer());
            return KeyOutcome::KeepEditing;
        }
        break;
    case kKeyX:
        if (actionOnly)
        {
            set_pasteBuffer(m_EntryMode == EntryMode::MaskedEntry ? tollan::NewStringWithLength("", 0) : get_selectionText());
            // The selection is copied before this call because the text is gone afterwards.
            EraseSelection();
            RaiseTextChanged();
            RefreshLabel();
            return KeyOutcome::KeepEditing;
        }
        break;
    case kUpArrow: StepUp(shift, true); return KeyOutcome::KeepEditing;
    case kDownArrow: StepDown(shift, true); return KeyOutcome::KeepEditing;
    // The action key turns a step into a move by word, and shift extends the selection; the two
    // can be combined.
    case kRightArrow: StepRight(shift, action); return KeyOutcome::KeepEditing;
    case kLeftArrow: StepLeft(shift, action); return KeyOutcome::KeepEditing;
    case kHome: JumpToStart(shift); return KeyOutcome::KeepEditing;
    case kEnd: JumpToEnd(shift); return KeyOutcome::KeepEditing;
    default: break;
    }

    char16_t c = evt->get_character();
    if (get_isMultiLine())
    {
        // Each accepted form of return is stored as the same newline character.
        if (c == u'\r' || c == 3)
            c = u'\n';
    }
    else if (m_LineMode == LineMode::OneLine)
    {
        // Swallowed here, as a field with one line takes neither tabs nor line breaks from the
        // keyboard.
        if (c == u'\t' || c == u'\n' || c == u'\r')
            return KeyOutcome::KeepEditing;
        if (c == 3)
            c = u'\n';
    }
    if (CanShow(c))
        VirtualTypeChar(c);
    // An event without a character can still belong to a composition in progress; the label is
    // refreshed so that the composed text shows before it is committed.
    if (c == 0 && LengthOf(Input::get_compositionString()) > 0)
        RefreshLabel();
    return KeyOutcome::KeepEditing;
}
} // namespace QuarnEngine
