// The active-component filter of the layout system: the components of a type (an interface) on a component's
// game object, without the behaviours that are not active and enabled, in component order.
#pragma once

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Library/Collections.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace layout_detail
{
/// Fills `into` (emptied first by the engine's query) with `owner`'s active components of `type`.
void ActiveComponents(Component* owner, tollan::Class* type, tollan::List<Component*>* into);
/// Whether `owner` has at least one active component of `type`.
bool HasActiveComponent(Component* owner, tollan::Class* type);
} // namespace layout_detail
} // namespace QuarnEngine
