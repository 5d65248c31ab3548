// GUIStyleDraw: a style drawn on the device. The plan (Runtime/IMGUI/Styles) says what shows; this draws it:
// the background through the clip material with the slice border, the text through the text module's cached
// generator (its mesh translated by the module's placement offset, drawn with the text material), the image,
// and a text field's cursor, selection and composition underline. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/IMGUI/Drawing/GUIStyleText.h"
#include "Runtime/IMGUI/Styles/GUIStylePlan.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

struct GUIStyle;
struct GUIDisplayState;

/// What a text field shows of its text: the cursor at `lastIndex`, the selection from `firstIndex` to it, or
/// a pending composition between them (underlined, with the cursor at its end).
struct GUITextSelection
{
    int32_t firstIndex = 0;
    int32_t lastIndex = 0;
    bool composition = false;
    ColorRGBA cursorColour;
    ColorRGBA selectionColour;
};

/// Bit i set when state i's background resolves to a texture.
uint32_t GUIStyleBackgroundMask(const GUIStyle& style);
/// Draws the style in `rect` with the given flags: snapped, culled above and below the visible area, the state
/// shown, the background, then text and image (clipped to the content when it overflows a clipping style).
void GUIStyleDrawWithFlags(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect,
                           const GUIContentNative& content, GUIStyleFlags flags);
/// Draws with the flags of control `controlID` taken from the display state, then takes the content's tooltip
/// as the hover tooltip (the hot control, or the pointer over it in the clip area) and the focus tooltip.
void GUIStyleDraw(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const GUIContentNative& content,
                  int32_t controlID, bool on);
/// Draws the style as a text field: the rectangle rounded, the state chosen with `flags` (hover whatever the
/// GUI allows), the background, then with keyboard focus and the GUI enabled the composition's underline and
/// cursor, the cursor alone or the selection's quads (white quads through the clip material, inside the
/// content when the style clips), then the content.
void GUIStyleDrawWithTextSelection(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect,
                                   const GUIContentNative& content, const GUIStyleFlags& flags,
                                   const GUITextSelection& selection);
/// The cursor's quad at character `index` in `cursorColour` × the GUI colour (the clip rectangle untouched);
/// nothing while the GUI is disabled.
void GUIStyleDrawCursor(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect,
                        const GUIContentNative& content, int32_t index, const ColorRGBA& cursorColour);
