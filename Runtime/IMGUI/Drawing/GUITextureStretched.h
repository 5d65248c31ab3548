// The GUI's stretched texture draw: a whole texture over a screen rectangle in the GUI colour, drawn in the
// repaint event only, so a GUI that runs once per event still draws once per frame. Main thread only.
#pragma once

#include "Runtime/Core/Math/Rectf.h"

class Texture;

/// Draws the whole texture stretched over the rectangle (GUI coordinates) in the GUI colour when the current
/// GUI event is the repaint; other events draw nothing. A null texture in the repaint is logged by the drawer.
void DrawGUITextureStretched(const Rectf& screenRect, Texture* texture);
