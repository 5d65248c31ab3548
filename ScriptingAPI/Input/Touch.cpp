// Touch: the getters scripts read, each its record field unchanged.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
int32_t Touch::get_fingerId() { return m_FingerId; }
Vector2 Touch::get_position() { return m_Position; }
int32_t Touch::get_tapCount() { return m_TapCount; }
int32_t Touch::get_phase() { return m_Phase; }
int32_t Touch::get_type() { return m_Type; }
} // namespace QuarnEngine
