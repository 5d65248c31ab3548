// Vertex welding for collision meshes: merges equal positions in place and rewrites a 16-bit index list.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"

/// Merges vertices whose three coordinates compare equal (within one hash bucket), compacting `positions`
/// in place, filling `remap` with each input vertex's new index and rewriting `indices` through it. True
/// when anything merged; false with everything unchanged when nothing did, or when an index is out of range
/// (logged).
bool WeldVertices(std::vector<Vector3f>& positions, std::vector<uint16_t>& indices, std::vector<int32_t>& remap);
