// OnScreenKeyboard: forwards to the shell's keyboard functions, keeps the show-pending flag and hands the
// keyboard's composition to the input manager.
#include "Runtime/ShellGlue/Services/OnScreenKeyboard.h"

#include "Platform/Shell/Keyboard.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Input/InputManager.h"

namespace
{
bool gShowPending = false;
} // namespace

OnScreenKeyboard::OnScreenKeyboard(const std::string& text, int32_t keyboardType, bool withAutocorrection,
                                   bool isMultiline, bool isSecure, bool isAlert, const std::string& placeholderText)
    : type(keyboardType), placeholder(placeholderText), autocorrection(withAutocorrection), multiline(isMultiline),
      secure(isSecure), alert(isAlert)
{
    QuarnKeyboardSetParams(type, autocorrection, multiline, secure, alert, text.c_str(), placeholder.c_str());
    gShowPending = true;
}

bool OnScreenKeyboard::IsActive() const { return QuarnKeyboardIsActive(); }
bool OnScreenKeyboard::IsDone() const { return QuarnKeyboardIsDone(); }
bool OnScreenKeyboard::WasCanceled() const { return QuarnKeyboardWasCanceled(); }

void OnScreenKeyboard::SetActive(bool active)
{
    if (active)
        QuarnKeyboardShow();
    else
        QuarnKeyboardHide();
}

std::string OnScreenKeyboard::GetText() const { return QuarnKeyboardGetText(); }
void OnScreenKeyboard::SetText(const std::string& text) { QuarnKeyboardSetText(text.c_str()); }
void OnScreenKeyboard::SetInputHidden(bool hidden) { QuarnKeyboardSetInputHidden(hidden); }
void OnScreenKeyboard::Hide() { QuarnKeyboardHide(); }

void OnScreenKeyboard::RepaintNotice()
{
    // The composition as the frame's scripts will see it (copied only when it changed). As an input method
    // does, a change is also told by a key press of no key and no character, which has a focused text field
    // lay its label out again.
    if (InputManager* input = GetInputManager())
    {
        const std::string& composition = QuarnKeyboardGetComposition();
        if (input->GetCompositionString() != composition)
        {
            input->SetCompositionString(composition);
            InputEvent changed(0);
            changed.type = kInputEventKeyDown;
            GetGUIEventManager().QueueEvent(changed);
        }
    }
    if (!gShowPending)
        return;
    gShowPending = false;
    QuarnKeyboardShow();
}

bool OnScreenKeyboard::IsShowPending() { return gShowPending; }
