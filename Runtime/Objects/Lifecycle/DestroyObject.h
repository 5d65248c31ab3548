// Destroying objects: immediate destruction with the checks that keep the scene consistent, destruction of
// a game object with its subtree through batch deletion, the delayed destroy, and the ban on immediate
// destruction while callbacks run script code.
#pragma once

#include <string>

class Object;

namespace Quarn
{
class Component;
class GameObject;
} // namespace Quarn

/// Set while physics, animation and text callbacks run script code; the checked destroy refuses meanwhile.
void SetImmediateDestroyForbidden(bool forbidden);
bool IsImmediateDestroyForbidden();

/// Destroys any object now, refusing (with a logged error) what would leave the scene inconsistent: a
/// component another component requires (unless `skipDependencyCheck`), a transform, anything while
/// immediate destruction is forbidden, objects of game objects being destroyed, activated or deactivated,
/// and asset bundles. Null is ignored.
void DestroyObjectWithChecks(Object* object, bool skipDependencyCheck);

/// Whether the component may leave its game object; when not, `error` (optional) receives the reason
/// (empty when the component has no game object or is not in its list).
bool CanRemoveComponent(Quarn::Component* component, std::string* error);

/// Destroys a game object with its whole subtree and all components, without the checks of
/// DestroyObjectWithChecks: every game object is notified first, the root is detached from its parent and
/// everything is handed to batch deletion.
void DestroyGameObjectImmediate(Quarn::GameObject* gameObject);

/// Schedules DestroyObjectWithChecks(object, false) `delay` seconds from now through the delayed-call
/// manager; the call also runs when the manager's queue is cleared. Null is ignored.
void DestroyObjectDelayed(Object* object, float delay);
