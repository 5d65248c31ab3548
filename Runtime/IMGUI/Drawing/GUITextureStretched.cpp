// The stretched texture draw over the GUI texture drawer.
#include "Runtime/IMGUI/Drawing/GUITextureStretched.h"

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/LegacyGUI/Drawing/GUITextureDrawing.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"

void DrawGUITextureStretched(const Rectf& screenRect, Texture* texture)
{
    // Comes before the state is fetched; without states even a null texture goes unlogged.
    if (!GUIStatesExist())
        return;
    const GUIDisplayState& state = GetCurrentGUIDisplayState();
    if (state.currentEvent->type != kInputEventRepaint)
        return;
    // The full 0..1 source with four zero borders yields a single quad, and the null material
    // selects the drawer's own.
    DrawGUITexture(screenRect, texture, Rectf{0.0f, 0.0f, 1.0f, 1.0f}, 0, 0, 0, 0,
                   ColorRGBA32::FromFloatColor(state.color), nullptr);
}
