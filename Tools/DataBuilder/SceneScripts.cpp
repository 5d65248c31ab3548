/*
 * Builds the script assets, and the behaviours that use them, from the scripts named on the
 * command line. ParseSceneScript reads one such name, and the SceneScriptObjects constructor turns
 * each into an entry of a script plus either a game object with its behaviour or a behaviour
 * alone. The other methods walk the entries in order to register the scripts, map references to
 * them and write them, so path IDs agree between files as long as they all keep that order.
 * Failures are logged and clear m_Valid.
 */
#include "Tools/DataBuilder/SceneScripts.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
/// "<namespace>.<class>" or "<class>"; false when the class name is empty or the namespace is given empty.
bool SplitQualifiedName(std::string_view qualified, std::string& nameSpace, std::string& className)
{
    // The last dot divides the name, so "A.B.Hero" gives "A.B" and "Hero", while "Hero" has an
    // empty namespace. "A." fails for its empty class and ".Hero" because the dot is at 0.
    const size_t dot = qualified.rfind('.');
    nameSpace = dot == std::string_view::npos ? std::string() : std::string(qualified.substr(0, dot));
    className = std::string(dot == std::string_view::npos ? qualified : qualified.substr(dot + 1));
    return !className.empty() && dot != 0;
}

std::string QualifiedName(const std::string& nameSpace, const std::string& className)
{
    return nameSpace.empty() ? className : nameSpace + "." + className;
}
} // namespace

// Reads for example "Game.dll:Demo.Hero=Demo.OldHero": assembly "Game.dll", class "Demo.Hero",
// stored fields of "Demo.OldHero". On false `script` may be partly filled, so it is of use only
// after true. The falling box and state behaviour flags are not touched.
bool ParseSceneScript(std::string_view text, SceneScript& script, std::string& error)
{
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size())
    {
        error = "a script is <assembly file>:<namespace>.<class>[=<namespace>.<class>], not \"" + std::string(text) + "\"";
        return false;
    }
    const std::string_view classes = text.substr(colon + 1);
    const size_t equals = classes.find('=');
    script.assembly = std::string(text.substr(0, colon));
    // Without "=", `equals` is npos and substr takes the rest of the text.
    if (!SplitQualifiedName(classes.substr(0, equals), script.nameSpace, script.className))
    {
        error = "the script \"" + std::string(text) + "\" names no class";
        return false;
    }
    // Cleared so that a reused `script` keeps no stored class from an earlier parse; an empty
    // stored class name means the script stores its own class's fields.
    script.storedNameSpace.clear();
    script.storedClassName.clear();
    if (equals != std::string_view::npos &&
        !SplitQualifiedName(classes.substr(equals + 1), script.storedNameSpace, script.storedClassName))
    {
        error = "the script \"" + std::string(text) + "\" names no class for its stored fields";
        return false;
    }
    return true;
}

// Objects are made in the order of `scripts`. A script whose objects cannot be made is skipped,
// while one that lacks only a Transform, a box part or the stored class keeps its entry, so that
// the destructor still deletes what was made.
SceneScriptObjects::SceneScriptObjects(const std::vector<SceneScript>& scripts)
{
    for (const SceneScript& named : scripts)
    {
        Entry entry;
        entry.script = static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        auto* go = static_cast<Quarn::GameObject*>(
            Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        auto* behaviour =
            static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // An entry needs all three objects. If one is missing, the others are deleted here,
        // because no entry will own them.
        if (entry.script == nullptr || go == nullptr || behaviour == nullptr)
        {
            ErrorString("Data builder: cannot make the scene objects of " + named.className);
            for (Object* made : {static_cast<Object*>(entry.script), static_cast<Object*>(go), static_cast<Object*>(behaviour)})
                if (made != nullptr)
                    Object::DeleteObject(made);
            m_Valid = false;
            continue;
        }
        if (named.stateBehaviour)
        {
            // An asset of its own: no game object.
            Object::DeleteObject(go);
            go = nullptr;
        }
        entry.script->Reset();
        entry.script->Init(std::string_view(), named.className.c_str(), named.nameSpace.c_str(), named.assembly.c_str(), false);
        entry.script->SetName(named.className.c_str());
        // Bound here to the class whose fields it stores, the script still names its own class.
        const bool storedForm = !named.storedClassName.empty();
        const std::string& fieldsNameSpace = storedForm ? named.storedNameSpace : named.nameSpace;
        const std::string& fieldsClass = storedForm ? named.storedClassName : named.className;
        // A missing class is an error only when a stored form was asked for. Otherwise the script
        // stays unbound and the build goes on.
        if (ScriptingClassPtr klass = FindScriptingClass(named.assembly.c_str(), fieldsNameSpace.c_str(), fieldsClass.c_str()))
            entry.script->SetClass(klass);
        else if (storedForm)
        {
            ErrorString("Data builder: no class " + QualifiedName(fieldsNameSpace, fieldsClass) + " for the stored fields of " +
                        QualifiedName(named.nameSpace, named.className));
            m_Valid = false;
        }
        // `go` is null here only for a state behaviour. Its entry keeps a null game object, which
        // is how the later methods tell it from a scene behaviour.
        if (go == nullptr)
        {
            behaviour->Reset();
            behaviour->SetScript(PPtr<MonoScript>(entry.script));
            behaviour->SetName(named.className.c_str());
            entry.behaviour = behaviour;
            m_Scripts.push_back(entry);
            continue;
        }
        go->Reset();
        go->SetName(named.className.c_str());
        go->Activate();
        std::string error;
        entry.transform = AddComponent(go, Quarn::Transform::kClassID, nullptr, &error);
        if (entry.transform == nullptr)
        {
            ErrorString("Data builder: no Transform for " + named.className + ": " + error);
            m_Valid = false;
        }
        // The body and the box are added only once there is a Transform to place. At y -2 the unit
        // box spans -2.5 to -1.5, so it starts clear of a ground whose top is at -4.
        if (named.fallingBox && entry.transform != nullptr)
        {
            static_cast<Quarn::Transform*>(entry.transform)->SetPosition({1.3f, -2.0f, 0.0f});
            entry.body = AddComponent(go, Rigidbody2D::kClassID, nullptr, &error);
            entry.box = AddComponent(go, BoxCollider2D::kClassID, nullptr, &error);
            if (entry.body == nullptr || entry.box == nullptr)
            {
                ErrorString("Data builder: no falling box for " + named.className + ": " + error);
                m_Valid = false;
            }
        }
        // With the script's class bound, the behaviour gets a new instance of it, whose fields it stores; else
        // it stores the script alone.
        behaviour->Reset();
        // SetClass has to come before this call, since the behaviour makes its instance from the
        // class bound to the script.
        behaviour->SetScript(PPtr<MonoScript>(entry.script));
        // The behaviour joins last, after the Transform and any body and box, the same order in
        // which AddSceneObjects writes them.
        go->AddComponentInternal(behaviour);
        entry.gameObject = go;
        entry.behaviour = behaviour;
        m_Scripts.push_back(entry);
    }
}

SceneScriptObjects::~SceneScriptObjects()
{
    // Destroying a game object takes its components with it, the behaviour included; a state
    // behaviour has no game object and is destroyed by itself. The script goes last because the
    // behaviour refers to it.
    for (const Entry& entry : m_Scripts)
    {
        if (entry.gameObject != nullptr)
            DestroyGameObjectImmediate(static_cast<Quarn::GameObject*>(entry.gameObject));
        else
            DestroyObjectWithChecks(entry.behaviour, true);
        Object::DeleteObject(entry.script);
    }
}

std::vector<Object*> SceneScriptObjects::GetFallingBoxes() const
{
    std::vector<Object*> boxes;
    for (const Entry& entry : m_Scripts)
        if (entry.body != nullptr)
            boxes.push_back(entry.gameObject);
    return boxes;
}

std::vector<Object*> SceneScriptObjects::GetStateBehaviours() const
{
    std::vector<Object*> behaviours;
    for (const Entry& entry : m_Scripts)
        if (entry.gameObject == nullptr && entry.behaviour != nullptr)
            behaviours.push_back(entry.behaviour);
    return behaviours;
}

// Path IDs follow the order of GetStateBehaviours: from 20, the second state behaviour gets 21.
// References to them from elsewhere have to be numbered by the same list.
void SceneScriptObjects::AddStateBehaviours(SerializedFileWriter& assets, int64_t firstPathID) const
{
    int64_t pathID = firstPathID;
    for (Object* behaviour : GetStateBehaviours())
        assets.AddObject(pathID++, *behaviour);
}

void NameScriptAssembly(MonoManager& manager, const char* assembly)
{
    MonoManager::AssemblyNameList& names = manager.GetAssemblyNames();
    // Compares the text, not the pointers, so an assembly is not added again when its name is
    // already listed.
    for (const LabelledString& name : names)
        if (std::string_view(name.c_str()) == assembly)
            return;
    names.emplace_back(assembly);
}

// Two scripts from one assembly are both registered, but the assembly is named once.
void SceneScriptObjects::AddToScriptManager(MonoManager& manager) const
{
    for (const Entry& entry : m_Scripts)
    {
        manager.RegisterScript(entry.script);
        NameScriptAssembly(manager, entry.script->GetAssemblyName().c_str());
    }
}

void SceneScriptObjects::ReferToScripts(SerializedFileWriter& writer, int32_t& externals) const
{
    // Without scripts no external is added and the count stays as it was, so the file IDs of later
    // externals do not shift.
    if (m_Scripts.empty())
        return;
    writer.AddExternal(kScriptsFile);
    const int32_t fileID = ++externals;
    // The n-th entry gets the n-th ID from kFirstScriptPathID, state behaviours included.
    // AddScripts numbers the same way; if one loop skipped an entry, the references after it would
    // lead to the wrong scripts.
    int64_t pathID = kFirstScriptPathID;
    for (const Entry& entry : m_Scripts)
        writer.MapInstanceID(entry.script->GetInstanceID(), fileID, pathID++);
}

void SceneScriptObjects::AddScripts(SerializedFileWriter& assets) const
{
    int64_t pathID = kFirstScriptPathID;
    for (const Entry& entry : m_Scripts)
        assets.AddObject(pathID++, *entry.script);
}

// Writes each scene entry as a run of IDs and returns the first free one for the caller to go on
// from. A falling box entry starting at 30 takes 30 for the game object, 31 for the Transform, 32
// for the body, 33 for the box and 34 for the behaviour, and the next starts at 35. A part that
// was not made uses no ID.
int64_t SceneScriptObjects::AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const
{
    int64_t pathID = firstPathID;
    for (const Entry& entry : m_Scripts)
    {
        // State behaviours use no ID here, as AddStateBehaviours writes them to an assets file.
        if (entry.gameObject == nullptr)
            continue;
        scene.AddObject(pathID++, *entry.gameObject);
        if (entry.transform != nullptr)
            scene.AddObject(pathID++, *entry.transform);
        for (Object* physics : {entry.body, entry.box})
            if (physics != nullptr)
                scene.AddObject(pathID++, *physics);
        scene.AddObject(pathID++, *entry.behaviour);
    }
    return pathID;
}
