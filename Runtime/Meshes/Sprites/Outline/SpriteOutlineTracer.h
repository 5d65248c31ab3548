// SpriteOutlineTracer: finds the closed contours around the pixels of a sprite region whose alpha exceeds a
// tolerance (grown by a few pixels), as outer boundaries (counter-clockwise) and holes (clockwise) through
// pixel corners, then simplifies them and snaps them to whole pixels.
#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Meshes/Sprites/Outline/OutlineCornerGrid.h"
#include "Runtime/Meshes/Sprites/Outline/SpriteOutline.h"

/// Corner (x, y) is the lower-left corner of pixel (x, y).
struct OutlineCorner
{
    int x = 0;
    int y = 0;
    bool operator==(const OutlineCorner&) const = default;
};

/// The (w + 1) x (h + 1) corners of the pixels whose alpha is above `alphaTolerance`, after growing them by
/// `extrude` pixels of city-block distance.
OutlineCornerGrid BuildCornerGrid(const ColorRGBA32* pixels, int w, int h, int alphaTolerance, int extrude);
/// The Moore-neighbour step: the first set neighbour of `cur` turning counter-clockwise from `prev`.
bool FindNextContourPoint(const OutlineCornerGrid& grid, const OutlineCorner& prev, const OutlineCorner& cur,
                          OutlineCorner& next);
/// Flips the corners inside a traced contour row by row and clears the contour's own corners.
void FillContourInterior(OutlineCornerGrid& grid, const std::vector<OutlinePoint>& points);

class SpriteOutlineTracer
{
public:
    /// Traces the w x h pixels (row-major, pixel (x, y) at x + y * w); `detail` is the share of points to
    /// remove (0..1), negative for an amount derived from the traced area.
    void Trace(const ColorRGBA32* pixels, int w, int h, int alphaTolerance, bool holeDetection, int extrude,
               int simplifyMode, float detail, float offset);
    /// Starts tracing `grid` afresh (Trace builds it from the pixels).
    void SetGrid(const OutlineCornerGrid& grid);
    /// The next contour of at least 4 corners of area; false when none is left.
    bool TraceNextContour(std::vector<OutlinePoint>& points, int& type, float& area);

    const std::vector<SpriteOutline>& GetOutlines() const { return m_Outlines; }
    std::vector<SpriteOutline>& GetOutlines() { return m_Outlines; }

private:
    OutlineCornerGrid m_Reference;
    OutlineCornerGrid m_Working;
    std::vector<SpriteOutline> m_Outlines;
    /// Every corner before it is clear in the working grid: filling only touches corners after a start.
    size_t m_SearchFrom = 0;
};
