// The hierarchy look-ups: path searches with their nesting limit, path strings, component and tag queries.
#include "Runtime/Objects/Scene/HierarchyQueries.h"

#include "Runtime/Objects/Registry/ClassTable.h"

#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Scene/TransformOf.h"
#include "Runtime/Objects/Services/ScriptingServices.h"

namespace Quarn
{
namespace
{
/// Nesting depth of the path searches now running (process-wide; main thread only).
int32_t gPathSearchNesting = 0;

/// Counts one nested path search for the lifetime of the scope.
struct PathSearchNesting
{
    // The constructor counts before Exceeded is asked, so a search at exactly
    // kMaxPathSearchNesting still runs and the next deeper one is refused.
    PathSearchNesting() { ++gPathSearchNesting; }
    ~PathSearchNesting() { --gPathSearchNesting; }
    // A copy would lower the counter in its destructor without having raised it.
    PathSearchNesting(const PathSearchNesting&) = delete;
    PathSearchNesting& operator=(const PathSearchNesting&) = delete;
    bool Exceeded() const { return gPathSearchNesting > kMaxPathSearchNesting; }
};

// The view points into the object's own name storage, so it must not outlive the object or a
// rename. A null name becomes an empty view.
std::string_view NameOf(const Object& object)
{
    const char* name = object.GetName();
    return name != nullptr ? std::string_view(name) : std::string_view();
}

/// Calls `visit` for each game object of an active list, in list order, until it returns true.
template <class Visitor> GameObject* VisitActiveList(const GameObjectListLink* head, Visitor&& visit)
{
    if (head == nullptr)
        return nullptr;
    // The list is circular and ends on returning to the head; the null test covers a head that was
    // never linked. The next link is read after the visit, so a visitor must not unlink the game
    // object it is given.
    for (const GameObjectListLink* link = head->next; link != nullptr && link != head; link = link->next)
    {
        if (link->owner != nullptr && visit(*link->owner))
            return link->owner;
    }
    return nullptr;
}
} // namespace

// Resolves one path segment per call and recurses for the rest. "Arm/Hand" looks for a child
// "Arm", then searches below it for "Hand". An empty path means the transform itself, so "Arm/"
// finds "Arm". Beyond the nesting limit the result is null, the same as for a path that is not
// found.
Transform* FindRelativeTransformWithPath(Transform& transform, std::string_view path, bool onlyActive)
{
    PathSearchNesting nesting;
    if (nesting.Exceeded())
        return nullptr;
    if (path.empty())
        return &transform;

    if (path.starts_with(".."))
    {
        if (path.size() == 2)
            return transform.GetParent();
        // The size is at least 3 here, because exactly 2 returned above, so reading index 2 is in
        // range. For "../Hip" the search goes on from the parent with "Hip".
        if (path[2] == '/')
        {
            Transform* parent = transform.GetParent();
            return parent != nullptr ? FindRelativeTransformWithPath(*parent, path.substr(3), false) : nullptr;
        }
        // ".." followed by another character is an ordinary name.
    }
    // A leading slash leaves this transform out of the search and starts again at the hierarchy
    // roots.
    if (path[0] == '/')
        return FindTransformWithPath(path);

    const size_t segmentEnd = path.find('/');
    const std::string_view segment = path.substr(0, segmentEnd);
    for (Transform* child : transform.GetChildren())
    {
        if (child == nullptr)
            continue;
        // The filter applies to the direct children only. The recursive call passes false, so an
        // inactive object further down can still be found.
        if (onlyActive)
        {
            const GameObject* gameObject = child->GetGameObjectPtr();
            if (gameObject == nullptr || !gameObject->IsActive())
                continue;
        }
        if (NameOf(*child) != segment)
            continue;
        if (segmentEnd == std::string_view::npos)
            return child;
        // Several children may share the name: a failed search below one lets the next one be tried.
        if (Transform* found = FindRelativeTransformWithPath(*child, path.substr(segmentEnd + 1), false))
            return found;
    }
    return nullptr;
}

// Matches the first segment against active game objects and hands the rest to
// FindRelativeTransformWithPath. For "/Body/Arm" the segment is "Body" and the rest "Arm". With
// the leading slash the first object must have no parent; without it, an active object at any
// depth can match. An empty path or a lone "/" gives null.
Transform* FindTransformWithPath(std::string_view path)
{
    const bool rooted = path.starts_with('/');
    const std::string_view remainder = rooted ? path.substr(1) : path;
    if (remainder.empty())
        return nullptr;

    const size_t segmentEnd = remainder.find('/');
    const std::string_view segment = remainder.substr(0, segmentEnd);
    // The npos test is needed because npos + 1 wraps to 0, and the whole remainder would be
    // searched a second time below the match.
    const std::string_view rest = segmentEnd == std::string_view::npos ? std::string_view() : remainder.substr(segmentEnd + 1);

    Transform* result = nullptr;
    auto tryCandidate = [&](GameObject& candidate) {
        if (NameOf(candidate) != segment)
            return false;
        Transform* transform = TransformOf(&candidate);
        if (transform == nullptr || (rooted && transform->GetParent() != nullptr))
            return false;
        // A candidate with the right name but no match for the rest leaves result null and returns
        // false, so the walk goes on to the next object of that name.
        result = rest.empty() ? transform : FindRelativeTransformWithPath(*transform, rest, true);
        return result != nullptr;
    };
    // Tagged objects are tried first, so a tagged match wins over an untagged one with the same
    // name.
    if (VisitActiveList(GameObject::GetActiveTaggedList(), tryCandidate) != nullptr)
        return result;
    if (VisitActiveList(GameObject::GetActiveUntaggedList(), tryCandidate) != nullptr)
        return result;
    return nullptr;
}

// Builds the path from the leaf upwards by putting each ancestor in front: "Hand", "Arm/Hand",
// "Body/Arm/Hand". The stop transform is left out, so stopping at "Body" gives "Arm/Hand" and
// stopping at the transform itself gives an empty string. A null stop, or one that is not an
// ancestor, gives the path from the root.
std::string GetTransformPath(const Transform& transform, const Transform* stop)
{
    if (&transform == stop)
        return std::string();
    std::string path(NameOf(transform));
    for (const Transform* ancestor = transform.GetParent(); ancestor != nullptr && ancestor != stop;
         ancestor = ancestor->GetParent())
    {
        std::string prefix(NameOf(*ancestor));
        prefix += '/';
        path.insert(0, prefix);
    }
    return path;
}

std::string GetHierarchyPath(const Object* object)
{
    if (object == nullptr)
        return std::string();
    const GameObject* gameObject = nullptr;
    const ClassIDType classID = object->GetDynamicClassID();
    // The ClassID is checked before each static_cast. A component stands for its game object; an
    // object of another class, or a component without a game object, yields an empty string.
    if (IsDerivedFromClassID(classID, ClassIDOf("GameObject")))
        gameObject = static_cast<const GameObject*>(object);
    else if (IsDerivedFromClassID(classID, ClassIDOf("Component")))
        gameObject = static_cast<const Component*>(object)->GetGameObjectPtr();
    if (gameObject == nullptr)
        return std::string();
    const Transform* transform = TransformOf(gameObject);
    return transform != nullptr ? GetTransformPath(*transform, nullptr) : std::string();
}

std::string GetSceneHierarchyPathText(const Object* object)
{
    const std::string path = GetHierarchyPath(object);
    // An empty path is returned without the surrounding text, so callers can still test for it.
    if (path.empty())
        return path;
    return "Scene hierarchy path \"" + path + "\"";
}

std::string GetObjectDescription(const Object* object)
{
    if (object == nullptr)
        return "null";
    std::string text(NameOf(*object));
    // A script component is described by the class it runs.
    ScriptingServices& scripting = GetScriptingServices();
    // Both conditions are needed: a MonoBehaviour that is not a script component is described by
    // its native class, in the form "Name (QuarnEngine.Class)".
    if (object->GetDynamicClassID() == ClassIDOf("MonoBehaviour") && scripting.IsScriptComponent(*object))
    {
        text += " (";
        text += scripting.GetBehaviourScriptFullClassName(*object);
    }
    else
    {
        text += " (QuarnEngine.";
        text += Object::GetClassName(object);
    }
    text += ')';
    return text;
}

// Starts with the game object itself and climbs until a match, a missing transform or the root.
// Only the exact class counts, and inactive ancestors are searched too.
Component* FindComponentInParents(const GameObject& gameObject, ClassIDType classID)
{
    const GameObject* current = &gameObject;
    while (current != nullptr)
    {
        if (Component* found = current->FindComponentOfExactClass(classID))
            return found;
        const Transform* transform = TransformOf(current);
        const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
    return nullptr;
}

// MonoBehaviour is the one class matched by script instead of ClassID, since all script components
// share that native class. Asking for it with a null script, or with a script that has no class,
// finds nothing.
Component* FindComponentOfTypeOrScript(const GameObject& gameObject, ClassIDType classID, const MonoScript* script)
{
    if (classID != ClassIDOf("MonoBehaviour"))
        return gameObject.FindComponentDerivedFrom(classID);
    ScriptingServices& scripting = GetScriptingServices();
    ScriptingClassPtr scriptClass = script != nullptr ? scripting.GetScriptClass(*script) : nullptr;
    if (scriptClass == nullptr)
        return nullptr;
    for (const ComponentPair& entry : gameObject.GetComponentList())
    {
        if (entry.component == nullptr || !IsDerivedFromClassID(entry.classID, ClassIDOf("MonoBehaviour")))
            continue;
        ScriptingClassPtr own = scripting.GetBehaviourScriptClass(*entry.component);
        if (own != nullptr && scripting.IsClassSubclassOf(own, scriptClass))
            return entry.component;
    }
    return nullptr;
}

// Appends to result without clearing it. For a root with children A and B, where A has a child A1,
// the order is root, A, A1, B.
void GetComponentsInChildren(const GameObject& gameObject, bool includeInactive, ClassIDType classID,
                             dynamic_array<Component*>& result)
{
    // An explicit stack keeps deep hierarchies off the call stack; children are pushed in reverse so that
    // they come off in sibling order, depth first.
    dynamic_array<const Transform*> pending(kMemTempAlloc);
    auto collect = [&](const GameObject& current) {
        // Skips only this object's components; the walk below still visits its children, and each
        // is tested on its own.
        if (!includeInactive && !current.IsActive())
            return;
        for (const ComponentPair& entry : current.GetComponentList())
        {
            if (entry.component != nullptr && IsDerivedFromClassID(entry.classID, classID))
                result.push_back(entry.component);
        }
    };
    // The starting object is collected before the loop, so its components are found even when it
    // has no transform. The loop then leaves the root out to avoid listing them twice.
    collect(gameObject);
    const Transform* root = TransformOf(&gameObject);
    if (root != nullptr)
        pending.push_back(root);
    while (!pending.empty())
    {
        const Transform* transform = pending.back();
        pending.pop_back();
        if (transform != root)
        {
            if (const GameObject* owner = transform->GetGameObjectPtr())
                collect(*owner);
        }
        const dynamic_array<Transform*>& children = transform->GetChildren();
        for (size_t i = children.size(); i > 0; --i)
        {
            if (children[i - 1] != nullptr)
                pending.push_back(children[i - 1]);
        }
    }
}

void SendMessageToAllActiveGameObjects(const MessageDescriptor& message, MessageArgument& data)
{
    // Handlers may create or destroy game objects: the IDs are fixed first and each one is looked up again
    // right before its message, so a game object destroyed by an earlier handler is skipped.
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfClass(ClassIDOf("GameObject"), ids, false);
    for (InstanceID id : ids)
    {
        Object* object = Object::FindInstanceIDInMap(id);
        if (object == nullptr || !IsDerivedFromClassID(object->GetDynamicClassID(), ClassIDOf("GameObject")))
            continue;
        GameObject* gameObject = static_cast<GameObject*>(object);
        // Tested at delivery, so an object that an earlier handler deactivated gets no message,
        // while a listed one that was just activated does. Objects created during the loop are not
        // in the ID list.
        if (gameObject->IsActive())
            gameObject->SendNativeMessage(message, data);
    }
}

// Appends each match to result. Only the tagged list is walked, so tag 0 finds nothing, and
// inactive objects are not reported.
void FindGameObjectsWithTag(uint16_t tag, dynamic_array<GameObject*>& result)
{
    VisitActiveList(GameObject::GetActiveTaggedList(), [&](GameObject& candidate) {
        if (candidate.GetTag() == tag)
            result.push_back(&candidate);
        // False keeps the walk going through the whole list.
        return false;
    });
}

// Returns the first enabled Camera, in list order, on an active game object with the main camera
// tag. A disabled camera does not end the search: the remaining components and then the remaining
// objects are still tried. Null when there is none.
Behaviour* FindMainCamera()
{
    Behaviour* camera = nullptr;
    VisitActiveList(GameObject::GetActiveTaggedList(), [&](GameObject& candidate) {
        if (candidate.GetTag() != kMainCameraTag)
            return false;
        for (const ComponentPair& entry : candidate.GetComponentList())
        {
            if (entry.classID != ClassIDOf("Camera") || entry.component == nullptr)
                continue;
            Behaviour* behaviour = static_cast<Behaviour*>(entry.component);
            if (behaviour->GetEnabled())
            {
                camera = behaviour;
                return true;
            }
        }
        return false;
    });
    return camera;
}

// Checks the ClassID, so classes derived from MonoBehaviour pass as well. The same pointer comes
// back, still typed as Object, or null for a null or unrelated object.
Object* DynamicCastToMonoBehaviour(Object* object)
{
    if (object == nullptr || !IsDerivedFromClassID(object->GetDynamicClassID(), ClassIDOf("MonoBehaviour")))
        return nullptr;
    return object;
}
} // namespace Quarn
