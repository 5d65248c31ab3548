#include "Runtime/Text/Bindings/TextScriptClasses.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"

namespace TextRendering
{
namespace
{
constexpr const char* kAssembly = "QuarnEngine.dll";
constexpr const char* kEngine = "QuarnEngine";

// Main thread only, as every text binding and the font rebuild.
TextScriptClasses* gClasses = nullptr;
bool gLookupRegistered = false;

void Fill(TextScriptClasses& classes)
{
    classes.characterInfo = FindScriptingClass(kAssembly, kEngine, "CharacterInfo");
    classes.textGenerator = FindScriptingClass(kAssembly, kEngine, "TextGenerator");
    classes.uiCharInfo = FindScriptingClass(kAssembly, kEngine, "UICharInfo");
    classes.uiLineInfo = FindScriptingClass(kAssembly, kEngine, "UILineInfo");
    classes.uiVertex = FindScriptingClass(kAssembly, kEngine, "UIVertex");
    classes.fontInvokeTextureRebuilt = FindScriptingMethodOrLog(kAssembly, kEngine, "Font", "InvokeTextureRebuilt_Internal");
}

void Release()
{
    if (gClasses != nullptr)
        QuarnDelete(gClasses, kMemScriptManager);
    gClasses = nullptr;
}

void Build()
{
    gClasses = QUARN_NEW(TextScriptClasses, kMemScriptManager)();
    Fill(*gClasses);
}

void Rebuild()
{
    Release();
    Build();
}
} // namespace

const TextScriptClasses& GetTextScriptClasses()
{
    if (gClasses == nullptr)
    {
        Build();
        if (!gLookupRegistered)
            gLookupRegistered = RegisterScriptingClassLookup(&Rebuild, &Release);
    }
    return *gClasses;
}
} // namespace TextRendering
