// The GUI's texture drawer: a textured quad in screen space (GUI coordinates: pixels, y down from the top of
// the screen), nine-sliced when a border is set, every vertex in the caller's colour. Script code reaches it
// through the graphics API; the screen fader draws with it too. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"

class Texture;
namespace Quarn
{
class Material;
}

/// One quad of a GUI texture draw: screen corners (GUI coordinates) and texture corners (0..1, v up).
struct GUITextureQuad
{
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

/// The quads of a draw of `texture` (its size given) into `screenRect` from `sourceRect`: one without
/// borders; with borders, the nine cells whose corners keep the borders' pixels, the middle stretched.
/// Cells of no area are left out.
std::vector<GUITextureQuad> BuildGUITextureQuads(const Rectf& screenRect, int textureWidth, int textureHeight,
                                                  const Rectf& sourceRect, int left, int right, int top, int bottom);

/// Draws the texture into the screen rectangle with the material (the GUI texture material for null). A null
/// texture logs "DrawGUITexture: texture is null" and draws nothing.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left, int right,
                    int top, int bottom, ColorRGBA32 color, Quarn::Material* material);

/// Counts the quads the drawer submitted since the last reset (tests).
uint32_t GetDrawnGUITextureQuadCount();
void ResetDrawnGUITextureQuadCount();
/// The box (x0, y0, x1, y1; pixels, y up) around the quads drawn with a colour of some opacity since the last
/// take, and false when there were none (tests that check what lies under the GUI).
bool TakeVisibleGUITextureBox(float box[4]);
