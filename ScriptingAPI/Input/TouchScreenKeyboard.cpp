// TouchScreenKeyboard: the managed side over the engine keyboard's internal calls (the queries are the internal
// calls themselves); the handle lives in m_Ptr, set by the constructor's call.
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Input/KeyboardPlatforms.h"
#include "ScriptingAPI/QuarnEngine.h"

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
    TouchScreenKeyboard_InternalConstructorHelper(&arguments, text, textPlaceholder);
}

// A keyboard without one has nothing to release; the handle is cleared so it is released once. The base
// finalizer (System.Object's) has nothing to run, so Destroy's exception, if any, goes straight on.
void TouchScreenKeyboard::Finalize()
{
    if (m_Ptr == nullptr)
        return;
    Destroy();
    m_Ptr = nullptr;
}

tollan::Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(tollan::String* text, TouchScreenKeyboardType keyboardType,
                                                bool autocorrection, bool multiline)
{
    return Open(text, keyboardType, autocorrection, multiline, false, false, tollan::NewString(""));
}

tollan::Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(tollan::String* text, TouchScreenKeyboardType keyboardType,
                                                bool autocorrection, bool multiline, bool secure)
{
    return Open(text, keyboardType, autocorrection, multiline, secure, false, tollan::NewString(""));
}

tollan::Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(tollan::String* text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline, bool secure, bool alert,
                                               tollan::String* textPlaceholder)
{
    auto* keyboard = static_cast<TouchScreenKeyboard*>(tollan::NewObject(ManagedClass()));
    if (keyboard == nullptr)
        return nullptr;
    keyboard->Construct(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
    return keyboard;
}

bool TouchScreenKeyboard::get_isSupported()
{
    return KeyboardSupportedOn(Application::get_platform());
}
} // namespace QuarnEngine
