/*
 * Reports a rebuilt font texture either to the notice set here, whose result is passed on
 * unchanged, or, when none is set, to the managed method with the font's wrapper, where a missing
 * method or a raised exception gives false.
 */
#include "Runtime/Text/Fonts/FontTextureRebuilt.h"

#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Text/Bindings/TextScriptClasses.h"
#include "Runtime/Text/Fonts/Font.h"

namespace TextRendering
{
namespace
{
FontRebuiltNotice gNotice = nullptr;
}

void SetFontRebuiltNotice(FontRebuiltNotice notice)
{
    gNotice = notice;
}

bool InvokeFontTextureRebuilt(Font& font)
{
    if (gNotice != nullptr)
        return gNotice(font);
    ScriptingMethodPtr method = GetTextScriptClasses().fontInvokeTextureRebuilt;
    if (method == nullptr)
        return false;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(GetOrCreateScriptingWrapper(&font));
    ScriptingExceptionPtr raised = nullptr;
    invocation.Invoke(raised);
    return raised == nullptr;
}
} // namespace TextRendering
