// The raycaster base and registry, and the raycasters over 3D and 2D colliders: a ray from the cast camera
// through the pointer, each hit appended with the result list's length as its index.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Platform/Tollan/Dispatch.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/ArrayRef.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/UI/Events/DebugText.h"

namespace QuarnEngine
{
namespace
{
tollan::Ref<tollan::List<RaycasterBase*>> Registered()
{
    // The list is made by the static constructor, so the class must be initialized before the
    // field is read.
    tollan::EnsureClassInitialized(RaycasterRegistry::ManagedClass());
    return RaycasterRegistry::Statics()->s_Raycasters;
}

// Compares with SameObject and answers -1 when the raycaster is not in the list; Register and
// Unregister both depend on that.
int32_t IndexOfObject(tollan::Ref<tollan::List<RaycasterBase*>> list, RaycasterBase* raycaster)
{
    for (int32_t i = 0; i < list->GetCount(); ++i)
        if (SameObject(list->GetItem(i), raycaster))
            return i;
    return -1;
}

/// The ray of the camera through the pointer and its length (far minus near clip plane).
Ray PointerRay(tollan::Ref<Camera> camera, tollan::Ref<PointerData> pointer, float* length)
{
    *length = camera->get_farClipPlane() - camera->get_nearClipPlane();
    // The pointer's position is in screen pixels. The ray starts at the near clip plane, which is
    // why its length is the span between the planes and not the far distance.
    return camera->ScreenPointToRay(Vector3{pointer->currentPosition.x, pointer->currentPosition.y, 0.0f});
}

float Distance(Vector3 a, Vector3 b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}
} // namespace

int32_t RaycasterBase::get_legacyPriority() { return 0; }
// CompareHits puts higher priorities first, so a raycaster that keeps this default falls behind
// any that gives a larger one. Two with the default are equal here, and the later steps decide.
int32_t RaycasterBase::get_sortOrderPriority() { return std::numeric_limits<int32_t>::min(); }
int32_t RaycasterBase::get_renderOrderPriority() { return std::numeric_limits<int32_t>::min(); }
// Only enabled raycasters are registered, so CastAll has no need to search the scene for them.
void RaycasterBase::OnEnable() { RaycasterRegistry::Register(this); }
void RaycasterBase::OnDisable() { RaycasterRegistry::Unregister(this); }

tollan::String* RaycasterBase::ToDebugString()
{
    std::string text = "Name: " + UIDebugText::Describe(get_gameObject().Get()) + "\n";
    text += "eventCamera: " + UIDebugText::Describe(Virtualget_castCamera().Get()) + "\n";
    text += "sortOrderPriority: " + std::to_string(Virtualget_sortOrderPriority()) + "\n";
    text += "renderOrderPriority: " + std::to_string(Virtualget_renderOrderPriority());
    return tollan::NewString(text.c_str());
}

void RaycasterRegistry::StaticConstructor() { Statics()->s_Raycasters = tollan::List<RaycasterBase*>::New(); }

void RaycasterRegistry::Register(tollan::Ref<RaycasterBase> raycaster)
{
    tollan::Ref<tollan::List<RaycasterBase*>> list = Registered();
    // Registering twice adds nothing; a double entry would report each of the raycaster's hits
    // twice.
    if (IndexOfObject(list, raycaster.Get()) < 0)
        list->Add(raycaster.Get());
}

void RaycasterRegistry::Unregister(tollan::Ref<RaycasterBase> raycaster)
{
    tollan::Ref<tollan::List<RaycasterBase*>> list = Registered();
    // A raycaster that is not registered is passed over quietly, so the call may be repeated.
    if (const int32_t at = IndexOfObject(list, raycaster.Get()); at >= 0)
        list->RemoveAt(at);
}

// Hands out the registry's own list, so a caller sees later changes and must not alter it.
tollan::Ref<tollan::List<RaycasterBase*>> RaycasterRegistry::All() { return Registered(); }

// All bits are set, so the mask holds back no layer and the camera's culling mask alone decides.
void PhysicsRaycaster::Construct() { m_CastMask = -1; }

tollan::Ref<Camera> PhysicsRaycaster::get_castCamera()
{
    // The object's own camera is looked up once and again only when the cached one is gone. On an
    // object without a camera, the lookup is repeated at each call.
    if (!Exists(m_CachedCamera.Get()))
        m_CachedCamera = GetComponentOf<Camera>(this);
    // The main camera is not cached, so a change of main camera takes effect on the next call.
    return m_CachedCamera.Get() != nullptr ? m_CachedCamera : Camera::get_main();
}

int32_t PhysicsRaycaster::get_castMask() { return m_CastMask; }
void PhysicsRaycaster::set_castMask(int32_t value) { m_CastMask = value; }

int32_t PhysicsRaycaster::get_cameraDepth()
{
    tollan::Ref<Camera> camera = Virtualget_castCamera();
    // Without a camera there is no depth to read, and this fixed value is answered instead.
    if (!Exists(camera.Get()))
        return 0xFFFFFF;
    // A depth outside the int range (or NaN) has no truncation: it saturates instead of being undefined.
    const float depth = camera->get_depth();
    if (std::isnan(depth))
        return 0;
    // As a float this constant rounds up to 2147483648, the first value that does not fit, so the
    // test must include equality. The lower bound is exact as a float.
    if (depth >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (depth <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    // Drops the fraction towards zero: 1.9 gives 1 and -1.9 gives -1.
    return static_cast<int32_t>(depth);
}

int32_t PhysicsRaycaster::get_effectiveMask()
{
    tollan::Ref<Camera> camera = Virtualget_castCamera();
    // A layer must be both drawn by the camera and allowed by the mask. Culling bits 0110 with
    // mask bits 0011 leave 0010, so objects the camera does not show cannot be hit.
    return Exists(camera.Get()) ? (camera->get_cullingMask() & m_CastMask) : -1;
}

void PhysicsRaycaster::CastInto(tollan::Ref<PointerData> pointer, tollan::Ref<tollan::List<UIRaycastHit>> results)
{
    tollan::Ref<Camera> camera = Virtualget_castCamera();
    if (!Exists(camera.Get()))
        return;
    float length = 0.0f;
    Ray ray = PointerRay(camera, pointer, &length);
    ArrayRef<RaycastHit> hits(Physics::INTERNAL_CALL_RaycastAll(&ray.m_Origin, &ray.m_Direction, length, get_effectiveMask(),
                                                                QueryTriggerInteraction::UseGlobal));
    // The engine does not promise any order for these hits. Sorting them here lets the indices
    // given below rise with distance, and a stable sort keeps equal distances in the order
    // received.
    if (hits.Length() >= 2)
        std::stable_sort(hits.begin(), hits.begin() + hits.Length(),
                         [](const RaycastHit& a, const RaycastHit& b) { return a.m_Distance < b.m_Distance; });
    for (int32_t i = 0; i < hits.Length(); ++i)
    {
        RaycastHit& hit = hits[i];
        // The layer, order and graphic depth fields keep their defaults, so hits of this raycaster
        // tie on them and are ordered by distance.
        UIRaycastHit result{};
        result.hitObject = tollan::Ref<Collider>(hit.m_Collider)->get_gameObject();
        result.raycaster = this;
        result.hitDistance = hit.m_Distance;
        // Counts the hits of all raycasters before this one too, as they share the list: with
        // three hits already there, the next gets 3.
        result.resultIndex = static_cast<float>(results->GetCount());
        result.worldPosition = hit.m_Point;
        result.worldNormal = hit.m_Normal;
        result.screenPoint = pointer->currentPosition;
        results->Add(result);
    }
}

void Physics2DRaycaster::Construct() { PhysicsRaycaster::Construct(); }

void Physics2DRaycaster::Cast2DInto(tollan::Ref<PointerData> pointer, tollan::Ref<tollan::List<UIRaycastHit>> results)
{
    tollan::Ref<Camera> camera = Virtualget_castCamera();
    if (!Exists(camera.Get()))
        return;
    float length = 0.0f;
    const Ray ray = PointerRay(camera, pointer, &length);
    // The 2D cast uses only the x and y parts of the ray, which suits a camera looking straight
    // along z.
    Vector2 origin{ray.m_Origin.x, ray.m_Origin.y};
    Vector2 direction{ray.m_Direction.x, ray.m_Direction.y};
    // The two infinities are the depth limits, so no collider is left out because of its z
    // position.
    ArrayRef<RaycastHit2D> hits(Physics2D::INTERNAL_CALL_RaycastAll(&origin, &direction, length, get_effectiveMask(),
                                                                    -std::numeric_limits<float>::infinity(),
                                                                    std::numeric_limits<float>::infinity()));
    const Vector3 cameraPosition = camera->get_transform()->get_position();
    for (int32_t i = 0; i < hits.Length(); ++i)
    {
        RaycastHit2D& hit = hits[i];
        tollan::Ref<Collider2D> collider = hit.m_Collider;
        tollan::Ref<GameObject> object = collider->get_gameObject();
        tollan::Ref<Renderer> renderer = GetComponentOf<Renderer>(object.Get());
        tollan::Ref<Rigidbody2D> body = collider->get_attachedRigidbody();
        // A collider attached to a body is measured at the body's transform, so all colliders of
        // one body get the same distance.
        tollan::Ref<Transform> measured = Exists(body.Get()) ? body->get_transform() : collider->get_transform();
        UIRaycastHit result{};
        result.hitObject = object;
        result.raycaster = this;
        // Measured from the camera to the object's position, not to the hit point, since a 2D hit
        // has no depth of its own. A camera at z -10 and an object straight ahead at z 0 give 10.
        result.hitDistance = Distance(cameraPosition, measured->get_position());
        result.resultIndex = static_cast<float>(results->GetCount());
        // Layer and order let sprites be picked in the order they are drawn, as CompareHits looks
        // at both before distance. An object without a renderer counts as layer 0 and order 0.
        result.sortLayerID = Exists(renderer.Get()) ? renderer->get_sortingLayerID() : 0;
        result.orderInLayer = Exists(renderer.Get()) ? renderer->get_sortingOrder() : 0;
        // The hit point and normal have two parts only, so z is filled with 0 whatever the
        // object's real depth.
        result.worldPosition = Vector3{hit.m_Point.x, hit.m_Point.y, 0.0f};
        result.worldNormal = Vector3{hit.m_Normal.x, hit.m_Normal.y, 0.0f};
        result.screenPoint = pointer->currentPosition;
        results->Add(result);
    }
}
} // namespace QuarnEngine
