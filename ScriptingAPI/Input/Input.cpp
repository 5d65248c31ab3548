// Input's managed logic: value results through out-pointers, the touch array, the cached gyroscope.
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// Answers script input queries by forwarding to internal calls: key codes are cast to the enum,
// and structs come back through the address of a local. The touch array takes the count first and
// then fetches touches one by one through GetTouchAt. The gyroscope object is made once and shared
// through a static field, carrying the index its own calls pass on.
bool Input::GetKey(int32_t key)
{
    return GetKeyInt(static_cast<KeyCode>(key));
}

bool Input::GetKeyDown(int32_t key)
{
    return GetKeyDownInt(static_cast<KeyCode>(key));
}

bool Input::GetKeyDownByName(tollan::String* name)
{
    return GetKeyDownString(name);
}

Vector3 Input::get_mousePosition()
{
    Vector3 value{};
    INTERNAL_get_mousePosition(&value);
    return value;
}

Vector2 Input::get_mouseScrollDelta()
{
    Vector2 value{};
    INTERNAL_get_mouseScrollDelta(&value);
    return value;
}

Vector3 Input::get_acceleration()
{
    Vector3 value{};
    INTERNAL_get_acceleration(&value);
    return value;
}

// The native side checks the index against the published count and raises.
Touch Input::GetTouchAt(int32_t index)
{
    Touch touch{};
    GetTouch(index, &touch);
    return touch;
}

tollan::ArrayRef<::QuarnEngine::Touch> Input::get_touches()
{
    // Read once so that the array's length and the loop agree; a negative count gives an empty
    // array and no iterations.
    const int32_t n = get_touchCount();
    tollan::Array* touches = tollan::NewArray(Touch::ManagedClass(), n < 0 ? 0 : n);
    for (int32_t i = 0; i < n; ++i)
        *static_cast<Touch*>(tollan::GetArrayElementAddress(touches, i)) = GetTouchAt(i);
    return tollan::ArrayRef<::QuarnEngine::Touch>(touches);
}

bool Input::get_touchSupported() { return true; }

tollan::Ref<Gyroscope> Input::get_gyro()
{
    StaticFields* statics = Statics();
    if (statics->m_MainGyro == nullptr)
    {
        auto* gyro = static_cast<Gyroscope*>(static_cast<void*>(tollan::NewObject(Gyroscope::ManagedClass())));
        // The index is stored before the object is published, so a failure here leaves the static
        // field null and the next call starts again.
        gyro->m_GyroIndex = mainGyroIndex_Internal();
        statics->m_MainGyro = gyro;
    }
    return statics->m_MainGyro;
}

void Gyroscope::set_enabled(bool value)
{
    setEnabled_Internal(m_GyroIndex, value);
}
void Input::set_compositionCursorPos(Vector2 value)
{
    INTERNAL_set_compositionCursorPos(&value);
}
} // namespace QuarnEngine
