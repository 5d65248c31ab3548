// The label: drawn on a repaint only, with no control ID, no hover, pressed or focus look, never using the
// event or marking the pointer used; its tooltip becomes the hover tooltip while the pointer is over it within
// the visible area.
#pragma once

#include <string_view>

#include "Runtime/IMGUI/Controls/GUIButton.h"

/// Draws the label on a repaint (through `drawing`, with control ID 0 and off) and takes its tooltip as the
/// hover tooltip when the pointer lies in `rect` and in the clip's visible area (left and top inclusive).
void GUILabelDraw(GUIDisplayState& state, const Rectf& rect, std::u16string_view tooltip,
                  const GUIControlDrawing& drawing);
