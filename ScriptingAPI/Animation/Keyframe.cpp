// Keyframe: time, value and the two tangents; the key keeps no tangent mode, so that property reads 0.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
void Keyframe::ConstructFlat(float time, float value) { Construct(time, value, 0.0f, 0.0f); }

void Keyframe::Construct(float time, float value, float inTangent, float outTangent)
{
    m_Time = time;
    m_Value = value;
    m_InTangent = inTangent;
    m_OutTangent = outTangent;
}

float Keyframe::GetTime() { return m_Time; }
void Keyframe::SetTime(float value) { m_Time = value; }
float Keyframe::GetValue() { return m_Value; }
void Keyframe::SetValue(float value) { m_Value = value; }
float Keyframe::GetInTangent() { return m_InTangent; }
void Keyframe::SetInTangent(float value) { m_InTangent = value; }
float Keyframe::GetOutTangent() { return m_OutTangent; }
void Keyframe::SetOutTangent(float value) { m_OutTangent = value; }
int32_t Keyframe::GetTangentMode() { return 0; }
void Keyframe::SetTangentMode(int32_t) {}
} // namespace QuarnEngine
