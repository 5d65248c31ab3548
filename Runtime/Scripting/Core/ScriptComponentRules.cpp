// The add-component rules of script components.
#include "Runtime/Scripting/Core/ScriptComponentRules.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"
#include "Runtime/Scripting/Core/ScriptingWrappers.h"

using Quarn::Component;
using Quarn::ComponentPair;
using Quarn::GameObject;

namespace
{
// Compared against a class's whole namespace, so a class in a nested one such as "QuarnEngine.Sub"
// does not match and is handled as a script class.
constexpr char kEngineNamespace[] = "QuarnEngine";

// Callers that need just the yes or no may pass a null `error`; the text is then dropped.
void SetError(std::string* error, std::string text)
{
    if (error != nullptr)
        *error = std::move(text);
}

// Null without a scripting manager, which the callers here read as "matches nothing".
ScriptingClassPtr ManagedClassForClassID(ClassIDType classID)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->GetManagedClassForClassID(classID) : nullptr;
}

// Null both for a class without a registered script and when there is no scripting manager.
MonoScript* FindScriptForClass(ScriptingClassPtr klass)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->FindScriptForClass(klass) : nullptr;
}

/// The message of a script whose compile status forbids adding it.
std::string ScriptStatusMessage(const MonoScript& script, int32_t status)
{
    // The order of the tests decides the message. Status -3 is reported first, then the
    // editor-script case, and the other codes last, so an editor script with status -5 gets the
    // editor message and not the interface one.
    const char* name = script.GetName();
    if (status == -3)
        return FormatString("Can't add script behaviour %s. The scripts file name does not match the name of the "
                            "class defined in the script!",
                            name);
    if (script.IsEditorScript())
        return FormatString("Can't add script behaviour %s because it is an editor script. To attach a script it "
                            "needs to be outside the 'Editor' folder.",
                            name);
    switch (status)
    {
    case -5:
        return FormatString("Can't add script behaviour %s. The script can't be an interface!", name);
    case -4:
        return FormatString("Can't add script behaviour %s. The script class can't be abstract!", name);
    case -1:
        return FormatString("Script %s has not finished compilation yet. Please wait until compilation of the "
                            "script has finished and try again.",
                            name);
    case -6:
        return FormatString("Can't add script behaviour %s. Generic MonoBehaviours are not supported!", name);
    default:
        return FormatString("Can't add script behaviour %s. The script needs to derive from MonoBehaviour!", name);
    }
}

/// Refuses a second script of a class whose attributes disallow several on one game object.
bool CheckScriptSingleInclusion(const GameObject& go, ScriptingClassPtr scriptClass, std::string* error)
{
    // The result may be a base of `scriptClass`, and the limit then covers that base's whole
    // family. If B disallows several and both D and E derive from B, adding D is refused while an
    // E is present.
    ScriptingClassPtr single = GetParentTypeDisallowingMultipleInclusion(scriptClass);
    if (single == nullptr)
        return true;
    for (const ComponentPair& entry : go.GetComponentList())
    {
        // The class ID test skips empty entries and native components before the cast. It admits
        // classes derived from MonoBehaviour as well.
        if (entry.component == nullptr || !IsDerivedFromClassID(entry.classID, MonoBehaviour::kClassID))
            continue;
        const MonoBehaviour* behaviour = dynamic_cast<const MonoBehaviour*>(entry.component);
        ScriptingClassPtr existing = behaviour != nullptr ? behaviour->GetScriptClass() : nullptr;
        // A behaviour whose script class is missing cannot be matched to the limited family, so it
        // never blocks the addition.
        if (existing == nullptr || !IsScriptingClassSubclassOf(existing, single))
            continue;
        // When the present script is of the limiting class itself, naming it once is enough.
        // Otherwise the second message also names the limiting base, as the two script names alone
        // would not explain the refusal.
        if (existing == single)
            SetError(error, FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!",
                                         GetScriptingClassName(scriptClass), go.GetName(),
                                         GetScriptingClassName(existing)));
        else
            SetError(error, FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!\n"
                                         "A GameObject can only contain one '%s' component.",
                                         GetScriptingClassName(scriptClass), go.GetName(),
                                         GetScriptingClassName(existing), GetScriptingClassName(single)));
        return false;
    }
    return true;
}

/// True when a class accepted in this request or a component already present is of the managed class.
bool IsScriptRequirementSatisfied(const GameObject& go, const ComponentAddList& pending, ScriptingClassPtr required)
{
    // Classes accepted earlier in the same request count as present. Without this, two scripts in
    // one request that require the same class would both ask for it.
    for (const ComponentAddEntry& entry : pending)
    {
        // An entry for a native component carries no script class, so its managed class is derived
        // from its class ID.
        ScriptingClassPtr klass = entry.scriptClass != nullptr ? entry.scriptClass : ManagedClassForClassID(entry.classID);
        // A derived class satisfies a requirement for its base, but a base does not satisfy a
        // requirement for a derived class.
        if (klass != nullptr && IsScriptingClassSubclassOf(klass, required))
            return true;
    }
    for (const ComponentPair& entry : go.GetComponentList())
    {
        if (entry.component != nullptr && IsComponentOfScriptClass(*entry.component, required))
            return true;
    }
    return false;
}

/// Collects the components the script class's attributes require.
bool CollectScriptRequirements(GameObject* go, ScriptingClassPtr scriptClass, ComponentAddList& toAdd,
                               ComponentAddList& pending, std::string* error)
{
    // Works through the requirements in array order and hands each unmet one to
    // CollectComponentsToAdd, which comes back to this file for script classes, so requirements of
    // requirements are followed too. On a refusal, entries collected for earlier requirements are
    // not taken back here.
    ScriptingObjectPtr required = GetRequiredComponents(scriptClass);
    const int32_t count = GetScriptingArrayLength(required);
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptingClassPtr klass = GetScriptingClassFromSystemType(GetScriptingArrayElement(required, i));
        // Checked anew on each pass, because the previous pass may have extended `pending` with a
        // class that meets this requirement too. An element that yields no class is skipped
        // without an error.
        if (klass == nullptr || IsScriptRequirementSatisfied(*go, pending, klass))
            continue;

        ClassIDType classID = -1;
        ScriptingClassPtr addClass = nullptr;
        // The name is looked up among native classes just for the engine namespace. A user's class
        // that shares its name with a native component is therefore still treated as a script.
        const ClassIDType nativeID = StrICmp(GetScriptingClassNamespace(klass), kEngineNamespace) == 0
                                         ? Object::ClassNameToClassID(GetScriptingClassName(klass))
                                         : -1;
        // A native class that is not a component cannot be added to a game object, so such a name
        // falls through to the script branch.
        if (nativeID != -1 && IsDerivedFromClassID(nativeID, Component::kClassID))
            classID = nativeID;
        else
        {
            // A script class: only one that has a script can be added.
            if (FindScriptForClass(klass) == nullptr)
                continue;
            // Script components share the MonoBehaviour class ID; `addClass` is what tells them
            // apart. It stays null for a native component.
            classID = MonoBehaviour::kClassID;
            addClass = klass;
        }
        // The permission check runs first, so a component that may not be added automatically
        // never reaches the lists. Either refusal ends the whole request.
        if (!CanAutoAddRequiredComponent(go, classID, error) ||
            !CollectComponentsToAdd(go, classID, addClass, toAdd, pending, error))
            return false;
    }
    return true;
}
} // namespace

// A class without a registered script has no compile status to test and goes straight to the
// attribute rules.
bool CollectScriptComponentsToAdd(GameObject& go, ScriptingClassPtr scriptClass, ComponentAddList& toAdd,
                                  ComponentAddList& pending, std::string* error)
{
    if (MonoScript* script = FindScriptForClass(scriptClass))
    {
        // Zero is the one status that lets the script through; the other values select the refusal
        // text.
        const int32_t status = script->GetCompileStatus();
        if (status != 0)
        {
            SetError(error, ScriptStatusMessage(*script, status));
            return false;
        }
    }
    // The short circuit matters: a script refused as a second instance must not leave its required
    // components in the lists.
    return CheckScriptSingleInclusion(go, scriptClass, error) &&
           CollectScriptRequirements(&go, scriptClass, toAdd, pending, error);
}

bool IsComponentOfScriptClass(const Component& component, ScriptingClassPtr klass)
{
    // Tested up front so that the managed class is not looked up for nothing.
    if (klass == nullptr)
        return false;
    ScriptingClassPtr own = nullptr;
    // The cast picks the source of the class. A behaviour whose script class is missing gives
    // false and does not fall back to the managed class of its class ID, so it does not pass as a
    // plain MonoBehaviour.
    if (const MonoBehaviour* behaviour = dynamic_cast<const MonoBehaviour*>(&component))
        own = behaviour->GetScriptClass();
    else
        own = ManagedClassForClassID(component.GetDynamicClassID());
    return own != nullptr && IsScriptingClassSubclassOf(own, klass);
}
