// Creating a game object together with a list of components named by class.
#pragma once

#include <cstdint>

namespace Quarn
{
class GameObject;
} // namespace Quarn

/// A new active game object with a runtime ID and the name, then the named components (a list of class names
/// ending in null) added in order; each failed addition is logged.
Quarn::GameObject* CreateGameObjectWithComponents(const char* name, const char* firstComponent, ...);
/// The same with the hide flags set right after the ID; activated only when `activate` is true.
Quarn::GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags,
                                                 const char* firstComponent, ...);
