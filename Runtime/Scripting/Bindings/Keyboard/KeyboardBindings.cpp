// "QuarnEngine.TouchScreenKeyboard::" bindings over OnScreenKeyboard.
#include "Runtime/Scripting/Bindings/Keyboard/KeyboardBindings.h"

#include <cstdint>
#include <string>

#include "Runtime/Scripting/Bindings/Conventions/ManagedHandle.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/ShellGlue/Services/OnScreenKeyboard.h"

namespace KeyboardCalls
{
/// What the constructor's call reads: the type and four flags of 32 bits each.
struct ConstructorArguments
{
    // The managed side fills this block and passes its address, so the order and the 32-bit width
    // of the fields are a shared layout of 20 bytes. Changing one here needs the same change in
    // the managed struct.
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

// Null both for a null reference and for an object whose keyboard was destroyed or not yet
// constructed. The calls below test for it and fall back to a default instead of raising.
OnScreenKeyboard* Keyboard(ScriptingObjectPtr self)
{
    return self != nullptr ? static_cast<OnScreenKeyboard*>(GetHandleRecord(self)) : nullptr;
}

void Construct(ScriptingObjectPtr self, const ConstructorArguments* arguments, ScriptingStringPtr text,
               ScriptingStringPtr placeholder)
{
    if (self == nullptr || arguments == nullptr)
        return;
    // A repeated construction on the same object would otherwise leak the earlier keyboard;
    // deleting null does nothing on the first one.
    delete Keyboard(self);
    // The handle now owns the keyboard until Destroy or another Construct. Any nonzero flag counts
    // as true.
    SetHandleRecord(self, new OnScreenKeyboard(ScriptingStringArg{text}.ToUTF8(), int32_t(arguments->keyboardType),
                                               arguments->autocorrection != 0, arguments->multiline != 0,
                                               arguments->secure != 0, arguments->alert != 0,
                                               ScriptingStringArg{placeholder}.ToUTF8()));
}

void Destroy(ScriptingObjectPtr self)
{
    if (OnScreenKeyboard* keyboard = Keyboard(self))
    {
        delete keyboard;
        // Resetting the record makes a second Destroy harmless and sends later calls to their
        // defaults instead of to freed memory.
        SetHandleRecord(self, nullptr);
    }
}

ScriptingStringPtr get_text(ScriptingObjectPtr self)
{
    const OnScreenKeyboard* keyboard = Keyboard(self);
    // Without a keyboard the script gets an empty string, not null, so it can read the length
    // without a check.
    return CreateScriptingString(keyboard != nullptr ? keyboard->GetText().c_str() : "");
}

void set_text(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    if (OnScreenKeyboard* keyboard = Keyboard(self))
        keyboard->SetText(ScriptingStringArg{value}.ToUTF8());
}

// Takes no `self`: the setting is static and shared by all keyboards.
void set_hideInput(ScriptingBool value) { OnScreenKeyboard::SetInputHidden(value != 0); }

ScriptingBool get_active(ScriptingObjectPtr self)
{
    const OnScreenKeyboard* keyboard = Keyboard(self);
    return keyboard != nullptr && keyboard->IsActive() ? 1 : 0;
}

// Ignored without a keyboard; activating a destroyed one does not create it again.
void set_active(ScriptingObjectPtr self, ScriptingBool value)
{
    if (OnScreenKeyboard* keyboard = Keyboard(self))
        keyboard->SetActive(value != 0);
}

ScriptingBool get_done(ScriptingObjectPtr self)
{
    const OnScreenKeyboard* keyboard = Keyboard(self);
    // A destroyed keyboard reports 0 here, just as get_active does, so a script that waits for
    // done must read it before calling Destroy.
    return keyboard != nullptr && keyboard->IsDone() ? 1 : 0;
}

ScriptingBool get_wasCanceled(ScriptingObjectPtr self)
{
    const OnScreenKeyboard* keyboard = Keyboard(self);
    // Also 0 without a keyboard, so a cancellation can no longer be seen after Destroy.
    return keyboard != nullptr && keyboard->WasCanceled() ? 1 : 0;
}
} // namespace KeyboardCalls

void RegisterKeyboardBindings()
{
    using namespace KeyboardCalls;
    // The managed name differs from the function's here; the other names below match theirs.
    RegisterBinding("QuarnEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper", &Construct);
    RegisterBinding("QuarnEngine.TouchScreenKeyboard::Destroy", &Destroy);
    RegisterBinding("QuarnEngine.TouchScreenKeyboard::get_text", &get_text);
    RegisterBinding("QuarnEngine.TouchScreenKeyboard::set_text", &set_text);
    RegisterBinding("QuarnEngine.TouchScreenKeyboard::set_hideInput", &set_hideInput);
    RegisterBinding("QuarnEngine.TouchScreenKeyboard::get_active", &get_active);
    RegisterBinding("QuarnEngine.TouchScreenKeyboard::set_active", &set_active);
    RegisterBinding("QuarnEngine.TouchScreenKeyboard::get_done", &get_done);
    RegisterBinding("QuarnEngine.TouchScreenKeyboard::get_wasCanceled", &get_wasCanceled);
}
