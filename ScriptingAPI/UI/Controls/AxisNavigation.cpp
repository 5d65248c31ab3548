// Moves along an axis control's own axis, and the neighbours automatic navigation keeps from it.
#include "ScriptingAPI/UI/Controls/AxisNavigation.h"

namespace QuarnEngine::AxisNavigation
{
std::optional<float> SteppedByMove(Selectable* control, NavigationDirection direction, int32_t axis, bool reversed,
                                   float value, float step)
{
    // Left and down lower a forward control's value, right and up raise it; reversed, the other way.
    switch (direction)
    {
    case NavigationDirection::MoveLeft:
        if (axis == 0 && control->VirtualNeighbourLeft().Get() == nullptr)
            return reversed ? value + step : value - step;
        break;
    case NavigationDirection::MoveRight:
        if (axis == 0 && control->VirtualNeighbourRight().Get() == nullptr)
            return reversed ? value - step : value + step;
        break;
    case NavigationDirection::MoveUp:
        if (axis == 1 && control->VirtualNeighbourUp().Get() == nullptr)
            return reversed ? value - step : value + step;
        break;
    case NavigationDirection::MoveDown:
        if (axis == 1 && control->VirtualNeighbourDown().Get() == nullptr)
            return reversed ? value + step : value - step;
        break;
    default:
        break;
    }
    return std::nullopt;
}

bool KeepsOwnAxis(Selectable* control, int32_t axis, int32_t neighbourAxis)
{
    return control->m_Navigation.m_Mode == NavigationMode::AutomaticSearch && axis == neighbourAxis;
}
} // namespace QuarnEngine::AxisNavigation
