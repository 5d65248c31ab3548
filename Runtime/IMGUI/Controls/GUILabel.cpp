// The label's repaint and hover tooltip.
#include "Runtime/IMGUI/Controls/GUILabel.h"

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
// Draws first and takes the tooltip second, both on a repaint only; the pointer must pass this
// half-open test against two rectangles.
bool Holds(const Rectf& rect, float x, float y)
{
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}
} // namespace

void GUILabelDraw(GUIDisplayState& state, const Rectf& rect, std::u16string_view tooltip,
                  const GUIControlDrawing& drawing)
{
    const InputEvent& event = *state.currentEvent;
    if (event.type != kInputEventRepaint)
        return;
    if (drawing.draw != nullptr)
        drawing.draw(drawing.context, state, rect, 0, false);
    const float x = event.mousePosition[0], y = event.mousePosition[1];
    // A miss or an empty tooltip leaves hoverTooltip as it was, so where labels overlap the last
    // one called with a tooltip wins.
    if (!tooltip.empty() && Holds(rect, x, y) && Holds(state.clip.visibleArea, x, y))
        state.hoverTooltip.assign(tooltip);
}
