// "QuarnEngine.GUIText::" bindings: the screen-space text element's text, stored as UTF-8. A null or destroyed
// element raises the null-reference exception.
#include <string>

#include "Runtime/Scripting/Bindings/Text/TextBindings.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/Text/GUIText/GUIText.h"

namespace GUITextCalls
{
using TextRenderingPrivate::GUIText;

ScriptingStringPtr get_text(ScriptingObjectPtr self)
{
    const std::string& text = GetNativeOrThrow<GUIText>(self)->GetText();
    return CreateScriptingStringWithLength(text.data(), text.size());
}

void set_text(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    GUIText* element = GetNativeOrThrow<GUIText>(self);
    element->SetText(ScriptingStringToUTF8(text));
}
} // namespace GUITextCalls

void RegisterGUITextBindings()
{
    RegisterBinding("QuarnEngine.GUIText::get_text", &GUITextCalls::get_text);
    RegisterBinding("QuarnEngine.GUIText::set_text", &GUITextCalls::set_text);
}
