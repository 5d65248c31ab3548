/*
 * Builds the matrices that place shadow casters and receivers in a map. A point light takes one
 * view and projection per cube face, while a directional light's cascades share one texture cut
 * into a grid. GetCascadeGrid must be asked with the same split count that RemapCascadesToAtlas
 * gets, since the grid's columns decide which tile a split lands in.
 */
#include "Runtime/Lighting/Shadows/ShadowProjections.h"

#include <algorithm>
#include <cstring>

namespace
{
/// The rows of each face's view rotation; the face looks along minus the third.
constexpr float kCubeFaceRows[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

Vector3f Row(int face, int row)
{
    return {kCubeFaceRows[face][row][0], kCubeFaceRows[face][row][1], kCubeFaceRows[face][row][2]};
}

void SetZero(Matrix4x4f& m) { std::memset(m.m_Data, 0, sizeof(m.m_Data)); }
} // namespace

float GetLocalShadowNear(float range, float nearPlane)
{
    // A range of 5 gives 0.05, a range of 50 stops at 0.1, and a light near plane of 0.2 overrides
    // both.
    return std::max(std::min(range * 0.01f, 0.1f), nearPlane);
}

void CalculateCubeFaceMatrices(const Vector3f& position, float range, float nearPlane, int face, Matrix4x4f& view,
                               Matrix4x4f& projection, Vector3f& direction)
{
    face = std::clamp(face, 0, 5);
    view.SetBasisRows(Row(face, 0), Row(face, 1), Row(face, 2));
    view.Translate(-position);
    // The view looks along its own minus z, so face 0 with third row (-1, 0, 0) looks along +x.
    direction = -Row(face, 2);
    projection.SetPerspective(90.0f, 1.0f, GetLocalShadowNear(range, nearPlane), GetPointShadowFar(range));
}

CascadeGrid GetCascadeGrid(int32_t splitCount, int32_t width, int32_t height)
{
    CascadeGrid grid;
    grid.columns = splitCount == 4 || splitCount == 2 ? 2 : 1;
    grid.rows = splitCount == 4 ? 2 : 1;
    grid.tileWidth = width / grid.columns;
    grid.tileHeight = height / grid.rows;
    return grid;
}

void RemapCascadesToAtlas(const Matrix4x4f worldToShadow[4], const bool enabled[4], int32_t splitCount,
                          const CascadeGrid& grid, Matrix4x4f receivers[4])
{
    splitCount = std::clamp(splitCount, 0, 4);
    int32_t lowest = 3;
    bool any = false;
    for (int32_t s = 0; s < 4; ++s)
    {
        if (s >= splitCount || !enabled[s])
        {
            SetZero(receivers[s]);
            continue;
        }
        const int32_t column = s % grid.columns;
        const int32_t row = s / grid.columns;
        Matrix4x4f tile;
        // Shrinks the 0..1 shadow coordinates to one tile, and elements 12 and 13 move them there.
        // Split 3 of four is column 1, row 1: x and y of 0..1 become 0.5..1.
        tile.SetScale(Vector3f{1.0f / float(grid.columns), 1.0f / float(grid.rows), 1.0f});
        tile.m_Data[12] = float(column) / float(grid.columns);
        tile.m_Data[13] = float(row) / float(grid.rows);
        // The tile matrix is on the left, so it acts after the world-to-shadow transform, on
        // finished shadow coordinates.
        MultiplyMatrices4x4(tile, worldToShadow[s], receivers[s]);
        lowest = std::min(lowest, s);
        any = true;
    }
    if (!any)
        return;
    // Filled in a second pass because the lowest enabled split is known only after the first. With
    // two enabled splits, slots 2 and 3 repeat split 0.
    for (int32_t s = 0; s < 4; ++s)
        if (s >= splitCount || !enabled[s])
            receivers[s] = receivers[lowest];
}
