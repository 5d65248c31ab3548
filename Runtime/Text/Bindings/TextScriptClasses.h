// TextScriptClasses: the managed classes the text code hands records back in (glyph records, the generator
// and its character, line and vertex records) and the font's rebuild notice it calls. Looked up on first use
// and again each time the scripting layer resolves its classes anew, freed when it drops them.
#pragma once

#include "Runtime/Objects/Services/ScriptingTypes.h"

namespace TextRendering
{
struct TextScriptClasses
{
    /// Each null when the engine image lacks it; the notice's absence is logged.
    ScriptingClassPtr characterInfo = nullptr;
    ScriptingClassPtr textGenerator = nullptr;
    ScriptingClassPtr uiCharInfo = nullptr;
    ScriptingClassPtr uiLineInfo = nullptr;
    ScriptingClassPtr uiVertex = nullptr;
    ScriptingMethodPtr fontInvokeTextureRebuilt = nullptr;
};

/// The current record (main thread only); built at the first call.
const TextScriptClasses& GetTextScriptClasses();
} // namespace TextRendering
