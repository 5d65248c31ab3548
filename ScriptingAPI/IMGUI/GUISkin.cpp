// The skin's style slots and name table, its activation, the error style and the text-editing settings.
#include <cstdint>
#include <vector>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/ArrayRef.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Strings.h"

namespace QuarnEngine
{
namespace
{
using StyleSlot = decltype(&GUISkin::m_box);
using StyleTable = tollan::Dictionary<tollan::String*, GUIStyle*>;

/// The twenty slots in the order they are filled and entered in the table, each with its fixed name.
struct SlotName
{
    // A pointer to member, so that one loop can fill, name and file the slots of any skin.
    StyleSlot slot;
    const char* name;
};
// PartOf finds a scrollbar's parts by appending to the bar's name, as in "verticalscrollbar" and
// "upbutton"; renaming one of these entries alone breaks that lookup.
const SlotName kSlots[] = {
    {&GUISkin::m_box, "box"},
    {&GUISkin::m_button, "button"},
    {&GUISkin::m_toggle, "toggle"},
    {&GUISkin::m_label, "label"},
    {&GUISkin::m_window, "window"},
    {&GUISkin::m_textField, "textfield"},
    {&GUISkin::m_textArea, "textarea"},
    {&GUISkin::m_horizontalSlider, "horizontalslider"},
    {&GUISkin::m_horizontalSliderThumb, "horizontalsliderthumb"},
    {&GUISkin::m_verticalSlider, "verticalslider"},
    {&GUISkin::m_verticalSliderThumb, "verticalsliderthumb"},
    {&GUISkin::m_horizontalScrollbar, "horizontalscrollbar"},
    {&GUISkin::m_horizontalScrollbarThumb, "horizontalscrollbarthumb"},
    {&GUISkin::m_horizontalScrollbarLeftButton, "horizontalscrollbarleftbutton"},
    {&GUISkin::m_horizontalScrollbarRightButton, "horizontalscrollbarrightbutton"},
    {&GUISkin::m_verticalScrollbar, "verticalscrollbar"},
    {&GUISkin::m_verticalScrollbarThumb, "verticalscrollbarthumb"},
    {&GUISkin::m_verticalScrollbarUpButton, "verticalscrollbarupbutton"},
    {&GUISkin::m_verticalScrollbarDownButton, "verticalscrollbardownbutton"},
    {&GUISkin::m_ScrollView, "scrollview"},
};

/// The key a name is filed under: each UTF-16 unit upper-cased on its own (ASCII and Latin-1 letters), so names
/// differing only in letter case share a key and no other two do for those ranges.
tollan::String* FoldedKey(tollan::String* name)
{
    const int32_t length = tollan::GetStringLength(name);
    const char16_t* units = tollan::GetStringChars(static_cast<const tollan::String*>(name));
    std::vector<char16_t> folded(units != nullptr ? units : u"", units != nullptr ? units + length : u"");
    // "Button" becomes "BUTTON", and 0xE9 becomes 0xC9. The division sign 0xF7 is no letter, and
    // 0xFF is left alone because its capital lies outside Latin-1.
    for (char16_t& unit : folded)
        if ((unit >= u'a' && unit <= u'z') || (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7))
            unit = char16_t(unit - 0x20);
    return tollan::NewStringFromUTF16(folded.data(), int32_t(folded.size()));
}

StyleTable* Table(GUISkin& skin)
{
    // The cast relies on RebuildStyleTable storing a StyleTable in this field.
    return static_cast<StyleTable*>(static_cast<tollan::Object*>(skin.m_Styles.Get()));
}
} // namespace

// GUISettings

void GUISettings::Construct()
{
    m_DoubleClickSelectsWord = true;
    m_TripleClickSelectsLine = true;
    m_CursorColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    m_CursorFlashSpeed = -1.0f;
    m_SelectionColor = Color{0.5f, 0.5f, 1.0f, 1.0f};
}

Color GUISettings::get_caretColour()
{
    return m_CursorColor;
}

float GUISettings::get_caretBlinkPeriod()
{
    // Zero is a setting of its own; a negative value, such as the -1 from Construct, hands the
    // choice to the native side.
    return m_CursorFlashSpeed >= 0.0f ? m_CursorFlashSpeed : Internal_GetCursorFlashSpeed();
}

Color GUISettings::get_highlightColour()
{
    return m_SelectionColor;
}

// GUISkin

void GUISkin::Construct()
{
    m_Settings = New<GUISettings>().Get();
    ScriptableObject::Construct();
    // One empty custom style, as a new skin has.
    constexpr int32_t kNewCustomStyles = 1;
    m_CustomStyles = tollan::ArrayRef<GUIStyle*>::New(kNewCustomStyles);
}

void GUISkin::OnEnable()
{
    Refresh();
}

void GUISkin::Refresh()
{
    // A missing array is only logged: RebuildStyleTable skips it and still files the slots.
    if (m_CustomStyles == nullptr)
        Debug::Log("The skin has no custom-style array; it shows its built-in styles only."_ms);
    RebuildStyleTable();
}

void GUISkin::RebuildStyleTable()
{
    // Filled before anything is filed, because the next loop calls set_name on each slot's style.
    for (const SlotName& entry : kSlots)
        if ((this->*entry.slot) == nullptr)
            this->*entry.slot = New<GUIStyle>().Get();
    // A fresh table each time, so that names of styles since replaced or renamed do not linger.
    StyleTable* table = StyleTable::New();
    m_Styles = table;
    for (const SlotName& entry : kSlots)
    {
        // Filed under the slot's fixed name, and the style is renamed to match. One style object
        // placed in two slots is found under both names but carries that of the later slot.
        tollan::String* name = tollan::NewString(entry.name);
        GUIStyle* style = (this->*entry.slot).Get();
        table->SetItem(FoldedKey(name), style);
        style->set_name(name);
    }
    // Custom styles come last, so one named "Button" takes over the key of the built-in button in
    // lookups by name, while get_buttonStyle still returns the slot. Null elements are passed
    // over.
    if (m_CustomStyles != nullptr)
        for (const tollan::Ref<GUIStyle>& style : m_CustomStyles)
            if (style != nullptr)
                table->SetItem(FoldedKey(style->get_name()), style.Get());
    // One error style serves all skins, and each rebuild sets its look again, undoing changes made
    // to these two settings.
    GUIStyle* error = get_errorStyle().Get();
    error->set_stretchHeight(true);
    error->get_plainState()->set_textColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
}

tollan::Ref<GUIStyle> GUISkin::LookUpStyle(tollan::String* styleName)
{
    // Tests the engine object as well as the pointer: a destroyed skin ends here with null before
    // its table is touched.
    if (!Object::op_Implicit(this))
    {
        Debug::LogError("A style was looked up in a skin that does not exist (any more)."_ms);
        return nullptr;
    }
    // Builds the table on the first lookup when OnEnable has not done so yet.
    if (m_Styles == nullptr)
        RebuildStyleTable();
    GUIStyle* found = nullptr;
    Table(*this)->TryGetValue(FoldedKey(styleName), &found);
    return found;
}

tollan::Ref<GUIStyle> GUISkin::StyleOrError(tollan::String* styleName)
{
    // LookUpStyle's null for an unknown name turns into a warning and the error style, so callers
    // can use the result without a null test.
    if (GUIStyle* style = LookUpStyle(styleName).Get())
        return style;
    tollan::Ref<Event> current = Event::get_current();
    const char* type = current != nullptr ? tollan::GetEnumValueName(generated_QuarnEngine::QuarnEngine_EventType,
                                                                     int64_t(current->get_type()))
                                          : nullptr;
    // The name is read from a live skin only.
    tollan::String* skinName = Object::op_Implicit(this) ? get_name() : nullptr;
    Debug::LogWarning(Concat("Unable to find style '", styleName, "' in skin '", skinName, "' ",
                             type != nullptr ? type : "(no event)"));
    return get_errorStyle();
}

void GUISkin::Activate()
{
    StaticFields* statics = Statics();
    // Set before the callback runs, so that a handler asking for the skin in force gets this one,
    // with its font already the default.
    statics->current = this;
    GUIStyle::SetDefaultFont(m_Font);
    if (SkinChangedCallback* changed = statics->m_SkinChanged.Get())
        changed->Call();
}

tollan::Ref<GUIStyle> GUISkin::get_errorStyle()
{
    StaticFields* statics = Statics();
    // Made on first use. The red text and the stretching come from RebuildStyleTable, not from
    // here.
    if (statics->ms_Error == nullptr)
        statics->ms_Error = New<GUIStyle>().Get();
    return statics->ms_Error;
}

tollan::Ref<GUISkin> GUISkin::get_skinInForce()
{
    return Statics()->current;
}

tollan::Ref<SkinChangedCallback> GUISkin::get_skinChanged()
{
    return Statics()->m_SkinChanged;
}

void GUISkin::set_skinChanged(tollan::Ref<SkinChangedCallback> value)
{
    // Replaces the handler rather than adding one; null turns the notification off, as Activate
    // tests for it.
    Statics()->m_SkinChanged = value.Get();
}

tollan::Ref<Font> GUISkin::get_skinFont()
{
    return m_Font;
}

void GUISkin::set_skinFont(tollan::Ref<Font> value)
{
    // The default font follows only when this skin is the one in force; otherwise Activate sets it
    // later.
    if (Object::CompareEngineObjects(Statics()->current.Get(), this))
        GUIStyle::SetDefaultFont(value);
    m_Font = value.Get();
    Refresh();
}

// Each setter rebuilds the whole table through Refresh. The style assigned is renamed to its
// slot's name, and assigning null leaves a new empty style in the slot.
#define QUARN_SKIN_SLOT(property, field)                                                                           \
    tollan::Ref<GUIStyle> GUISkin::get_##property()                                                                \
    {                                                                                                              \
        return field;                                                                                              \
    }                                                                                                              \
    void GUISkin::set_##property(tollan::Ref<GUIStyle> value)                                                      \
    {                                                                                                              \
        field = value.Get();                                                                                       \
        Refresh();                                                                                                 \
    }
QUARN_SKIN_SLOT(extraStyle01, m_box)
QUARN_SKIN_SLOT(buttonStyle, m_button)
QUARN_SKIN_SLOT(toggleStyle, m_toggle)
QUARN_SKIN_SLOT(labelStyle, m_label)
QUARN_SKIN_SLOT(extraStyle02, m_textField)
QUARN_SKIN_SLOT(extraStyle03, m_textArea)
QUARN_SKIN_SLOT(windowStyle, m_window)
QUARN_SKIN_SLOT(extraStyle04, m_horizontalSlider)
QUARN_SKIN_SLOT(extraStyle05, m_horizontalSliderThumb)
QUARN_SKIN_SLOT(extraStyle06, m_verticalSlider)
QUARN_SKIN_SLOT(extraStyle07, m_verticalSliderThumb)
QUARN_SKIN_SLOT(horizontalScrollbarStyle, m_horizontalScrollbar)
QUARN_SKIN_SLOT(extraStyle08, m_horizontalScrollbarThumb)
QUARN_SKIN_SLOT(extraStyle09, m_horizontalScrollbarLeftButton)
QUARN_SKIN_SLOT(extraStyle10, m_horizontalScrollbarRightButton)
QUARN_SKIN_SLOT(verticalScrollbarStyle, m_verticalScrollbar)
QUARN_SKIN_SLOT(extraStyle11, m_verticalScrollbarThumb)
QUARN_SKIN_SLOT(extraStyle12, m_verticalScrollbarUpButton)
QUARN_SKIN_SLOT(extraStyle13, m_verticalScrollbarDownButton)
QUARN_SKIN_SLOT(scrollViewStyle, m_ScrollView)
#undef QUARN_SKIN_SLOT

tollan::ArrayRef<GUIStyle*> GUISkin::get_customStyles()
{
    return m_CustomStyles;
}

void GUISkin::set_customStyles(tollan::ArrayRef<GUIStyle*> value)
{
    // Replacing the array refreshes the table; a style renamed or swapped inside the array is not
    // found under its new name until the next Refresh.
    m_CustomStyles = value;
    Refresh();
}

tollan::Ref<GUISettings> GUISkin::get_skinSettings()
{
    return m_Settings;
}
} // namespace QuarnEngine
