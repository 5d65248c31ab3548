// What the controls with a value along one axis (the slider and the scroll bar) share in navigation: a move
// along their own axis steps the value unless a neighbour lies that way, and automatic navigation never
// leaves them along that axis.
#pragma once

#include <cstdint>
#include <optional>

#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine::AxisNavigation
{
/// The value a move gives a control along `axis` (0 horizontal, 1 vertical) from `value` by `step`, or
/// nothing when the move is across the axis or a neighbour lies that way (the move then navigates).
std::optional<float> SteppedByMove(Selectable* control, NavigationDirection direction, int32_t axis, bool reversed,
                                   float value, float step);
/// True when automatic navigation keeps a control along `axis` from a neighbour along `neighbourAxis`.
bool KeepsOwnAxis(Selectable* control, int32_t axis, int32_t neighbourAxis);
} // namespace QuarnEngine::AxisNavigation
