/*
 * Turns one queued plug-in argument into a managed value and calls a named method with it on the
 * scripts of one game object. The conversion happens once, before the walk over the components, so
 * the receivers share a single managed value. Nested arrays are converted by recursion, with the
 * level held in a counter shared by the whole process, so two threads must not convert at the same
 * time.
 */
#include "Runtime/ShellGlue/PluginMessageArguments.h"

#include "Platform/Tollan/CoreLibrary.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

namespace
{
/// Levels of the conversion in progress (delivery runs on the main thread only).
int gArgumentDepth = 0;

// Lowers the level on whichever return leaves the conversion. Copying is deleted because a copy
// would lower the counter without having raised it.
struct DepthScope
{
    DepthScope() { ++gArgumentDepth; }
    ~DepthScope() { --gArgumentDepth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};
} // namespace

ScriptingObjectPtr PluginArgumentToScriptingObject(const PluginMessageArgument& argument)
{
    DepthScope depth;
    // The scope has already counted this value, so the outermost one is level 1: ten arrays inside
    // one another are built, and the elements of the tenth become null.
    if (gArgumentDepth > kMaxPluginArgumentDepth)
        return nullptr;
    const tollan::CoreClasses& core = tollan::GetCoreClasses();
    switch (argument.kind)
    {
    case 2: return BoxScriptingValue(core.int32, &argument.intValue);
    case 3: return BoxScriptingValue(core.single, &argument.floatValue);
    case 4:
        return reinterpret_cast<ScriptingObjectPtr>(
            CreateScriptingStringWithLength(argument.text.data(), argument.text.size()));
    case 5:
    {
        ScriptingArrayPtr array =
            NewScriptingArray(core.object, int32_t(sizeof(ScriptingObjectPtr)), int64_t(argument.elements.size()));
        if (array == nullptr)
            return nullptr;
        // An element that converts to null still takes its slot, so indices match the plug-in's
        // array.
        for (size_t i = 0; i < argument.elements.size(); ++i)
            SetScriptingArrayObjectElement(array, int64_t(i), PluginArgumentToScriptingObject(argument.elements[i]));
        return array;
    }
    default: return nullptr;
    }
}

bool SendPluginMessageToScripts(Quarn::GameObject& target, const char* method, const PluginMessageArgument& argument)
{
    if (method == nullptr || !target.IsActive())
        return false;
    // Taken before a script runs, because the reference may dangle after a call; the check in the
    // loop needs only this ID.
    const InstanceID targetID = target.GetInstanceID();
    const ScriptingObjectPtr value = PluginArgumentToScriptingObject(argument);
    bool received = false;
    // The count is read again on each pass, so the index stays in range when a call changes the
    // component list.
    for (int32_t i = 0; i < target.GetComponentCount(); ++i)
    {
        Quarn::Component& component = target.GetComponentAtIndex(i);
        if (!component.IsScriptComponent())
            continue;
        auto& script = static_cast<MonoBehaviour&>(component);
        if (!script.GetEnabled())
            continue;
        ScriptingMethodPtr found = script.FindMethod(method);
        if (found == nullptr)
            continue;
        // Set before the call, so a receiver that destroys its own game object still counts.
        received = true;
        script.InvokeAndStartCoroutine(found, value);
        // A call may destroy the game object and its components with it.
        if (Object::IDToPointer(targetID) == nullptr)
            break;
    }
    return received;
}
