// Triangle strip conversion: 16-bit index strips to indexed triangle lists, dropping degenerate triangles.
#pragma once

#include <cstdint>
#include <vector>

/// Number of strip triangles of the n indices that have three distinct indices; n < 3 gives 0.
int CountTrianglesInStrip(const uint16_t* strip, int n);
/// Writes 3 indices per non-degenerate strip triangle into `out`, odd triangles with their first two
/// indices swapped so all keep the first triangle's winding. `out` holds 3 × CountTrianglesInStrip indices.
void ConvertStripToTriangles(const uint16_t* strip, int n, uint16_t* out);
/// The same triangles as 32-bit indices appended after the existing elements of `out`.
void AppendStripAsTriangles(const uint16_t* strip, int n, std::vector<int>& out);
