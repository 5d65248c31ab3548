// The script-method table with its built-in entries and checkers, the shared parameter check, the error
// report of script signatures and the remote-call attribute callback.
#include "Runtime/Scripting/Core/ScriptMethodTable.h"

#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"

namespace
{
/// Log mode of script signature errors: an error tied to the scripting manager.
constexpr int32_t kScriptSignatureErrorMode = 0x804;

// Gives the checks below a record to read even before a scripting manager exists.
const CoreScriptingClasses& CoreClasses()
{
    // Static because a reference to it is returned and must outlive the call.
    static const CoreScriptingClasses kNone;
    const ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->GetCoreScriptingClasses() : kNone;
}

// Accepts exactly two parameters, both checked against the render texture class. As in the other
// checkers, the failure is logged by the shared check, and null leaves the slot empty.
ScriptingMethodPtr CheckRenderImage(ScriptingMethodPtr method, ScriptingClassPtr scriptClass, Object* errorContext)
{
    const ScriptingClassPtr texture = GetCommonScriptingClasses().renderTexture;
    return CheckMethodParameters(method, scriptClass, {texture, texture}, errorContext) ? method : nullptr;
}

// The second parameter is optional, so the declared count picks the list to check against. Any
// count other than 1 is held to the two-parameter form: a method with three parameters is logged
// as needing exactly 2.
ScriptingMethodPtr CheckSerializeNetworkView(ScriptingMethodPtr method, ScriptingClassPtr scriptClass, Object* errorContext)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    const bool accepted = GetScriptingMethodParamCount(method) == 1
                              ? CheckMethodParameters(method, scriptClass, {common.bitStream}, errorContext)
                              : CheckMethodParameters(method, scriptClass, {common.bitStream, common.networkMessageInfo},
                                                      errorContext);
    return accepted ? method : nullptr;
}

// Takes a single parameter, the message info that is optional in the check above.
ScriptingMethodPtr CheckNetworkInstantiate(ScriptingMethodPtr method, ScriptingClassPtr scriptClass, Object* errorContext)
{
    return CheckMethodParameters(method, scriptClass, {GetCommonScriptingClasses().networkMessageInfo}, errorContext)
               ? method
               : nullptr;
}

// Expects the float array first and the 32-bit integer second; the order of the list is the order
// of the parameters.
ScriptingMethodPtr CheckAudioFilterRead(ScriptingMethodPtr method, ScriptingClassPtr scriptClass, Object* errorContext)
{
    const CoreScriptingClasses& core = CoreClasses();
    return CheckMethodParameters(method, scriptClass, {core.floatSingleArray, core.int32}, errorContext) ? method
                                                                                                          : nullptr;
}

/// Slots 0 to 20 are built in; the animation module fills 21 to 27 at start-up.
ScriptMethodEntry gScriptMethods[kScriptMethodTableSize] = {
    {"Update", nullptr},
    {"LateUpdate", nullptr},
    {"FixedUpdate", nullptr},
    {"Awake", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderObject", nullptr},
    {"OnEnable", nullptr},
    {"OnDisable", nullptr},
    {"OnDisableINTERNAL", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderImage", &CheckRenderImage},
    {"OnDrawGizmos", nullptr},
    {"OnGUI", nullptr},
    {"OnValidate", nullptr},
    {"OnSerializeNetworkView", &CheckSerializeNetworkView},
    {"OnNetworkInstantiate", &CheckNetworkInstantiate},
    {"OnDestroy", nullptr},
    {"OnAudioFilterRead", &CheckAudioFilterRead},
    {"OnDidApplyAnimationProperties", nullptr},
};

// Null until a callback is registered, so users of the getter have to test it.
RPCAttributeCallback gRPCAttributeCallback = nullptr;
} // namespace

// The returned pointer leads into the table itself, so a later RegisterScriptMethod for the slot
// shows through it. An entry within the bounds may still have a null name.
const ScriptMethodEntry* GetScriptMethodEntry(int32_t slot)
{
    if (slot < 0 || slot >= kScriptMethodTableSize)
        return nullptr;
    return &gScriptMethods[slot];
}

void RegisterScriptMethod(int32_t slot, ScriptMethodChecker checker, const char* name)
{
    // Valid slots run from 0 to 28 with the table size of 29; 29 itself is refused.
    if (slot < 0 || slot >= kScriptMethodTableSize)
    {
        ErrorString("RegisterScriptMethod: the slot is outside the script-method table");
        return;
    }
    // Replaces name and checker together, even for a built-in slot. The name's pointer is stored
    // and its text is not copied, so the text must live as long as the entry, as a string literal
    // does.
    gScriptMethods[slot] = ScriptMethodEntry{name, checker};
}

// `expected` must hold `count` classes. With a count of 0 it is not read, and the check passes for
// a method without parameters.
bool CheckMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr scriptClass, const ScriptingClassPtr* expected,
                           int32_t count, Object* errorContext)
{
    const char* const fix = "The function will be ignored.";
    const std::string className = GetScriptingClassName(scriptClass);
    const std::string methodName = GetScriptingMethodName(method);
    // The count is settled first, so the loop below asks for the type of parameters that exist. A
    // mismatch logs one error and skips the type check.
    if (GetScriptingMethodParamCount(method) != count)
    {
        const std::string header = "Script error (" + className + "): " + methodName + ".\n";
        LogScriptSignatureError(
            (header + "The function must have exactly " + std::to_string(count) + " parameters.\n" + fix).c_str(),
            errorContext);
        return false;
    }
    // Fetched once ahead of the loop. It is null when there is no scripting manager, which the
    // null test on `declared` below allows for.
    const ScriptingClassPtr systemObject = CoreClasses().systemObject;
    for (int32_t i = 0; i < count; ++i)
    {
        const ScriptingClassPtr declared = GetScriptingClassFromType(GetScriptingMethodParamType(method, i));
        // The expected class is what the engine passes, so the parameter may be declared as that
        // class or a base of it; a parameter declared as a class derived from it is refused. The
        // null test keeps an unresolved parameter class from equalling a missing System.Object.
        if ((declared != nullptr && declared == systemObject) || IsScriptingClassSubclassOf(expected[i], declared))
            continue;
        // Lists the full expected signature and not just the parameter that failed, for example "A
        // and B" for two classes. The first mismatch ends the check, so a method gets one error at
        // most.
        std::string types;
        for (int32_t j = 0; j < count; ++j)
        {
            if (j != 0)
                types += " and ";
            types += GetScriptingClassName(expected[j]);
        }
        const std::string header = "Script error(" + className + "): " + methodName + ".\n";
        LogScriptSignatureError((header + "The function parameters have to be of type: " + types + ".\n" + fix).c_str(),
                                errorContext);
        return false;
    }
    return true;
}

bool CheckMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr scriptClass,
                           std::initializer_list<ScriptingClassPtr> expected, Object* errorContext)
{
    // The list's storage lasts until this call returns, which is enough as the check keeps no
    // pointer to it.
    return CheckMethodParameters(method, scriptClass, expected.begin(), int32_t(expected.size()), errorContext);
}

void RegisterRPCAttributeCallback(RPCAttributeCallback callback)
{
    // There is one place for a callback, so a new one silently replaces the last.
    gRPCAttributeCallback = callback;
}

RPCAttributeCallback GetRPCAttributeCallback()
{
    return gRPCAttributeCallback;
}

// Still logs when the context object or the scripting manager is missing; the absent one is given
// as kInstanceIDNone.
void LogScriptSignatureError(const char* message, Object* errorContext)
{
    const ScriptingManager* manager = GetScriptingManagerPtr();
    const InstanceID contextID = errorContext != nullptr ? errorContext->GetInstanceID() : kInstanceIDNone;
    const InstanceID managerID = manager != nullptr ? manager->GetInstanceID() : kInstanceIDNone;
    LogMessageWithContext(message, 0, "", __LINE__, kScriptSignatureErrorMode, contextID, managerID, 0);
}
