// SpriteOutline: one closed contour traced from a sprite's alpha (an outer boundary or a hole) in region pixel
// corners, reduced to its corner points and pushed outwards; it simplifies itself from a snapshot of that
// polygon, either by removing the points whose removal adds the least area or by keeping a budget of points.
#pragma once

#include <cstdint>
#include <vector>

/// A point of an outline with the per-point state of the simplification.
struct OutlinePoint
{
    float x = 0.0f;
    float y = 0.0f;
    float normalX = 0.0f;
    float normalY = 0.0f;
    /// +1 or -1; for a counter-clockwise outer boundary +1 marks a notch.
    int32_t convexity = 0;
    float accumulatedCost = 0.0f;
    /// Twice the area a removal adds; negative when the point cannot be removed.
    float removalCost = 0.0f;
    /// How far an outward removal pushes the two neighbours along their normals.
    float displacement = 0.0f;
};

class SpriteOutline
{
public:
    static constexpr int32_t kOuter = '+';
    static constexpr int32_t kHole = '-';
    /// Simplification mode that removes the cheapest point by area; any other mode keeps a point budget.
    static constexpr int kSimplifyByArea = 1;

    /// A traced contour of region `width` x `height`: reduced to corners, pushed `offset` outwards, bounded,
    /// then kept as the snapshot.
    SpriteOutline(const std::vector<OutlinePoint>& points, int width, int height, int32_t type, float area,
                  float offset);
    /// An outline taken as given (no reduction, no push), bounded within the region.
    static SpriteOutline FromGivenPoints(std::vector<OutlinePoint> points, int width, int height,
                                         int32_t type = kOuter);

    const std::vector<OutlinePoint>& GetPoints() const { return m_Points; }
    std::vector<OutlinePoint>& GetPoints() { return m_Points; }
    int32_t GetType() const { return m_Type; }
    float GetArea() const { return m_Area; }
    float GetMinX() const { return m_MinX; }
    float GetMinY() const { return m_MinY; }
    float GetMaxX() const { return m_MaxX; }
    float GetMaxY() const { return m_MaxY; }

    /// Starts again from the snapshot and removes the share `amount` (0..1) of its points.
    void Simplify(int mode, float amount);

    void ComputeNormal(int i);
    void ComputeConvexity(int i);
    void ComputeInwardRemovalCost(int i);
    void ComputeOutwardRemovalCost(int i);
    /// The removable point of least accumulated plus removal cost (the first on ties); -1 when none.
    int FindCheapestPoint() const;
    /// Removes the cheapest point whose new edges cross nothing; false when none could be removed.
    bool RemoveCheapestPoint();
    /// Whether the segment crosses or touches an edge of the outline, not counting edges sharing an exact
    /// endpoint with it nor edges parallel to it.
    bool SegmentIntersectsOutline(float ax, float ay, float bx, float by) const;
    /// Clips the polygon to the bounds, side by side.
    void ClipToBounds();
    void UpdateBounds();

private:
    SpriteOutline(int width, int height, int32_t type, float area);
    void ReduceToCorners(float offset);
    void SimplifyByBudget(int target);
    const OutlinePoint& At(int i) const;

    std::vector<OutlinePoint> m_Points;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Type = kOuter;
    float m_Area = 0.0f;
    float m_MinX = 0.0f;
    float m_MinY = 0.0f;
    float m_MaxX = 0.0f;
    float m_MaxY = 0.0f;
    std::vector<OutlinePoint> m_Snapshot;
    std::vector<uint32_t> m_WorkList;
};

/// Appends to `selected` the indices of `points` (a closed polygon) between `from` (exclusive) and `to`
/// (inclusive) that a farthest-point split keeps: a point is kept while it lies farther than half a pixel
/// from the chord.
void SplitOutlineSegment(const std::vector<OutlinePoint>& points, int from, int to, std::vector<int>& selected);
