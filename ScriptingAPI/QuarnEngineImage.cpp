/*
 * Registers the engine API's classes by requesting them, ignoring the result.
 */
#include "ScriptingAPI/QuarnEngineImage.h"

#include "ScriptingAPI/QuarnEngine.h"

void RegisterEngineApiImage()
{
    QuarnEngine::GetQuarnEngineClasses();
}
