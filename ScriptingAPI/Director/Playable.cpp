// The managed logic of QuarnEngine.Experimental.Director.Playable and FrameData.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// Exposes the stored frame values and forwards a playable's creation, release, connections and
// input weights to engine-side calls. Construct creates the engine playable and draws the id that
// get_uniqueId later returns; Dispose releases the engine playable.
int32_t FrameData::get_updateId() { return m_UpdateId; }
double FrameData::get_time() { return m_Time; }
double FrameData::get_lastTime() { return m_LastTime; }
float FrameData::get_timeScale() { return m_TimeScale; }

void Playable::Construct()
{
    InstantiateEnginePlayable();
    // The id is drawn once and kept in the field, so reading it later costs no engine call.
    m_UniqueId = GenerateUniqueId();
}

void Playable::Dispose()
{
    ReleaseEnginePlayable();
}

bool Playable::Connect(tollan::Ref<Playable> source, tollan::Ref<Playable> target, int32_t sourceOutputPort, int32_t targetInputPort)
{
    return ConnectInternal(source, target, sourceOutputPort, targetInputPort);
}

void Playable::Disconnect(tollan::Ref<Playable> target, int32_t inputPort)
{
    DisconnectInternal(target, inputPort);
}

float Playable::GetInputWeight(int32_t inputIndex) { return GetInputWeightInternal(inputIndex); }
void Playable::SetInputWeight(int32_t inputIndex, float weight) { SetInputWeightInternal(inputIndex, weight); }
int32_t Playable::get_uniqueId() { return m_UniqueId; }

// These four callbacks have empty bodies, so a call that lands here changes nothing.
void Playable::PrepareFrame(FrameData) {}
void Playable::ProcessFrame(FrameData, tollan::Object*) {}
void Playable::OnSetTime(float) {}
void Playable::OnSetPlayState(PlayState) {}
} // namespace QuarnEngine
