// The stretched texture draw over the GUI texture drawer.
#include "Runtime/IMGUI/Drawing/GUITextureStretched.h"

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/IMGUI/Interface/Dispatch/GUIState.h"
#include "Runtime/IMGUI/Drawing/GUITexture.h"

void DrawGUITextureStretched(const Rectf& screenRect, Texture* texture)
{
    const GUIDisplayState& state = GetGUIDisplayState();
    if (state.eventType != GUIEventType::kRepaint)
        return;
    DrawGUITexture(screenRect, texture, Rectf{0.0f, 0.0f, 1.0f, 1.0f}, 0, 0, 0, 0,
                   ColorRGBA32::FromFloatColor(state.color), nullptr);
}
