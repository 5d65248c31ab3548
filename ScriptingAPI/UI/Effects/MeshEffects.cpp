// The mesh effects: the graphic each one edits, the dirty marks that rebuild it with or without the effect,
// the shadow pass (shifted, recoloured copies in place, the unshifted geometry appended after them), the
// outline's four passes and the position copied into uv1.
#include <algorithm>
#include <cstdint>

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/Core/ColorBytes.h"
#include "ScriptingAPI/UI/Core/PooledLists.h"

namespace QuarnEngine
{
namespace
{
/// The farthest a shadow or outline is drawn from its geometry, per axis.
constexpr float kMaxEffectDistance = 600.0f;

float ClampDistance(float value)
{
    return std::clamp(value, -kMaxEffectDistance, kMaxEffectDistance);
}

// Does nothing when the component has no graphic or the graphic was destroyed, so callers can pass
// the lookup's result unchecked.
void MarkVertices(Graphic* graphic)
{
    if (Exists(graphic))
        graphic->VirtualSetVerticesDirty();
}

/// The helper's triangle list edited by `edit` in a pooled list, then written back as the helper's geometry.
template <class Edit> void EditTriangleStream(tollan::Ref<VertexHelper> vh, Edit edit)
{
    // Tested before a list is acquired, so a null helper takes nothing from the pool.
    if (vh.Get() == nullptr)
        tollan::RaiseNullReference();
    tollan::List<UIVertex>* list = PooledLists<UIVertex>::Acquire();
    vh->GetUIVertexStream(list);
    edit(list);
    // The list now holds the geometry, so the helper is emptied first and the edited triangles
    // replace the old ones instead of joining them.
    vh->Clear();
    vh->AddUIVertexTriangleStream(list);
    // From here the list belongs to the pool again; an edit must not keep the pointer it was
    // given.
    PooledLists<UIVertex>::Recycle(list);
}
} // namespace

void BaseMeshEffect::Construct() {}

// Caches the graphic found on the same object and looks again once the cached one is missing or
// destroyed. If none is found, each call repeats the search.
tollan::Ref<Graphic> BaseMeshEffect::get_graphic()
{
    if (!Exists(m_Graphic.Get()))
    {
        tollan::Object* type = tollan::GetTypeObject(tollan::GetClassType(Graphic::ManagedClass()));
        m_Graphic = As<Graphic>(GetComponentOfType(type).Get()).Get();
    }
    return m_Graphic;
}

void BaseMeshEffect::OnEnable()
{
    MarkVertices(get_graphic().Get());
}
// The rebuild asked for here leaves a shadow or outline out, because their ModifyMesh returns
// early when the effect is not in force.
void BaseMeshEffect::OnDisable()
{
    MarkVertices(get_graphic().Get());
}
// Animation can change the fields without going through the setters, so the mark they would have
// set is made here.
void BaseMeshEffect::OnDidApplyAnimationProperties()
{
    MarkVertices(get_graphic().Get());
}

// Runs the effect on a finished mesh: its streams are copied into a helper, edited by the virtual
// ModifyMesh and written back into the same mesh.
void BaseMeshEffect::ModifyMeshOfMesh(tollan::Ref<Mesh> mesh)
{
    auto* vh = static_cast<VertexHelper*>(static_cast<void*>(tollan::NewObject(VertexHelper::ManagedClass())));
    vh->ConstructFromMesh(mesh);
    try
    {
        VirtualModifyMesh(vh);
        vh->FillMesh(mesh);
    }
    catch (...)
    {
        // The pooled lists go back even when the effect or FillMesh raises, for example on too
        // many vertices; the exception then continues to the caller.
        vh->Dispose();
        throw;
    }
    vh->Dispose();
}

void Shadow::Construct()
{
    m_EffectColor = Color{0.0f, 0.0f, 0.0f, 0.5f};
    m_EffectDistance = Vector2{1.0f, -1.0f};
    m_UseGraphicAlpha = true;
    BaseMeshEffect::Construct();
}

Color Shadow::get_effectColor()
{
    return m_EffectColor;
}
void Shadow::set_effectColor(Color value)
{
    m_EffectColor = value;
    MarkVertices(get_graphic().Get());
}

Vector2 Shadow::get_effectDistance()
{
    return m_EffectDistance;
}
void Shadow::set_effectDistance(Vector2 value)
{
    // Clamped before comparing, so setting 700 when 600 is already stored counts as no change.
    value.x = ClampDistance(value.x);
    value.y = ClampDistance(value.y);
    const float dx = m_EffectDistance.x - value.x, dy = m_EffectDistance.y - value.y;
    // Compares squared lengths, which spares a square root: a move shorter than about 0.00001 is
    // dropped without a rebuild.
    if (dx * dx + dy * dy < 9.99999944e-11f)
        return;
    m_EffectDistance = value;
    MarkVertices(get_graphic().Get());
}

bool Shadow::get_useGraphicAlpha()
{
    return m_UseGraphicAlpha;
}
void Shadow::set_useGraphicAlpha(bool value)
{
    m_UseGraphicAlpha = value;
    MarkVertices(get_graphic().Get());
}

// Turns the vertices from start up to, but not including, end into the shadow and appends their
// untouched copies. With 6 vertices and the range 0 to 6, entries 0 to 5 become the shadow and 6
// to 11 the original, which is drawn later and so lies on top.
void Shadow::AppendShadow(tollan::Ref<tollan::List<UIVertex>> verts, Color32 color, int32_t start, int32_t end, float x,
                          float y)
{
    tollan::List<UIVertex>* list = verts.Get();
    if (list == nullptr)
        tollan::RaiseNullReference();
    for (int32_t i = start; i < end; ++i)
    {
        UIVertex v = list->GetItem(i);
        // Appended before v is changed, so the copy at the end keeps its position and colour.
        list->Add(v);
        v.position.x += x;
        v.position.y += y;
        Color32 shadow = color;
        // Scales the shadow's alpha by the vertex's own, so a faded graphic casts a faded shadow:
        // 128 and 128 give 16384 / 255 = 64. The product is formed in 32 bits because it would not
        // fit a byte.
        if (m_UseGraphicAlpha)
            shadow.a = uint8_t((int32_t(color.a) * int32_t(v.color.a)) / 255);
        v.color = shadow;
        list->SetItem(i, v);
    }
}

void Shadow::AppendShadowReserved(tollan::Ref<tollan::List<UIVertex>> verts, Color32 color, int32_t start, int32_t end,
                                  float x, float y)
{
    AppendShadow(verts, color, start, end, x, y);
}

void Shadow::ModifyMesh(tollan::Ref<VertexHelper> vh)
{
    // Returning here leaves the helper's geometry exactly as it was.
    if (!VirtualIsInEffect())
        return;
    EditTriangleStream(vh,
                       [this](tollan::List<UIVertex>* list)
                       {
                           AppendShadowReserved(list, VertexColour(m_EffectColor), 0, list->GetCount(),
                                                m_EffectDistance.x, m_EffectDistance.y);
                       });
}

void Outline::Construct()
{
    Shadow::Construct();
}

// Each pass shadows the untouched copies the previous one appended, so offsets and alpha do not
// build up. With n = 6 the passes cover 0 to 6, 6 to 12, 12 to 18 and 18 to 24, and the originals
// end up at 24 to 30. The fivefold growth counts towards FillMesh's limit: 12999 stream vertices
// give 64995 and pass, 13000 give 65000 and are refused.
void Outline::ModifyMesh(tollan::Ref<VertexHelper> vh)
{
    if (!VirtualIsInEffect())
        return;
    EditTriangleStream(vh,
                       [this](tollan::List<UIVertex>* list)
                       {
                           // Read once, before the first pass, because the list grows by n with
                           // every pass.
                           const int32_t n = list->GetCount();
                           const Color32 c = VertexColour(get_effectColor());
                           const Vector2 d = get_effectDistance();
                           AppendShadow(list, c, 0, n, d.x, d.y);
                           AppendShadow(list, c, n, 2 * n, d.x, -d.y);
                           AppendShadow(list, c, 2 * n, 3 * n, -d.x, d.y);
                           AppendShadow(list, c, 3 * n, 4 * n, -d.x, -d.y);
                       });
}

void PositionAsUV1::Construct()
{
    BaseMeshEffect::Construct();
}

// Edits the vertices in place, without the triangle stream, since neither their number nor the
// indices change.
void PositionAsUV1::ModifyMesh(tollan::Ref<VertexHelper> vh)
{
    if (vh.Get() == nullptr)
        tollan::RaiseNullReference();
    UIVertex v{};
    for (int32_t i = 0; i < vh->get_currentVertCount(); ++i)
    {
        vh->PopulateUIVertex(&v, i);
        // The position's z is dropped, and whatever uv1 held before is overwritten.
        v.uv1 = Vector2{v.position.x, v.position.y};
        vh->SetUIVertex(v, i);
    }
}
} // namespace QuarnEngine
