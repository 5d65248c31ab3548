// The input field's settings: defaults, the compare-and-set properties with their side effects, the entry
// kinds' presets, the current text (the open keyboard's while this field is selected), and notifications.
#include <algorithm>
#include <cstdint>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/Core/ValueSetter.h"

namespace QuarnEngine
{
namespace
{
// Lets the default colours be written as 0 to 255 channels; Color32 converts them to the
// floating-point Color.
Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return Color32::ToColor(Color32{r, g, b, a}); }

tollan::String* EmptyText() { return tollan::NewStringWithLength("", 0); }

/// The settings one entry kind presets; kinds that keep a setting leave it out.
struct EntryPreset
{
    // When true the preset forces OneLine; when false the current line mode is kept.
    bool setsLineMode;
    EntryMode entryMode;
    int32_t keyboardKind;
    CharFilter filter;
};

// Indexed by the numeric value of the entry kind, so the rows must stay in the enum's order.
// Inserting a kind in one place without the other would shift the presets of those after it.
constexpr EntryPreset kEntryPresets[] = {
    {false, EntryMode::NormalEntry, 0, CharFilter::NoFilter},      // FreeText
    {false, EntryMode::CorrectedEntry, 0, CharFilter::NoFilter},   // FreeTextCorrected
    {true, EntryMode::NormalEntry, 4, CharFilter::IntegerFilter},  // WholeNumber
    {true, EntryMode::NormalEntry, 2, CharFilter::DecimalFilter},  // FractionalNumber
    {true, EntryMode::NormalEntry, 1, CharFilter::AlnumFilter},    // LettersAndDigits
    {true, EntryMode::NormalEntry, 0, CharFilter::NameFilter},     // PersonName
    {true, EntryMode::NormalEntry, 7, CharFilter::MailFilter},     // MailAddress
    {true, EntryMode::MaskedEntry, 0, CharFilter::NoFilter},       // HiddenText
    {true, EntryMode::MaskedEntry, 4, CharFilter::IntegerFilter},  // HiddenDigits
};
} // namespace

void EndEditEvent::Construct() { PersistentEvent1<tollan::String*>::Construct(); }
void TextChangedEvent::Construct() { PersistentEvent1<tollan::String*>::Construct(); }

void InputField::Construct()
{
    // The field's own defaults first, then the selectable's.
    m_MaskChar = u'*';
    m_OnEditEnded = New<EndEditEvent>().Get();
    m_OnValueChanged = New<TextChangedEvent>().Get();
    m_CaretTint = FromBytes(50, 50, 50, 255);
    m_HighlightTint = FromBytes(168, 206, 255, 192);
    m_Content = EmptyText();
    m_TextBeforeEdit = EmptyText();
    m_BlinkRate = 0.85f;
    m_CaretThickness = 1;
    Selectable::Construct();
}

void InputField::OnEnable()
{
    Selectable::OnEnable();
    // set_currentText stores a null value as it is given, so the content can be null here. It is
    // replaced before its length is taken.
    if (m_Content == nullptr)
        m_Content = EmptyText();
    m_WindowStart = 0;
    m_WindowEnd = tollan::GetStringLength(m_Content);
    if (CanvasRenderer* renderer = m_CaretRenderer.Get(); Exists(renderer))
        renderer->SetMaterialAndTexture(Graphic::get_defaultGraphicMaterial(), Texture2D::get_whiteTexture());
    if (Text* view = m_TextView.Get(); Exists(view))
    {
        // Both callbacks are taken off again in OnDisable, by the same method names. Add or rename
        // them in both places, or they would pile up each time the field is enabled.
        view->RegisterDirtyVerticesCallback(BindMethod<EventAction>(this, "RequestCaretRedraw"));
        view->RegisterDirtyVerticesCallback(BindMethod<EventAction>(this, "RefreshLabel"));
        RefreshLabel();
    }
}

// During a keyboard edit the keyboard's text can be ahead of m_Content until SyncKeyboard copies
// it over. The selection test keeps the field from reading the keyboard while another object is
// selected.
tollan::String* InputField::get_currentText()
{
    TouchScreenKeyboard* keyboard = m_TouchKeyboard.Get();
    if (keyboard != nullptr && keyboard->get_active() && TouchScreenKeyboard::get_isSupported())
    {
        EventSystem* system = EventSystem::get_activeSystem().Get();
        if (Exists(system) && SameObject(system->get_selection(), get_gameObject()))
            return keyboard->get_text();
    }
    return m_Content;
}

void InputField::set_currentText(tollan::String* value)
{
    // Compares with the text in effect, which may be the keyboard's, so setting the same text
    // again raises no listeners and causes no refresh.
    if (TextEquals(get_currentText(), value))
        return;
    m_Content = value;
    // The keyboard gets the same text; otherwise the next SyncKeyboard would see a difference and
    // rebuild the content from the old one.
    if (TouchScreenKeyboard* keyboard = m_TouchKeyboard.Get())
        keyboard->set_text(value);
    const int32_t length = value != nullptr ? tollan::GetStringLength(value) : 0;
    // An anchor beyond the new end collapses the selection there: with the anchor at 7 and a new
    // length of 4, both indices become 4. Null counts as length 0.
    if (length < m_AnchorIndex)
    {
        m_AnchorIndex = length;
        m_FocusIndex = length;
    }
    RaiseTextChangedAndRefresh();
}

tollan::String* InputField::get_content() { return m_Content; }
tollan::Ref<TouchScreenKeyboard> InputField::get_touchKeyboard() { return m_TouchKeyboard; }
bool InputField::get_hasFocus() { return m_HasFocus; }
bool InputField::get_editCancelled() { return m_EditCancelled; }
bool InputField::get_isMultiLine() { return m_LineMode == LineMode::MultiLineSubmits || m_LineMode == LineMode::MultiLineBreaks; }
int32_t InputField::get_anchorIndex() { return m_AnchorIndex; }
int32_t InputField::get_focusIndex() { return m_FocusIndex; }

tollan::Ref<Text> InputField::get_textView() { return m_TextView; }
void InputField::set_textView(tollan::Ref<Text> value) { ReplaceReferenceOf(m_TextView, value.Get()); }
tollan::Ref<Graphic> InputField::get_emptyHint() { return m_EmptyHint; }
void InputField::set_emptyHint(tollan::Ref<Graphic> value) { ReplaceReferenceOf(m_EmptyHint, value.Get()); }
float InputField::get_blinkRate() { return m_BlinkRate; }
void InputField::set_blinkRate(float value)
{
    // Blinking matters only during an edit, so a changed rate on an idle field is just stored.
    if (ReplaceValueOf(m_BlinkRate, value) && m_HasFocus)
        EnsureBlinking();
}

int32_t InputField::get_caretThickness() { return m_CaretThickness; }
void InputField::set_caretThickness(int32_t value)
{
    if (ReplaceValueOf(m_CaretThickness, value))
        RequestCaretRedraw();
}

// Follows the text element's colour unless the field's own tint is switched on. The tint is also
// the fallback when there is no text element.
Color InputField::get_effectiveCaretColour()
{
    if (m_UseCaretTint)
        return m_CaretTint;
    Text* view = m_TextView.Get();
    return Exists(view) ? view->Virtualget_color() : m_CaretTint;
}

// Stores the tint without switching it on; while m_UseCaretTint is false the text element's colour
// still wins.
void InputField::set_effectiveCaretColour(Color value)
{
    if (ReplaceColorValue(m_CaretTint, value))
        RequestCaretRedraw();
}

bool InputField::get_useCaretTint() { return m_UseCaretTint; }
void InputField::set_useCaretTint(bool value)
{
    if (m_UseCaretTint == value)
        return;
    m_UseCaretTint = value;
    RequestCaretRedraw();
}

Color InputField::get_highlightTint() { return m_HighlightTint; }
void InputField::set_highlightTint(Color value)
{
    if (ReplaceColorValue(m_HighlightTint, value))
        RequestCaretRedraw();
}

tollan::Ref<EndEditEvent> InputField::get_onEditEnded() { return m_OnEditEnded; }
void InputField::set_onEditEnded(tollan::Ref<EndEditEvent> value) { ReplaceReferenceOf(m_OnEditEnded, value.Get()); }
tollan::Ref<TextChangedEvent> InputField::get_onValueChanged() { return m_OnValueChanged; }
void InputField::set_onValueChanged(tollan::Ref<TextChangedEvent> value) { ReplaceReferenceOf(m_OnValueChanged, value.Get()); }
tollan::Ref<CharValidator> InputField::get_charValidator() { return m_CharValidator; }
void InputField::set_charValidator(tollan::Ref<CharValidator> value) { ReplaceReferenceOf(m_CharValidator, value.Get()); }
int32_t InputField::get_maxChars() { return m_MaxChars; }

void InputField::set_maxChars(int32_t value)
{
    // Negative limits become 0, which means unlimited. The existing content is not shortened here;
    // RebuildFromKeyboard applies the limit to typed text.
    if (ReplaceValueOf(m_MaxChars, std::max(0, value)))
        RefreshLabel();
}

TextEntryKind InputField::get_entryKind() { return m_EntryKind; }

void InputField::set_entryKind(TextEntryKind value)
{
    // Presets are applied only on a real change, so setting the same kind again leaves the
    // individual settings alone.
    if (ReplaceValueOf(m_EntryKind, value))
        ApplyEntryKind();
}

LineMode InputField::get_lineMode() { return m_LineMode; }

void InputField::set_lineMode(LineMode value)
{
    if (!ReplaceValueOf(m_LineMode, value))
        return;
    // The two free-text kinds leave the line mode out of their presets, so changing it does not
    // contradict them. For other kinds the field no longer matches its preset and becomes
    // Tailored.
    if (m_EntryKind != TextEntryKind::FreeText && m_EntryKind != TextEntryKind::FreeTextCorrected)
        BecomeTailored();
}

EntryMode InputField::get_entryMode() { return m_EntryMode; }

void InputField::set_entryMode(EntryMode value)
{
    // A setting changed by hand departs from the kind's preset, so the kind turns to Tailored. The
    // keyboard kind and character filter setters follow the same rule.
    if (ReplaceValueOf(m_EntryMode, value))
        BecomeTailored();
}

TouchScreenKeyboardType InputField::get_keyboardKind() { return m_KeyboardKind; }

void InputField::set_keyboardKind(TouchScreenKeyboardType value)
{
    if (ReplaceValueOf(m_KeyboardKind, value))
        BecomeTailored();
}

CharFilter InputField::get_charFilter() { return m_CharFilter; }

void InputField::set_charFilter(CharFilter value)
{
    if (ReplaceValueOf(m_CharFilter, value))
        BecomeTailored();
}

char16_t InputField::get_maskChar() { return m_MaskChar; }

void InputField::set_maskChar(char16_t value)
{
    // The content is unaffected; the refresh rebuilds the masked copy with the new character.
    if (ReplaceValueOf(m_MaskChar, value))
        RefreshLabel();
}

bool InputField::get_viewOnly() { return m_ViewOnly; }
void InputField::set_viewOnly(bool value) { m_ViewOnly = value; }
bool InputField::get_hidesNativeInput() { return m_HideNativeInput; }
void InputField::set_hidesNativeInput(bool value) { m_HideNativeInput = value; }

// Writes the fields directly rather than through their setters, because each of those can call
// BecomeTailored and would replace the kind that is being applied.
void InputField::ApplyEntryKind()
{
    const auto kind = static_cast<int32_t>(m_EntryKind);
    // A kind without a row leaves the settings as they are. Tailored relies on this: it has no row
    // in the table, so switching to it keeps the values that were just set by hand.
    if (kind < 0 || kind >= static_cast<int32_t>(std::size(kEntryPresets)))
        return;
    const EntryPreset& preset = kEntryPresets[kind];
    if (preset.setsLineMode)
        m_LineMode = LineMode::OneLine;
    m_EntryMode = preset.entryMode;
    m_KeyboardKind = static_cast<TouchScreenKeyboardType>(preset.keyboardKind);
    m_CharFilter = preset.filter;
}

void InputField::BecomeTailored()
{
    if (m_EntryKind != TextEntryKind::Tailored)
        set_entryKind(TextEntryKind::Tailored);
}

void InputField::RaiseTextChanged()
{
    // Passes the text in effect, so during a keyboard edit listeners can receive the keyboard's
    // text. RebuildFromKeyboard therefore corrects the keyboard first.
    if (TextChangedEvent* listeners = m_OnValueChanged.Get())
        listeners->InvokeEvent(get_currentText());
}

void InputField::RaiseEditEnded()
{
    // Passes m_Content directly; EndEditing has restored a cancelled text and let go of the
    // keyboard by this point.
    if (EndEditEvent* listeners = m_OnEditEnded.Get())
        listeners->InvokeEvent(m_Content);
}

// The refresh comes last so that the label shows the final text even if a listener has changed it
// again.
void InputField::RaiseTextChangedAndRefresh()
{
    RaiseTextChanged();
    RefreshLabel();
}
} // namespace QuarnEngine
