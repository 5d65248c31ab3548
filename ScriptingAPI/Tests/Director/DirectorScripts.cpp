// The bodies of "DirectorScripts.dll".
#include "ScriptingAPI/Tests/Director/DirectorScripts.h"

namespace DirectorScripts
{
using QuarnEngine::FrameData;
using QuarnEngine::PlayState;

void PrepareOnly::PrepareFrame(FrameData info)
{
    ++prepares;
    // Overwritten on each call while the count above accumulates, so after several frames only the
    // latest id remains.
    lastFrameId = info.get_updateId();
}

void Everything::PrepareFrame(FrameData) { ++prepares; }
void Everything::ProcessFrame(FrameData, tollan::Object* playerData)
{
    ++processes;
    lastPlayerData = playerData;
}
void Everything::OnSetTime(float localTime)
{
    ++timeSets;
    lastTime = localTime;
}
// The state passed in is dropped, so a test can observe how often this ran but not with what.
void Everything::OnSetPlayState(PlayState) { ++stateSets; }
} // namespace DirectorScripts
