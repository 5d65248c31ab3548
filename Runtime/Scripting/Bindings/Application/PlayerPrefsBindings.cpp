// PlayerPrefs bindings: keys and texts arrive as managed strings, null read as "".
#include "Runtime/Scripting/Bindings/Application/ApplicationBindings.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/ShellGlue/Services/PlayerPreferences.h"

namespace
{
// Turns managed preference calls into calls on the PlayerPrefs functions of the shell glue. Keys
// are converted to UTF-8 first, then the native function does the work and its answer goes
// straight back to the script. Nothing is cached here. Because a null key becomes "", null and the
// empty key address the same entry, for writing as well as reading.
std::string Text(ScriptingStringPtr string)
{
    return ScriptingStringArg{string}.ToUTF8();
}

ScriptingBool TrySetInt(ScriptingStringPtr key, int32_t value)
{
    return PlayerPrefsSetInt(Text(key), value);
}
ScriptingBool TrySetFloat(ScriptingStringPtr key, float value)
{
    return PlayerPrefsSetFloat(Text(key), value);
}
// A null value is handed over as "", so the store cannot tell it from an empty text.
ScriptingBool TrySetSetString(ScriptingStringPtr key, ScriptingStringPtr value)
{
    return PlayerPrefsSetString(Text(key), Text(value));
}
int32_t GetInt(ScriptingStringPtr key, int32_t defaultValue)
{
    return PlayerPrefsGetInt(Text(key), defaultValue);
}
float GetFloat(ScriptingStringPtr key, float defaultValue)
{
    return PlayerPrefsGetFloat(Text(key), defaultValue);
}
ScriptingStringPtr GetString(ScriptingStringPtr key, ScriptingStringPtr defaultValue)
{
    // The caller's own default object comes back when no text is stored.
    std::string stored;
    // With nothing stored, a null default comes back as null; it is not turned into "".
    if (!PlayerPrefsTryGetString(Text(key), stored))
        return defaultValue;
    // The length is passed along, so a stored text is not cut at an embedded zero character.
    return CreateScriptingStringWithLength(stored.data(), stored.size());
}
ScriptingBool HasKey(ScriptingStringPtr key)
{
    return PlayerPrefsHasKey(Text(key));
}
void Save()
{
    PlayerPrefsSave();
}
} // namespace

void RegisterPlayerPrefsBindings()
{
    RegisterBinding("QuarnEngine.PlayerPrefs::TrySetInt", &TrySetInt);
    RegisterBinding("QuarnEngine.PlayerPrefs::TrySetFloat", &TrySetFloat);
    RegisterBinding("QuarnEngine.PlayerPrefs::TrySetSetString", &TrySetSetString);
    RegisterBinding("QuarnEngine.PlayerPrefs::GetInt", &GetInt);
    RegisterBinding("QuarnEngine.PlayerPrefs::GetFloat", &GetFloat);
    RegisterBinding("QuarnEngine.PlayerPrefs::GetString", &GetString);
    RegisterBinding("QuarnEngine.PlayerPrefs::HasKey", &HasKey);
    RegisterBinding("QuarnEngine.PlayerPrefs::Save", &Save);
}
