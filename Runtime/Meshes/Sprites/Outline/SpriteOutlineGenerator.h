// Sprite outline generation: closed outlines of a sprite's region traced from its texture's alpha (or taken
// from given paths), in region pixels relative to the pivot, and optionally the sprite mesh that fills them.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Meshes/Geometry/Polygon2D.h"
#include "Runtime/Meshes/Sprites/Outline/SpriteOutline.h"
#include "Runtime/Meshes/Sprites/SpriteRenderData.h"

class Texture2D;

/// The integer region [x0, x1) x [y0, y1) covering `rect`, cut to the texture; true when the rectangle is
/// invalid: left or bottom edge negative, right or top edge more than one pixel past the texture, or a
/// rectangle whose edges are not finite or whose region would be reversed.
bool ClampSpriteRectToTexture(int textureWidth, int textureHeight, const Rectf& rect, int& x0, int& y0, int& x1,
                              int& y1);

/// Traces (or, with `useGivenPaths`, takes the non-empty `paths`) and fills the given outputs; any output
/// may be null. Points are in region pixels relative to the pivot; only the mesh vertices are divided by
/// `pixelsPerUnit`. Without a texture, with an invalid rectangle or unreadable pixels (logged) every output
/// stays as it was.
void GenerateSpriteOutline(Texture2D* texture, const Rectf& rect, const Vector2f& pivotOffset, int alphaTolerance,
                           bool holeDetection, int extrude, int simplifyMode, bool useGivenPaths,
                           float pixelsPerUnit, float detail, Polygon2D::Paths* paths,
                           std::vector<SpriteVertex>* meshVertices, std::vector<uint16_t>* meshIndices,
                           Rectf* meshRect, Vector4f* uvTransform);

/// The boundary edges of a triangle mesh (edges used by exactly one triangle), chained into one path.
void ExtractMeshOutline(const std::vector<uint16_t>& indices, const std::vector<SpriteVertex>& vertices,
                        Polygon2D::Path& path);

/// Tessellates the outlines by the non-zero winding rule into an indexed triangle list; with no outline
/// both outputs stay as they were.
void TriangulateOutlines(const std::vector<SpriteOutline>& outlines, std::vector<Vector2f>& vertices,
                         std::vector<uint32_t>& indices, bool roundVertices);

/// Removes the points that lie on the segment between their neighbours (within 1e-4).
void RemoveCollinearPoints(std::vector<OutlinePoint>& points);
