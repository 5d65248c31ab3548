// The frame rectangles of the test tree's player: for each PNG frame it writes ("<folder>/frame-000074.png"),
// a text file in the folder beside ("<folder>.rects/frame-000074.rects") lists what the screen cameras drew
// into it, for the golden comparer's analytic checks. Each camera that draws to the screen gives a line
//   camera <x0> <y0> <x1> <y1> clear <r> <g> <b>      (or "keep" in place of the clear colour, "sky" where the
//                                                      camera draws its sky material)
// with its pixel rectangle and the colour it clears to (0..1, as set), then one line per visible renderer:
//   drawn <x0> <y0> <x1> <y1>                          (the screen box of its world bounds)
//   particles <x0> <y0> <x1> <y1> <name>               (the same for a particle system's renderer, by name)
//   sprite <x0> <y0> <x1> <y1> <texel w> <texel h> <left> <bottom> <right> <top> <name>
// for an unrotated sprite: its quad on the screen, a texel's size there in pixels, and for each edge of the
// quad how many whole lines of wholly transparent texels the sprite has there, inwards (at most half its
// size), as its texture's readable pixels show (-1 without them). Pixels are the frame's, y from the bottom.
#pragma once

#include <string>
#include <vector>

namespace PlayerChecks
{
/// With a PNG folder, writes the rectangles of each frame the folder gets (`frames`: the numbers from 1 the
/// PNG sink writes, every frame when empty).
void InstallFrameRectangles(const std::string& folder, const std::vector<long>& frames);
} // namespace PlayerChecks
