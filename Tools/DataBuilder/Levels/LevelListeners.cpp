// The level API's stored listeners: a listener record of the engine's events, written into the event a
// behaviour's field holds, so that the stored scene carries it and the event runs it once loaded.
#include <string>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"

namespace
{
namespace api = QuarnEngine;

/// The stored type name of an object argument's class: "Namespace.Name, Image".
tollan::String* StoredTypeNameOf(tollan::Object* argument)
{
    const tollan::Class* klass = tollan::GetObjectClass(argument);
    std::string image = tollan::GetImageName(tollan::GetClassImage(klass));
    if (image.size() > 4 && image.compare(image.size() - 4, 4, ".dll") == 0)
        image.resize(image.size() - 4);
    const std::string space = tollan::GetClassNamespace(klass);
    return tollan::NewString(((space.empty() ? "" : space + ".") + tollan::GetClassName(klass) + ", " + image).c_str());
}

const char* ModeText(int32_t mode)
{
    static const char* const kModes[] = {"the event's arguments", "no argument", "an object", "an int",
                                         "a float",               "a string",    "a bool"};
    return mode >= 0 && mode < 7 ? kModes[mode] : "an unknown argument";
}
} // namespace

void LevelBuilder::AddListener(MonoBehaviour* behaviour, const char* eventField, Object* target, const char* method,
                               const LevelListenerArgument& argument)
{
    // A behaviour standing in for the game's (a benchmark's build) has none of the game's methods: its events
    // keep no listener for it.
    if (IsStandIn(dynamic_cast<MonoBehaviour*>(target)))
        return;
    const DeclaredField declared = FindDeclared(behaviour, eventField);
    if (declared.address == nullptr)
        return;
    if (tollan::IsClassValueType(declared.type) || !tollan::IsClassSubclassOf(declared.type, api::PersistentEventBase::ManagedClass()))
    {
        Refuse(behaviour, eventField, declared.type, "an event's listener");
        return;
    }
    auto* theEvent = *static_cast<api::PersistentEventBase**>(declared.address);
    tollan::Object* targetObject = target != nullptr ? GetOrCreateScriptingWrapper(target) : nullptr;
    tollan::Object* objectValue = argument.object != nullptr ? GetOrCreateScriptingWrapper(argument.object) : nullptr;
    const bool knownMode = argument.mode >= int32_t(api::ListenerMode::FromEvent) && argument.mode <= int32_t(api::ListenerMode::BoolValue);
    if (theEvent == nullptr || targetObject == nullptr || method == nullptr || !knownMode ||
        (argument.object != nullptr && objectValue == nullptr))
    {
        ErrorString("Data builder: " + Describe(behaviour) + ": no listener for the event " + eventField + " (" +
                    (theEvent == nullptr ? "the field holds none" : knownMode ? "no target or method" : "an unknown argument mode") + ")");
        m_Valid = false;
        return;
    }

    auto* listener = static_cast<api::SerializedListener*>(tollan::NewObject(api::SerializedListener::ManagedClass()));
    listener->Construct();
    listener->m_TargetObject = static_cast<api::Object*>(static_cast<void*>(targetObject));
    listener->m_FunctionName = tollan::NewString(method);
    listener->m_ListenerMode = api::ListenerMode(argument.mode);
    api::ListenerArguments* values = listener->m_ArgumentValues.Get();
    values->m_ObjectValue = static_cast<api::Object*>(static_cast<void*>(objectValue));
    values->m_ObjectTypeName = objectValue != nullptr ? StoredTypeNameOf(objectValue) : nullptr;
    values->m_IntValue = argument.number;
    values->m_FloatValue = argument.value;
    values->m_StringValue = argument.text != nullptr ? tollan::NewString(argument.text) : nullptr;
    values->m_BoolValue = argument.flag;

    // The event looks the method up by the same rules once the level is loaded.
    if (theEvent->FindListenerMethod(listener) == nullptr)
    {
        ErrorString("Data builder: " + Describe(behaviour) + ": the event " + eventField + " finds no method " + method + " of " +
                    tollan::GetClassName(tollan::GetObjectClass(targetObject)) + " taking " + ModeText(argument.mode));
        m_Valid = false;
        return;
    }
    theEvent->m_SerializedListeners->m_Entries->Add(listener);
    theEvent->MarkSerializedListenersDirty();
}
