// Look-ups over the scene hierarchy: transforms by slash-separated path, path strings, components up and
// down the hierarchy or by script, game objects by tag, the main camera, a message to every active game
// object, and the text that describes an object. Main thread only; none of them logs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

class Object;
class Behaviour;
class MonoScript;
struct MessageDescriptor;
struct MessageArgument;

namespace Quarn
{
class Component;
class GameObject;
class Transform;

/// Tag value of the main camera's game object.
inline constexpr uint16_t kMainCameraTag = 5;
/// Nesting depth beyond which path searches give up.
inline constexpr int32_t kMaxPathSearchNesting = 2000;

/// The transform reached from `transform` by a relative path ("" is the transform itself, ".." its parent,
/// a leading "/" searches from the active game objects). With `onlyActive`, children whose game object is not
/// active in the hierarchy are skipped on the first level. Null when nothing matches.
Transform* FindRelativeTransformWithPath(Transform& transform, std::string_view path, bool onlyActive);
/// The transform reached by a path whose first name is an active game object's ("/" first: a root's).
Transform* FindTransformWithPath(std::string_view path);
/// The names from the topmost ancestor below `stop` down to `transform`, joined by "/"; the whole chain
/// when `stop` is not an ancestor; "" when `transform` is `stop`.
std::string GetTransformPath(const Transform& transform, const Transform* stop);

/// The full path of a game object or of a component's game object; "" for other objects.
std::string GetHierarchyPath(const Object* object);
/// The hierarchy path wrapped for messages: Scene hierarchy path "<path>"; "" when the path is empty.
std::string GetSceneHierarchyPathText(const Object* object);
/// "<name> (<type>)", the type being the script class's full name for a script component (ClassID exactly
/// 114) and "QuarnEngine.<class name>" otherwise; "null" for null.
std::string GetObjectDescription(const Object* object);

/// The first component of exactly `classID` on the game object or, up the transform parents, an ancestor.
Component* FindComponentInParents(const GameObject& gameObject, ClassIDType classID);
/// For any ClassID but 114 the first component derived from it. For 114 the first script component whose
/// script class is the script's class or derives from it; null when the script or its class is missing.
Component* FindComponentOfTypeOrScript(const GameObject& gameObject, ClassIDType classID, const MonoScript* script);
/// Appends the components derived from `classID` of the game object and of all its descendants, depth
/// first in sibling order. A game object's own components count only when `includeInactive` is set or it is
/// active in the hierarchy; its children are visited either way.
void GetComponentsInChildren(const GameObject& gameObject, bool includeInactive, ClassIDType classID,
                             dynamic_array<Component*>& result);

/// Sends the message to every live game object that is active in the hierarchy, in instance-ID-map order.
void SendMessageToAllActiveGameObjects(const MessageDescriptor& message, MessageArgument& data);
/// Appends the active tagged game objects with that tag, in list order.
void FindGameObjectsWithTag(uint16_t tag, dynamic_array<GameObject*>& result);
/// The first enabled camera (ClassID exactly 20) on the game objects tagged "MainCamera"; null when none.
Behaviour* FindMainCamera();

/// The object when its class derives from MonoBehaviour (ClassID 114), else null.
Object* DynamicCastToMonoBehaviour(Object* object);
} // namespace Quarn
