// The scripting layer's class list, one line per class in ascending ClassID order.
#include "Runtime/Scripting/Core/ScriptingClasses.h"

#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptingBridgeServices.h"

void RegisterClassRecord_TextAsset();
void RegisterClassRecord_MonoBehaviour();
void RegisterClassRecord_MonoScript();
void RegisterClassRecord_MonoManager();

void RegisterScriptingClasses()
{
    RegisterClassRecord_TextAsset();     // 49
    RegisterClassRecord_MonoBehaviour(); // 114
    RegisterClassRecord_MonoScript();    // 115
    RegisterClassRecord_MonoManager();   // 116
    InstallScriptingBridgeServices();
    InstallScriptComponentReadAhead();
}
