// The UI toolkit tests' callbacks.
#include <cstdint>
#include <string>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"

namespace UIToolkitScripts
{
namespace
{
// Null reads as the empty text, so the callers below need no null check of their own. The cast is
// unchecked: a non-null value must really be a string.
std::string TextOf(tollan::Object* value)
{
    return value != nullptr ? tollan::StringToUTF8(static_cast<tollan::String*>(value)) : std::string();
}
} // namespace

// Orders by the bytes of the UTF-8 text, so "B" sorts before "a", and null ties with the empty
// string. Only the sign of the result carries meaning; its size is not limited to 1.
int32_t SetCallbacks::ByText(tollan::Object* a, tollan::Object* b)
{
    ++Statics()->calls;
    return TextOf(a).compare(TextOf(b));
}

// Ignores both operands and cycles through -1, 0, 1 as the shared count grows: from a count of 0,
// three calls give -1, 0, 1 and the fourth -1 again. The same pair can thus get different answers,
// so no consistent order exists.
int32_t SetCallbacks::Contrary(tollan::Object*, tollan::Object*)
{
    return (Statics()->calls++ % 3) - 1;
}

bool SetCallbacks::IsLong(tollan::Object* element)
{
    // The size is in UTF-8 bytes: "a" is not long, "ab" is, and null counts as 0.
    return TextOf(element).size() > 1;
}

void SetCallbacks::Count(tollan::Object*)
{
    ++Statics()->calls;
}

void ColourListener::OnColour(QuarnEngine::Color colour)
{
    last = colour;
    ++calls;
}

void ValueListener::OnValue(float value)
{
    last = value;
    ++calls;
}

void IndexListener::OnIndex(int32_t value)
{
    last = value;
    ++calls;
}

void PositionListener::OnPosition(QuarnEngine::Vector2 value)
{
    last = value;
    ++calls;
}

void ClickListener::OnClick()
{
    // Counted before the disabling, so the click that switches the target off is included.
    ++clicks;
    if (QuarnEngine::Exists(disableOnClick.Get()))
        disableOnClick->set_enabled(false);
}

namespace
{
// Takes the log by reference because each entry replaces the string with a longer one. A null log
// starts afresh without a leading space: "A:0", then "A:0 B:1".
void Append(tollan::String*& log, const std::string& entry)
{
    std::string line = TextOf(log);
    line += (line.empty() ? "" : " ") + entry;
    log = tollan::NewString(line.c_str());
}
} // namespace

void SwitchListener::OnSwitched(bool value)
{
    Append(Statics()->log, TextOf(name) + (value ? ":1" : ":0"));
}

void TextListener::OnText(tollan::String* text)
{
    // Writes to the switch listener's log, not one of its own, so text and switch entries stay in
    // the order they happened.
    Append(SwitchListener::Statics()->log, TextOf(name) + ":" + TextOf(text));
}

char16_t CharRules::RejectAll(tollan::String*, int32_t, char16_t)
{
    // Both rules add to this one count.
    ++Statics()->calls;
    return 0;
}

char16_t CharRules::Hash(tollan::String*, int32_t, char16_t)
{
    ++Statics()->calls;
    return u'#';
}

void TypingField::Construct() { QuarnEngine::InputField::Construct(); }

void TypingField::TypeChar(char16_t c)
{
    const std::u16string one(1, c);
    // Recorded before the field handles it, so this keeps every character sent, whatever the field
    // does with it.
    typed = QuarnEngine::Concat(typed, tollan::NewStringFromUTF16(one.data(), 1));
    PutChar(c);
}

void StateLoggingButton::Construct() { QuarnEngine::Button::Construct(); }

void StateLoggingButton::ApplyVisualState(QuarnEngine::SelectableState state, bool instant)
{
    // Indexed by the state's numeric value, so the order must match the enum; a value outside 0 to
    // 3 is logged as "Other".
    static const char* const kNames[] = {"Normal", "Highlighted", "Pressed", "Disabled"};
    const auto index = static_cast<int32_t>(state);
    Append(shown, index >= 0 && index < 4 ? kNames[index] : "Other");
    QuarnEngine::Button::ApplyVisualState(state, instant);
}

namespace
{
void Note(RecordingElement* element, const std::string& call)
{
    std::string line = TextOf(RecordingElement::Statics()->log);
    line += (line.empty() ? "" : " ") + TextOf(element->name) + ":" + call;
    RecordingElement::Statics()->log = tollan::NewString(line.c_str());
}
} // namespace

void RecordingElement::Construct() {}

void RecordingElement::Rebuild(QuarnEngine::CanvasUpdate executing)
{
    // Logged before anything else, so a rebuild that raises still leaves its entry, such as "A:2"
    // for step 2.
    Note(this, std::to_string(static_cast<int32_t>(executing)));
    if (raiseOnRebuild)
        QuarnEngine::RaiseSystemException("InvalidOperationException", "rebuild failed");
    // Registers another element while this one is still being rebuilt, and in this step only.
    if (executing == QuarnEngine::CanvasUpdate::PostLayout && queueInPostLayout.Get() != nullptr)
        QuarnEngine::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(queueInPostLayout.Get());
    // Runs in whichever step is executing, so the stored answer is that of the latest rebuild.
    if (registerGraphicOnRebuild)
        Statics()->lastRegistration = QuarnEngine::CanvasUpdateRegistry::TryRegisterCanvasElementForGraphicRebuild(this);
}

tollan::Ref<QuarnEngine::Transform> RecordingElement::get_transform() { return target; }
void RecordingElement::LayoutComplete() { Note(this, "layout done"); }
void RecordingElement::GraphicUpdateComplete() { Note(this, "graphic done"); }
// Answers from a plain field, so a test can have the element report itself destroyed while the
// object is still there.
bool RecordingElement::IsDestroyed() { return destroyed; }

void CountingClipper::PerformClipping() { ++clipped; }

namespace
{
// Shares the recording elements' log, so group and element calls form one sequence; the name comes
// from the component, not from a field.
void NoteObject(QuarnEngine::Component* component, const char* call)
{
    std::string line = TextOf(RecordingElement::Statics()->log);
    line += (line.empty() ? "" : " ") + TextOf(component->get_name()) + ":" + call;
    RecordingElement::Statics()->log = tollan::NewString(line.c_str());
}
} // namespace

void SizedContent::Construct()
{
    // The widths start at -1, the same value the height getters return, and hold it until
    // assigned.
    minWidth = preferredWidth = flexibleWidth = -1.0f;
}
// Both axes add to one count, so a horizontal and a vertical pass together raise it by 2.
void SizedContent::CalculateLayoutInputHorizontal() { ++calculated; }
void SizedContent::CalculateLayoutInputVertical() { ++calculated; }
float SizedContent::get_minWidth() { return minWidth; }
float SizedContent::get_preferredWidth() { return preferredWidth; }
float SizedContent::get_flexibleWidth() { return flexibleWidth; }
float SizedContent::get_minHeight() { return -1.0f; }
float SizedContent::get_preferredHeight() { return -1.0f; }
float SizedContent::get_flexibleHeight() { return -1.0f; }
int32_t SizedContent::get_layoutPriority() { return 0; }

// The four calls differ only in their suffix, which lets the log show the order of calculating and
// setting across both axes.
void RecordingGroup::SetLayoutHorizontal() { NoteObject(this, "h"); }
void RecordingGroup::SetLayoutVertical() { NoteObject(this, "v"); }
void RecordingGroup::CalculateLayoutInputHorizontal() { NoteObject(this, "calc h"); }
void RecordingGroup::CalculateLayoutInputVertical() { NoteObject(this, "calc v"); }
float RecordingGroup::get_minWidth() { return -1.0f; }
float RecordingGroup::get_preferredWidth() { return -1.0f; }
float RecordingGroup::get_flexibleWidth() { return -1.0f; }
float RecordingGroup::get_minHeight() { return -1.0f; }
float RecordingGroup::get_preferredHeight() { return -1.0f; }
float RecordingGroup::get_flexibleHeight() { return -1.0f; }
int32_t RecordingGroup::get_layoutPriority() { return 0; }
} // namespace UIToolkitScripts
