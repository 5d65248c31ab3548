// The well-known managed classes while no managed runtime runs: none is resolved.
#include "Runtime/Scripting/CommonScriptingClasses.h"

const CommonScriptingClasses& GetCommonScriptingClasses()
{
    static const CommonScriptingClasses s_Classes;
    return s_Classes;
}
