// The raw image: its texture and UV rect setters, the native size from the texture and the UV rect, and its
// one quad over the pixel-adjusted rect.
#include <cstdint>

#include "Platform/Tollan/Exception.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/Core/ColorBytes.h"
#include "ScriptingAPI/UI/Core/ValueSetter.h"

namespace QuarnEngine
{
// Draws a texture, or the part of it chosen by a UV rect, as a single quad. The setters store a
// value and mark what depends on it as dirty, and OnPopulateMeshHelper later builds the quad from
// the current texture, UV rect and colour. SetNativeSize uses the same texture and UV rect to size
// the transform.
void RawImage::Construct()
{
    m_UVRect = Rect{0.0f, 0.0f, 1.0f, 1.0f};
    MaskableGraphic::Construct();
    set_useLegacyMeshGeneration(false);
}

tollan::Ref<Texture> RawImage::get_mainTexture()
{
    // The image's own texture wins, then the material's, then the Graphic default.
    if (Exists(m_Texture.Get()))
        return m_Texture;
    Material* material = Virtualget_material().Get();
    if (Exists(material))
        if (Texture* texture = material->get_mainTexture().Get(); Exists(texture))
            return texture;
    return Graphic::get_mainTexture();
}

tollan::Ref<Texture> RawImage::get_texture()
{
    return m_Texture;
}

void RawImage::set_texture(tollan::Ref<Texture> value)
{
    if (SameObject(m_Texture, value))
        return;
    m_Texture = value;
    // The vertices depend on the texture too, since no quad is built without one.
    VirtualSetVerticesDirty();
    VirtualSetMaterialDirty();
}

Rect RawImage::get_uvRect()
{
    return m_UVRect;
}

void RawImage::set_uvRect(Rect value)
{
    if (m_UVRect.x == value.x && m_UVRect.y == value.y && m_UVRect.width == value.width &&
        m_UVRect.height == value.height)
        return;
    m_UVRect = value;
    // The UV rect lives only in the vertices, so the material stays as it is.
    VirtualSetVerticesDirty();
}

void RawImage::SetNativeSize()
{
    Texture* texture = Virtualget_mainTexture().Get();
    if (!Exists(texture))
        return;
    // A texture 256 wide shown with a UV width of 0.5 gives 128.
    const int32_t w = Mathf::RoundToInt(float(texture->Virtualget_width()) * m_UVRect.width);
    const int32_t h = Mathf::RoundToInt(float(texture->Virtualget_height()) * m_UVRect.height);
    tollan::Ref<RectTransform> rect = get_rectTransform();
    Vector2 anchor{};
    rect->INTERNAL_get_anchorMin(&anchor);
    // With both anchors on one point, sizeDelta is the size itself rather than an addition to the
    // parent's span.
    rect->INTERNAL_set_anchorMax(&anchor);
    Vector2 size{float(w), float(h)};
    rect->INTERNAL_set_sizeDelta(&size);
}

void RawImage::OnPopulateMeshHelper(tollan::Ref<VertexHelper> vh)
{
    if (vh.Get() == nullptr)
        tollan::RaiseNullReference();
    Texture* texture = Virtualget_mainTexture().Get();
    // Cleared before the texture test, so an image that lost its texture ends up empty instead of
    // keeping its old quad.
    vh->Clear();
    if (!Exists(texture))
        return;
    const Rect r = GetPixelAdjustedRect();
    const float left = r.x, bottom = r.y, right = r.x + r.width, top = r.y + r.height;
    const Rect u = m_UVRect;
    const Color colour = get_color();
    vh->AddVertDefaults(Vector3{left, bottom, 0.0f}, VertexColour(colour), Vector2{u.x, u.y});
    vh->AddVertDefaults(Vector3{left, top, 0.0f}, VertexColour(colour), Vector2{u.x, u.y + u.height});
    vh->AddVertDefaults(Vector3{right, top, 0.0f}, VertexColour(colour), Vector2{u.x + u.width, u.y + u.height});
    vh->AddVertDefaults(Vector3{right, bottom, 0.0f}, VertexColour(colour), Vector2{u.x + u.width, u.y});
    // Vertices 0 to 3 run bottom left, top left, top right, bottom right; the two triangles share
    // the diagonal 0-2 and wind the same way.
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}
} // namespace QuarnEngine
