/*
 * Registers the manager's class and wraps the generated record function in a plain call.
 */
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"

QUARN_REGISTER_CLASS(RuntimeInitializeOnLoadManager, RuntimeInitializeOnLoadManager, nullptr, nullptr, nullptr)

void RegisterRuntimeInitializeOnLoadManagerClass()
{
    RegisterClassRecord_RuntimeInitializeOnLoadManager();
}
