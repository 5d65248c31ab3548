#include "Runtime/Text/Fonts/FontTextureRebuilt.h"

#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Text/Fonts/Font.h"

namespace TextRendering
{
bool InvokeFontTextureRebuilt(Font& font)
{
    ScriptingMethodPtr method = GetCommonScriptingClasses().fontInvokeTextureRebuilt;
    if (method == nullptr)
        return false;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(GetOrCreateScriptingWrapper(&font));
    ScriptingExceptionPtr raised = nullptr;
    invocation.Invoke(raised);
    return raised == nullptr;
}
} // namespace TextRendering
