/*
 * Fills the record of managed classes and the font's method by name from one assembly and
 * namespace. `Fill` is handed to ScriptClassRecord as a template argument, so that holder, not the
 * accessor, runs the lookups.
 */
#include "Runtime/Text/Bindings/TextScriptClasses.h"

#include "Runtime/Scripting/Core/ScriptClassRecord.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"

namespace TextRendering
{
namespace
{
constexpr const char* kAssembly = "QuarnEngine.dll";
constexpr const char* kEngine = "QuarnEngine";

// Assigns every field, so filling a record again leaves no pointer from an earlier lookup.
void Fill(TextScriptClasses& classes)
{
    classes.characterInfo = FindScriptingClass(kAssembly, kEngine, "CharacterInfo");
    classes.textGenerator = FindScriptingClass(kAssembly, kEngine, "TextGenerator");
    classes.uiCharInfo = FindScriptingClass(kAssembly, kEngine, "UICharInfo");
    classes.uiLineInfo = FindScriptingClass(kAssembly, kEngine, "UILineInfo");
    classes.uiVertex = FindScriptingClass(kAssembly, kEngine, "UIVertex");
    classes.fontInvokeTextureRebuilt = FindScriptingMethodOrLog(kAssembly, kEngine, "Font", "InvokeTextureRebuilt_Internal");
}
} // namespace

const TextScriptClasses& GetTextScriptClasses()
{
    return ScriptClassRecord<TextScriptClasses, &Fill>::Get();
}
} // namespace TextRendering
