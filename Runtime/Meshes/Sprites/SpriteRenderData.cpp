/*
 * Owns a reference to a sprite's shared mesh and fills in its texture coordinates. Changes go
 * through UnshareData first, so a renderer that holds a reference keeps drawing the mesh it took.
 * UpdateUVs works when the dirty flag or the caller asks for it, and clears the flag once it has
 * gone through the vertices.
 */
#include "Runtime/Meshes/Sprites/SpriteRenderData.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Textures/Texture2D.h"

SpriteRenderData::SpriteRenderData()
{
    m_Data = QUARN_NEW(SharedSpriteRenderData, kMemSprites)();
}

SpriteRenderData::~SpriteRenderData()
{
    if (m_Data != nullptr)
        m_Data->Release(kMemSprites);
    m_Data = nullptr;
}

SharedSpriteRenderData* SpriteRenderData::AcquireData()
{
    if (m_Data == nullptr)
        m_Data = QUARN_NEW(SharedSpriteRenderData, kMemSprites)();
    return m_Data;
}

void SpriteRenderData::UnshareData()
{
    // A count of one means that this object holds the sole reference, so it may write in place.
    if (m_Data == nullptr || m_Data->GetRefCount() == 1)
        return;
    SharedSpriteRenderData* copy = QUARN_NEW(SharedSpriteRenderData, kMemSprites)();
    copy->vertices = m_Data->vertices;
    copy->indices = m_Data->indices;
    m_Data->Release(kMemSprites);
    m_Data = copy;
}

bool SpriteRenderData::ValidateGeometry(int32_t contextInstanceID)
{
    SharedSpriteRenderData* data = AcquireData();
    const size_t vertexCount = data->vertices.size();
    // 65536 is as many vertices as 16-bit indices can name; an empty mesh passes, since 0 is a
    // multiple of 3.
    bool sound = data->indices.size() % 3 == 0 && vertexCount <= 65536;
    for (size_t i = 0; sound && i < data->indices.size(); ++i)
        sound = data->indices[i] < vertexCount;
    if (sound)
        return true;
    // Renderers copy the indices into shared batch chunks: one past the sprite's own vertices would draw
    // another sprite's, or read past the chunk.
    ErrorStringObject(FormatString("Sprite geometry of %zu vertices and %zu indices is not a list of triangles of "
                                   "its vertices; the sprite draws nothing.",
                                   vertexCount, data->indices.size()),
                      contextInstanceID);
    // This may replace the mesh, so the lines below go through m_Data rather than the earlier data
    // pointer.
    UnshareData();
    m_Data->vertices.clear();
    m_Data->indices.clear();
    return false;
}

void SpriteRenderData::UpdateUVs(bool force, const Vector2f& pivot, const Rectf& rect)
{
    if (!m_UVDirty && !force)
        return;
    Texture2D* tex = texture;
    if (tex == nullptr)
        return;
    UnshareData();
    SharedSpriteRenderData* data = AcquireData();
    const float W = float(tex->GetGLWidth());
    const float H = float(tex->GetGLHeight());
    // Returns with the flag still set, so a later call tries again.
    if (W <= 0.0f || H <= 0.0f)
        return;
    const float sx = uvTransform.x, ox = uvTransform.y, sy = uvTransform.z, oy = uvTransform.w;
    const Rectf& tr = textureRect;
    const Vector2f& to = textureRectOffset;
    // right and top stay in pixels, while left and bottom are already divided by the texture size;
    // the switch divides the first pair itself.
    const float right = to.x + (tr.width + (ox - rect.width * pivot.x));
    const float left = (right - tr.width) / W;
    const float top = to.y + (tr.height + (oy - rect.height * pivot.y));
    const float bottom = (top - tr.height) / H;
    const uint32_t rotation = GetPackingRotation();
    for (SpriteVertex& vertex : data->vertices)
    {
        const float x = vertex.pos.x, y = vertex.pos.y;
        const float u = (x * sx + ox) / W;
        const float v = (y * sy + oy) / H;
        // Mirroring reflects a UV between the two edges: with left 0.1 and right 0.3, u 0.15
        // becomes 0.1 + (0.3 - 0.15) = 0.25. In case 4 u comes from y and v from x, each output
        // keeping its own scale and offset; higher values leave the stored UVs untouched.
        switch (rotation)
        {
        case 0: vertex.uv = {u, v}; break;
        case 1: vertex.uv = {left + (right / W - u), v}; break;
        case 2: vertex.uv = {u, bottom + (top / H - v)}; break;
        case 3: vertex.uv = {left + (right / W - u), bottom + (top / H - v)}; break;
        case 4: vertex.uv = {(y * sx + ox) / W, (x * sy + oy) / H}; break;
        default: break;
        }
    }
    m_UVDirty = false;
}
