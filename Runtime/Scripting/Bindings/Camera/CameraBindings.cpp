// "QuarnEngine.Camera::" bindings: `this` is resolved with GetNativeOrThrow; value types travel by pointer,
// read and written, never kept.
#include "Runtime/Scripting/Bindings/Camera/CameraBindings.h"

#include <cmath>
#include <cstdint>

#include "Runtime/Camera/Interface/CameraRegistry.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"
#include "Runtime/Physics2D/Interface/IPhysics2D.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"

// Named, so that the calls of the classes bound beside it (same managed names) stay apart in one unit.
namespace CameraCalls
{
// Answers the managed Camera class from the native camera, the camera registry and the 2D physics
// module. Self resolves the receiver, In checks a value passed by pointer and Out checks and
// writes a result, so a call computes its answer completely before it touches the caller's memory.
// Native objects go back to the script as their managed twins. The 2D pick runs through PickRay
// and PickMask before it queries physics. The text below is the exception message of
// GetAllCameras.
constexpr const char* kArrayTooSmall = "Passed in array to fill with cameras is to small to hold the number of "
                                       "cameras. Use Camera.allCamerasCount to get the needed size.";
/// Layer 2 never takes part in picking.
constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;

/// The receiver, checked once, inlined into each call.
[[gnu::always_inline]] inline Camera& Self(ScriptingObjectPtr self)
{
    return *GetNativeOrThrow<Camera>(self);
}

// Gives a reference into the caller's own memory after the null check; it is valid for the
// duration of the binding call.
template <class T>
const T& In(const T* value)
{
    return *CheckScriptingArgumentNotNull(value);
}

// The value argument is evaluated before this body runs, so a bad receiver or input is reported
// ahead of a null result pointer.
template <class T>
void Out(T* result, const T& value)
{
    *CheckScriptingArgumentNotNull(result) = value;
}

float get_nearClipPlane(ScriptingObjectPtr self)
{
    return Self(self).GetNear();
}

float get_farClipPlane(ScriptingObjectPtr self)
{
    return Self(self).GetFar();
}

float get_orthographicSize(ScriptingObjectPtr self)
{
    return Self(self).GetOrthographicSize();
}

void set_orthographicSize(ScriptingObjectPtr self, float value)
{
    Self(self).SetOrthographicSize(value);
}

float get_depth(ScriptingObjectPtr self)
{
    return Self(self).GetDepth();
}

int32_t get_cullingMask(ScriptingObjectPtr self)
{
    // The unsigned mask keeps its bits and only changes sign type: with all 32 layers set,
    // 0xFFFFFFFF arrives in the script as -1.
    return static_cast<int32_t>(Self(self).GetCullingMask());
}

int32_t get_eventMask(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(Self(self).GetEventMask());
}

void INTERNAL_get_pixelRect(ScriptingObjectPtr self, Rectf* result)
{
    Out(result, Self(self).GetPixelRect());
}

ScriptingObjectPtr get_targetTexture(ScriptingObjectPtr self)
{
    // The camera gives an instance ID rather than a pointer; PPtr carries that ID to the twin
    // lookup.
    return TwinOf(PPtr<RenderTexture>(Self(self).GetTargetTextureID()));
}

int32_t get_clearFlags(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(Self(self).GetClearFlags());
}

void INTERNAL_CALL_ScreenToWorldPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    const Camera& camera = Self(self);
    Out(result, camera.ScreenToWorldPoint(In(position)));
}

void INTERNAL_CALL_ScreenToViewportPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    const Camera& camera = Self(self);
    Out(result, camera.ScreenToViewportPoint(In(position)));
}

void INTERNAL_CALL_ScreenPointToRay(ScriptingObjectPtr self, const Vector3f* position, Camera::Ray* result)
{
    const Camera& camera = Self(self);
    const Vector3f& point = In(position);
    // Only x and y take part; the z of the given position is ignored.
    Out(result, camera.ScreenPointToRay(point.x, point.y));
}

ScriptingObjectPtr get_main()
{
    return TwinOf(Quarn::FindMainCamera());
}

int32_t get_allCamerasCount()
{
    return static_cast<int32_t>(GetCameraRegistry().CountCameras());
}

/// The screen cameras, then the off-screen ones, from index 0; the rest of the array becomes null.
int32_t GetAllCameras(ScriptingArrayPtr cameras)
{
    if (cameras == nullptr)
        RaiseNullException("(null)");
    const CameraRegistry& registry = GetCameraRegistry();
    // The count is taken and compared with the length before the first write, so an array that is
    // too small is refused with its contents untouched.
    const int64_t count = static_cast<int64_t>(registry.CountCameras());
    const int64_t length = GetScriptingArrayLength(cameras);
    if (length < count)
        RaiseArgumentException("%s", kArrayTooSmall);
    // One index runs through both lists and on into the clearing loop. With 2 on-screen and 1
    // off-screen cameras and an array of 5, slots 0 to 2 are filled, 3 and 4 become null, and 3 is
    // returned.
    int64_t index = 0;
    for (const CameraRegistry::CameraList* list : {&registry.GetOnScreenCameras(), &registry.GetOffScreenCameras()})
        for (InstanceID id : *list)
            SetScriptingArrayObjectElement(cameras, index++, TwinOf(PPtr<Camera>(id)));
    // Clearing the tail keeps cameras from an earlier call out of a reused array.
    for (; index < length; ++index)
        SetScriptingArrayObjectElement(cameras, index, nullptr);
    return static_cast<int32_t>(count);
}

/// The ray's direction made unit length; false for a distance or direction too short to pick with.
bool PickRay(const Camera::Ray& ray, float distance, Vector3f& direction)
{
    // Written as a negated comparison so that a NaN distance is refused too; `distance < limit`
    // would let it through. The length test below works the same way.
    if (!(distance >= 1.1920929e-7f))
        return false;
    const float length = Magnitude(ray.direction);
    if (!(length > 0.00001f))
        return false;
    // The length test has ruled out a division by zero. A direction of (0, 0, 5) becomes (0, 0,
    // 1); on failure the output is left unwritten.
    direction = ray.direction / length;
    return true;
}

// A layer can be picked only if the camera both draws it and sends events to it. With culling mask
// 0b1111 and event mask 0b0110 the overlap is 0b0110; dropping bit 2 leaves 0b0010, so only layer
// 1 is tested.
uint32_t PickMask(const Camera& camera)
{
    return camera.GetCullingMask() & camera.GetEventMask() & ~kIgnoreRaycastLayerBit;
}

/// No 3D ray-cast service is built: nothing is ever hit, and no query is made.
ScriptingObjectPtr INTERNAL_CALL_RaycastTry(ScriptingObjectPtr self, const Camera::Ray* ray, float, int32_t, int32_t)
{
    // Called only for its check: a bad receiver, like a null ray on the next line, still raises
    // although the answer is fixed.
    Self(self);
    In(ray);
    return nullptr;
}

// The unnamed last argument is ignored; the layers tested come from the camera through PickMask.
ScriptingObjectPtr INTERNAL_CALL_RaycastTry2D(ScriptingObjectPtr self, const Camera::Ray* ray, float distance, int32_t)
{
    const Camera& camera = Self(self);
    const Camera::Ray& pick = In(ray);
    IPhysics2D* physics = GetIPhysics2D();
    Vector3f direction;
    // A missing 2D physics module or an unusable ray means "nothing hit", not an error. The module
    // is tested first, so PickRay is skipped without one.
    if (physics == nullptr || !PickRay(pick, distance, direction))
        return nullptr;
    RaycastHit2D hit;
    if (!physics->GetRayIntersectionFirstHit(pick.origin, direction, static_cast<int32_t>(PickMask(camera)), hit,
                                             distance) ||
        hit.collider == nullptr)
        return nullptr;
    // The script receives the collider's game object, not the collider.
    return TwinOf(static_cast<Behaviour*>(hit.collider)->GetGameObjectPtr());
}
} // namespace CameraCalls

void RegisterCameraBindings()
{
    using namespace CameraCalls;
    RegisterBinding("QuarnEngine.Camera::get_nearClipPlane", &get_nearClipPlane);
    RegisterBinding("QuarnEngine.Camera::get_farClipPlane", &get_farClipPlane);
    RegisterBinding("QuarnEngine.Camera::get_orthographicSize", &get_orthographicSize);
    RegisterBinding("QuarnEngine.Camera::set_orthographicSize", &set_orthographicSize);
    RegisterBinding("QuarnEngine.Camera::get_depth", &get_depth);
    RegisterBinding("QuarnEngine.Camera::get_cullingMask", &get_cullingMask);
    RegisterBinding("QuarnEngine.Camera::get_eventMask", &get_eventMask);
    RegisterBinding("QuarnEngine.Camera::INTERNAL_get_pixelRect", &INTERNAL_get_pixelRect);
    RegisterBinding("QuarnEngine.Camera::get_targetTexture", &get_targetTexture);
    RegisterBinding("QuarnEngine.Camera::get_clearFlags", &get_clearFlags);
    RegisterBinding("QuarnEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint", &INTERNAL_CALL_ScreenToWorldPoint);
    RegisterBinding("QuarnEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint", &INTERNAL_CALL_ScreenToViewportPoint);
    RegisterBinding("QuarnEngine.Camera::INTERNAL_CALL_ScreenPointToRay", &INTERNAL_CALL_ScreenPointToRay);
    RegisterBinding("QuarnEngine.Camera::get_main", &get_main);
    RegisterBinding("QuarnEngine.Camera::get_allCamerasCount", &get_allCamerasCount);
    RegisterBinding("QuarnEngine.Camera::GetAllCameras", &GetAllCameras);
    RegisterBinding("QuarnEngine.Camera::INTERNAL_CALL_RaycastTry", &INTERNAL_CALL_RaycastTry);
    RegisterBinding("QuarnEngine.Camera::INTERNAL_CALL_RaycastTry2D", &INTERNAL_CALL_RaycastTry2D);
    RegisterCullingGroupBindings();
}
