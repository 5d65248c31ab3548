// The text probe of the game probe: where the scene's text meshes fall on the screen.
#pragma once

#include <cstdint>

namespace PlayerChecks
{
/// Every 10 frames, for each active text mesh in the main camera's view: the screen block (in pixels from the
/// lower left) that its laid-out mesh's bounds project to, and the screen point of its object ("text probe: frame
/// %d \"%s\" block %.2f %.2f %.2f %.2f at %.2f %.2f"), and whether its renderer draws the font's glyph texture.
void LogTextBlocks(int32_t frame);
} // namespace PlayerChecks
