// RectTransform's managed logic: the driven-properties handlers and their raise, the corners in local and
// world space, the offset setters, edge placement and parent-relative sizing. Every property is read afresh
// from the engine at each use.
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
Vector2 Minus(Vector2 a, Vector2 b) { return Vector2{a.x - b.x, a.y - b.y}; }
Vector2 Plus(Vector2 a, Vector2 b) { return Vector2{a.x + b.x, a.y + b.y}; }
Vector2 Times(Vector2 a, Vector2 b) { return Vector2{a.x * b.x, a.y * b.y}; }
constexpr Vector2 kOne{1.0f, 1.0f};

/// The corner array's first element when it holds four corners; null, with `message` logged, otherwise.
Vector3* FourCorners(tollan::Array* corners, const char* message)
{
    // Longer arrays are accepted, and only their first four elements are written.
    if (corners != nullptr && tollan::GetArrayLength(corners) >= 4)
        return static_cast<Vector3*>(tollan::GetArrayData(corners));
    // Bad arrays are logged rather than raised, so the calling script carries on with its array
    // untouched.
    Debug::LogError(tollan::NewString(message));
    return nullptr;
}
} // namespace

void RectTransform::add_drivenPropertiesHandlers(tollan::Ref<ReapplyDrivenPropertiesHandler> value)
{
    StaticFields* statics = Statics();
    statics->drivenPropertiesHandlers = static_cast<ReapplyDrivenPropertiesHandler*>(
        tollan::CombineDelegates(statics->drivenPropertiesHandlers.Get(), value.Get()));
}

void RectTransform::remove_drivenPropertiesHandlers(tollan::Ref<ReapplyDrivenPropertiesHandler> value)
{
    StaticFields* statics = Statics();
    // The result replaces the static field and is null once no handler remains, which is why the
    // raise below tests it.
    statics->drivenPropertiesHandlers = static_cast<ReapplyDrivenPropertiesHandler*>(
        tollan::RemoveDelegate(statics->drivenPropertiesHandlers.Get(), value.Get()));
}

void RectTransform::SendReapplyDrivenProperties(tollan::Ref<RectTransform> driven)
{
    if (ReapplyDrivenPropertiesHandler* handlers = Statics()->drivenPropertiesHandlers.Get())
        handlers->Call(driven);
}

namespace
{
void WriteLocalCorners(const Rect& r, Vector3* c)
{
    // The order is bottom left, top left, top right, bottom right. A rect at (-50, -25) of size
    // 100 by 50 gives (-50, -25), (-50, 25), (50, 25), (50, -25).
    c[0] = Vector3{r.x, r.y, 0.0f};
    c[1] = Vector3{r.x, r.y + r.height, 0.0f};
    c[2] = Vector3{r.x + r.width, r.y + r.height, 0.0f};
    c[3] = Vector3{r.x + r.width, r.y, 0.0f};
}
} // namespace

void RectTransform::ComputeLocalCorners(tollan::ArrayRef<::QuarnEngine::Vector3> corners)
{
    if (Vector3* c = FourCorners(corners.Get(), "Calling ComputeLocalCorners with an array that is null or has less than 4 elements."))
        WriteLocalCorners(get_rect(), c);
}

void RectTransform::ComputeWorldCorners(tollan::ArrayRef<::QuarnEngine::Vector3> corners)
{
    Vector3* c = FourCorners(corners.Get(), "Calling ComputeWorldCorners with an array that is null or has less than 4 elements.");
    if (c == nullptr)
        return;
    // The caller's array doubles as scratch space: it receives the local corners first, then each
    // is replaced by its world position.
    WriteLocalCorners(get_rect(), c);
    for (int32_t i = 0; i < 4; ++i)
        c[i] = TransformPoint(c[i]);
}

void RectTransform::SetOffsetMin(Vector2 value)
{
    // The current minimum is the position less size times pivot. With position 10, size delta 100
    // and pivot 0.5 it is -40; asking for -20 gives an offset of 20. The offset must be worked out
    // before either setter runs, since both change its inputs.
    const Vector2 offset = Minus(value, Minus(get_anchoredPosition(), Times(get_sizeDelta(), get_pivot())));
    set_sizeDelta(Minus(get_sizeDelta(), offset));
    // Continuing those numbers, size becomes 80 and position 20, so the minimum is -20 and the
    // maximum stays at 60. The position moves by the pivot's complement to keep that opposite
    // corner still.
    set_anchoredPosition(Plus(get_anchoredPosition(), Times(offset, Minus(kOne, get_pivot()))));
}

void RectTransform::SetOffsetMax(Vector2 value)
{
    // The mirror case: from the same start the maximum is 60, and asking for 80 makes size 120 and
    // position 20, leaving the minimum at -40.
    const Vector2 offset = Minus(value, Plus(get_anchoredPosition(), Times(get_sizeDelta(), Minus(kOne, get_pivot()))));
    set_sizeDelta(Plus(get_sizeDelta(), offset));
    set_anchoredPosition(Plus(get_anchoredPosition(), Times(offset, get_pivot())));
}

void RectTransform::PlaceAgainstParentEdge(ParentEdge edge, float inset, float size)
{
    const int32_t axis = edge == ParentEdge::Top || edge == ParentEdge::Bottom ? 1 : 0;
    const bool far = edge == ParentEdge::Right || edge == ParentEdge::Top;
    // Both anchors get this value on the axis, so they coincide there and the size delta equals
    // the size itself. Each vector is read whole and written back with one item changed, which
    // preserves the other axis.
    const float value = far ? 1.0f : 0.0f;
    Vector2 anchorMin = get_anchorMin();
    anchorMin.SetItem(axis, value);
    set_anchorMin(anchorMin);
    Vector2 anchorMax = get_anchorMax();
    anchorMax.SetItem(axis, value);
    set_anchorMax(anchorMax);
    Vector2 sizeDelta = get_sizeDelta();
    sizeDelta.SetItem(axis, size);
    set_sizeDelta(sizeDelta);
    Vector2 anchored = get_anchoredPosition();
    const float p = get_pivot().GetItem(axis);
    // The pivot is placed so that the rect's edge lies inset units inside the parent's. For inset
    // 10, size 100 and pivot 0.25, the near edge gives 35 and the far edge -85.
    anchored.SetItem(axis, far ? -inset - (1.0f - p) * size : inset + size * p);
    set_anchoredPosition(anchored);
}

void RectTransform::SetSizeKeepingAnchors(int32_t axis, float size)
{
    Vector2 parentSize = GetParentRectSize();
    Vector2 sizeDelta = get_sizeDelta();
    // The anchors already span part of the parent, so only the remainder goes into the size delta:
    // size 300 in a parent of 400 with anchors 0.25 and 0.75 gives 300 - 200 = 100.
    sizeDelta.SetItem(axis, size - parentSize.GetItem(axis) * (get_anchorMax().GetItem(axis) - get_anchorMin().GetItem(axis)));
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentRectSize()
{
    Transform* parent = get_parent().Get();
    // The liveness test comes first and also covers null. With no live RectTransform parent the
    // size is zero, so SetSizeKeepingAnchors stores the requested size unchanged.
    if (!::QuarnEngine::Object::op_Implicit(parent) || !tollan::IsInstanceOf(parent, RectTransform::ManagedClass()))
        return Vector2{0.0f, 0.0f};
    const Rect r = static_cast<RectTransform*>(parent)->get_rect();
    return Vector2{r.width, r.height};
}
} // namespace QuarnEngine
