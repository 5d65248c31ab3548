// The input field on the on-screen keyboard's platforms: the keyboard opened for an edit with the field's
// layout and flags, and the once-a-frame synchronisation that rebuilds the field's text from the keyboard's
// through the validator or the filter (remembering what it has seen, so a long text stays linear), puts the
// filtered text back, and ends the edit when the keyboard closes, finishes or is cancelled.
#include <algorithm>
#include <cstdint>
#include <string>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/InputField/CharFilters.h"
#include "ScriptingAPI/UI/InputField/TextRecords.h"

namespace QuarnEngine
{
namespace
{
using namespace input_text;

constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kEndOfText = 3;

// The length comes from the string's size, so an empty string gives a managed string of length 0.
tollan::String* FromUnits(const std::u16string& units)
{
    return tollan::NewStringFromUTF16(units.data(), static_cast<int32_t>(units.size()));
}
} // namespace

void InputField::OpenKeyboard()
{
    if (Input::get_touchSupported())
        TouchScreenKeyboard::set_hideInput(get_hidesNativeInput());
    const bool masked = m_EntryMode == EntryMode::MaskedEntry;
    const bool corrected = !masked && m_EntryMode == EntryMode::CorrectedEntry;
    // The keyboard starts with m_Content, so the first SyncKeyboard finds no difference to rebuild
    // unless something has been typed.
    m_TouchKeyboard = TouchScreenKeyboard::Open(m_Content, m_KeyboardKind, corrected, get_isMultiLine(), masked, false,
                                                NewString(""))
                          .Get();
}

// Goes through deselection rather than calling EndEditing directly, so that the Selectable part of
// deselecting runs too.
void InputField::EndEditFromKeyboard() { VirtualOnDeselected(nullptr); }

// Runs from LateUpdate while the field is being edited. A missing or inactive keyboard ends the
// edit at once; otherwise changed text is taken in before the finished state is looked at, so the
// last characters are not lost.
void InputField::SyncKeyboard()
{
    MatchCaretRectToText();
    TouchScreenKeyboard* keyboard = m_TouchKeyboard.Get();
    if (keyboard == nullptr)
    {
        EndEditFromKeyboard();
        return;
    }
    if (!keyboard->get_active())
    {
        if (!m_ViewOnly)
            set_currentText(keyboard->get_text());
        // The flag has to be set before the edit ends, because EndEditing reads it to put
        // m_TextBeforeEdit back over the text just taken.
        if (keyboard->get_wasCanceled())
            m_EditCancelled = true;
        EndEditFromKeyboard();
        return;
    }
    tollan::String* typed = keyboard->get_text();
    if (!TextEquals(m_Content, typed))
    {
        // A view-only field pushes its own text back instead of accepting the typed one.
        if (m_ViewOnly)
            keyboard->set_text(m_Content);
        else if (RebuildFromKeyboard(keyboard, typed))
            return;
    }
    if (keyboard->get_done())
    {
        if (keyboard->get_wasCanceled())
            m_EditCancelled = true;
        EndEditFromKeyboard();
    }
}

// Replays the keyboard's whole text as if each character were appended to an empty field. Returns
// true when a line feed submitted the text and the edit has already ended, so the caller must stop
// there.
bool InputField::RebuildFromKeyboard(tollan::Ref<TouchScreenKeyboard> keyboard, tollan::String* typed)
{
    const char16_t* units = UnitsOf(typed);
    const int32_t length = LengthOf(typed);
    CharValidator* validator = m_CharValidator.Get();
    const auto filter = static_cast<int32_t>(m_CharFilter);
    // A validator replaces the built-in filter altogether; the two are not combined.
    const bool filtering = validator == nullptr && m_CharFilter != CharFilter::NoFilter && get_enabled();
    // Read before the loop because both indices are moved to the end of the new text afterwards.
    const bool selectionAtStart = m_AnchorIndex == 0 || m_FocusIndex == 0;
    input_filters::FilterMemory memory;
    std::u16string content;
    content.reserve(static_cast<std::size_t>(length));
    for (int32_t i = 0; i < length; ++i)
    {
        char16_t c = units[i];
        if (c == kCarriageReturn || c == kEndOfText)
            c = kLineFeed;
        const auto at = static_cast<int32_t>(content.size());
        // The validator sees the text accepted so far, not the raw typed text, and its result
        // replaces the character. A result of 0 drops it.
        if (validator != nullptr)
            c = validator->Call(FromUnits(content), at, c);
        else if (filtering)
            c = input_filters::Filter(filter, input_filters::SiteOf(content.data(), at, at, selectionAtStart), memory, c);
        // Tested after validation, so a validator can still drop or replace the line feed. With
        // "ab", a line feed and "cd", the content becomes "ab" and the rest is discarded.
        if (c == kLineFeed && m_LineMode == LineMode::MultiLineSubmits)
        {
            m_Content = FromUnits(content);
            keyboard->set_text(m_Content);
            EndEditFromKeyboard();
            return true;
        }
        if (c != 0)
        {
            content.push_back(c);
            input_filters::Remember(memory, c);
        }
    }
    // The limit counts accepted UTF-16 units, not typed ones; 0 means no limit. With a limit of 5,
    // seven accepted units are cut to the first five.
    if (m_MaxChars > 0 && static_cast<int32_t>(content.size()) > m_MaxChars)
        content.resize(static_cast<std::size_t>(m_MaxChars));
    m_Content = FromUnits(content);
    m_AnchorIndex = static_cast<int32_t>(content.size());
    m_FocusIndex = static_cast<int32_t>(content.size());
    // Must come before the listeners and the refresh, since both read get_currentText, which can
    // return the keyboard's own text.
    if (!TextEquals(m_Content, typed))
        keyboard->set_text(m_Content);
    RaiseTextChanged();
    RefreshLabel();
    return false;
}
} // namespace QuarnEngine
