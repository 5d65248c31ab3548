// The fixed parts of the shadow views: the near and far planes of a local light's map, the six cube-face
// views of a point light, the cascade grid of a directional map and the remapping of each cascade's
// world-to-shadow matrix into its tile of the map.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"

/// A point or spot light's near plane: 1 % of its range, at most 0.1, but not below its own near plane.
float GetLocalShadowNear(float range, float nearPlane);
/// A point light's far plane: its range and 1 %.
inline float GetPointShadowFar(float range) { return range * 1.01f; }

/// Face `face` (0..5: +x, -x, +y, -y, +z, -z as the cube map orders them) of a point light's shadow cube:
/// the view, the 90-degree square projection, and the direction the face looks in.
void CalculateCubeFaceMatrices(const Vector3f& position, float range, float nearPlane, int face, Matrix4x4f& view,
                               Matrix4x4f& projection, Vector3f& direction);

/// The cascade tiles of a directional map: 2 x 2 for four splits, 2 x 1 for two, else one.
struct CascadeGrid
{
    int32_t columns = 1;
    int32_t rows = 1;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
};
CascadeGrid GetCascadeGrid(int32_t splitCount, int32_t width, int32_t height);

/// Each enabled split's world-to-shadow matrix scaled and moved into its tile (splits row by row); a slot that
/// is disabled or past the count takes the lowest enabled split's matrix (zero when none is enabled).
void RemapCascadesToAtlas(const Matrix4x4f worldToShadow[4], const bool enabled[4], int32_t splitCount,
                          const CascadeGrid& grid, Matrix4x4f receivers[4]);
