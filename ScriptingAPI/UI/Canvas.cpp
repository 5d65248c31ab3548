// The canvas classes' managed logic: the will-render notice's handlers and its raise, the group's raycast
// filter, the UI vertex defaults, the renderer's material-and-texture shortcut and stream wrappers, and the
// rect-transform utility's rays, plane hits and layout mirroring.
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// Holds the canvas logic that runs on the managed side, with the heavier work handed to internal
// calls. Handlers of the will-render notice are kept in one static delegate, which the add and
// remove methods replace and the send method calls. The rect-transform utility works in layers: a
// screen point becomes a ray, the ray is cut with the rect's plane to give a world point, and that
// point is turned into the rect's local space. Mirroring and axis swapping walk the child rects
// first and then rewrite the rect's own pivot, anchors and position.
void Canvas::add_willRenderCanvases(tollan::Ref<WillRenderCanvasesCallback> value)
{
    StaticFields* statics = Statics();
    statics->willRenderCanvases =
        static_cast<WillRenderCanvasesCallback*>(tollan::CombineDelegates(statics->willRenderCanvases.Get(), value.Get()));
}

void Canvas::remove_willRenderCanvases(tollan::Ref<WillRenderCanvasesCallback> value)
{
    StaticFields* statics = Statics();
    // RemoveDelegate returns the handlers that remain, so the result has to be stored back to take
    // effect. When none remain the field is null, which SendWillRenderCanvases tests for.
    statics->willRenderCanvases =
        static_cast<WillRenderCanvasesCallback*>(tollan::RemoveDelegate(statics->willRenderCanvases.Get(), value.Get()));
}

void Canvas::SendWillRenderCanvases()
{
    // With no handler registered the notice does nothing. The delegate is read once, so the test
    // and the call use the same one.
    if (WillRenderCanvasesCallback* handlers = Statics()->willRenderCanvases.Get())
        handlers->Call();
}

// Raises the same notice at once, so the handlers have run by the time this returns.
void Canvas::ForceCanvasUpdate() { SendWillRenderCanvases(); }

// The point and the camera play no part: the group's blocksRaycasts flag alone decides for every
// location.
bool CanvasGroup::IsRaycastLocationValid(Vector2, tollan::Ref<Camera>) { return get_blocksRaycasts(); }

void UIVertex::StaticConstructor()
{
    StaticFields* statics = Statics();
    // The two defaults are set first because the vertex built below copies them; in the other
    // order it would get zero colour and tangent.
    statics->s_DefaultColor = Color32{255, 255, 255, 255};
    statics->s_DefaultTangent = Vector4{1.0f, 0.0f, 0.0f, -1.0f};
    UIVertex simple{};
    simple.position = Vector3{0.0f, 0.0f, 0.0f};
    simple.normal = Vector3{0.0f, 0.0f, -1.0f};
    simple.color = statics->s_DefaultColor;
    simple.uv0 = Vector2{0.0f, 0.0f};
    simple.uv1 = Vector2{0.0f, 0.0f};
    simple.tangent = statics->s_DefaultTangent;
    // Stored once complete. Code that needs a vertex with usable defaults copies this one and
    // changes only the fields it cares about.
    statics->simpleVert = simple;
}

void CanvasRenderer::SetMaterialAndTexture(tollan::Ref<Material> material, tollan::Ref<Texture> texture)
{
    const int32_t count = get_materialCount();
    // Makes sure that slot 0 exists before SetMaterial writes to it, and never lowers the count: 0
    // becomes 1, 3 stays 3 and the materials in the other slots are left alone.
    set_materialCount(count > 1 ? count : 1);
    SetMaterial(material, 0);
    SetTexture(texture);
}

void CanvasRenderer::SplitUIVertexStreams(tollan::Ref<tollan::List<UIVertex>> verts,
                                          tollan::Ref<tollan::List<Vector3>> positions,
                                          tollan::Ref<tollan::List<Color32>> colors,
                                          tollan::Ref<tollan::List<Vector2>> uv0S,
                                          tollan::Ref<tollan::List<Vector2>> uv1S,
                                          tollan::Ref<tollan::List<Vector3>> normals,
                                          tollan::Ref<tollan::List<Vector4>> tangents,
                                          tollan::Ref<tollan::List<int32_t>> indicies)
{
    // The attributes and the indices are split by two separate calls over the same vertex list;
    // the variant without indices makes just the first.
    SplitUIVertexStreamsInternal(verts.Get(), positions.Get(), colors.Get(), uv0S.Get(), uv1S.Get(), normals.Get(), tangents.Get());
    SplitIndiciesStreamsInternal(verts.Get(), indicies.Get());
}

void CanvasRenderer::SplitUIVertexStreamsNoIndices(tollan::Ref<tollan::List<UIVertex>> verts,
                                                   tollan::Ref<tollan::List<Vector3>> positions,
                                                   tollan::Ref<tollan::List<Color32>> colors,
                                                   tollan::Ref<tollan::List<Vector2>> uv0S,
                                                   tollan::Ref<tollan::List<Vector2>> uv1S,
                                                   tollan::Ref<tollan::List<Vector3>> normals,
                                                   tollan::Ref<tollan::List<Vector4>> tangents)
{
    SplitUIVertexStreamsInternal(verts.Get(), positions.Get(), colors.Get(), uv0S.Get(), uv1S.Get(), normals.Get(), tangents.Get());
}

void CanvasRenderer::CreateUIVertexStream(tollan::Ref<tollan::List<UIVertex>> verts,
                                          tollan::Ref<tollan::List<Vector3>> positions,
                                          tollan::Ref<tollan::List<Color32>> colors,
                                          tollan::Ref<tollan::List<Vector2>> uv0S,
                                          tollan::Ref<tollan::List<Vector2>> uv1S,
                                          tollan::Ref<tollan::List<Vector3>> normals,
                                          tollan::Ref<tollan::List<Vector4>> tangents,
                                          tollan::Ref<tollan::List<int32_t>> indicies)
{
    // The reverse of the split: the separate lists, indices included, are the sources and verts
    // receives the joined vertices.
    CreateUIVertexStreamInternal(verts.Get(), positions.Get(), colors.Get(), uv0S.Get(), uv1S.Get(), normals.Get(), tangents.Get(), indicies.Get());
}

bool RectTransformUtility::RectangleContainsScreenPoint(tollan::Ref<RectTransform> rect, Vector2 screenPoint,
                                                        tollan::Ref<Camera> cam)
{
    // The internal call takes the point by address; this is the address of the by-value parameter,
    // so the caller's vector can't change.
    return INTERNAL_CALL_RectangleContainsScreenPoint(rect, &screenPoint, cam);
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, tollan::Ref<Transform> elementTransform,
                                               tollan::Ref<Canvas> canvas)
{
    // Starts at zero so that the returned value is defined even if the internal call writes
    // nothing.
    Vector2 result{0.0f, 0.0f};
    INTERNAL_CALL_PixelAdjustPoint(&point, elementTransform, canvas, &result);
    return result;
}

Rect RectTransformUtility::PixelAdjustRect(tollan::Ref<RectTransform> rectTransform, tollan::Ref<Canvas> canvas)
{
    Rect result{};
    INTERNAL_CALL_PixelAdjustRect(rectTransform, canvas, &result);
    return result;
}

Ray RectTransformUtility::ScreenPointRay(tollan::Ref<Camera> cam, Vector2 screenPoint)
{
    if (::QuarnEngine::Object::op_Implicit(cam))
        return cam->ScreenPointToRay(Vector3{screenPoint.x, screenPoint.y, 0.0f});
    Ray ray{};
    // Without a camera the screen point is taken as world x and y, and the ray runs along +z from
    // z = -100. Screen point (320, 240) starts at (320, 240, -100) and meets an unrotated rect at
    // z = 0 after 100 units.
    ray.Construct(Vector3{screenPoint.x, screenPoint.y, -100.0f}, Vector3{0.0f, 0.0f, 1.0f});
    return ray;
}

bool RectTransformUtility::ScreenToWorldPointInRect(tollan::Ref<RectTransform> rect, Vector2 screenPoint,
                                                    tollan::Ref<Camera> cam, Vector3* worldPoint)
{
    *worldPoint = Vector3{0.0f, 0.0f, 0.0f};
    const Ray ray = ScreenPointRay(cam, screenPoint);
    // The rect's local -z direction in world space, so an unrotated rect faces a ray that travels
    // along +z.
    const Vector3 n = Quaternion::RotatePoint(rect->get_rotation(), Vector3{0.0f, 0.0f, -1.0f});
    Plane plane{};
    plane.m_Normal = Vector3::Normalize(n);
    // The plane satisfies dot(normal, p) + distance = 0. For an unrotated rect at z = 50 the
    // normal is (0, 0, -1) and the distance 50; a ray from z = -100 then enters at 150 and hits z
    // = 50. The dot product uses n before normalising, which agrees with the stored normal as long
    // as the rotation has unit length.
    plane.m_Distance = -Vector3::Dot(n, rect->get_position());
    float enter = 0.0f;
    // On a miss the output keeps the zero written at the start, so callers must go by the return
    // value: zero can also be a real hit.
    if (!plane.Raycast(ray, &enter))
        return false;
    Ray hit = ray;
    *worldPoint = hit.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenToLocalPointInRect(tollan::Ref<RectTransform> rect, Vector2 screenPoint,
                                                    tollan::Ref<Camera> cam, Vector2* localPoint)
{
    *localPoint = Vector2{0.0f, 0.0f};
    Vector3 world{};
    if (!ScreenToWorldPointInRect(rect, screenPoint, cam, &world))
        return false;
    // The hit lies in the rect's own plane, so its local z is zero apart from rounding and can be
    // dropped.
    const Vector3 local = rect->InverseTransformPoint(world);
    *localPoint = Vector2{local.x, local.y};
    return true;
}

namespace
{
/// The rect transform of child `index`, null when it is another transform.
RectTransform* RectChild(RectTransform& rect, int32_t index)
{
    Transform* child = rect.GetChild(index).Get();
    // The type is checked before the cast because a child may have a plain Transform. The
    // recursive walks skip such a child, and with it everything below it.
    return tollan::IsInstanceOf(child, RectTransform::ManagedClass()) ? static_cast<RectTransform*>(child) : nullptr;
}
} // namespace

void RectTransformUtility::MirrorLayoutOnAxis(tollan::Ref<RectTransform> rect, int32_t axis, bool keepPositioning,
                                              bool recursive)
{
    if (!::QuarnEngine::Object::op_Implicit(rect))
        return;
    // Children are always mirrored with keepPositioning false, even when the rect itself keeps its
    // place, because their positions and anchors have to follow the flipped parent.
    if (recursive)
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            if (RectTransform* child = RectChild(*rect, i))
                MirrorLayoutOnAxis(child, axis, false, true);
    Vector2 pivot = rect->get_pivot();
    // Axis 0 is x and 1 is y; other values raise from the vector's indexer. A pivot of 0.25
    // becomes 0.75.
    pivot.SetItem(axis, 1.0f - pivot.GetItem(axis));
    rect->set_pivot(pivot);
    if (keepPositioning)
        return;
    Vector2 anchored = rect->get_anchoredPosition();
    anchored.SetItem(axis, -anchored.GetItem(axis));
    rect->set_anchoredPosition(anchored);
    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    // Keeps the old minimum, which the next line overwrites but the new maximum needs. Anchors 0.1
    // and 0.4 become 0.6 and 0.9: each end is mirrored and they trade places, so the minimum stays
    // the smaller one.
    const float m = anchorMin.GetItem(axis);
    anchorMin.SetItem(axis, 1.0f - anchorMax.GetItem(axis));
    anchorMax.SetItem(axis, 1.0f - m);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

void RectTransformUtility::SwapLayoutAxes(tollan::Ref<RectTransform> rect, bool keepPositioning, bool recursive)
{
    if (!::QuarnEngine::Object::op_Implicit(rect))
        return;
    if (recursive)
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            if (RectTransform* child = RectChild(*rect, i))
                SwapLayoutAxes(child, false, true);
    // Pivot and size are swapped even when the position is kept, so a 200 by 50 size delta becomes
    // 50 by 200; the anchored position and the anchors follow only without keepPositioning.
    rect->set_pivot(SwapComponents(rect->get_pivot()));
    rect->set_sizeDelta(SwapComponents(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    rect->set_anchoredPosition(SwapComponents(rect->get_anchoredPosition()));
    rect->set_anchorMin(SwapComponents(rect->get_anchorMin()));
    rect->set_anchorMax(SwapComponents(rect->get_anchorMax()));
}

Vector2 RectTransformUtility::SwapComponents(Vector2 v) { return Vector2{v.y, v.x}; }
} // namespace QuarnEngine
