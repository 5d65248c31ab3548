// TouchScreenKeyboard: the managed side over the engine keyboard's internal calls. Flags cross as the native
// 32-bit boolean; the handle lives in m_Ptr, set by the constructor's call.
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Calls/ResolvedCall.h"
#include "ScriptingAPI/Input/KeyboardPlatforms.h"
#include "ScriptingAPI/QuarnEngine.h"

#define QUARN_KEYBOARD_CALL(name) "QuarnEngine.TouchScreenKeyboard::" name

namespace QuarnEngine
{
bool KeyboardSupportedOn(int32_t platform)
{
    switch (platform)
    {
    case 8:
    case 11:
    case 21:
    case 22:
    case 23:
    case 26:
    case 30:
    case 31:
        return true;
    default:
        return false;
    }
}

void TouchScreenKeyboard::Construct(tollan::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                    bool multiline, bool secure, bool alert, tollan::String* textPlaceholder)
{
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments{};
    arguments.keyboardType = static_cast<uint32_t>(keyboardType);
    arguments.autocorrection = autocorrection ? 1u : 0u;
    arguments.multiline = multiline ? 1u : 0u;
    arguments.secure = secure ? 1u : 0u;
    arguments.alert = alert ? 1u : 0u;
    QUARN_RESOLVED_CALL(create,
                        void (*)(TouchScreenKeyboard*, TouchScreenKeyboard_InternalConstructorHelperArguments*,
                                 tollan::String*, tollan::String*),
                        QUARN_KEYBOARD_CALL("TouchScreenKeyboard_InternalConstructorHelper("
                                            "QuarnEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,"
                                            "System.String,System.String)"));
    create(this, &arguments, text, textPlaceholder);
}

void TouchScreenKeyboard::Destroy()
{
    if (m_Ptr == nullptr)
        return;
    QUARN_RESOLVED_CALL(destroy, void (*)(TouchScreenKeyboard*), QUARN_KEYBOARD_CALL("Destroy()"));
    destroy(this);
    m_Ptr = nullptr;
}

// The base finalizer (System.Object's) has nothing to run, so Destroy's exception, if any, goes straight on.
void TouchScreenKeyboard::Finalize() { Destroy(); }

TouchScreenKeyboard* TouchScreenKeyboard::Open4(tollan::String* text, TouchScreenKeyboardType keyboardType,
                                                bool autocorrection, bool multiline)
{
    return Open(text, keyboardType, autocorrection, multiline, false, false, tollan::NewString(""));
}

TouchScreenKeyboard* TouchScreenKeyboard::Open5(tollan::String* text, TouchScreenKeyboardType keyboardType,
                                                bool autocorrection, bool multiline, bool secure)
{
    return Open(text, keyboardType, autocorrection, multiline, secure, false, tollan::NewString(""));
}

TouchScreenKeyboard* TouchScreenKeyboard::Open(tollan::String* text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline, bool secure, bool alert,
                                               tollan::String* textPlaceholder)
{
    auto* keyboard = static_cast<TouchScreenKeyboard*>(tollan::NewObject(ManagedClass()));
    if (keyboard == nullptr)
        return nullptr;
    keyboard->Construct(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
    return keyboard;
}

tollan::String* TouchScreenKeyboard::get_text()
{
    QUARN_RESOLVED_CALL(call, tollan::String* (*)(TouchScreenKeyboard*), QUARN_KEYBOARD_CALL("get_text()"));
    return call(this);
}

void TouchScreenKeyboard::set_text(tollan::String* value)
{
    QUARN_RESOLVED_CALL(call, void (*)(TouchScreenKeyboard*, tollan::String*),
                        QUARN_KEYBOARD_CALL("set_text(System.String)"));
    call(this, value);
}

void TouchScreenKeyboard::set_hideInput(bool value)
{
    QUARN_RESOLVED_CALL(call, void (*)(int32_t), QUARN_KEYBOARD_CALL("set_hideInput(System.Boolean)"));
    call(value ? 1 : 0);
}

bool TouchScreenKeyboard::get_active()
{
    QUARN_RESOLVED_CALL(call, int32_t (*)(TouchScreenKeyboard*), QUARN_KEYBOARD_CALL("get_active()"));
    return call(this) != 0;
}

void TouchScreenKeyboard::set_active(bool value)
{
    QUARN_RESOLVED_CALL(call, void (*)(TouchScreenKeyboard*, int32_t),
                        QUARN_KEYBOARD_CALL("set_active(System.Boolean)"));
    call(this, value ? 1 : 0);
}

bool TouchScreenKeyboard::get_done()
{
    QUARN_RESOLVED_CALL(call, int32_t (*)(TouchScreenKeyboard*), QUARN_KEYBOARD_CALL("get_done()"));
    return call(this) != 0;
}

bool TouchScreenKeyboard::get_wasCanceled()
{
    QUARN_RESOLVED_CALL(call, int32_t (*)(TouchScreenKeyboard*), QUARN_KEYBOARD_CALL("get_wasCanceled()"));
    return call(this) != 0;
}

bool TouchScreenKeyboard::get_isSupported()
{
    QUARN_RESOLVED_CALL(platform, int32_t (*)(), "QuarnEngine.Application::get_platform()");
    return KeyboardSupportedOn(platform());
}
} // namespace QuarnEngine
