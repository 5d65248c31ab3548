// A sprite's own outline (its mesh boundary, or the trace of its texture's alpha, in local units) and the
// polygon filled from it.
#include "Runtime/Meshes/Geometry/Polygon2D.h"
#include "Runtime/Meshes/Sprites/Outline/SpriteOutlineGenerator.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Textures/Texture2D.h"

void Sprite::GenerateOutline(int alphaTolerance, bool holeDetection, Polygon2D::Paths& paths, int extrude,
                             float detail)
{
    if (m_IsPolygon)
    {
        SharedSpriteRenderData* data = m_RD.AcquireData();
        paths.resize(1);
        // A renderer may hold or replace the shared mesh meanwhile: keep it alive while it is read.
        data->AddRef();
        ExtractMeshOutline(data->indices, data->vertices, paths[0]);
        data->Release(kMemSprites);
        return;
    }
    if (extrude < 0)
        extrude = int(m_Extrude);
    Texture2D* texture = m_RD.texture;
    GenerateSpriteOutline(texture, m_Rect, m_Offset, alphaTolerance, holeDetection, extrude,
                          SpriteOutline::kSimplifyByArea, true, m_PixelsToUnits, detail, &paths, nullptr, nullptr,
                          nullptr, nullptr);
    const float scale = 1.0f / m_PixelsToUnits;
    for (Polygon2D::Path& path : paths)
        for (Vector2f& point : path)
            point = {point.x * scale, point.y * scale};
}

void Polygon2D::GenerateFromSprite(Polygon2D& polygon, Sprite& sprite, const Vector2f& offset, int alphaTolerance,
                                   bool holeDetection, float detail)
{
    polygon.Clear();
    sprite.GenerateOutline(alphaTolerance, holeDetection, polygon.GetPaths(), 0, detail);
    if (offset.x == 0.0f && offset.y == 0.0f)
        return;
    for (Path& path : polygon.GetPaths())
        for (Vector2f& point : path)
            point = {point.x + offset.x, point.y + offset.y};
}
