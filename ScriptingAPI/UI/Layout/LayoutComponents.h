// The layout system's shared pieces: the active-component filter (the components of a type, an interface, on a
// component's game object without the behaviours that are not active and enabled, in component order) and the
// driven-property bits the layout controllers record.
#pragma once

#include <cstdint>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Library/Collections.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace layout_detail
{
/// The driven-property bits the layout controllers record with their rect trackers, which keep nothing at run
/// time.
constexpr int32_t kTrackedProperties = 0;

/// Fills `into` (emptied first by the engine's query) with `owner`'s active components of `type`.
void ActiveComponents(Component* owner, tollan::Class* type, tollan::List<Component*>* into);
/// Whether `owner` has at least one active component of `type`.
bool HasActiveComponent(Component* owner, tollan::Class* type);
} // namespace layout_detail
} // namespace QuarnEngine
