// Input's managed logic: value results through out-pointers, the touch array, the cached gyroscope.
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/Calls/ResolvedCall.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// The natives take and give booleans as 32-bit values.
bool Input::GetKey(int32_t key)
{
    QUARN_RESOLVED_CALL(call, uint8_t (*)(int32_t), "QuarnEngine.Input::GetKeyInt");
    return call(key) != 0;
}

bool Input::GetKeyDown(int32_t key)
{
    QUARN_RESOLVED_CALL(call, uint8_t (*)(int32_t), "QuarnEngine.Input::GetKeyDownInt");
    return call(key) != 0;
}

bool Input::GetKeyDownByName(tollan::String* name)
{
    QUARN_RESOLVED_CALL(call, uint8_t (*)(tollan::String*), "QuarnEngine.Input::GetKeyDownString");
    return call(name) != 0;
}

Vector3 Input::get_mousePosition()
{
    QUARN_RESOLVED_CALL(call, void (*)(Vector3*), "QuarnEngine.Input::INTERNAL_get_mousePosition");
    Vector3 value{};
    call(&value);
    return value;
}

Vector2 Input::get_mouseScrollDelta()
{
    QUARN_RESOLVED_CALL(call, void (*)(Vector2*), "QuarnEngine.Input::INTERNAL_get_mouseScrollDelta");
    Vector2 value{};
    call(&value);
    return value;
}

Vector3 Input::get_acceleration()
{
    QUARN_RESOLVED_CALL(call, void (*)(Vector3*), "QuarnEngine.Input::INTERNAL_get_acceleration");
    Vector3 value{};
    call(&value);
    return value;
}

// The native side checks the index against the published count and raises.
Touch Input::GetTouch(int32_t index)
{
    QUARN_RESOLVED_CALL(call, void (*)(int32_t, Touch*), "QuarnEngine.Input::GetTouch");
    Touch touch{};
    call(index, &touch);
    return touch;
}

tollan::Array* Input::get_touches()
{
    QUARN_RESOLVED_CALL(count, int32_t (*)(), "QuarnEngine.Input::get_touchCount");
    const int32_t n = count();
    tollan::Array* touches = tollan::NewArray(Touch::ManagedClass(), n < 0 ? 0 : n);
    for (int32_t i = 0; i < n; ++i)
        *static_cast<Touch*>(tollan::GetArrayElementAddress(touches, i)) = GetTouch(i);
    return touches;
}

bool Input::get_touchSupported() { return true; }

Gyroscope* Input::get_gyro()
{
    StaticFields* statics = Statics();
    if (statics->m_MainGyro == nullptr)
    {
        QUARN_RESOLVED_CALL(index, int32_t (*)(), "QuarnEngine.Input::mainGyroIndex_Internal");
        auto* gyro = static_cast<Gyroscope*>(static_cast<void*>(tollan::NewObject(Gyroscope::ManagedClass())));
        gyro->m_GyroIndex = index();
        statics->m_MainGyro = gyro;
    }
    return statics->m_MainGyro;
}

void Gyroscope::set_enabled(bool value)
{
    QUARN_RESOLVED_CALL(call, void (*)(int32_t, uint8_t), "QuarnEngine.Gyroscope::setEnabled_Internal");
    call(m_GyroIndex, value ? 1 : 0);
}
} // namespace QuarnEngine
