// The image: properties that mark the graphic dirty only on change, the simple, sliced, tiled and filled
// mesh builders (radial fills cut per quadrant around a pivot corner), layout sizes from the sprite, the
// native size, and the alpha test of raycasts. Sprite data is untrusted: a sprite whose rect rounds to zero
// pixels draws nothing, a tile size of 0 or less tiles as one tile over the inner rect, and tiling stops at
// the mesh's vertex limit; both are logged.
#include <cmath>
#include <cstdint>

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/Core/ColorBytes.h"
#include "ScriptingAPI/UI/Core/ValueSetter.h"

namespace QuarnEngine
{
namespace
{
/// A mesh takes fewer vertices than this (the vertex helper's write refuses more).
constexpr int32_t kVertexLimit = 65000;

// Never leaves the range from a to b: Lerp(10, 20, 1.5) gives 20. A NaN t fails the comparison and
// counts as 0, so the result is a.
float Lerp(float a, float b, float t)
{
    const float clamped = t >= 0.0f ? std::min(t, 1.0f) : 0.0f;
    return a + (b - a) * clamped;
}

// NaN fails the comparison and becomes 0, so a fill amount that went through here is always a
// number from 0 to 1.
float Clamp01(float value)
{
    return value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
}

// Adds the corners in the order bottom left, top left, top right, bottom right, and joins them
// with two triangles that share the diagonal from the first to the third.
void AddRectQuad(VertexHelper* vh, Vector2 posMin, Vector2 posMax, Color32 colour, Vector2 uvMin, Vector2 uvMax)
{
    // Triangle indices count from the start of the whole mesh, so the count must be read before
    // the vertices go in. With 8 vertices present the triangles are 8, 9, 10 and 10, 11, 8.
    const int32_t start = vh->get_currentVertCount();
    vh->AddVertDefaults(Vector3{posMin.x, posMin.y, 0.0f}, colour, Vector2{uvMin.x, uvMin.y});
    vh->AddVertDefaults(Vector3{posMin.x, posMax.y, 0.0f}, colour, Vector2{uvMin.x, uvMax.y});
    vh->AddVertDefaults(Vector3{posMax.x, posMax.y, 0.0f}, colour, Vector2{uvMax.x, uvMax.y});
    vh->AddVertDefaults(Vector3{posMax.x, posMin.y, 0.0f}, colour, Vector2{uvMax.x, uvMin.y});
    vh->AddTriangle(start, start + 1, start + 2);
    vh->AddTriangle(start + 2, start + 3, start);
}

// Takes free corners, since a radial cut can leave a shape that is no rectangle or make two
// corners meet, which turns one triangle into an empty one. The index order matches AddRectQuad,
// so both face the same way.
void AddCornerQuad(VertexHelper* vh, const Vector3 (&corners)[4], Color32 colour, const Vector3 (&uvs)[4])
{
    const int32_t start = vh->get_currentVertCount();
    for (int k = 0; k < 4; ++k)
        vh->AddVertDefaults(corners[k], colour, Vector2{uvs[k].x, uvs[k].y});
    vh->AddTriangle(start, start + 1, start + 2);
    vh->AddTriangle(start + 2, start + 3, start);
}

/// Borders (left, bottom, right, top) shrunk in proportion on an axis whose size is below their sum.
Vector4 FitBorders(Vector4 border, Rect rect)
{
    // Reads the vector as four floats in a row: axis 0 pairs b[0] with b[2] (left, right) and axis
    // 1 pairs b[1] with b[3] (bottom, top). This depends on the field order x, y, z, w.
    float* b = &border.x;
    const float sizes[2] = {rect.width, rect.height};
    for (int axis = 0; axis <= 1; ++axis)
    {
        const float combined = b[axis] + b[axis + 2];
        // The zero test guards the division below. Borders of 30 and 10 on a width of 20 give a
        // scale of 0.5 and become 15 and 5, which fill the width exactly and do not overlap.
        if (combined != 0.0f && sizes[axis] < combined)
        {
            const float scale = sizes[axis] / combined;
            b[axis] *= scale;
            b[axis + 2] *= scale;
        }
    }
    return border;
}

Vector4 Divided(Vector4 v, float d) { return Vector4{v.x / d, v.y / d, v.z / d, v.w / d}; }

// Returns a reference, so a write through the result changes the point itself. The raycast test
// uses this to map x and y in one loop.
template <class P>
float& Axis(P& p, int axis)
{
    return axis == 0 ? p.x : p.y;
}

// Cuts a rectangle along a ray from the pivot corner. Without invert it keeps the part beside the
// pivot's horizontal edge, with invert the part beside its vertical edge. For corner 0, not
// inverted, at 30 degrees: co 0.866 and si 0.5 become 1 and 0.577, and corners 1 and 2 both move
// to the right edge at 0.577 of the height, leaving a triangle above the bottom edge.
void CutCorner(Vector3 (&p)[4], float co, float si, bool invert, int corner)
{
    // Corners are numbered as AddRectQuad adds them. i0 is the pivot and never moves, i2 lies
    // opposite it, and i1 and i3 are its neighbours.
    const int i0 = corner, i1 = (corner + 1) % 4, i2 = (corner + 2) % 4, i3 = (corner + 3) % 4;
    if ((corner & 1) == 1)
    {
        if (si > co)
        {
            // Dividing by the larger of the two stretches the ray until it meets the rectangle's
            // far edge. The smaller one becomes the fraction along that edge.
            co /= si;
            si = 1.0f;
            if (invert)
            {
                p[i1].x = Lerp(p[i0].x, p[i2].x, co);
                p[i2].x = p[i1].x;
            }
        }
        else if (co > si)
        {
            si /= co;
            co = 1.0f;
            if (!invert)
            {
                p[i2].y = Lerp(p[i0].y, p[i2].y, si);
                p[i3].y = p[i2].y;
            }
        }
        else
            co = si = 1.0f;
        // Runs after the scaling above and places the neighbour corner that lies on the cut. The
        // earlier writes changed only the other axis of the opposite corner, so the value read
        // here is still the original.
        if (!invert)
            p[i3].x = Lerp(p[i0].x, p[i2].x, co);
        else
            p[i1].y = Lerp(p[i0].y, p[i2].y, si);
    }
    else
    {
        if (co > si)
        {
            si /= co;
            co = 1.0f;
            if (!invert)
            {
                p[i1].y = Lerp(p[i0].y, p[i2].y, si);
                p[i2].y = p[i1].y;
            }
        }
        else if (si > co)
        {
            co /= si;
            si = 1.0f;
            if (invert)
            {
                p[i2].x = Lerp(p[i0].x, p[i2].x, co);
                p[i3].x = p[i2].x;
            }
        }
        else
            co = si = 1.0f;
        if (invert)
            p[i3].y = Lerp(p[i0].y, p[i2].y, si);
        else
            p[i1].x = Lerp(p[i0].x, p[i2].x, co);
    }
}

// Applies one quarter turn of fill around a corner to positions and UVs alike. False means there
// is nothing to draw, and the caller then adds no quad.
bool CutRadial(Vector3 (&corners)[4], Vector3 (&uvs)[4], float fill, bool invert, int corner)
{
    // Written as a negated comparison so that a NaN fill is refused as well.
    if (!(fill >= 0.001f))
        return false;
    // Going round the rectangle, neighbouring corners start their sweep on different edges, one
    // vertical and the next horizontal. Flipping the flag at odd corners keeps the turning
    // direction the same for all four.
    if ((corner & 1) == 1)
        invert = !invert;
    // A full quarter needs no cut. A full inverted one goes on, but its angle becomes 0 and the
    // cut then moves nothing.
    if (!invert && fill > 0.999f)
        return true;
    float a = Clamp01(fill);
    // The inverted part is measured from the vertical edge, so its angle is the complement: a fill
    // of one third puts the ray at 60 degrees and keeps the 30 degrees beside that edge.
    if (invert)
        a = 1.0f - a;
    const float angle = a * 1.5707964f;
    const float co = std::cos(angle), si = std::sin(angle);
    // Positions and UVs get the same cut, so the texture is trimmed with the shape and not
    // squeezed into it. Both calls start from the same co and si because CutCorner rescales its
    // own copies.
    CutCorner(corners, co, si, invert, corner);
    CutCorner(uvs, co, si, invert, corner);
    return true;
}

/// The quad of a quarter or half of (L, B, R, T): x and y spans as fractions.
void SetQuad(Vector3 (&c)[4], Vector3 (&t)[4], Vector4 pos, Vector4 uv, Vector2 fx, Vector2 fy)
{
    // Overwrites x and y of all four corners, which wipes the cut of the previous pass; the loops
    // in Filled reuse the same arrays. For x from 0 to 100, fractions 0.5 and 1 give 50 and 100.
    c[0].x = c[1].x = Lerp(pos.x, pos.z, fx.x);
    c[2].x = c[3].x = Lerp(pos.x, pos.z, fx.y);
    c[0].y = c[3].y = Lerp(pos.y, pos.w, fy.x);
    c[1].y = c[2].y = Lerp(pos.y, pos.w, fy.y);
    t[0].x = t[1].x = Lerp(uv.x, uv.z, fx.x);
    t[2].x = t[3].x = Lerp(uv.x, uv.z, fx.y);
    t[0].y = t[3].y = Lerp(uv.y, uv.w, fy.x);
    t[1].y = t[2].y = Lerp(uv.y, uv.w, fy.y);
}
} // namespace

void Image::Construct()
{
    MaskableGraphic::Construct();
    m_Type = ImageType::Simple;
    m_FillCenter = true;
    m_FillMethod = FillMethod::Radial360;
    m_FillAmount = 1.0f;
    m_FillClockwise = true;
    m_FillOrigin = 0;
    // At 1 the raycast test accepts every point without reading the texture.
    m_EventAlphaThreshold = 1.0f;
    set_useLegacyMeshGeneration(false);
}

tollan::Ref<Sprite> Image::get_sprite() { return m_Sprite; }
void Image::set_sprite(tollan::Ref<Sprite> value)
{
    // Another sprite can change the texture and the preferred size as well as the vertices, so
    // everything is marked dirty.
    if (ReplaceReferenceOf(m_Sprite, value.Get()))
        VirtualSetAllDirty();
}

// The override wins whenever its reference is not null. This is not an Exists test: a reference
// that fails Exists is still returned, and callers test it themselves.
tollan::Ref<Sprite> Image::get_overrideSprite() { return m_OverrideSprite.Get() != nullptr ? m_OverrideSprite : m_Sprite; }
void Image::set_overrideSprite(tollan::Ref<Sprite> value)
{
    if (ReplaceReferenceOf(m_OverrideSprite, value.Get()))
        VirtualSetAllDirty();
}

// Defines a getter and a setter per property. The comparison runs on a local copy, and the field
// is written and the vertices marked dirty only when ReplaceValueOf reports a change.
#define QUARN_IMAGE_VALUE(Type, Name, Field)                                                                   \
    Type Image::get_##Name() { return Field; }                                                                 \
    void Image::set_##Name(Type value)                                                                         \
    {                                                                                                          \
        Type stored = Field;                                                                                   \
        if (ReplaceValueOf(stored, value))                                                                     \
        {                                                                                                      \
            Field = stored;                                                                                    \
            VirtualSetVerticesDirty();                                                                         \
        }                                                                                                      \
    }
QUARN_IMAGE_VALUE(ImageType, type, m_Type)
QUARN_IMAGE_VALUE(bool, preserveAspect, m_PreserveAspect)
QUARN_IMAGE_VALUE(bool, fillCenter, m_FillCenter)
QUARN_IMAGE_VALUE(bool, fillClockwise, m_FillClockwise)
QUARN_IMAGE_VALUE(int32_t, fillOrigin, m_FillOrigin)
#undef QUARN_IMAGE_VALUE

FillMethod Image::get_fillMethod() { return m_FillMethod; }
void Image::set_fillMethod(FillMethod value)
{
    if (ReplaceValueOf(m_FillMethod, value))
    {
        VirtualSetVerticesDirty();
        // What an origin means depends on the method: 1 is the right side for a horizontal fill
        // but a corner for Radial90. Set the method before the origin, because a change of method
        // discards the origin.
        m_FillOrigin = 0;
    }
}

float Image::get_fillAmount() { return m_FillAmount; }
void Image::set_fillAmount(float value)
{
    // Clamped before the comparison, so setting 1.5 on a full image stores 1 and is no change.
    if (ReplaceValueOf(m_FillAmount, Clamp01(value)))
        VirtualSetVerticesDirty();
}

float Image::get_eventAlphaThreshold() { return m_EventAlphaThreshold; }
// Marks nothing dirty because only the raycast test reads the threshold; the mesh does not depend
// on it.
void Image::set_eventAlphaThreshold(float value) { m_EventAlphaThreshold = value; }

tollan::Ref<Texture> Image::get_mainTexture()
{
    // An existing sprite decides the texture. The material's texture and then the base graphic's
    // are asked only without one.
    if (Sprite* sprite = get_overrideSprite().Get(); Exists(sprite))
        return sprite->get_texture().Get();
    Material* material = Virtualget_material().Get();
    if (Exists(material))
        if (Texture* texture = material->get_mainTexture().Get(); Exists(texture))
            return texture;
    return Graphic::get_mainTexture();
}

bool Image::get_hasBorder()
{
    Sprite* sprite = get_overrideSprite().Get();
    if (!Exists(sprite))
        return false;
    const Vector4 b = sprite->get_border();
    // Squaring keeps borders of opposite sign from cancelling out, so one nonzero side is enough.
    return b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w > 0.0f;
}

float Image::get_pixelsPerUnit()
{
    // Reads the assigned sprite, not the override; an image with only an override uses 100. A
    // sprite of 200 pixels per unit on a canvas reference of 100 gives 2, so 64 pixels span 32
    // units.
    const float spritePixels = Exists(m_Sprite.Get()) ? m_Sprite->get_pixelsPerUnit() : 100.0f;
    Canvas* canvas = get_canvas().Get();
    const float reference = Exists(canvas) ? canvas->get_referencePixelsPerUnit() : 100.0f;
    return spritePixels / reference;
}

void Image::OnBeforeSerialize() {}

void Image::OnAfterDeserialize()
{
    // Loaded values did not pass through the setters. Horizontal and vertical fills know origins 0
    // and 1, the radial ones 0 to 3, so a stored 2 becomes 0 for Horizontal and stays for
    // Radial90.
    if (m_FillOrigin < 0)
        m_FillOrigin = 0;
    else if ((m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) && m_FillOrigin > 1)
        m_FillOrigin = 0;
    else if (m_FillOrigin > 3)
        m_FillOrigin = 0;
    m_FillAmount = Clamp01(m_FillAmount);
}

void Image::SetNativeSize()
{
    Sprite* sprite = get_overrideSprite().Get();
    if (!Exists(sprite))
        return;
    const Rect r = sprite->get_rect();
    const float ppu = get_pixelsPerUnit();
    RectTransform* rect = get_rectTransform().Get();
    Vector2 anchor{};
    // Setting the maximum anchor to the minimum joins the two, so the size delta set below is the
    // full size and not an addition to a stretched one.
    rect->INTERNAL_get_anchorMin(&anchor);
    rect->INTERNAL_set_anchorMax(&anchor);
    Vector2 size{r.width / ppu, r.height / ppu};
    rect->INTERNAL_set_sizeDelta(&size);
    VirtualSetAllDirty();
}

namespace
{
/// What the builders of one image need, read once per population.
struct ImageMesh
{
    // These pointers are borrowed for one OnPopulateMeshHelper call, so the struct must not be
    // kept beyond it.
    Image* image;
    Sprite* sprite;
    VertexHelper* vh;
    Color32 colour;

    /// (L, B, R, T) of the sprite's drawn part inside the pixel-aligned rect; false (logged) for a sprite
    /// whose rect rounds to zero pixels or is not finite.
    bool DrawingRect(bool preserveAspect, Vector4& out) const
    {
        const Vector4 p = DataUtility::GetPadding(sprite);
        const Rect sr = sprite->get_rect();
        const float w = std::nearbyint(sr.width), h = std::nearbyint(sr.height);
        if (!(std::isfinite(w) && std::isfinite(h)) || w == 0.0f || h == 0.0f)
        {
            Debug::LogErrorWithContext(Concat("Image sprite ", sprite->get_name(),
                                              " is zero pixels wide or high: nothing is drawn."),
                                       image);
            return false;
        }
        // Turns the padding into fractions of the sprite. With a width of 100, left padding 10 and
        // right padding 20, the drawn part runs from 0.1 to 0.8.
        const Vector4 f{p.x / w, p.y / h, (w - p.z) / w, (h - p.w) / h};
        Rect r = image->GetPixelAdjustedRect();
        if (preserveAspect && sr.width * sr.width + sr.height * sr.height > 0.0f)
        {
            const float aspect = sr.width / sr.height;
            const Vector2 pivot = image->get_rectTransform()->get_pivot();
            // A sprite wider in proportion than the rect keeps the full width and loses height;
            // otherwise it keeps the height. An aspect of 2 in a 100 by 100 rect leaves a height
            // of 50.
            if (aspect > r.width / r.height)
            {
                const float old = r.height;
                r.height = r.width * (1.0f / aspect);
                // Shares the freed space out by the pivot so that the pivot point stays put. With
                // a pivot of 0.5 the 50 freed units move the bottom edge up by 25.
                r.y += (old - r.height) * pivot.y;
            }
            else
            {
                const float old = r.width;
                r.width = r.height * aspect;
                r.x += (old - r.width) * pivot.x;
            }
        }
        out = Vector4{r.x + r.width * f.x, r.y + r.height * f.y, r.x + r.width * f.z, r.y + r.height * f.w};
        return true;
    }

    void Simple(bool preserveAspect) const
    {
        // Clearing comes before the sprite check, so a refused sprite leaves an empty mesh and not
        // the previous one.
        vh->Clear();
        Vector4 v;
        if (!DrawingRect(preserveAspect, v))
            return;
        const Vector4 o = DataUtility::GetOuterUV(sprite);
        AddRectQuad(vh, Vector2{v.x, v.y}, Vector2{v.z, v.w}, colour, Vector2{o.x, o.y}, Vector2{o.z, o.w});
    }

    void Sliced(bool fillCenter) const
    {
        // Without borders there is nothing to slice, and the sprite is stretched over the rect
        // without keeping its aspect.
        if (!image->get_hasBorder())
        {
            Simple(false);
            return;
        }
        const Vector4 o = DataUtility::GetOuterUV(sprite), i = DataUtility::GetInnerUV(sprite);
        const Vector4 p = DataUtility::GetPadding(sprite), b = sprite->get_border();
        const Rect r = image->GetPixelAdjustedRect();
        const float k = image->get_pixelsPerUnit();
        const Vector4 fb = FitBorders(Divided(b, k), r), fp = Divided(p, k);
        // Four stops per axis bound three columns and three rows. With a width of 100, borders of
        // 10 and no padding they are 0, 10, 90 and 100. The UV stops below use the same index, so
        // the borders keep their size while the middle stretches.
        const float xs[4] = {r.x + fp.x, r.x + fb.x, r.x + r.width - fb.z, r.x + r.width - fp.z};
        const float ys[4] = {r.y + fp.y, r.y + fb.y, r.y + r.height - fb.w, r.y + r.height - fp.w};
        const float us[4] = {o.x, i.x, i.z, o.z}, vs[4] = {o.y, i.y, i.w, o.w};
        vh->Clear();
        for (int c = 0; c < 3; ++c)
            for (int w = 0; w < 3; ++w)
            {
                // Cell (1, 1) is the centre. Leaving it out gives a frame of 8 quads.
                if (!fillCenter && c == 1 && w == 1)
                    continue;
                AddRectQuad(vh, Vector2{xs[c], ys[w]}, Vector2{xs[c + 1], ys[w + 1]}, colour, Vector2{us[c], vs[w]},
                            Vector2{us[c + 1], vs[w + 1]});
            }
    }

    void Tiled(bool fillCenter) const
    {
        const Vector4 o = DataUtility::GetOuterUV(sprite), i = DataUtility::GetInnerUV(sprite);
        const Vector4 b = sprite->get_border();
        const Rect spriteRect = sprite->get_rect();
        const Rect r = image->GetPixelAdjustedRect();
        const float k = image->get_pixelsPerUnit();
        // A tile is the part of the sprite between its borders, in local units: 64 pixels with
        // borders of 8 and k of 2 give 24.
        float tw = (spriteRect.width - b.x - b.z) / k;
        float th = (spriteRect.height - b.y - b.w) / k;
        const Vector4 fb = FitBorders(Divided(b, k), r);
        const Vector2 uvMin{i.x, i.y}, uvMax{i.z, i.w};
        // Tile positions count from the rect's lower left corner. The quad lambda adds the rect's
        // origin at the end.
        const float xMin = fb.x, xMax = r.width - fb.z, yMin = fb.y, yMax = r.height - fb.w;
        vh->Clear();
        // A tile of no size (or a negative one: borders wider than the sprite) covers the inner rect once.
        if (!(tw > 0.0f))
            tw = xMax - xMin;
        if (!(th > 0.0f))
            th = yMax - yMin;
        const Vector2 at{r.x, r.y};
        bool full = false;
        auto quad = [&](Vector2 a, Vector2 z, Vector2 uv0, Vector2 uv1) {
            // The last quad accepted brings the count to 64996; one more would reach 65000, which
            // the helper refuses. The flag stays set and stops both loops of a nested span.
            if (vh->get_currentVertCount() + 4 >= kVertexLimit)
            {
                full = true;
                return;
            }
            AddRectQuad(vh, Vector2{a.x + at.x, a.y + at.y}, Vector2{z.x + at.x, z.y + at.y}, colour, uv0, uv1);
        };
        // One row or column of tiles: `emit` gets the tile's span and its clipped end UV.
        auto span = [&](float from, float to, float step, float uvFrom, float uvTo, auto emit) {
            // The step is positive whenever the loop runs: a tile size replaced above equals the
            // inner length, and if that is 0 or less, from is not below to.
            for (float t1 = from; t1 < to && !full; t1 += step)
            {
                float t2 = t1 + step, clipped = uvTo;
                if (t2 > to)
                {
                    // Must use t2 before it is cut back. Over 0 to 100 with a step of 48 the third
                    // tile starts at 96 and shows 4/48 of the UV span, so it is cropped and not
                    // squeezed.
                    clipped = uvFrom + (uvTo - uvFrom) * (to - t1) / (t2 - t1);
                    t2 = to;
                }
                emit(t1, t2, clipped);
            }
        };
        // The centre goes first, so at the vertex limit the borders get only what the centre left
        // over.
        if (fillCenter)
            span(yMin, yMax, th, uvMin.y, uvMax.y, [&](float y1, float y2, float clippedY) {
                span(xMin, xMax, tw, uvMin.x, uvMax.x, [&](float x1, float x2, float clippedX) {
                    quad(Vector2{x1, y1}, Vector2{x2, y2}, uvMin, Vector2{clippedX, clippedY});
                });
            });
        if (image->get_hasBorder())
        {
            // The side borders repeat along y with the tiles but keep their own width, taking UVs
            // between the outer and the inner edge.
            span(yMin, yMax, th, uvMin.y, uvMax.y, [&](float y1, float y2, float clippedY) {
                quad(Vector2{0, y1}, Vector2{xMin, y2}, Vector2{o.x, uvMin.y}, Vector2{uvMin.x, clippedY});
                quad(Vector2{xMax, y1}, Vector2{r.width, y2}, Vector2{uvMax.x, uvMin.y}, Vector2{o.z, clippedY});
            });
            span(xMin, xMax, tw, uvMin.x, uvMax.x, [&](float x1, float x2, float clippedX) {
                quad(Vector2{x1, 0}, Vector2{x2, yMin}, Vector2{uvMin.x, o.y}, Vector2{clippedX, uvMin.y});
                quad(Vector2{x1, yMax}, Vector2{x2, r.height}, Vector2{uvMin.x, uvMax.y}, Vector2{clippedX, o.w});
            });
            // The four corners are drawn once each and are not tiled.
            quad(Vector2{0, 0}, Vector2{xMin, yMin}, Vector2{o.x, o.y}, Vector2{uvMin.x, uvMin.y});
            quad(Vector2{xMax, 0}, Vector2{r.width, yMin}, Vector2{uvMax.x, o.y}, Vector2{o.z, uvMin.y});
            quad(Vector2{0, yMax}, Vector2{xMin, r.height}, Vector2{o.x, uvMax.y}, Vector2{uvMin.x, o.w});
            quad(Vector2{xMax, yMax}, Vector2{r.width, r.height}, Vector2{uvMax.x, uvMax.y}, Vector2{o.z, o.w});
        }
        // Logged once after all the quads, however many were refused.
        if (full)
            Debug::LogErrorWithContext(Concat("Image ", image->get_name(),
                                              " would need more than 65000 vertices to tile: the tiling stops there."),
                                       image);
    }

    void Filled(bool preserveAspect, FillMethod method, float amount, bool clockwise, int32_t origin) const
    {
        vh->Clear();
        // A negated comparison, so NaN draws nothing, like an amount too small to see.
        if (!(amount >= 0.001f))
            return;
        Vector4 v;
        if (!DrawingRect(preserveAspect, v))
            return;
        Vector4 uv = DataUtility::GetOuterUV(sprite);
        if (method == FillMethod::Horizontal)
        {
            const float f = (uv.z - uv.x) * amount;
            // Origin 1 keeps the right part, other values the left. With x from 0 to 200 and an
            // amount of 0.25 the left edge moves to 150, and the UV loses the same three quarters,
            // so the picture is uncovered and not shrunk.
            if (origin == 1)
            {
                v.x = v.z - (v.z - v.x) * amount;
                uv.x = uv.z - f;
            }
            else
            {
                v.z = v.x + (v.z - v.x) * amount;
                uv.z = uv.x + f;
            }
        }
        else if (method == FillMethod::Vertical)
        {
            const float f = (uv.w - uv.y) * amount;
            if (origin == 1)
            {
                v.y = v.w - (v.w - v.y) * amount;
                uv.y = uv.w - f;
            }
            else
            {
                v.w = v.y + (v.w - v.y) * amount;
                uv.w = uv.y + f;
            }
        }
        // Corner order matters: CutCorner takes 0 to 3 as bottom left, top left, top right and
        // bottom right.
        Vector3 c[4] = {{v.x, v.y, 0}, {v.x, v.w, 0}, {v.z, v.w, 0}, {v.z, v.y, 0}};
        Vector3 t[4] = {{uv.x, uv.y, 0}, {uv.x, uv.w, 0}, {uv.z, uv.w, 0}, {uv.z, uv.y, 0}};
        // Straight fills are already trimmed above, and a full radial fill needs no cut, so one
        // quad does for all of them.
        if (amount >= 1.0f || method == FillMethod::Horizontal || method == FillMethod::Vertical)
        {
            AddCornerQuad(vh, c, colour, t);
            return;
        }
        // Origins index corners and edges: any stored number is reduced to one of the four.
        const int start = static_cast<int>(static_cast<uint32_t>(origin) % 4u);
        if (method == FillMethod::Radial90)
        {
            if (CutRadial(c, t, amount, clockwise, start))
                AddCornerQuad(vh, c, colour, t);
        }
        else if (method == FillMethod::Radial180)
        {
            // Each half is a quarter turn around the middle of one edge: bottom, left, top or
            // right for origins 0 to 3.
            for (int side = 0; side < 2; ++side)
            {
                const int e = origin > 1 ? 1 : 0;
                Vector2 fx, fy;
                if (origin == 0 || origin == 2)
                {
                    fy = Vector2{0, 1};
                    fx = side == e ? Vector2{0, 0.5f} : Vector2{0.5f, 1};
                }
                else
                {
                    fx = Vector2{0, 1};
                    fy = side == e ? Vector2{0.5f, 1} : Vector2{0, 0.5f};
                }
                SetQuad(c, t, v, uv, fx, fy);
                // The amount is spread over two quarters, and the direction decides which fills
                // first. Origin 0, clockwise, amount 0.75: the left half gets 1.5, clamped to 1,
                // and the right half 0.5.
                const float q = clockwise ? amount * 2 - float(side) : amount * 2 - float(1 - side);
                if (CutRadial(c, t, Clamp01(q), clockwise, (side + start + 3) % 4))
                    AddCornerQuad(vh, c, colour, t);
            }
        }
        else if (method == FillMethod::Radial360)
        {
            // The quadrants go bottom left, top left, top right, bottom right. In each one, corner
            // (n + 2) % 4 is the one at the image's centre, the pivot of the sweep.
            for (int n = 0; n < 4; ++n)
            {
                const Vector2 fx = n < 2 ? Vector2{0, 0.5f} : Vector2{0.5f, 1};
                const Vector2 fy = n == 0 || n == 3 ? Vector2{0, 0.5f} : Vector2{0.5f, 1};
                SetQuad(c, t, v, uv, fx, fy);
                const int turn = (n + start) % 4;
                // The turn is the quadrant's place in the sweep. Clockwise from origin 0 with an
                // amount of 0.5, the quadrants get 2, 1, 0 and -1, clamped to 1, 1, 0 and 0: the
                // left side is drawn and CutRadial drops the rest.
                const float q = clockwise ? amount * 4 - float(turn) : amount * 4 - float(3 - turn);
                if (CutRadial(c, t, Clamp01(q), clockwise, (n + 2) % 4))
                    AddCornerQuad(vh, c, colour, t);
            }
        }
    }
};
} // namespace

// Picks the mesh builder from the image type. Each path below that draws a sprite clears the
// helper before writing, so the new mesh replaces the old; without a sprite the base graphic does
// the work.
void Image::OnPopulateMeshHelper(tollan::Ref<VertexHelper> toFill)
{
    Sprite* sprite = get_overrideSprite().Get();
    if (!Exists(sprite))
    {
        Graphic::OnPopulateMeshHelper(toFill);
        return;
    }
    // The builders use the raw pointer without a test, so a null helper has to be raised before
    // they start.
    if (toFill.Get() == nullptr)
        tollan::RaiseNullReference();
    const ImageMesh mesh{this, sprite, toFill.Get(), VertexColour(get_color())};
    switch (m_Type)
    {
    case ImageType::Simple: mesh.Simple(m_PreserveAspect); break;
    case ImageType::Sliced: mesh.Sliced(m_FillCenter); break;
    case ImageType::Tiled: mesh.Tiled(m_FillCenter); break;
    case ImageType::Filled: mesh.Filled(m_PreserveAspect, m_FillMethod, m_FillAmount, m_FillClockwise, m_FillOrigin); break;
    default: toFill->Clear(); break; // an unknown type draws nothing
    }
}

// Nothing to prepare: the preferred sizes are worked out from the sprite each time they are read.
void Image::CalculateLayoutInputHorizontal() {}
void Image::CalculateLayoutInputVertical() {}
float Image::get_minWidth() { return 0.0f; }
float Image::get_minHeight() { return 0.0f; }
float Image::get_flexibleWidth() { return -1.0f; }
float Image::get_flexibleHeight() { return -1.0f; }
int32_t Image::get_layoutPriority() { return 0; }

namespace
{
/// The active sprite's size on one axis in canvas units: its minimum size (the borders) for sliced and tiled
/// images, its rect for the others; 0 without a sprite.
float PreferredSize(Image* image, bool width)
{
    Sprite* sprite = image->get_overrideSprite().Get();
    if (!Exists(sprite))
        return 0.0f;
    const ImageType type = image->get_type();
    if (type == ImageType::Sliced || type == ImageType::Tiled)
    {
        const Vector2 minimum = DataUtility::GetMinSize(sprite);
        // The size comes from the active sprite but the scale from the assigned one, through
        // get_pixelsPerUnit. A minimum of 16 pixels at a scale of 2 gives 8.
        return (width ? minimum.x : minimum.y) / image->get_pixelsPerUnit();
    }
    const Rect rect = sprite->get_rect();
    return (width ? rect.width : rect.height) / image->get_pixelsPerUnit();
}
} // namespace

float Image::get_preferredWidth() { return PreferredSize(this, true); }
float Image::get_preferredHeight() { return PreferredSize(this, false); }

// Follows the point from the screen to the rect, to sprite pixels and to texture UVs, then
// compares the alpha there with the threshold. Where there is no sprite or texture to sample, the
// point counts as a hit.
bool Image::IsRaycastLocationValid(Vector2 screenPoint, tollan::Ref<Camera> eventCamera)
{
    if (m_EventAlphaThreshold >= 1.0f)
        return true;
    Sprite* sprite = get_overrideSprite().Get();
    if (!Exists(sprite))
        return true;
    Vector2 local{};
    RectTransformUtility::ScreenToLocalPointInRect(get_rectTransform(), screenPoint, eventCamera, &local);
    const Rect r = GetPixelAdjustedRect();
    const Vector2 pivot = get_rectTransform()->get_pivot();
    // The local point is relative to the pivot; this moves it to the lower left corner. With a
    // pivot of 0.5 and a width of 100, -50 becomes 0.
    local.x += pivot.x * r.width;
    local.y += pivot.y * r.height;

    // Into the assigned sprite's pixels (the active one when only an override is set).
    Sprite* mapped = Exists(m_Sprite.Get()) ? m_Sprite.Get() : sprite;
    const Rect sr = mapped->get_rect();
    // These types stretch the whole sprite, so plain proportion is enough: 100 in a rect 200 wide
    // is pixel 25 of a 50 pixel sprite. The fill amount plays no part, so the cut-away area of a
    // filled image is tested too.
    if (m_Type == ImageType::Simple || m_Type == ImageType::Filled)
        local = Vector2{local.x * sr.width / r.width, local.y * sr.height / r.height};
    else
    {
        const Vector4 b = mapped->get_border();
        const Vector4 fb = FitBorders(Divided(b, get_pixelsPerUnit()), r);
        const float* bs = &b.x;
        const float* fbs = &fb.x;
        const float rsize[2] = {r.width, r.height}, ssize[2] = {sr.width, sr.height};
        for (int j = 0; j < 2; ++j)
        {
            float& value = Axis(local, j);
            if (value <= fbs[j])
                continue;
            // In the far border the distance to the far edge is kept. With a rect of 100 and a
            // sprite of 40, 95 becomes 35, still 5 from the edge.
            if (rsize[j] - value <= fbs[j + 2])
                value -= rsize[j] - ssize[j];
            else if (m_Type == ImageType::Sliced)
            {
                const float from = fbs[j], to = rsize[j] - fbs[j + 2];
                // An empty middle would divide by zero, so it maps to its start. With a rect of
                // 100, a sprite of 40 and borders of 10, 50 is halfway between 10 and 90 and lands
                // on pixel 20.
                const float t = from != to ? Clamp01((value - from) / (to - from)) : 0.0f;
                value = Lerp(bs[j], ssize[j] - bs[j + 2], t);
            }
            else
            {
                const float m = ssize[j] - bs[j] - bs[j + 2];
                const float a = value - fbs[j];
                // Wraps the point into one tile. With a sprite of 40 and borders of 10 the tile is
                // 20, so 55 lies 45 past the border, 5 into the third tile, and maps to 15. A
                // middle of zero pixels maps to the border's end.
                value = bs[j] + (m != 0.0f ? a - std::floor(a / m) * m : 0.0f);
            }
        }
    }

    const Rect tr = sprite->get_textureRect();
    Texture2D* texture = sprite->get_texture().Get();
    if (!Exists(texture))
        return true;
    // The sprite may be just a part of its texture, hence the offset. With a part starting at 64,
    // 32 wide, in a texture of 256, pixel 8 gives 72/256. Lerp clamps, so a point outside samples
    // the part's edge.
    const float u = Lerp(tr.x, tr.x + tr.width, local.x / tr.width) / float(texture->Virtualget_width());
    const float v = Lerp(tr.y, tr.y + tr.height, local.y / tr.height) / float(texture->Virtualget_height());
    try
    {
        Color pixel{};
        Texture2D::INTERNAL_CALL_GetPixelBilinear(texture, u, v, &pixel);
        return pixel.a >= m_EventAlphaThreshold;
    }
    catch (const tollan::ManagedException& raised)
    {
        // Only the engine's own exception type is turned into a logged hit. Other managed
        // exceptions go on to the caller unchanged.
        if (!tollan::IsInstanceOf(raised.GetObject(), QuarnException::ManagedClass()))
            throw;
        tollan::Object* message = tollan::GetExceptionMessage(raised.GetObject());
        Debug::LogErrorWithContext(Concat("Using the alpha of the image's sprite for raycasts needs a readable texture: ",
                                          message, " Every point of the image takes the hit."),
                                   this);
        return true;
    }
}
} // namespace QuarnEngine
