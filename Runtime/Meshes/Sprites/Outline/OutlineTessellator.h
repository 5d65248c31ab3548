// The polygon tessellator the sprite outlines are filled with: a platform service the module that brings it
// installs (the 2D physics module does), so the meshes library itself links no tessellator.
#pragma once

#include <vector>

/// Cuts closed contours (x, y pairs each) into triangles by the non-zero winding rule: `vertices` gets x, y
/// pairs and `triangles` three indices into them per triangle; false when it failed.
using OutlineTessellatorFunction = bool (*)(const std::vector<std::vector<float>>& contours,
                                            std::vector<float>& vertices, std::vector<int>& triangles);

/// Null uninstalls it; without one, outlines are not triangulated.
void SetOutlineTessellator(OutlineTessellatorFunction function);
OutlineTessellatorFunction GetOutlineTessellator();
