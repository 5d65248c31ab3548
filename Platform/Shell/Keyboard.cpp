// Keyboard: the headless shell's keyboard state; the system's keyboard animation is instant here, so a hide
// is also the system taking the keyboard down.
#include "Platform/Shell/Keyboard.h"

#include "Platform/Shell/TextInput.h"

namespace
{
constexpr int32_t kKeyboardTypes = 8;
/// The types whose input line may be hidden: 0, 1, 2, 3 and 7.
constexpr uint32_t kHideableTypes = 0x8F;

QuarnKeyboardRecord& Record()
{
    static QuarnKeyboardRecord record;
    return record;
}

// Derives inputHidden from the request and the type, so it runs again after either changes. The
// shift relies on a type of 0 to 7. For type 4, 0x8F >> 4 is 8, whose low bit is 0, so the input
// stays visible; for type 7 the result is 1.
void ApplyInputHidden(QuarnKeyboardRecord& k)
{
    k.inputHidden = k.hideInputRequest && ((kHideableTypes >> k.type) & 1u) != 0;
}

/// Typed text (a window's text input) goes at the end of an active keyboard's text.
void AppendTypedText(const char* utf8)
{
    QuarnKeyboardRecord& k = Record();
    if (k.exists && k.active)
        k.text += utf8;
}

// Leaves text, initialText and canceled alone, so the answer can still be read once the keyboard
// is down.
void TakeDown(QuarnKeyboardRecord& k)
{
    k.done = true;
    k.active = false;
    k.composition.clear();
    for (float& value : k.area)
        value = 0.0f;
}
} // namespace

const QuarnKeyboardRecord& QuarnKeyboardState() { return Record(); }
void QuarnKeyboardReset() { Record() = QuarnKeyboardRecord{}; }

void QuarnKeyboardSetParams(int32_t type, int32_t autocorrection, int32_t multiline, int32_t secure, int32_t alert,
                            const char* text, const char* placeholder)
{
    QuarnKeyboardRecord& k = Record();
    if (k.exists && k.active)
        TakeDown(k);
    k.exists = true;
    k.initialText = text != nullptr ? text : "";
    k.text = k.initialText;
    k.placeholder = placeholder != nullptr ? placeholder : "";
    k.type = type >= 0 && type < kKeyboardTypes ? type : 0;
    k.autocorrection = autocorrection != 0;
    k.multiline = multiline != 0;
    k.secure = secure != 0;
    k.alert = alert != 0;
    // Needs the type stored above. A hide request made before this call still counts, since
    // nothing here clears it.
    ApplyInputHidden(k);
    k.done = false;
    k.canceled = false;
    k.active = true;
    k.composition.clear();
    // Nothing here unregisters the listener after a takedown; AppendTypedText itself drops text
    // while no keyboard is active.
    SetTextInputListener(&AppendTypedText);
}

// Only the active flag changes: done and canceled keep their values until new parameters or a
// reset clear them.
void QuarnKeyboardShow()
{
    QuarnKeyboardRecord& k = Record();
    if (k.exists)
        k.active = true;
}

void QuarnKeyboardHide()
{
    QuarnKeyboardRecord& k = Record();
    if (k.exists)
        TakeDown(k);
}

// Also brings the keyboard into existence, so a later show works without parameters. initialText
// is untouched and remains the answer after a cancel.
void QuarnKeyboardSetText(const char* text)
{
    QuarnKeyboardRecord& k = Record();
    k.exists = true;
    k.text = text != nullptr ? text : "";
}

std::string QuarnKeyboardGetText()
{
    QuarnKeyboardRecord& k = Record();
    k.exists = true;
    return k.canceled ? k.initialText : k.text;
}

bool QuarnKeyboardIsActive() { return Record().exists && Record().active; }
bool QuarnKeyboardIsDone() { return Record().exists && Record().done; }
bool QuarnKeyboardWasCanceled() { return Record().exists && Record().canceled; }

// The request is stored even with no active keyboard, but inputHidden then keeps its old value
// until the next QuarnKeyboardSetParams.
void QuarnKeyboardSetInputHidden(bool hide)
{
    QuarnKeyboardRecord& k = Record();
    k.hideInputRequest = hide;
    if (k.exists && k.active)
        ApplyInputHidden(k);
}

bool QuarnKeyboardUserEdit(std::string_view text)
{
    QuarnKeyboardRecord& k = Record();
    if (!k.exists || !k.active)
        return false;
    k.text.assign(text);
    k.composition.clear();
    return true;
}

bool QuarnKeyboardUserCompose(std::string_view text)
{
    QuarnKeyboardRecord& k = Record();
    if (!k.exists || !k.active)
        return false;
    k.composition.assign(text);
    return true;
}

const std::string& QuarnKeyboardGetComposition()
{
    // A static empty string, because the function returns a reference that must outlive the call.
    static const std::string kNone;
    const QuarnKeyboardRecord& k = Record();
    return k.exists && k.active ? k.composition : kNone;
}

bool QuarnKeyboardUserDone()
{
    QuarnKeyboardRecord& k = Record();
    if (!k.exists || !k.active)
        return false;
    TakeDown(k);
    return true;
}

bool QuarnKeyboardUserErase()
{
    // Works on UTF-8 bytes: for "é" (C3 A9) the loop drops A9, then the last step drops the lead
    // byte C3. An ASCII character skips the loop. Empty text still answers true.
    QuarnKeyboardRecord& k = Record();
    if (!k.exists || !k.active)
        return false;
    // The last character, with the continuation bytes of its UTF-8 form.
    while (!k.text.empty() && (static_cast<unsigned char>(k.text.back()) & 0xC0u) == 0x80u)
        k.text.pop_back();
    if (!k.text.empty())
        k.text.pop_back();
    return true;
}

bool QuarnKeyboardUserCancel()
{
    QuarnKeyboardRecord& k = Record();
    if (!k.exists || !k.active)
        return false;
    // The edited text stays in the record; this flag alone makes QuarnKeyboardGetText answer
    // initialText.
    k.canceled = true;
    TakeDown(k);
    return true;
}

void KeyboardDelegate::StartReorientation() {}
void KeyboardDelegate::FinishReorientation() {}
