// The graphic raycaster: the pointer kept to the screen or the camera's viewport, the distance the physics
// worlds allow, the canvas's graphics under the point sorted by depth, then the facing and distance tests
// before each hit is appended with the result list's length as its index.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "Platform/Tollan/Dispatch.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
namespace
{
// Finds the graphics of a canvas that lie under a pointer and appends a hit for each one that
// passes. CastInto turns away pointers off the screen, takes a distance limit from physics when
// blocking is on, and has Raycast gather the candidates sorted by depth; it then drops those that
// face away, lie behind the ray or are not nearer than the limit. Two lists are reused between
// calls: the static one is scratch space shared by all raycasters and emptied when Raycast ends,
// while m_RaycastResults belongs to the instance and is emptied before Raycast fills it.
constexpr float kUnboundedDistance = std::numeric_limits<float>::max();
// Stands in for the clip-plane span when there is no camera to ask.
constexpr float kCameraLessCastLength = 100.0f;
constexpr Vector3 kForward{0.0f, 0.0f, 1.0f};

tollan::Ref<tollan::List<Graphic*>> SortedGraphics()
{
    // StaticConstructor creates the list, so the class must be initialized before the field is
    // read.
    tollan::EnsureClassInitialized(GraphicRaycaster::ManagedClass());
    return GraphicRaycaster::Statics()->s_SortedGraphics;
}

/// The pointer as a fraction of the screen, or of the camera's viewport.
Vector2 NormalizedPointer(tollan::Ref<Camera> camera, Vector2 position)
{
    // Without a camera a pointer at x 960 on a screen 1920 wide gives 0.5.
    if (!Exists(camera.Get()))
        return Vector2{position.x / static_cast<float>(Screen::get_width()),
                       position.y / static_cast<float>(Screen::get_height())};
    const Vector3 viewport = camera->ScreenToViewportPoint(Vector3{position.x, position.y, 0.0f});
    return Vector2{viewport.x, viewport.y};
}

bool OnScreen(Vector2 normalized)
{
    // Written as "not outside" so that a NaN position (a screen of no size) is outside too.
    return normalized.x >= 0.0f && normalized.x <= 1.0f && normalized.y >= 0.0f && normalized.y <= 1.0f;
}
} // namespace

void GraphicRaycaster::Construct()
{
    m_IgnoreReversedGraphics = true;
    m_BlockingObjects = BlockingObjects::None;
    // -1 has every bit set, so all layers can block; the mask has no effect while
    // m_BlockingObjects is None.
    m_BlockingMask = LayerMask::FromInt(-1);
    m_RaycastResults = tollan::List<Graphic*>::New();
}

void GraphicRaycaster::StaticConstructor() { Statics()->s_SortedGraphics = tollan::List<Graphic*>::New(); }

bool GraphicRaycaster::get_ignoreReversedGraphics() { return m_IgnoreReversedGraphics; }
void GraphicRaycaster::set_ignoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }
BlockingObjects GraphicRaycaster::get_blockingObjects() { return m_BlockingObjects; }
void GraphicRaycaster::set_blockingObjects(BlockingObjects value) { m_BlockingObjects = value; }

tollan::Ref<Canvas> GraphicRaycaster::get_canvas()
{
    // Looked up again whenever the cached canvas no longer exists. The result can still be
    // missing, so callers test it.
    if (!Exists(m_Canvas.Get()))
        m_Canvas = GetComponentOf<Canvas>(this);
    return m_Canvas;
}

tollan::Ref<Camera> GraphicRaycaster::get_castCamera()
{
    tollan::Ref<Canvas> canvas = get_canvas();
    if (!Exists(canvas.Get()))
        return Camera::get_main();
    // An overlay canvas has no cast camera, and neither has a camera-mode canvas whose camera is
    // unset. In the remaining mode an unset camera falls back to the main one.
    const CanvasRenderMode mode = canvas->get_renderMode();
    if (mode == CanvasRenderMode::OverlayMode)
        return nullptr;
    tollan::Ref<Camera> own = canvas->get_worldCamera();
    if (mode == CanvasRenderMode::CameraMode && !Exists(own.Get()))
        return nullptr;
    return Exists(own.Get()) ? own : Camera::get_main();
}

int32_t GraphicRaycaster::get_sortOrderPriority()
{
    tollan::Ref<Canvas> canvas = get_canvas();
    if (Exists(canvas.Get()) && canvas->get_renderMode() == CanvasRenderMode::OverlayMode)
        return canvas->get_sortingOrder();
    // The smallest integer ranks below every real sorting order, so only overlay canvases compete
    // by their order here.
    return std::numeric_limits<int32_t>::min();
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    tollan::Ref<Canvas> canvas = get_canvas();
    if (Exists(canvas.Get()) && canvas->get_renderMode() == CanvasRenderMode::OverlayMode)
        return canvas->get_renderOrder();
    return std::numeric_limits<int32_t>::min();
}

void GraphicRaycaster::Raycast(tollan::Ref<Canvas> canvas, tollan::Ref<Camera> eventCamera, Vector2 pointerPosition,
                               tollan::Ref<tollan::List<Graphic*>> results)
{
    // Results are only appended to, so the caller decides whether to clear its list first.
    tollan::Ref<OrderedSet<tollan::Object*>> graphics = GraphicRegistry::GetGraphicsForCanvas(canvas);
    tollan::Ref<tollan::List<Graphic*>> sorted = SortedGraphics();
    for (int32_t i = 0; i < graphics->get_Count(); ++i)
    {
        tollan::Ref<Graphic> graphic = As<Graphic>(graphics->get_Item(i));
        if (!Exists(graphic.Get()) || graphic->get_depth() == -1 || !graphic->Virtualget_raycastTarget())
            continue;
        // The plain rectangle test comes before the virtual one, which then runs only for graphics
        // the pointer is really over.
        if (!RectTransformUtility::RectangleContainsScreenPoint(graphic->get_rectTransform(), pointerPosition, eventCamera))
            continue;
        // The scratch list is shared, so a VirtualRaycast override must not start another Raycast:
        // the inner call would copy out and clear what has been gathered so far.
        if (graphic->VirtualRaycast(pointerPosition, eventCamera))
            sorted->Add(graphic.Get());
    }
    // The front-most (greatest depth) first; the graphics under one point are few, and a merge keeps equal
    // depths in registry order.
    if (sorted->GetCount() >= 2)
    {
        Graphic** first = sorted->Data();
        // Depths 3, 7, 3 come out as 7, 3, 3, with the two equal ones in their former order.
        std::stable_sort(first, first + sorted->GetCount(),
                         [](Graphic* a, Graphic* b) { return a->get_depth() > b->get_depth(); });
    }
    for (int32_t i = 0; i < sorted->GetCount(); ++i)
        results->Add(sorted->GetItem(i));
    // The next call relies on finding this list empty.
    sorted->Clear();
}

void GraphicRaycaster::CastInto(tollan::Ref<PointerData> pointer, tollan::Ref<tollan::List<UIRaycastHit>> results)
{
    tollan::Ref<Canvas> canvas = get_canvas();
    if (!Exists(canvas.Get()))
        return;
    tollan::Ref<Camera> camera = Virtualget_castCamera();
    const bool hasCamera = Exists(camera.Get());
    const Vector2 position = pointer->currentPosition;
    if (!OnScreen(NormalizedPointer(camera, position)))
        return;

    // Stays at the largest float when nothing blocks, so the comparison further down lets ordinary
    // distances through.
    float hitDistance = kUnboundedDistance;
    Ray ray{};
    if (hasCamera)
        ray = camera->ScreenPointToRay(Vector3{position.x, position.y, 0.0f});
    const bool overlay = canvas->get_renderMode() == CanvasRenderMode::OverlayMode;
    // Overlay canvases skip physics: their hits keep distance 0, which no scene object should
    // block.
    if (!overlay && m_BlockingObjects != BlockingObjects::None)
    {
        // With a camera the cast covers the depth between its clip planes: near 0.3 and far 1000
        // give 999.7.
        const float limit = hasCamera ? camera->get_farClipPlane() - camera->get_nearClipPlane() : kCameraLessCastLength;
        const int32_t mask = LayerMask::ToInt(m_BlockingMask);
        if (m_BlockingObjects == BlockingObjects::ThreeD || m_BlockingObjects == BlockingObjects::All)
        {
            RaycastHit hit{};
            if (Physics::RaycastRay(ray, &hit, limit, mask))
                hitDistance = hit.m_Distance;
        }
        if (m_BlockingObjects == BlockingObjects::TwoD || m_BlockingObjects == BlockingObjects::All)
        {
            RaycastHit2D hit = Physics2D::Raycast(Vector2{ray.m_Origin.x, ray.m_Origin.y},
                                                  Vector2{ray.m_Direction.x, ray.m_Direction.y}, limit, mask);
            // The 2D hit reports a fraction of the cast length, so 0.25 of a limit of 100 becomes
            // 25, the same measure as the graphics' distances.
            if (Exists(hit.GetCollider().Get()))
                hitDistance = hit.GetFraction() * limit;
        }
    }

    m_RaycastResults->Clear();
    Raycast(canvas, camera, position, m_RaycastResults);
    // The direction a graphic is compared with: the camera's forward, or the world's z axis when
    // there is no camera.
    const Vector3 reference =
        hasCamera ? Quaternion::RotatePoint(camera->get_transform()->get_rotation(), kForward) : kForward;
    for (int32_t i = 0; i < m_RaycastResults->GetCount(); ++i)
    {
        tollan::Ref<Graphic> graphic = m_RaycastResults->GetItem(i);
        tollan::Ref<GameObject> object = graphic->get_gameObject();
        if (m_IgnoreReversedGraphics)
        {
            const Vector3 facing = Quaternion::RotatePoint(object->get_transform()->get_rotation(), kForward);
            // A graphic turned 60 degrees from the view gives 0.5 and stays; one turned 180 gives
            // -1 and goes. An edge-on graphic, at 0, is dropped too.
            if (!(Vector3::Dot(reference, facing) > 0.0f))
                continue;
        }
        float distance = 0.0f;
        if (hasCamera && !overlay)
        {
            tollan::Ref<Transform> transform = graphic->GetOwnTransform();
            const Vector3 forward = transform->get_forward();
            const Vector3 p = transform->get_position();
            const Vector3 fromOrigin{p.x - ray.m_Origin.x, p.y - ray.m_Origin.y, p.z - ray.m_Origin.z};
            // Distance along the ray to the graphic's plane. From the origin looking along z, a
            // parallel graphic at z = 5 gives 5 / 1 = 5; one at z = -5 gives -5, lies behind the
            // ray and is skipped.
            distance = Vector3::Dot(forward, fromOrigin) / Vector3::Dot(forward, ray.m_Direction);
            if (distance < 0.0f)
                continue;
        }
        // On a tie the blocker wins.
        if (distance >= hitDistance)
            continue;
        UIRaycastHit hit{};
        hit.hitObject = object;
        hit.raycaster = this;
        hit.hitDistance = distance;
        hit.screenPoint = position;
        // Taken before the Add, and counting hits that were already in the list: with three
        // present, this one gets index 3.
        hit.resultIndex = static_cast<float>(results->GetCount());
        hit.graphicDepth = graphic->get_depth();
        hit.sortLayerID = canvas->get_sortingLayerID();
        hit.orderInLayer = canvas->get_sortingOrder();
        results->Add(hit);
    }
}
} // namespace QuarnEngine
